/*
 * Round-trip tests for the image writers. The helpers build small pictures, profiles and Exif
 * blocks byte by byte, pass them to the writers, then either walk the output's segments, chunks or
 * directories directly or save it and read it back with the decoder, libtiff or JUCE. One group
 * drives the JUCE format classes through image properties; the other calls the platform writers
 * with explicit write properties. Saved files go into the shared test home under fixed names, so a
 * later save under the same name replaces the earlier one.
 */
#include "platform/ImageDecoder.h"
#include "platform/ImageFileFormats.h"
#include "platform/ImageFileWriters.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <cmath>
#include <cstring>

namespace
{
using Bytes = std::vector<uint8_t>;

// Little CMS is called twice: with a null buffer it only reports the size needed, and the second
// call fills a buffer of that size. The bytes are compared whole with the profile read back, so
// callers should keep one result rather than generate a second one for the comparison.
Bytes srgbProfile()
{
    // The handle belongs to this function and must stay open until the second save has copied the
    // profile out.
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem (profile, nullptr, &size);
    Bytes bytes (size);
    cmsSaveProfileToMem (profile, bytes.data(), &size);
    cmsCloseProfile (profile);
    return bytes;
}

// A little-endian Exif block: Make in the main directory and DateTimeOriginal in the Exif
// directory.
Bytes exifBlock()
{
    // Offsets inside the block count from its first byte, so the layout is fixed: header 0 to 7,
    // main directory 8 to 37, Make text 38 to 49, Exif directory 50 to 67, date text 68 to 87.
    // Inserting anything shifts all that follows and the offsets must move with it.
    Bytes b;
    // Both helpers write the low byte first, to match the "II" byte order mark; u32 is two u16
    // calls with the low half first.
    const auto u16 = [&b] (unsigned v) { b.push_back ((uint8_t) v); b.push_back ((uint8_t) (v >> 8)); };
    const auto u32 = [&] (uint32_t v) { u16 (v & 0xffff); u16 (v >> 16); };
    const char make[] = "QuellaroCam";          // 12 bytes with the zero
    const char taken[] = "2024:05:06 07:08:09"; // 20 bytes with the zero
    b.insert (b.end(), { 'I', 'I', 42, 0 });
    u32 (8);
    // Main directory at 8: two entries, then the next-directory link.
    u16 (2);
    // An entry is tag, type, count and a 4-byte value or offset. Twelve characters do not fit in
    // four bytes, so the offset 8 + 2 + 24 + 4 = 38 is stored: header, entry count, two 12-byte
    // entries and the next-directory link.
    u16 (0x010F); u16 (2); u32 (sizeof (make)); u32 (8 + 2 + 24 + 4);
    // The Exif pointer is one 32-bit value held in the entry itself: 38 + 12 = 50, the place just
    // after the Make text. It has to equal exifAt below.
    u16 (0x8769); u16 (4); u32 (1); u32 (8 + 2 + 24 + 4 + sizeof (make));
    u32 (0);
    b.insert (b.end(), make, make + sizeof (make));
    // Exif directory: one entry.
    const uint32_t exifAt = (uint32_t) b.size();
    u16 (1);
    // The text follows this one-entry directory: 50 + 2 + 12 + 4 = 68.
    u16 (0x9003); u16 (2); u32 (sizeof (taken)); u32 (exifAt + 2 + 12 + 4);
    u32 (0);
    b.insert (b.end(), taken, taken + sizeof (taken));
    return b;
}

// The needle must occur as one unbroken run. That lets the JPEG 2000 checks look for a box's type
// and content together without parsing the boxes around it.
bool contains (const Bytes& haystack, const Bytes& needle)
{
    return std::search (haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// The write is checked with EXPECT, which does not stop the test, so after a failure the caller
// still gets whatever bytes reached the stream. The bytes are copied because the stream's own
// buffer goes away with it.
Bytes written (platform::ImageFileType type, const PlatformImage& image, const platform::ImageWriteProperties& p)
{
    juce::MemoryOutputStream out;
    const auto result = platform::writeImageFile (type, image, p, out);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    const auto* data = static_cast<const uint8_t*> (out.getData());
    return Bytes (data, data + out.getDataSize());
}

// Gives the decoder and libtiff a real file to open. The name's extension is the caller's choice,
// and an existing file of that name is overwritten.
juce::File saved (const Bytes& bytes, const juce::String& name)
{
    const auto file = testing_support::getTestHome().getChildFile (name);
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

struct Segment
{
    // The byte after 0xFF, for example 0xE1 for APP1; the payload leaves out both the marker and
    // the length field.
    int code;
    Bytes payload;
};

// The marker segments of a JPEG up to its scan.
std::vector<Segment> jpegSegmentsOf (const Bytes& b)
{
    std::vector<Segment> segments;
    // Skips the two-byte start-of-image marker, which has no length field.
    size_t at = 2;
    // Stops at start of scan (0xDA), because the entropy-coded data after it is not divided into
    // segments with lengths.
    while (at + 4 <= b.size() && b[at] == 0xFF && b[at + 1] != 0xDA)
    {
        // The length is big-endian and counts its own two bytes but not the marker. A length of 16
        // therefore means 14 payload bytes and a step of 18 to the next marker.
        const size_t length = (size_t) b[at + 2] << 8 | b[at + 3];
        // A length below 2 could not even cover its own field and would put the payload's end
        // before its start; one that runs past the data would read beyond the buffer. Either way
        // the segments found so far are returned.
        if (length < 2 || at + 2 + length > b.size())
            break;
        segments.push_back ({ b[at + 1], Bytes (b.begin() + (ptrdiff_t) at + 4, b.begin() + (ptrdiff_t) (at + 2 + length)) });
        at += 2 + length;
    }
    return segments;
}

// Reads the first JFIF segment. After the five-byte "JFIF" identifier with its zero come two
// version bytes, the unit at 7, and the big-endian horizontal and vertical densities at 8 and 10.
// The pair -1, -1 means no such segment was found, a value no real density can take.
std::pair<int, int> jfifDensity (const Bytes& jpeg)
{
    for (const auto& s : jpegSegmentsOf (jpeg))
        if (s.code == 0xE0 && s.payload.size() >= 12 && std::memcmp (s.payload.data(), "JFIF", 5) == 0)
        {
            EXPECT_EQ (s.payload[7], 1); // dots per inch
            return { s.payload[8] << 8 | s.payload[9], s.payload[10] << 8 | s.payload[11] };
        }
    return { -1, -1 };
}

// The payload of a PNG chunk, or nothing.
Bytes pngChunk (const Bytes& b, const char* type)
{
    // Chunks start after the 8-byte signature. Each has 12 bytes besides its data: length, type
    // and a trailing checksum, so a 9-byte pHYs chunk takes 21 bytes in all.
    size_t at = 8;
    while (at + 12 <= b.size())
    {
        const size_t length = (size_t) b[at] << 24 | (size_t) b[at + 1] << 16 | (size_t) b[at + 2] << 8 | b[at + 3];
        // A chunk that claims more data than is left ends the search as if the type were absent.
        if (at + 12 + length > b.size())
            break;
        if (std::memcmp (b.data() + at + 4, type, 4) == 0)
            return Bytes (b.begin() + (ptrdiff_t) at + 8, b.begin() + (ptrdiff_t) (at + 8 + length));
        at += 12 + length;
    }
    // A chunk with no data gives the same empty result as a missing one, so callers check the size
    // they expect.
    return {};
}

// Reads a big-endian number; the caller makes sure that four bytes exist from the given position,
// as the tests do by asserting the chunk size first.
uint32_t be32 (const Bytes& b, size_t at)
{
    return (uint32_t) b[at] << 24 | (uint32_t) b[at + 1] << 16 | (uint32_t) b[at + 2] << 8 | b[at + 3];
}

// A 5 x 4 picture with every kind of alpha.
PlatformImage partialAlphaImage()
{
    Bytes argb;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
        {
            // Column 0 is fully transparent and column 4 opaque; between them alpha runs from 40
            // (x 1, y 0) to 150 (x 3, y 3). Transparent pixels still carry colour, so a writer
            // that premultiplies or clears them shows up in an exact comparison.
            const uint8_t a = (uint8_t) (x == 0 ? 0 : x == 4 ? 255 : 40 * x + 10 * y);
            // The order is alpha, red, green, blue, and the pixel comparisons in the tests index
            // channels the same way. All colour values stay within a byte for this size; blue
            // peaks at 90 + 7 * 4 * 3 = 174.
            argb.insert (argb.end(), { a, (uint8_t) (200 - 30 * x), (uint8_t) (20 + 50 * y), (uint8_t) (90 + 7 * x * y) });
        }
    return PlatformImage (5, 4, std::move (argb));
}

// An opaque, smooth picture that suits lossy compression. At 64 x 48 nothing wraps: red reaches
// 252, green 235, and blue runs from 81 to 191. A width above 64 or a height above 52 would wrap
// and add hard edges.
PlatformImage gradient (int w, int h)
{
    Bytes argb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            argb.insert (argb.end(), { 255, (uint8_t) (x * 4), (uint8_t) (y * 5), (uint8_t) (128 + (x - y)) });
    return PlatformImage (w, h, std::move (argb));
}

// Builds the input for the JUCE format tests, where resolution and saved markers travel as named
// properties of the image instead of as arguments. The pixels do not matter here, so they are one
// flat colour.
juce::Image juceImageWith (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    juce::Image image (juce::Image::ARGB, 8, 6, true);
    image.clear (image.getBounds(), juce::Colours::teal);
    for (const auto& p : properties)
        image.getProperties()->set (p.first, p.second);
    return image;
}

Bytes formatBytes (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    const auto* data = static_cast<const uint8_t*> (out.getData());
    return Bytes (data, data + out.getDataSize());
}
}

TEST (ImageFileFormats, ResolutionFromTheImagesProperties)
{
    // JPEG expects dots per inch and PNG pixels per metre: 72 dpi is 2834.6, rounded to 2835, and
    // 300 dpi is 11811. One unusable JPEG value sends both directions back to 72, as with 0.4,
    // which would round to 0, and 70000, which exceeds the 16-bit field. PNG still accepts those
    // two, giving 16 and 2755907. A negative or non-finite value resets both directions in both
    // formats.
    const struct { const char* label; juce::Image image; std::pair<int, int> jpeg; std::pair<uint32_t, uint32_t> png; } cases[] = {
        { "no properties", juceImageWith ({}), { 72, 72 }, { 2835, 2835 } },
        { "300 x 300", juceImageWith ({ { "resX", 300 }, { "resY", 300.0 } }), { 300, 300 }, { 11811, 11811 } },
        { "0.4 x 72", juceImageWith ({ { "resX", 0.4 }, { "resY", 72 } }), { 72, 72 }, { 16, 2835 } },
        { "negative", juceImageWith ({ { "resX", -5 }, { "resY", 300 } }), { 72, 72 }, { 2835, 2835 } },
        { "not finite", juceImageWith ({ { "resX", std::nan ("") }, { "resY", 300 } }), { 72, 72 }, { 2835, 2835 } },
        { "too large for JPEG", juceImageWith ({ { "resX", 70000 }, { "resY", 300 } }), { 72, 72 }, { 2755907, 11811 } },
    };
    for (const auto& c : cases)
    {
        platform::JpegImageFormat jpeg;
        platform::PngImageFormat png;
        EXPECT_EQ (jfifDensity (formatBytes (jpeg, c.image)), c.jpeg) << c.label;
        const Bytes phys = pngChunk (formatBytes (png, c.image), "pHYs");
        // Two 4-byte densities and one unit byte, where 1 stands for the metre. The size is
        // asserted first because the reads below index into the payload.
        ASSERT_EQ (phys.size(), 9u) << c.label;
        EXPECT_EQ (be32 (phys, 0), c.png.first) << c.label;
        EXPECT_EQ (be32 (phys, 4), c.png.second) << c.label;
        EXPECT_EQ (phys[8], 1) << c.label;
    }
}

TEST (ImageFileFormats, SavedMarkersAreCopiedAfterTheHeader)
{
    // The explicit lengths keep the embedded zeros, which a plain C string would cut off. The
    // large block exceeds the 65533 payload bytes a JPEG segment can hold, since its 16-bit length
    // includes itself.
    juce::MemoryBlock app1 ("Exif\0\0MM\0*", 10), jfif ("JFIF\0\1\2\0\0\1\0\1\0\0", 14), huge (70000, true);
    // Marker codes are decimal in most rows: 224 is APP0, 225 APP1, 226 APP2 and 254 a comment.
    // The expected list leaves out the JFIF copy, because the library writes its own, and also
    // codes that are neither APPn nor comments: 0xD9, for instance, would end the image early. A
    // count larger than the stored entries must simply yield those that exist.
    const struct { const char* label; juce::Image image; std::vector<int> saved; } cases[] = {
        { "APP1 and a JFIF copy", juceImageWith ({ { "markerCount", 2 }, { "Marker0", 225 }, { "MarkerData0", app1 },
                                                    { "Marker1", 224 }, { "MarkerData1", jfif } }), { 225 } },
        { "payload as base-64 text", juceImageWith ({ { "markerCount", 1 }, { "Marker0", 254 }, { "MarkerData0", app1.toBase64Encoding() } }), { 254 } },
        { "count 0", juceImageWith ({ { "markerCount", 0 }, { "Marker0", 225 }, { "MarkerData0", app1 } }), {} },
        { "count -1", juceImageWith ({ { "markerCount", -1 }, { "Marker0", 225 }, { "MarkerData0", app1 } }), {} },
        { "oversized payload", juceImageWith ({ { "markerCount", 1 }, { "Marker0", 226 }, { "MarkerData0", huge } }), {} },
        { "not an APPn or COM code", juceImageWith ({ { "markerCount", 2 }, { "Marker0", 0 }, { "MarkerData0", app1 },
                                                       { "Marker1", 0xD9 }, { "MarkerData1", app1 } }), {} },
        { "count beyond the entries", juceImageWith ({ { "markerCount", 1000000 }, { "Marker0", 225 }, { "MarkerData0", app1 } }), { 225 } },
    };
    for (const auto& c : cases)
    {
        platform::JpegImageFormat format;
        const Bytes jpeg = formatBytes (format, c.image);
        const auto segments = jpegSegmentsOf (jpeg);
        ASSERT_FALSE (segments.empty()) << c.label;
        EXPECT_EQ (segments[0].code, 0xE0) << c.label;   // the library's own JFIF segment first
        std::vector<int> saved;
        // Starts after the library's JFIF segment, so a second APP0 copied from the properties
        // would appear in the list and fail the comparison. Quantisation, Huffman and frame
        // segments are filtered out by code.
        for (size_t i = 1; i < segments.size(); ++i)
            if ((segments[i].code >= 0xE0 && segments[i].code <= 0xEF) || segments[i].code == 0xFE)
                saved.push_back (segments[i].code);
        EXPECT_EQ (saved, c.saved) << c.label;
        if (c.saved == std::vector<int> { 225 })
        {
            // Index 1 also fixes the position: the copied marker comes directly after the JFIF
            // header.
            EXPECT_EQ (segments[1].payload, Bytes (static_cast<const uint8_t*> (app1.getData()), static_cast<const uint8_t*> (app1.getData()) + 10));
        }
        // Still a whole picture.
        EXPECT_TRUE (juce::ImageFileFormat::loadFrom (jpeg.data(), jpeg.size()).isValid()) << c.label;
    }
}

TEST (ImageFileWriters, EachFormatKeepsResolutionExifAndProfile)
{
    // Different horizontal and vertical resolutions reveal swapped axes, and the partial alpha
    // shows how each format treats transparency.
    const auto image = partialAlphaImage();
    platform::ImageWriteProperties p;
    p.quality = 1.0f;
    p.horizontalResolution = 300.0;
    p.verticalResolution = 150.0;
    p.exif = exifBlock();
    p.iccProfile = srgbProfile();
    // Rows are 5 pixels wide with 4 bytes each, without padding; channel 0 is alpha.
    const auto pixel = [&image] (int x, int y, int c) { return (int) image.getPixels()[(y * 5 + x) * 4 + c]; };

    {
        SCOPED_TRACE ("PNG");
        const Bytes png = written (platform::ImageFileType::png, image, p);
        EXPECT_EQ (pngChunk (png, "eXIf"), p.exif);
        const Bytes phys = pngChunk (png, "pHYs");
        ASSERT_EQ (phys.size(), 9u);
        EXPECT_EQ (be32 (phys, 0), 11811u);
        // 150 dpi is 5905.5 pixels per metre, so this value also checks the rounding.
        EXPECT_EQ (be32 (phys, 4), 5906u);
        const auto decoded = platform::ImageDecoder().decodeFile (saved (png, "export.png"));
        ASSERT_TRUE (decoded.succeeded()) << decoded.error;
        EXPECT_EQ (decoded.iccProfile, p.iccProfile);
        // Equal sizes are required before the memcmp, which would otherwise read past the shorter
        // buffer.
        ASSERT_EQ (decoded.image.getNumBytes(), image.getNumBytes());
        // Straight alpha all the way: partly transparent pixels keep their colour exactly.
        EXPECT_EQ (std::memcmp (decoded.image.getPixels(), image.getPixels(), image.getNumBytes()), 0);
    }
    {
        SCOPED_TRACE ("JPEG");
        const Bytes jpeg = written (platform::ImageFileType::jpeg, image, p);
        EXPECT_EQ (jfifDensity (jpeg), std::make_pair (300, 150));
        // In a JPEG the Exif block sits in an APP1 segment behind the six bytes "Exif" and two
        // zeros; PNG's eXIf chunk above holds the bare block.
        Bytes app1 { 'E', 'x', 'i', 'f', 0, 0 };
        app1.insert (app1.end(), p.exif.begin(), p.exif.end());
        bool exifFound = false;
        // All segments are searched because APP1 may be used for other data too, so the first one
        // need not be Exif.
        for (const auto& s : jpegSegmentsOf (jpeg))
            exifFound = exifFound || (s.code == 0xE1 && s.payload == app1);
        EXPECT_TRUE (exifFound);
        const auto decoded = platform::ImageDecoder().decodeFile (saved (jpeg, "export.jpg"));
        ASSERT_TRUE (decoded.succeeded()) << decoded.error;
        EXPECT_EQ (decoded.iccProfile, p.iccProfile);
        EXPECT_FALSE (decoded.exif.empty());
        // Column 0 was fully transparent: white. Column 4 was opaque: its own colour.
        for (int y = 0; y < 4; ++y)
        {
            // Points at the first pixel of row y and skips its alpha byte. The limit is 240 and
            // not 255 because JPEG is lossy and the coloured neighbours in the same block can
            // disturb the white.
            const uint8_t* d = decoded.image.getPixels() + (y * 5) * 4;
            EXPECT_GE (std::min ({ d[1], d[2], d[3] }), 240) << y;
        }
    }
    {
        SCOPED_TRACE ("TIFF");
        const Bytes bytes = written (platform::ImageFileType::tiff, image, p);
        const auto file = saved (bytes, "export.tiff");
        TIFF* tif = TIFFOpen (file.getFullPathName().toRawUTF8(), "r");
        ASSERT_NE (tif, nullptr);
        uint16_t compression = 0, extraCount = 0, samples = 0;
        uint16_t* extra = nullptr;
        float xres = 0, yres = 0;
        uint32_t iccSize = 0;
        void* icc = nullptr;
        // The main directory's tags have to be read before TIFFReadEXIFDirectory below, which
        // replaces the current directory. The array and profile pointers belong to libtiff, so
        // they are used or copied while the directory is still loaded.
        TIFFGetField (tif, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField (tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetField (tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
        TIFFGetField (tif, TIFFTAG_XRESOLUTION, &xres);
        TIFFGetField (tif, TIFFTAG_YRESOLUTION, &yres);
        ASSERT_TRUE (TIFFGetField (tif, TIFFTAG_ICCPROFILE, &iccSize, &icc));
        EXPECT_EQ (compression, COMPRESSION_LZW);
        EXPECT_EQ (samples, 4);
        ASSERT_EQ (extraCount, 1);
        // Unassociated alpha means the colours are stored without being multiplied by alpha, which
        // the exact pixel comparison at the end of this block relies on.
        EXPECT_EQ (extra[0], EXTRASAMPLE_UNASSALPHA);
        EXPECT_FLOAT_EQ (xres, 300.0f);
        EXPECT_FLOAT_EQ (yres, 150.0f);
        EXPECT_EQ (Bytes (static_cast<uint8_t*> (icc), static_cast<uint8_t*> (icc) + iccSize), p.iccProfile);
        char* make = nullptr;
        ASSERT_TRUE (TIFFGetField (tif, TIFFTAG_MAKE, &make));
        EXPECT_STREQ (make, "QuellaroCam");
        toff_t exifOffset = 0;
        ASSERT_TRUE (TIFFGetField (tif, TIFFTAG_EXIFIFD, &exifOffset));
        // From here TIFFGetField answers from the Exif directory, so the date is looked up there
        // and no longer among the main tags.
        ASSERT_TRUE (TIFFReadEXIFDirectory (tif, exifOffset));
        char* taken = nullptr;
        ASSERT_TRUE (TIFFGetField (tif, EXIFTAG_DATETIMEORIGINAL, &taken));
        EXPECT_STREQ (taken, "2024:05:06 07:08:09");
        TIFFClose (tif);

        const auto decoded = platform::ImageDecoder().decodeFile (file);
        ASSERT_TRUE (decoded.succeeded()) << decoded.error;
        ASSERT_EQ (decoded.image.getNumBytes(), image.getNumBytes());
        EXPECT_EQ (std::memcmp (decoded.image.getPixels(), image.getPixels(), image.getNumBytes()), 0);
    }
    {
        SCOPED_TRACE ("JPEG 2000");
        const Bytes jp2 = written (platform::ImageFileType::jpeg2000, image, p);
        Bytes uuid { 'u', 'u', 'i', 'd' };
        // These 16 characters are the identifier of the uuid box that holds Exif in a JP2 file;
        // the block follows it directly, without the six-byte prefix used in JPEG.
        for (char c : juce::String ("JpgTiffExif->JP2"))
            uuid.push_back ((uint8_t) c);
        uuid.insert (uuid.end(), p.exif.begin(), p.exif.end());
        // The needle begins at the box type, so the length in front of it is not part of the
        // check.
        EXPECT_TRUE (contains (jp2, uuid));
        // res  > resd: 300 dpi is 11811 pixels per metre, 150 dpi 5906 (VR, then HR).
        EXPECT_TRUE (contains (jp2, { 'r', 'e', 's', 'd', 0x17, 0x12, 0, 1, 0x2E, 0x23, 0, 1, 0, 0 }));
        // After the type come method 2, meaning an embedded ICC profile, then precedence 0 and
        // approximation 0, then the profile itself.
        Bytes colour { 'c', 'o', 'l', 'r', 2, 0, 0 };
        colour.insert (colour.end(), p.iccProfile.begin(), p.iccProfile.end());
        EXPECT_TRUE (contains (jp2, colour));
        const auto decoded = platform::ImageDecoder().decodeFile (saved (jp2, "export.jp2"));
        ASSERT_TRUE (decoded.succeeded()) << decoded.error;
        ASSERT_EQ (decoded.image.getNumBytes(), image.getNumBytes());
        // Lossless at full quality.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ ((int) decoded.image.getPixels()[(y * 5 + x) * 4 + c], pixel (x, y, c)) << x << ", " << y << " channel " << c;
    }
}

TEST (ImageFileWriters, Jpeg2000QualityTradesSizeForCloseness)
{
    const auto image = gradient (64, 48);
    platform::ImageWriteProperties lossless, half;
    lossless.quality = 1.0f;
    half.quality = 0.5f;
    // The lossless file is both the upper bound for size and the starting point of the descending
    // series below.
    const Bytes exact = written (platform::ImageFileType::jpeg2000, image, lossless);
    const Bytes smaller = written (platform::ImageFileType::jpeg2000, image, half);
    EXPECT_LT (smaller.size(), exact.size());

    const auto decoded = platform::ImageDecoder().decodeFile (saved (smaller, "half.jp2"));
    ASSERT_TRUE (decoded.succeeded()) << decoded.error;
    ASSERT_EQ (decoded.image.getNumBytes(), image.getNumBytes());
    double error = 0;
    // Sums the absolute difference over all 64 * 48 * 4 = 12288 bytes, alpha included, so the
    // limit of 4 levels per byte allows a total just under 49152.
    for (size_t i = 0; i < image.getNumBytes(); ++i)
        error += std::abs ((int) decoded.image.getPixels()[i] - (int) image.getPixels()[i]);
    EXPECT_LT (error / (double) image.getNumBytes(), 4.0);

    // Lower quality never gives a larger file.
    size_t previous = exact.size();
    // The qualities must stay in descending order, since each size is compared with the one
    // before. Equal sizes pass, so two neighbouring qualities may give the same file.
    for (float q : { 0.9f, 0.7f, 0.5f, 0.3f, 0.1f })
    {
        platform::ImageWriteProperties p;
        p.quality = q;
        const size_t size = written (platform::ImageFileType::jpeg2000, image, p).size();
        EXPECT_LE (size, previous) << q;
        previous = size;
    }
}

TEST (ImageFileWriters, EmptyImagesAndFailingStreamsFailWithAReason)
{
    // Refuses every write and seek, so a writer can succeed only by ignoring the stream's return
    // values.
    struct FailingStream : juce::OutputStream
    {
        void flush() override {}
        bool setPosition (juce::int64) override { return false; }
        juce::int64 getPosition() override { return 0; }
        bool write (const void*, size_t) override { return false; }
    };
    for (auto type : { platform::ImageFileType::jpeg, platform::ImageFileType::jpeg2000, platform::ImageFileType::png, platform::ImageFileType::tiff })
    {
        juce::MemoryOutputStream out;
        // A default-constructed image has no pixels; here the stream works, so the failure has to
        // come from the image.
        EXPECT_TRUE (platform::writeImageFile (type, {}, {}, out).failed());
        FailingStream failing;
        const auto result = platform::writeImageFile (type, partialAlphaImage(), {}, failing);
        EXPECT_TRUE (result.failed()) << platform::extensionOf (type);
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    }
}

TEST (ImageFileWriters, LibraryErrorsComeBackAsFailuresWithTheirReason)
{
    // Wider than JPEG allows, wider than libpng accepts: each library stops with an error,
    // which comes back instead of ending the program or writing half a file.
    const PlatformImage tooWideForJpeg (70000, 1, std::vector<uint8_t> (70000 * 4, 255));
    juce::MemoryOutputStream jpegOut;
    const auto jpeg = platform::writeJpegImage (tooWideForJpeg, {}, jpegOut);
    EXPECT_TRUE (jpeg.failed());
    EXPECT_TRUE (jpeg.getErrorMessage().contains ("JPEG")) << jpeg.getErrorMessage();
    // Nothing may reach the caller's stream when the library stops, not even the start of a
    // header.
    EXPECT_EQ (jpegOut.getDataSize(), 0u);

    // One pixel more than libpng's default width limit of 1000000.
    const PlatformImage tooWideForPng (1000001, 1, std::vector<uint8_t> (1000001 * 4, 255));
    juce::MemoryOutputStream pngOut;
    const auto png = platform::writePngImage (tooWideForPng, {}, pngOut);
    EXPECT_TRUE (png.failed());
    EXPECT_EQ (pngOut.getDataSize(), 0u);

    // Exif too large for a JPEG marker is left out; the file is still whole.
    platform::ImageWriteProperties p;
    // 70000 bytes exceed what one segment can carry, and the writer is expected to drop the block
    // and still succeed, which the helper checks.
    p.exif.assign (70000, 7);
    const Bytes withHugeExif = written (platform::ImageFileType::jpeg, partialAlphaImage(), p);
    for (const auto& s : jpegSegmentsOf (withHugeExif))
        EXPECT_NE (s.code, 0xE1);
    EXPECT_TRUE (juce::ImageFileFormat::loadFrom (withHugeExif.data(), withHugeExif.size()).isValid());
}

namespace
{
// One directory entry to be written. The count is the number of elements, not bytes: two shorts
// have count 2 and four value bytes. Nothing checks it against the value, so a test can describe
// entries a writer must refuse.
struct ExifTag
{
    uint16_t tag, type;
    uint32_t count;
    Bytes value;
};

// Each value takes two bytes, low byte first: 400 is 0x0190 and becomes 0x90, 0x01.
Bytes shorts (std::initializer_list<unsigned> values)
{
    Bytes b;
    for (auto v : values)
        b.insert (b.end(), { (uint8_t) v, (uint8_t) (v >> 8) });
    return b;
}

// Each pair takes eight bytes, numerator before denominator, both little-endian. A denominator of
// 0 is written as given, which one test needs.
Bytes rationals (std::initializer_list<std::pair<uint32_t, uint32_t>> values)
{
    Bytes b;
    for (auto [n, d] : values)
        for (uint32_t v : { n, d })
            b.insert (b.end(), { (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16), (uint8_t) (v >> 24) });
    return b;
}

// The terminating zero is part of the value, as TIFF text requires, so "N" has count 2.
Bytes text (const char* s) { return Bytes (s, s + std::strlen (s) + 1); }

// A little-endian Exif block whose main directory points to the given Exif and GPS
// directories (a directory without tags is left out).
Bytes exifBlockWith (const std::vector<ExifTag>& exif, const std::vector<ExifTag>& gps)
{
    // The last four header bytes stay zero until the main directory's position is known. The main
    // directory goes last because its entries need the offsets of the other two.
    Bytes b { 'I', 'I', 42, 0, 0, 0, 0, 0 };
    // Works by index and not by pointer or iterator, because the buffer moves as it grows.
    const auto put32 = [&b] (size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + (size_t) i] = (uint8_t) (v >> (8 * i)); };
    const auto appendIfd = [&] (const std::vector<ExifTag>& tags)
    {
        const uint32_t at = (uint32_t) b.size();
        // Reserves the whole directory at once: the entry count, 12 bytes per tag and a zero
        // next-directory link. Longer values can then be appended behind it while the entries are
        // being filled in. A single ISO tag at offset 8 takes 18 bytes, so the next directory
        // starts at 26.
        b.resize (b.size() + 2 + tags.size() * 12 + 4, 0);
        // Only the low byte of the count is set, so a directory can have at most 255 tags.
        b[at] = (uint8_t) tags.size();
        for (size_t i = 0; i < tags.size(); ++i)
        {
            const size_t e = at + 2 + i * 12;
            const auto& t = tags[i];
            b[e] = (uint8_t) t.tag; b[e + 1] = (uint8_t) (t.tag >> 8);
            b[e + 2] = (uint8_t) t.type;
            put32 (e + 4, t.count);
            // Up to four bytes are stored in the entry itself, left-aligned with the rest zero; a
            // longer value needs an offset here, taken just before the bytes are appended so that
            // it points at their first one.
            if (t.value.size() <= 4)
                std::copy (t.value.begin(), t.value.end(), b.begin() + (long) e + 8);
            else
            {
                put32 (e + 8, (uint32_t) b.size());
                b.insert (b.end(), t.value.begin(), t.value.end());
            }
        }
        return at;
    };
    std::vector<ExifTag> main;
    // The placeholder value is replaced once the offsets are known. The Exif pointer (0x8769) goes
    // before the GPS pointer (0x8825) because TIFF directories are sorted by tag.
    if (! exif.empty())
        main.push_back ({ 0x8769, 4, 1, Bytes (4, 0) });
    if (! gps.empty())
        main.push_back ({ 0x8825, 4, 1, Bytes (4, 0) });
    std::vector<uint32_t> pointers;
    // Same order and same test for emptiness as above, so that pointers[i] belongs to main[i] even
    // when only one directory exists.
    for (const auto* tags : { &exif, &gps })
        if (! tags->empty())
            pointers.push_back (appendIfd (*tags));
    for (size_t i = 0; i < main.size(); ++i)
        main[i].value = { (uint8_t) pointers[i], (uint8_t) (pointers[i] >> 8), (uint8_t) (pointers[i] >> 16), (uint8_t) (pointers[i] >> 24) };
    put32 (4, appendIfd (main));
    return b;
}

// Up to four values of an array libtiff hands back as float or double, as it stores the tag.
std::vector<double> realsOf (TIFF* tif, uint32_t tag, int count)
{
    void* values = nullptr;
    if (! TIFFGetField (tif, tag, &values) || values == nullptr)
        return {};
    std::vector<double> out;
    // The pointer has no type, so the element width comes from libtiff's own field description: 8
    // bytes is double, otherwise float. Reading with the wrong width would give nonsense values.
    const bool wide = TIFFFieldSetGetSize (TIFFFieldWithTag (tif, tag)) == 8;
    for (int i = 0; i < count; ++i)
        out.push_back (wide ? static_cast<double*> (values)[i] : (double) static_cast<float*> (values)[i]);
    return out;
}

// The TIFF written with block as its Exif, opened with libtiff (null when the write failed).
TIFF* tiffWithExif (const Bytes& block, const juce::String& name)
{
    platform::ImageWriteProperties p;
    p.exif = block;
    juce::MemoryOutputStream out;
    const auto result = platform::writeImageFile (platform::ImageFileType::tiff, partialAlphaImage(), p, out);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    if (result.failed())
        return nullptr;
    const auto* data = static_cast<const uint8_t*> (out.getData());
    return TIFFOpen (saved (Bytes (data, data + out.getDataSize()), name).getFullPathName().toRawUTF8(), "r");
}
}

TEST (ImageFileWriters, TiffKeepsTheExifAndGpsDirectoriesOfAnOpenedJpeg)
{
    testing_support::useFreshHome();
    // Tags are in ascending order, as a directory requires. The set mixes a variable-length short,
    // fixed four-byte values, a pair and rationals, which libtiff hands back in different ways.
    const std::vector<ExifTag> exif {
        { 0x8827, 3, 1, shorts ({ 400 }) },                                        // ISO
        { 0x9000, 7, 4, { '0', '2', '3', '1' } },                                  // ExifVersion
        { 0x9101, 7, 4, { 1, 2, 3, 0 } },                                          // ComponentsConfiguration
        { 0xA000, 7, 4, { '0', '1', '0', '0' } },                                  // FlashpixVersion
        { 0xA214, 3, 2, shorts ({ 120, 80 }) },                                    // SubjectLocation
        { 0xA432, 5, 4, rationals ({ { 24, 1 }, { 70, 1 }, { 28, 10 }, { 40, 10 } }) }, // LensSpecification
    };
    const std::vector<ExifTag> gps {
        { 0x0000, 1, 4, { 2, 2, 0, 0 } },                                          // GPSVersionID
        { 0x0001, 2, 2, text ("N") },                                              // GPSLatitudeRef
        { 0x0002, 5, 3, rationals ({ { 47, 1 }, { 30, 1 }, { 1234, 100 } }) },     // GPSLatitude
    };
    const Bytes camera = exifBlockWith (exif, gps);
    // Opened as a photo is: the decoder's block (re-encoded by OpenImageIO, which moves
    // some tags and writes its own Exif version) is what the export gets.
    platform::ImageWriteProperties jpegProperties;
    jpegProperties.exif = camera;
    const Bytes jpeg = written (platform::ImageFileType::jpeg, partialAlphaImage(), jpegProperties);
    const auto opened = platform::ImageDecoder().decodeFile (saved (jpeg, "photo.jpg"));
    ASSERT_TRUE (opened.succeeded()) << opened.error;

    for (const bool fromCamera : { true, false })
    {
        SCOPED_TRACE (fromCamera ? "the camera's block" : "the opened photo's block");
        TIFF* tif = tiffWithExif (fromCamera ? camera : opened.exif, "photo.tiff");
        ASSERT_NE (tif, nullptr);
        toff_t exifOffset = 0, gpsOffset = 0;
        // Both offsets are taken while the main directory is current; after the Exif directory is
        // loaded the GPS pointer can no longer be read from it.
        ASSERT_TRUE (TIFFGetField (tif, TIFFTAG_EXIFIFD, &exifOffset));
        ASSERT_TRUE (TIFFGetField (tif, TIFFTAG_GPSIFD, &gpsOffset));

        ASSERT_TRUE (TIFFReadEXIFDirectory (tif, exifOffset));
        uint16_t isoCount = 0;
        uint16_t* iso = nullptr;
        // ISO has a variable number of values, so libtiff returns a count as well as a pointer.
        // The four-byte tags below have a fixed length and return the pointer alone.
        ASSERT_TRUE (TIFFGetField (tif, EXIFTAG_ISOSPEEDRATINGS, &isoCount, &iso));
        ASSERT_EQ (isoCount, 1);
        EXPECT_EQ (iso[0], 400);
        for (const auto& [tag, expected] : { std::pair<uint32_t, Bytes> { EXIFTAG_EXIFVERSION, { '0', '2', '3', (uint8_t) (fromCamera ? '1' : '0') } },
                                             { EXIFTAG_COMPONENTSCONFIGURATION, { 1, 2, 3, 0 } },
                                             { EXIFTAG_FLASHPIXVERSION, { '0', '1', '0', '0' } } })
        {
            uint8_t* value = nullptr;
            ASSERT_TRUE (TIFFGetField (tif, tag, &value)) << tag;
            EXPECT_EQ (Bytes (value, value + 4), expected) << tag;
        }
        // OpenImageIO writes SubjectLocation with one value where there are two: left out.
        uint16_t* subject = nullptr;
        ASSERT_EQ (TIFFGetField (tif, EXIFTAG_SUBJECTLOCATION, &subject) != 0, fromCamera);
        if (fromCamera)
        {
            EXPECT_EQ (subject[0], 120);
            EXPECT_EQ (subject[1], 80);
        }
        const auto lens = realsOf (tif, EXIFTAG_LENSSPECIFICATION, 4);
        ASSERT_EQ (lens.size(), 4u);
        EXPECT_NEAR (lens[0], 24.0, 1e-6);
        EXPECT_NEAR (lens[1], 70.0, 1e-6);
        EXPECT_NEAR (lens[2], 2.8, 1e-6);
        EXPECT_NEAR (lens[3], 4.0, 1e-6);

        // Jumps by file offset, so there is no need to go back to the main directory first.
        ASSERT_TRUE (TIFFReadGPSDirectory (tif, gpsOffset));
        uint8_t* version = nullptr;
        ASSERT_TRUE (TIFFGetField (tif, GPSTAG_VERSIONID, &version));
        EXPECT_EQ (Bytes (version, version + 4), Bytes ({ 2, 2, 0, 0 }));
        char* ref = nullptr;
        ASSERT_TRUE (TIFFGetField (tif, GPSTAG_LATITUDEREF, &ref));
        EXPECT_STREQ (ref, "N");
        const auto latitude = realsOf (tif, GPSTAG_LATITUDE, 3);
        ASSERT_EQ (latitude.size(), 3u);
        EXPECT_NEAR (latitude[0], 47.0, 1e-6);
        EXPECT_NEAR (latitude[2], 12.34, 1e-4);
        // Closed in each round because the next one writes to the same file name.
        TIFFClose (tif);
    }
}

TEST (ImageFileWriters, TiffLeavesOutWhatCannotBeWrittenAndEmptyDirectories)
{
    testing_support::useFreshHome();
    // The flag tells whether an Exif directory is expected at all. When no tag of a block can be
    // written, the pointer must be missing too, rather than lead to an empty directory.
    const struct
    {
        const char* name;
        std::vector<ExifTag> exif;
        bool exifDirectory;
    } cases[] = {
        { "ISO alone", { { 0x8827, 3, 1, shorts ({ 800 }) } }, true },
        { "maker note and an unknown tag", { { 0x927C, 7, 8, Bytes (8, 9) }, { 0xEEEE, 3, 1, shorts ({ 1 }) } }, false },
        { "wrong counts, a fraction over zero, a text where a number belongs",
          { { 0xA214, 3, 3, shorts ({ 1, 2, 3 }) }, { 0x829D, 5, 1, rationals ({ { 28, 0 } }) }, { 0x8827, 2, 4, text ("400") } }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TIFF* tif = tiffWithExif (exifBlockWith (c.exif, {}), "partial.tiff");
        ASSERT_NE (tif, nullptr);
        toff_t exifOffset = 0;
        EXPECT_EQ (TIFFGetField (tif, TIFFTAG_EXIFIFD, &exifOffset) != 0, c.exifDirectory);
        std::vector<uint32_t> raster (5 * 4);
        // Decodes the picture from the current directory, so it has to run before the Exif
        // directory is loaded. It shows that dropping tags leaves the image readable.
        EXPECT_TRUE (TIFFReadRGBAImage (tif, 5, 4, raster.data(), 0));
        if (c.exifDirectory)
        {
            ASSERT_TRUE (TIFFReadEXIFDirectory (tif, exifOffset));
            uint16_t isoCount = 0;
            uint16_t* iso = nullptr;
            ASSERT_TRUE (TIFFGetField (tif, EXIFTAG_ISOSPEEDRATINGS, &isoCount, &iso));
            EXPECT_EQ (iso[0], 800);
        }
        TIFFClose (tif);
    }
}
