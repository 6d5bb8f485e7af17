/*
 * Turns a host's request record into a working image and a host mask, and the painted image back
 * into the host's pixel layout. readHostRequest takes the record in file order and checks each
 * block length before allocating; the two converters build on the layout it leaves in
 * PluginImageInfo. They share one table of pixel sizes, so a new layout needs a table row and a
 * case in both switches. The way out converts to the host's colours itself, while on the way in
 * convertFromHostProfile is a separate call after convertHostRequest.
 */
#include "integration/PluginImageInfo.h"
#include "integration/PluginExchangeFile.h"

#include <lcms2.h>
#include <algorithm>
#include <limits>

namespace
{
// One pixel layout. bytesPerPixel is the plane count times the sample size, one byte or two, and
// the converters step through host rows by it.
struct ModeRow
{
    int mode, planes, bytesPerPixel;
};

// Every (mode, planes) pair the exchange converts. Grey 16-bit with two planes is grey with
// alpha, 16 bits a sample, like the 8-bit pair.
constexpr ModeRow modeTable[] = {
    { hostImageModes::grey, 1, 1 },   { hostImageModes::grey, 2, 2 },
    { hostImageModes::rgb, 3, 3 },    { hostImageModes::rgb, 4, 4 },    { hostImageModes::rgb, 5, 5 },
    { hostImageModes::rgb48, 3, 6 },  { hostImageModes::rgb48, 4, 8 },  { hostImageModes::rgb48, 5, 10 },
    { hostImageModes::grey16, 1, 2 }, { hostImageModes::grey16, 2, 4 },
};

juce::Result refuse (const juce::String& reason)
{
    return juce::Result::fail ("The host's request is damaged: " + reason);
}

// The range is tested before narrowing: 40000 would otherwise turn into -25536. A value out of
// range leaves the file itself unfailed, so the caller has to stop on the false.
bool readInt16 (PluginExchangeFile& file, int16_t& value)
{
    int32_t v = 0;
    if (! file.readInt (v) || v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        return false;
    value = (int16_t) v;
    return true;
}

// A 16-bit host sample (full scale 32768) as a byte; larger values are clamped, not wrapped.
inline uint8_t sample16ToByte (const uint8_t* p) noexcept
{
    const auto v = (float) ((unsigned) p[0] | ((unsigned) p[1] << 8));
    // 32768 gives 255 and 16384 gives 127 (127.5 cut off); 65535 would give 509 and is held at
    // 255.
    const auto c = (int) (v * (1.0f / 32768.0f) * 255.0f);
    return (uint8_t) std::min (c, 255);
}

// Grey divides by 128 instead, the inverse of the factor 128 in convertResultForHost: 25600 gives
// 200, and 200 is written as 25600 again. Full scale, 32768, gives 256 and is held at 255.
inline uint8_t grey16ToByte (const uint8_t* p) noexcept
{
    const auto v = (unsigned) p[0] | ((unsigned) p[1] << 8);
    return (uint8_t) std::min ((int) ((float) v * 0.0078125f), 255);
}

inline void writeSample16 (uint8_t* p, unsigned v) noexcept
{
    p[0] = (uint8_t) v;
    p[1] = (uint8_t) (v >> 8);
}

inline unsigned byteToSample16 (uint8_t v) noexcept
{
    // Full scale is 32768, not 65535: 255 gives 32768 and 128 gives 16448, the fraction cut off.
    return (unsigned) ((float) v / 255.0f * 32768.0f);
}

// A colour composited over opaque black.
inline uint8_t overBlack (uint8_t colour, uint8_t alpha) noexcept
{
    // Opaque pixels skip the arithmetic, so float rounding cannot change them. In between, colour
    // 200 at alpha 128 gives 100.
    if (alpha == 255)
        return colour;
    if (alpha == 0)
        return 0;
    return (uint8_t) (int) ((float) colour * ((float) alpha * (1.0f / 255.0f)));
}

// Changes the image in place. Each early return leaves the pixels untouched and reports nothing,
// so a caller cannot tell whether a conversion took place.
void transformThroughProfiles (SxImageRgbaBytes& image, const juce::MemoryBlock& iccProfile, bool toHost)
{
    // Little CMS takes the profile's length as a 32-bit number, so a longer block must not reach
    // the cast below.
    if (iccProfile.getSize() == 0 || image.getPixels() == nullptr
        || iccProfile.getSize() > (size_t) std::numeric_limits<cmsUInt32Number>::max())
        return;
    auto host = cmsOpenProfileFromMem (iccProfile.getData(), (cmsUInt32Number) iccProfile.getSize());
    if (host == nullptr)
        return;
    auto srgb = cmsCreate_sRGBProfile();
    // TYPE_ARGB_8 matches the byte order of the working image, alpha first. The two directions
    // differ only in which profile is the source.
    auto transform = toHost ? cmsCreateTransform (srgb, TYPE_ARGB_8, host, TYPE_ARGB_8, INTENT_PERCEPTUAL, 0)
                            : cmsCreateTransform (host, TYPE_ARGB_8, srgb, TYPE_ARGB_8, INTENT_PERCEPTUAL, 0);
    // A finished transform no longer needs its profiles, so both are closed here, before the null
    // test, and no path leaks them.
    cmsCloseProfile (host);
    cmsCloseProfile (srgb);
    if (transform == nullptr)
        return;
    // In place: without flags Little CMS leaves the extra (alpha) channel as it finds it.
    const auto pixels = (cmsUInt32Number) ((size_t) image.width * (size_t) image.height);
    // The count is in pixels, not bytes. The image goes over as a single run, which relies on its
    // rows following each other without gaps.
    cmsDoTransform (transform, image.getPixels(), image.getPixels(), pixels);
    cmsDeleteTransform (transform);
}
}

// The table is the only test of what is supported: rgb with 4 planes gives 4, rgb with 2 planes
// gives 0. Callers must handle the 0 before they use the size as a step.
int getHostBytesPerPixel (int imageMode, int planes) noexcept
{
    for (const auto& row : modeTable)
        if (row.mode == imageMode && row.planes == planes)
            return row.bytesPerPixel;
    return 0;
}

juce::Result readPluginImageInfo (PluginExchangeFile& file, PluginImageInfo& info)
{
    int32_t haveMask = 0;
    // The && chain fixes the order of the reads, which is the record's order, and stops at the
    // first bad field; fields before it are already stored in info. Row bytes and the mask flag
    // are taken as full int32s without a range test here.
    const bool read = readInt16 (file, info.inHiPlane) && readInt16 (file, info.inLoPlane)
                      && readInt16 (file, info.inRect.left) && readInt16 (file, info.inRect.top)
                      && readInt16 (file, info.inRect.right) && readInt16 (file, info.inRect.bottom)
                      && readInt16 (file, info.imageMode) && file.readInt (info.inRowBytes)
                      && file.readInt (haveMask)
                      && readInt16 (file, info.maskRect.left) && readInt16 (file, info.maskRect.top)
                      && readInt16 (file, info.maskRect.right) && readInt16 (file, info.maskRect.bottom)
                      && file.readInt (info.maskRowBytes);
    if (! read)
        return refuse ("the image description is cut short or holds a value outside the host's range");
    // Any value but 0 announces a mask.
    info.haveMask = haveMask != 0;
    return juce::Result::ok();
}

juce::Result readHostRequestHeader (PluginExchangeFile& file, PluginImageInfo& info)
{
    if (! file.readString (info.effectName) || ! file.readInt (info.actionDataLength))
        return refuse ("its header is cut short");
    // Skipping moves the read position to the image description, which has to be read next. A
    // length of 0 is valid and skips nothing.
    if (info.actionDataLength < 0 || ! file.skipBytes (info.actionDataLength))
        return refuse ("the recorded parameters are longer than the file");
    return juce::Result::ok();
}

juce::Result readHostRequest (PluginExchangeFile& file, PluginImageInfo& info)
{
    if (! file.isOpen())
        return juce::Result::fail ("The host's request could not be opened.");
    // info may have served an earlier request. The mask is filled only when the record has one, so
    // an old mask would otherwise survive, and an old result could pass for this request's.
    info.pixels.reset();
    info.mask.reset();
    info.iccProfile.reset();
    info.result.reset();

    auto header = readHostRequestHeader (file, info);
    if (header.failed())
        return header;
    auto description = readPluginImageInfo (file, info);
    if (description.failed())
        return description;

    // The sides are differences of 16-bit values held in int, so they reach at most 65535 and
    // cannot wrap.
    const int width = info.getWidth(), height = info.getHeight();
    if (width <= 0 || height <= 0)
        return refuse ("its image rectangle is empty");
    // This keeps the plane count at 1 or more: planes 0 to 2 make three.
    if (info.inLoPlane < 0 || info.inLoPlane > info.inHiPlane)
        return refuse ("its planes run from " + juce::String (info.inLoPlane) + " to " + juce::String (info.inHiPlane));
    const int bytesPerPixel = getHostBytesPerPixel (info.imageMode, info.getPlaneCount());
    if (bytesPerPixel == 0)
        return refuse ("image mode " + juce::String (info.imageMode) + " with " + juce::String (info.getPlaneCount())
                       + " planes is not supported");
    // Rows may be longer than their pixels. Three pixels of 3 bytes need 9, so 12 row bytes pass
    // with 3 of padding and 8 are refused. Past this test the row bytes are known to be positive.
    if ((int64_t) info.inRowBytes < (int64_t) width * bytesPerPixel)
        return refuse ("its rows are shorter than a row of pixels");

    // An empty profile is accepted; the colour conversions then leave the pixels alone.
    if (! file.readBlock (info.iccProfile))
        return refuse ("the colour profile is longer than the file");

    int32_t pixelLength = 0;
    // Four rows of 12 bytes need a length of exactly 48. The product is taken in 64 bits, since
    // 65535 rows of a large row size would overflow an int. Only a length that matches and still
    // fits the file reaches the allocation.
    if (! file.readInt (pixelLength) || (int64_t) pixelLength != (int64_t) height * info.inRowBytes
        || pixelLength > file.getBytesLeft())
        return refuse ("the pixel block does not hold its rows");
    info.pixels.setSize ((size_t) pixelLength, false);
    if (! file.readBytes (info.pixels.getData(), (size_t) pixelLength))
        return refuse ("the pixel block is cut short");

    int32_t maskLength = 0;
    if (! file.readInt (maskLength))
        return refuse ("the mask block is missing");
    // A length of 0 is accepted even when a mask was announced; convertHostRequest then treats the
    // request as having no mask block.
    if (maskLength != 0)
    {
        const int maskWidth = info.maskRect.width(), maskHeight = info.maskRect.height();
        if (! info.haveMask)
            return refuse ("it holds a mask it does not announce");
        // Mask rows may carry padding too. The rectangle is not compared with the image's, because
        // it may reach beyond it; convertHostRequest clips it.
        if (maskWidth <= 0 || maskHeight <= 0 || info.maskRowBytes < maskWidth
            || (int64_t) maskLength != (int64_t) maskHeight * info.maskRowBytes)
            return refuse ("the mask block does not match its rectangle");
        if (maskLength > file.getBytesLeft())
            return refuse ("the mask block is cut short");
        info.mask.setSize ((size_t) maskLength, false);
        if (! file.readBytes (info.mask.getData(), (size_t) maskLength))
            return refuse ("the mask block is cut short");
    }
    // The record has to end with the file, so a length that is wrong but plausible does not go
    // unnoticed when it leaves bytes over.
    if (file.getBytesLeft() != 0)
        return refuse ("bytes follow the end of the request");
    return juce::Result::ok();
}

juce::Result readHostRequest (const void* bytes, size_t size, PluginImageInfo& info)
{
    if (size == 0)
        return refuse ("it is empty");
    // fmemopen wants a buffer it may write to.
    juce::MemoryBlock copy (bytes, size);
    // The stream reads straight from copy, which is declared first and therefore outlives it: the
    // file is closed before its buffer is freed.
    PluginExchangeFile file (fmemopen (copy.getData(), size, "rb"));
    return readHostRequest (file, info);
}

HostRequestImages convertHostRequest (const PluginImageInfo& info)
{
    const int width = info.getWidth(), height = info.getHeight();
    const int planes = info.getPlaneCount();
    const int bytesPerPixel = getHostBytesPerPixel (info.imageMode, planes);
    // Both images are made before the layout is tested, so the caller gets them at the request's
    // size even when nothing can be converted.
    HostRequestImages out;
    out.image = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (width, height));
    out.hostMask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (width, height));
    if (bytesPerPixel == 0 || (int64_t) info.pixels.getSize() < (int64_t) height * info.inRowBytes)
        return out;

    const auto* block = static_cast<const uint8_t*> (info.pixels.getData());
    const bool fifthPlane = planes == 5;
    for (int y = 0; y < height; ++y)
    {
        // Each row starts at a multiple of inRowBytes, which steps over the padding: with 12 row
        // bytes the third row starts at byte 24.
        const uint8_t* s = block + (size_t) y * (size_t) info.inRowBytes;
        uint8_t* d = out.image->getRow (y);
        uint8_t* m = out.hostMask->getRow (y);
        for (int x = 0; x < width; ++x, s += bytesPerPixel, d += 4)
        {
            switch (info.imageMode)
            {
                case hostImageModes::grey:
                    // Grey fills all three colour channels; the second plane is alpha, and without
                    // one the pixel is opaque.
                    d[0] = planes == 2 ? s[1] : 255;
                    d[1] = d[2] = d[3] = s[0];
                    break;
                case hostImageModes::rgb:
                    d[0] = planes >= 4 ? s[3] : 255;
                    d[1] = s[0]; d[2] = s[1]; d[3] = s[2];
                    // The fifth plane goes into the host mask as sent and is inverted after the
                    // loop together with any mask block.
                    if (fifthPlane)
                        m[x] = s[4];
                    break;
                case hostImageModes::rgb48:
                    // Samples take two bytes, so plane n starts at byte 2n: alpha at 6, the fifth
                    // plane at 8.
                    d[0] = planes >= 4 ? sample16ToByte (s + 6) : 255;
                    d[1] = sample16ToByte (s); d[2] = sample16ToByte (s + 2); d[3] = sample16ToByte (s + 4);
                    if (fifthPlane)
                        m[x] = sample16ToByte (s + 8);
                    break;
                case hostImageModes::grey16:
                    // Alpha and grey use different scales here: the sample 16384 becomes alpha 127
                    // but grey 128.
                    d[0] = planes == 2 ? sample16ToByte (s + 2) : 255;
                    d[1] = d[2] = d[3] = grey16ToByte (s);
                    break;
                default:
                    break;
            }
        }
    }

    const bool haveMaskBlock = info.haveMask && info.mask.getSize() > 0;
    if (haveMaskBlock)
    {
        // Each mask row lands where its rectangle lies inside the image, clipped to it.
        out.hostMask->reallocate (width, height);
        // The offset may be negative. With the image's left at 10 and an 8 wide mask's left at 7,
        // dx is -3: image columns 0 to 4 are filled from mask column 3 onwards, if the image is
        // that wide.
        const int dx = (int) info.maskRect.left - (int) info.inRect.left;
        const int dy = (int) info.maskRect.top - (int) info.inRect.top;
        const int maskWidth = info.maskRect.width(), maskHeight = info.maskRect.height();
        const int x0 = std::max (0, dx), x1 = std::min (width, dx + maskWidth);
        const auto* maskBytes = static_cast<const uint8_t*> (info.mask.getData());
        // A mask wholly to the left or right of the image has x0 >= x1, so the loop ends before a
        // negative count could reach the copy.
        for (int j = 0; j < maskHeight && x0 < x1; ++j)
        {
            const int y = dy + j;
            if (y < 0 || y >= height)
                continue;
            std::copy_n (maskBytes + (size_t) j * (size_t) info.maskRowBytes + (size_t) (x0 - dx), x1 - x0,
                         out.hostMask->getRow (y) + x0);
        }
    }
    // One inversion serves both sources; running it per source would undo it. A sent 255 becomes
    // 0, the same value the mask has when the host sent no selection.
    if (haveMaskBlock || fifthPlane)
    {
        auto* m = out.hostMask->getPixels();
        for (size_t i = 0, n = out.hostMask->getNumBytes(); i < n; ++i)
            m[i] = (uint8_t) (255 - m[i]);
    }
    return out;
}

// Writes info.result in the layout of the request still described by info, so info must not be
// reused for another request in between.
juce::Result convertResultForHost (PluginImageInfo& info, const SxImageRgbaBytes& painted,
                                   const SxImageAlphaByte& hostMask)
{
    const int width = info.getWidth(), height = info.getHeight();
    // The loop below reads the painting by the request's width and height, so another size would
    // read outside its rows.
    if (painted.width != width || painted.height != height)
        return juce::Result::fail ("The host requires the original image dimensions. Undo the crop or resize before applying.");
    const int planes = info.getPlaneCount();
    const int bytesPerPixel = getHostBytesPerPixel (info.imageMode, planes);
    // Without this test a short row would let the last pixels run into the next row, or past the
    // end of the block.
    if (bytesPerPixel == 0 || info.inRowBytes < width * bytesPerPixel)
        return juce::Result::fail ("The host's image layout is not supported.");

    // The colour conversion works in place, so it is given a second image rather than the caller's
    // const one.
    SxImageRgbaBytes inHostColours (painted);
    convertToHostProfile (inHostColours, info.iccProfile);

    // New bytes start at zero and the loop writes only pixels, so the padding at the end of each
    // row stays zero.
    info.result.setSize ((size_t) height * (size_t) info.inRowBytes, true);
    auto* block = static_cast<uint8_t*> (info.result.getData());
    // A mask of another size is ignored rather than read out of bounds; the fifth plane is then
    // 255 throughout.
    const bool maskMatches = hostMask.width == width && hostMask.height == height && hostMask.getPixels() != nullptr;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* d = block + (size_t) y * (size_t) info.inRowBytes;
        const uint8_t* s = inHostColours.getRow (y);
        const uint8_t* m = maskMatches ? hostMask.getRow (y) : nullptr;
        for (int x = 0; x < width; ++x, s += 4, d += bytesPerPixel)
        {
            const uint8_t a = s[0], r = s[1], g = s[2], b = s[3];
            // The host mask holds the selection inverted; the fifth plane gets it back as sent.
            const uint8_t selection = m != nullptr ? (uint8_t) (255 - m[x]) : 255;
            switch (info.imageMode)
            {
                case hostImageModes::grey:
                    if (planes == 1)
                    {
                        // With no plane to carry alpha, it is worked into the colours: 200, 100, 0
                        // at alpha 128 become 100, 50, 0, and the grey is 50. With two planes the
                        // grey is the plain mean, 100, and alpha goes out beside it.
                        d[0] = (uint8_t) ((overBlack (r, a) + overBlack (g, a) + overBlack (b, a)) / 3);
                    }
                    else
                    {
                        d[0] = (uint8_t) ((r + g + b) / 3);
                        d[1] = a;
                    }
                    break;
                case hostImageModes::grey16:
                    if (planes == 1)
                    {
                        // The factor 128 matches grey16ToByte, so a grey byte comes back
                        // unchanged; the alpha below uses the 32768 scale that sample16ToByte
                        // expects.
                        writeSample16 (d, (unsigned) ((overBlack (r, a) + overBlack (g, a) + overBlack (b, a)) / 3) * 128u);
                    }
                    else
                    {
                        writeSample16 (d, (unsigned) ((r + g + b) / 3) * 128u);
                        writeSample16 (d + 2, byteToSample16 (a));
                    }
                    break;
                case hostImageModes::rgb:
                    if (planes == 3)
                    {
                        d[0] = overBlack (r, a); d[1] = overBlack (g, a); d[2] = overBlack (b, a);
                    }
                    else
                    {
                        // Four and five planes keep the colour uncomposited, since the host
                        // receives the alpha with it.
                        d[0] = r; d[1] = g; d[2] = b; d[3] = a;
                        if (planes == 5)
                            d[4] = selection;
                    }
                    break;
                case hostImageModes::rgb48:
                    writeSample16 (d, byteToSample16 (r));
                    writeSample16 (d + 2, byteToSample16 (g));
                    writeSample16 (d + 4, byteToSample16 (b));
                    if (planes >= 4)
                        writeSample16 (d + 6, byteToSample16 (a));
                    if (planes == 5)
                        writeSample16 (d + 8, byteToSample16 (selection));
                    break;
                default:
                    break;
            }
        }
    }
    return juce::Result::ok();
}

// Meant for the image from convertHostRequest, whose pixels are still in the host's colours; a
// second call would convert them twice.
void convertFromHostProfile (SxImageRgbaBytes& image, const juce::MemoryBlock& iccProfile)
{
    transformThroughProfiles (image, iccProfile, false);
}

// convertResultForHost already calls this, so a painting handed to it must still be in sRGB.
void convertToHostProfile (SxImageRgbaBytes& image, const juce::MemoryBlock& iccProfile)
{
    transformThroughProfiles (image, iccProfile, true);
}
