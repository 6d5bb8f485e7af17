/*
 * Decodes generated and stored image files and compares the resulting A, R, G, B bytes with values
 * worked out independently. A formula supplies the picture; OpenImageIO or a hand-built Photoshop
 * writer puts it into a file, the decoder reads it, and the comparison helper counts bytes outside
 * a tolerance. Samples are handled as 16-bit values in between, with bytes widened by 257 so that
 * narrowing returns them exactly. Other tests cover orientation, metadata, decoding from memory
 * and damaged input, where a failure must carry a reason and no picture.
 */
#include "platform/ImageDecoder.h"
#include "support/TestHome.h"

#include <OpenImageIO/imageio.h>
#include <OpenImageIO/tiffutils.h>
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
// The folder is shared by the tests that use the current test home, so a repeated name overwrites
// the earlier file. Give fixtures distinct names when both are still needed.
juce::File fixtureFile (const juce::String& name)
{
    auto folder = testing_support::getTestHome().getChildFile ("image-fixtures");
    folder.createDirectory();
    return folder.getChildFile (name);
}

// Gives each channel its own slope, so swapped channels, rows or columns show up as wrong bytes.
// Pixel (10, 5) gives 25, 235, 75 and alpha 45. The clamps keep larger pictures from wrapping;
// channel 3 starts at 0, so the first pixel is fully transparent wherever the pattern's alpha is
// used.
uint8_t patternByte (int x, int y, int channel)
{
    switch (channel)
    {
        case 0: return (uint8_t) std::min (255, 2 * x + y);
        case 1: return (uint8_t) std::max (0, 255 - x - 2 * y);
        case 2: return (uint8_t) std::min (255, 60 + x + y);
        default: return (uint8_t) std::min (255, 4 * x + y);
    }
}

// Takes 16-bit samples whatever the file's depth and leaves the conversion to OpenImageIO, which
// picks the format from the path's extension. The vector must hold w * h * nchannels interleaved
// values. Attributes have to be added before the file is opened, because the header is made from
// the spec.
bool writeWithOiio (const juce::File& file, int w, int h, int nchannels, OIIO::TypeDesc fileType,
                    const std::vector<uint16_t>& samples,
                    const std::function<void (OIIO::ImageSpec&)>& addAttributes = {})
{
    const auto path = file.getFullPathName().toStdString();
    OIIO::ImageSpec spec (w, h, nchannels, fileType);
    if (addAttributes)
        addAttributes (spec);

    auto out = OIIO::ImageOutput::create (path);
    if (out == nullptr || ! out->open (path, spec))
        return false;
    const bool written = out->write_image (OIIO::TypeDesc::UINT16, samples.data());
    // Close comes first in the condition so that it runs even after a failed write; an error while
    // closing also counts as failure.
    return out->close() && written;
}

// Photoshop files are big-endian, so the high byte goes first: 30000 is written as 0x75, 0x30.
void put16 (std::vector<uint8_t>& b, unsigned v) { b.push_back ((uint8_t) (v >> 8)); b.push_back ((uint8_t) v); }
void put32 (std::vector<uint8_t>& b, uint32_t v) { put16 (b, v >> 16); put16 (b, v & 0xffff); }
void putBytes (std::vector<uint8_t>& b, const char* text) { while (*text != 0) b.push_back ((uint8_t) *text++); }

// Values must already fit the depth: at 8 bits only the low byte is kept.
void putSample (std::vector<uint8_t>& b, int depth, uint16_t v)
{
    if (depth == 16)
        put16 (b, v);
    else
        b.push_back ((uint8_t) v);
}

// Builds an uncompressed Photoshop file in memory: header, two empty sections, an optional layer,
// then the merged image. Each plane holds w * h samples in the range of the given depth, colour
// first and alpha last. When there is alpha, the layer carries the straight colour while the
// merged image carries the same colour blended with white, so the two differ wherever alpha is
// below the maximum.
std::vector<uint8_t> psdBytes (int w, int h, int depth, int colourMode,
                               const std::vector<std::vector<uint16_t>>& planes)
{
    // Mode 1 is greyscale with one colour plane; the other mode used here, 3, is RGB. Any plane
    // beyond that number is taken as alpha.
    const int colourPlanes = colourMode == 1 ? 1 : 3;
    const bool hasAlpha = (int) planes.size() > colourPlanes;
    const size_t count = (size_t) w * (size_t) h;
    const int sampleBytes = depth / 8;
    const uint32_t maximum = depth == 16 ? 65535u : 255u;

    std::vector<uint8_t> file;
    putBytes (file, "8BPS");
    put16 (file, 1);
    file.insert (file.end(), 6, 0);
    put16 (file, (unsigned) planes.size());
    put32 (file, (uint32_t) h);
    put32 (file, (uint32_t) w);
    put16 (file, (unsigned) depth);
    put16 (file, (unsigned) colourMode);
    put32 (file, 0); // colour mode data
    put32 (file, 0); // image resources

    std::vector<uint8_t> layers;
    if (hasAlpha)
    {
        // A negative layer count says the merged image's first extra channel is its alpha.
        put16 (layers, (unsigned) (uint16_t) -1);
        // The layer's rectangle as top, left, bottom, right: it covers the whole picture, so its
        // planes have the same size as the merged ones.
        put32 (layers, 0); put32 (layers, 0); put32 (layers, (uint32_t) h); put32 (layers, (uint32_t) w);
        put16 (layers, (unsigned) planes.size());
        // The 2 counts the compression word that putPlane writes before the samples. An 8-bit
        // plane of 40 x 24 takes 2 + 960 = 962 bytes; a wrong length would shift every channel
        // after it.
        const uint32_t channelLength = 2 + (uint32_t) (count * (size_t) sampleBytes);
        put16 (layers, (unsigned) (uint16_t) -1); // transparency
        put32 (layers, channelLength);
        for (int c = 0; c < colourPlanes; ++c)
        {
            put16 (layers, (unsigned) c);
            put32 (layers, channelLength);
        }
        putBytes (layers, "8BIMnorm");
        // Opacity 255, then clipping, flags and a filler byte, all zero.
        layers.insert (layers.end(), { 255, 0, 0, 0 });
        put32 (layers, 12); // extra data: mask length, blending ranges length, padded empty name
        put32 (layers, 0);
        put32 (layers, 0);
        layers.insert (layers.end(), { 0, 0, 0, 0 });

        auto putPlane = [&] (const std::vector<uint16_t>& plane)
        {
            put16 (layers, 0);
            for (auto v : plane)
                putSample (layers, depth, v);
        };
        // The planes must follow the order of the channel records above, where transparency came
        // first, although it is last in the planes argument.
        putPlane (planes[(size_t) colourPlanes]);
        for (int c = 0; c < colourPlanes; ++c)
            putPlane (planes[(size_t) c]);
        if (layers.size() % 2 != 0)
            layers.push_back (0);
    }

    if (layers.empty())
    {
        put32 (file, 0);
    }
    else
    {
        // The outer length covers the layer block, its own 4-byte length field and the 4-byte
        // global mask length. Layers of 3920 bytes therefore give 3928.
        put32 (file, (uint32_t) (4 + layers.size() + 4));
        put32 (file, (uint32_t) layers.size());
        file.insert (file.end(), layers.begin(), layers.end());
        put32 (file, 0); // global mask
    }

    put16 (file, 0); // raw merged image data
    for (int c = 0; c < (int) planes.size(); ++c)
    {
        for (size_t i = 0; i < count; ++i)
        {
            uint32_t v = planes[(size_t) c][i];
            if (hasAlpha && c < colourPlanes)
            {
                const double a = planes[(size_t) colourPlanes][i] / (double) maximum;
                // Blends the colour with white, as the merged image of a transparent file holds
                // it. At 8 bits, colour 100 with alpha 51 has a = 0.2 and becomes 20 + 204 = 224.
                // The alpha plane itself is written unchanged.
                v = (uint32_t) std::lround (a * v + (1.0 - a) * maximum);
            }
            putSample (file, depth, (uint16_t) v);
        }
    }
    return file;
}

bool writeBytes (const juce::File& file, const std::vector<uint8_t>& bytes)
{
    return file.replaceWithData (bytes.data(), bytes.size());
}

std::vector<uint8_t> readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    auto* data = static_cast<const uint8_t*> (block.getData());
    return std::vector<uint8_t> (data, data + block.getSize());
}

// The pattern as 16-bit samples of nchannels (1 grey, 2 grey + alpha, 3 RGB, 4 RGBA). 8-bit
// files get the bytes widened exactly; 16-bit files get low bits of their own as well.
std::vector<uint16_t> patternSamples (int w, int h, int nchannels, bool sixteenBit)
{
    // The row is chosen by the number of channels, with an empty row for 0 so that no offset is
    // needed. Two channels take pattern channels 0 and 3, which makes the second one alpha.
    static const int sources[5][4] = { {}, { 0 }, { 0, 3 }, { 0, 1, 2 }, { 0, 1, 2, 3 } };
    std::vector<uint16_t> samples;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < nchannels; ++c)
            {
                int v = patternByte (x, y, sources[nchannels][c]) * 257;
                // The added amount lies between -100 and 99, less than half of the 257 step, so
                // rounding to a byte still gives the pattern value. Pixel (10, 5), channel 0: 25 *
                // 257 = 6425, plus 165 - 100 gives 6490, and 6490 / 257 rounds to 25. The clamp
                // stops values near 0 or 65535 from wrapping.
                if (sixteenBit)
                    v = std::clamp (v + (x * 13 + y * 7 + c * 31) % 200 - 100, 0, 65535);
                samples.push_back ((uint16_t) v);
            }
    return samples;
}

// Undoes the widening by 257 and rounds to the nearest byte, so 65535 gives 255.
uint8_t to8 (uint16_t v) { return (uint8_t) std::lround (v / 257.0); }

// The A, R, G, B bytes a straight sample set should decode to.
std::vector<uint8_t> expectedArgb (const std::vector<uint16_t>& samples, int nchannels)
{
    std::vector<uint8_t> argb;
    for (size_t i = 0; i < samples.size(); i += (size_t) nchannels)
    {
        const uint16_t* s = samples.data() + i;
        const bool grey = nchannels <= 2;
        // Alpha goes first, from the last channel of 2 or 4; pictures without alpha are opaque.
        // Grey is repeated into R, G and B.
        argb.push_back (nchannels == 2 ? to8 (s[1]) : nchannels == 4 ? to8 (s[3]) : 255);
        argb.push_back (to8 (s[0]));
        argb.push_back (to8 (grey ? s[0] : s[1]));
        argb.push_back (to8 (grey ? s[0] : s[2]));
    }
    return argb;
}

// Counts the bytes that differ by more than tolerance; colour bytes of pixels whose alpha is
// below minAlphaForColour are not compared (their colour is not recoverable).
int countDifferences (const platform::DecodedImage& decoded, const std::vector<uint8_t>& expected,
                      int tolerance, int minAlphaForColour, std::string& first)
{
    int differences = 0;
    // A null pixel pointer compares nothing and yields 0, so callers assert that decoding
    // succeeded beforehand. The image must hold at least as many bytes as the expected data.
    const auto* got = decoded.image.getPixels();
    for (size_t i = 0; got != nullptr && i < expected.size(); ++i)
    {
        const size_t pixel = i / 4;
        // Byte 0 of each pixel is alpha and is compared in every case. With a minimum of 64, a
        // pixel whose expected alpha is 63 has its three colour bytes skipped.
        if (i % 4 != 0 && expected[pixel * 4] < minAlphaForColour)
            continue;
        if (std::abs ((int) got[i] - (int) expected[i]) > tolerance)
        {
            // Keeps the position and values of the first mismatch only, for the failure message;
            // the rest are just counted.
            if (differences++ == 0)
                first = "pixel " + std::to_string (pixel) + " byte " + std::to_string (i % 4) + ": got "
                      + std::to_string (got[i]) + ", expected " + std::to_string (expected[i]);
        }
    }
    return differences;
}

std::vector<uint8_t> srgbProfileBytes()
{
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // The call without a buffer only reports the size needed; the second call fills the vector
    // allocated from it.
    cmsSaveProfileToMem (profile, nullptr, &size);
    std::vector<uint8_t> bytes (size);
    cmsSaveProfileToMem (profile, bytes.data(), &size);
    cmsCloseProfile (profile);
    return bytes;
}

// Tells OpenImageIO that the samples are not multiplied by alpha. Its own convention is multiplied
// colour, so without this mark the writer would treat the straight samples as already multiplied.
void markStraightAlpha (OIIO::ImageSpec& spec)
{
    spec.attribute ("oiio:UnassociatedAlpha", 1);
}
}

TEST (ImageDecoder, RoundTripsDepthsChannelsAndFormats)
{
    struct Case { const char* name; const char* extension; int channels; bool sixteenBit; int tolerance; };
    // Tolerance 0 demands exact bytes, also from the 16-bit files, whose low bits have to round
    // away. JPEG is lossy and is allowed 6 levels per byte.
    const Case cases[] = {
        { "png-rgba8", "png", 4, false, 0 },
        { "png-rgba16", "png", 4, true, 0 },
        { "png-grey8", "png", 1, false, 0 },
        { "png-greyalpha8", "png", 2, false, 0 },
        { "tiff-rgb8", "tif", 3, false, 0 },
        { "tiff-grey16", "tif", 1, true, 0 },
        { "tiff-rgba16", "tif", 4, true, 0 },
        { "jp2-rgba8", "jp2", 4, false, 0 },
        { "jp2-rgb16", "jp2", 3, true, 0 },
        { "bmp-rgb8", "bmp", 3, false, 0 },
        { "jpeg-rgb8", "jpg", 3, false, 6 },
        { "jpeg-grey8", "jpg", 1, false, 6 },
    };

    const int w = 64, h = 48;
    platform::ImageDecoder decoder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = fixtureFile (juce::String (c.name) + "." + c.extension);
        const auto samples = patternSamples (w, h, c.channels, c.sixteenBit);
        const auto type = c.sixteenBit ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8;
        ASSERT_TRUE (writeWithOiio (file, w, h, c.channels, type, samples, markStraightAlpha));

        const auto decoded = decoder.decodeFile (file);
        ASSERT_TRUE (decoded.succeeded()) << decoded.error;
        ASSERT_EQ (decoded.image.getWidth(), w);
        ASSERT_EQ (decoded.image.getHeight(), h);

        std::string first;
        // The minimum alpha of 0 compares colour under transparent pixels too, such as the first
        // one. Multiplying by alpha and dividing again would lose that colour and fail here.
        EXPECT_EQ (countDifferences (decoded, expectedArgb (samples, c.channels), c.tolerance, 0, first), 0) << first;
    }
}

TEST (ImageDecoder, LossyFilesGiveExactlyTheSamplesTheReaderDecodes)
{
    // A JPEG's samples are the decoder's own: read back through the reader as bytes, they
    // must come out unchanged, with no rounding on the way to A, R, G, B.
    const int w = 64, h = 48;
    for (const int channels : { 3, 1 })
    {
        SCOPED_TRACE (channels);
        const auto file = fixtureFile ("exact-" + juce::String (channels) + ".jpg");
        ASSERT_TRUE (writeWithOiio (file, w, h, channels, OIIO::TypeDesc::UINT8, patternSamples (w, h, channels, false)));

        auto input = OIIO::ImageInput::open (file.getFullPathName().toStdString());
        ASSERT_NE (input, nullptr);
        std::vector<uint8_t> stored ((size_t) w * h * channels);
        ASSERT_TRUE (input->read_image (0, 0, 0, channels, OIIO::TypeDesc::UINT8, stored.data()));
        std::vector<uint16_t> widened;
        // Widening lets expectedArgb be reused: it narrows each value by the same factor, so the
        // reader's byte comes out unchanged.
        for (const auto v : stored)
            widened.push_back ((uint16_t) (v * 257));

        const auto decoded = platform::ImageDecoder().decodeFile (file);
        ASSERT_TRUE (decoded.succeeded()) << decoded.error;
        std::string first;
        EXPECT_EQ (countDifferences (decoded, expectedArgb (widened, channels), 0, 0, first), 0) << first;
    }
}

TEST (ImageDecoder, PhotoshopFilesComeBackStraight)
{
    struct Case { const char* name; int depth; int mode; int planes; int tolerance; int minAlpha; };
    // If colour is recovered from the blended image, half a level of rounding grows by 255 /
    // alpha. At alpha 64 that is about 0.5 * 4 = 2, which is the tolerance; lower alphas are left
    // out. The opaque cases have to be exact.
    const Case cases[] = {
        { "rgba8-transparent", 8, 3, 4, 2, 64 },
        { "rgb16", 16, 3, 3, 0, 0 },
        { "grey8", 8, 1, 1, 0, 0 },
    };

    const int w = 40, h = 24;
    platform::ImageDecoder decoder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Planes: colour channels of the pattern, then its alpha.
        std::vector<std::vector<uint16_t>> planes ((size_t) c.planes);
        std::vector<uint16_t> interleaved;
        const int patternChannels[] = { 0, 1, 2 };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int p = 0; p < c.planes; ++p)
                {
                    // The plane after the colour planes takes pattern channel 3, the alpha. With
                    // mode 1 that would be plane 1, with mode 3 it is plane 3.
                    const int source = p < (c.mode == 1 ? 1 : 3) ? patternChannels[p] : 3;
                    int v = patternByte (x, y, source);
                    if (c.depth == 16)
                        v = v * 257 + (x * 5 + y) % 97;
                    // Adds 0 to 96, under half of 257, so the expected byte stays the pattern's.
                    // Nothing passes 65535 at this size: in the colour channels the 16-bit case
                    // uses, 255 occurs only at pixel (0, 0), where the addition is 0.
                    planes[(size_t) p].push_back ((uint16_t) v);
                    // The planes keep the file's own depth, whereas the expected samples are
                    // always 16-bit, so 8-bit values are widened here.
                    interleaved.push_back ((uint16_t) (c.depth == 16 ? v : v * 257));
                }

        const auto file = fixtureFile (juce::String (c.name) + ".psd");
        ASSERT_TRUE (writeBytes (file, psdBytes (w, h, c.depth, c.mode, planes)));

        const auto decoded = decoder.decodeFile (file);
        ASSERT_TRUE (decoded.succeeded()) << decoded.error;
        ASSERT_EQ (decoded.image.getWidth(), w);
        ASSERT_EQ (decoded.image.getHeight(), h);

        std::string first;
        EXPECT_EQ (countDifferences (decoded, expectedArgb (interleaved, c.planes), c.tolerance, c.minAlpha, first), 0) << first;
    }
}

TEST (ImageDecoder, AssociatedAlphaTiffIsUnpremultiplied)
{
    // The file stores colour multiplied by alpha and says so; the decoder must divide it out.
    const int w = 64, h = 8;
    std::vector<uint16_t> premultiplied;
    std::vector<uint8_t> straight;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int a = patternByte (x, y, 3);
            straight.push_back ((uint8_t) a);
            for (int c = 0; c < 3; ++c)
            {
                const int v = patternByte (x, y, c);
                straight.push_back ((uint8_t) v);
                // Multiplies by alpha, then widens. Colour 200 with alpha 51 is stored as 40, and
                // dividing gives 40 * 255 / 51 = 200 again. At low alpha many colours share one
                // stored value, hence the minimum of 64 in the comparison.
                premultiplied.push_back ((uint16_t) std::lround (v * a / 255.0 * 257.0));
            }
            premultiplied.push_back ((uint16_t) (a * 257));
        }

    const auto file = fixtureFile ("associated.tif");
    // No straight-alpha mark is passed, so OpenImageIO takes the samples as already multiplied by
    // alpha.
    ASSERT_TRUE (writeWithOiio (file, w, h, 4, OIIO::TypeDesc::UINT8, premultiplied));

    const auto decoded = platform::ImageDecoder().decodeFile (file);
    ASSERT_TRUE (decoded.succeeded()) << decoded.error;
    std::string first;
    EXPECT_EQ (countDifferences (decoded, straight, 2, 64, first), 0) << first;
}

TEST (ImageDecoder, OrientationTagTurnsThePictureUpright)
{
    // The stored picture is 0 1 2 / 3 4 5; each row is the upright picture the tag asks for.
    struct Case { int orientation; int w, h; int upright[6]; };
    // Entry i of upright is the index of the stored pixel that must end up at position i, counted
    // row by row. For orientation 6 the first entry is 3: the stored bottom-left pixel becomes the
    // top-left one. Orientations 5 to 8 exchange width and height.
    const Case cases[] = {
        { 1, 3, 2, { 0, 1, 2, 3, 4, 5 } },
        { 2, 3, 2, { 2, 1, 0, 5, 4, 3 } }, // mirrored
        { 3, 3, 2, { 5, 4, 3, 2, 1, 0 } }, // half a turn
        { 4, 3, 2, { 3, 4, 5, 0, 1, 2 } }, // upside down
        { 5, 2, 3, { 0, 3, 1, 4, 2, 5 } }, // transposed
        { 6, 2, 3, { 3, 0, 4, 1, 5, 2 } }, // a quarter turn clockwise
        { 7, 2, 3, { 5, 2, 4, 1, 3, 0 } }, // transverse
        { 8, 2, 3, { 2, 5, 1, 4, 0, 3 } }, // a quarter turn anticlockwise
    };
    // Gives a different value for each pixel and channel, with a maximum of 5 * 40 + 2 * 7 = 214,
    // so it fits a byte and a misplaced pixel can't pass unnoticed.
    const auto value = [] (int index, int channel) { return index * 40 + channel * 7; };

    std::vector<uint16_t> samples;
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c)
            samples.push_back ((uint16_t) (value (i, c) * 257));

    platform::ImageDecoder decoder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("orientation " + std::to_string (c.orientation));
        const auto file = fixtureFile ("oriented-" + juce::String (c.orientation) + ".tif");
        ASSERT_TRUE (writeWithOiio (file, 3, 2, 3, OIIO::TypeDesc::UINT8, samples,
                                    [&c] (OIIO::ImageSpec& spec) { spec.attribute ("Orientation", c.orientation); }));

        const auto decoded = decoder.decodeFile (file);
        ASSERT_TRUE (decoded.succeeded()) << decoded.error;
        ASSERT_EQ (decoded.image.getWidth(), c.w);
        ASSERT_EQ (decoded.image.getHeight(), c.h);
        for (int i = 0; i < 6; ++i)
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_EQ (decoded.image.getPixels()[i * 4 + 1 + channel], value (c.upright[i], channel)) << "pixel " << i;
    }
}

TEST (ImageDecoder, HandsBackResolutionExifAndProfile)
{
    const auto profile = srgbProfileBytes();
    const auto jpeg = fixtureFile ("metadata.jpg");
    ASSERT_TRUE (writeWithOiio (jpeg, 64, 32, 3, OIIO::TypeDesc::UINT8, patternSamples (64, 32, 3, false),
                                [&profile] (OIIO::ImageSpec& spec)
                                {
                                    spec.attribute ("ICCProfile", OIIO::TypeDesc (OIIO::TypeDesc::UINT8, (int) profile.size()), profile.data());
                                    spec.attribute ("XResolution", 300.0f);
                                    spec.attribute ("YResolution", 150.0f);
                                    spec.attribute ("ResolutionUnit", "in");
                                    // A quarter turn, so the 64 x 32 picture comes back as 32 x 64
                                    // and the two resolutions, made unequal on purpose, have to
                                    // change places with it.
                                    spec.attribute ("Orientation", 6);
                                    spec.attribute ("Make", "TestCam");
                                    spec.attribute ("Exif:ISOSpeedRatings", 400);
                                }));

    const auto decoded = platform::ImageDecoder().decodeFile (jpeg);
    ASSERT_TRUE (decoded.succeeded()) << decoded.error;
    EXPECT_EQ (decoded.image.getWidth(), 32);
    EXPECT_EQ (decoded.image.getHeight(), 64);
    EXPECT_FLOAT_EQ (decoded.horizontalResolution, 150.0f);
    EXPECT_FLOAT_EQ (decoded.verticalResolution, 300.0f);
    EXPECT_EQ (decoded.iccProfile, profile);

    // The Exif block keeps the camera's data and now says the picture is upright.
    ASSERT_FALSE (decoded.exif.empty());
    OIIO::ImageSpec exif;
    ASSERT_TRUE (OIIO::decode_exif (OIIO::cspan<uint8_t> (decoded.exif.data(), decoded.exif.size()), exif));
    // Left at 6, the tag would make a later reader of this block turn the upright picture once
    // more.
    EXPECT_EQ (exif.get_int_attribute ("Orientation"), 1);
    EXPECT_EQ (exif.get_string_attribute ("Make"), "TestCam");
    // The same Exif tag as the ISOSpeedRatings written above, read back under its later name.
    EXPECT_EQ (exif.get_int_attribute ("Exif:PhotographicSensitivity"), 400);

    // Centimetres are converted; a file without metadata hands back none.
    const auto tiff = fixtureFile ("centimetres.tif");
    ASSERT_TRUE (writeWithOiio (tiff, 4, 4, 3, OIIO::TypeDesc::UINT8, patternSamples (4, 4, 3, false),
                                [] (OIIO::ImageSpec& spec)
                                {
                                    spec.attribute ("XResolution", 118.11f);
                                    spec.attribute ("YResolution", 118.11f);
                                    spec.attribute ("ResolutionUnit", "cm");
                                }));
    // 118.11 pixels per centimetre times 2.54 is 299.9994 per inch, within the margin of 0.01.
    EXPECT_NEAR (platform::ImageDecoder().decodeFile (tiff).horizontalResolution, 300.0f, 0.01f);

    const auto plain = fixtureFile ("plain.png");
    ASSERT_TRUE (writeWithOiio (plain, 4, 4, 3, OIIO::TypeDesc::UINT8, patternSamples (4, 4, 3, false)));
    const auto bare = platform::ImageDecoder().decodeFile (plain);
    ASSERT_TRUE (bare.succeeded()) << bare.error;
    // Zero stands for a resolution the file does not state, so callers must check for it before
    // dividing.
    EXPECT_EQ (bare.horizontalResolution, 0.0f);
    EXPECT_EQ (bare.verticalResolution, 0.0f);
    EXPECT_TRUE (bare.exif.empty());
    EXPECT_TRUE (bare.iccProfile.empty());
}

TEST (ImageDecoder, DamagedFilesFailWithAReason)
{
    const auto good = [] (const juce::String& name, int w, int h)
    {
        // The prefix keeps these intact sources apart from the damaged files written below.
        const auto file = fixtureFile ("source-" + name);
        writeWithOiio (file, w, h, 3, OIIO::TypeDesc::UINT8, patternSamples (w, h, 3, false));
        return readBytes (file);
    };
    const auto png = good ("a.png", 64, 64);
    const auto jpeg = good ("a.jpg", 256, 256);
    const auto tiff = good ("a.tif", 64, 64);
    const auto cut = [] (std::vector<uint8_t> bytes, double keep)
    {
        bytes.resize ((size_t) ((double) bytes.size() * keep));
        return bytes;
    };
    std::vector<uint8_t> garbage;
    // A fixed formula instead of random numbers, so a failure can be repeated with the same bytes.
    for (int i = 0; i < 2000; ++i)
        garbage.push_back ((uint8_t) (i * 37 + (i >> 3)));

    // A header that promises 30000 x 30000 pixels and holds none of them.
    auto hugePsd = psdBytes (1, 1, 8, 3, { { 0 }, { 0 }, { 0 } });
    // The height starts at byte 14, after the signature (4), version (2), reserved bytes (6) and
    // channel count (2); the width follows at 18. The rest of the file still describes a single
    // pixel.
    hugePsd[14] = 0; hugePsd[15] = 0; hugePsd[16] = 0x75; hugePsd[17] = 0x30;
    hugePsd[18] = 0; hugePsd[19] = 0; hugePsd[20] = 0x75; hugePsd[21] = 0x30;

    struct Case { const char* name; std::vector<uint8_t> bytes; bool cameraRaw; };
    const Case cases[] = {
        { "empty.png", {}, false },
        { "garbage.png", garbage, false },
        { "garbage.jpg", garbage, false },
        { "garbage.xyz", garbage, false },
        { "garbage.nef", garbage, true },
        { "truncated.png", cut (png, 0.9), false },
        { "truncated.jpg", cut (jpeg, 0.6), false },
        { "truncated.tif", cut (tiff, 0.5), false },
        { "header-only.psd", hugePsd, false },
    };

    platform::ImageDecoder decoder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = fixtureFile (c.name);
        ASSERT_TRUE (writeBytes (file, c.bytes));
        // Camera raw files have an entry point of their own, and it has to meet the same
        // conditions: an error that names the file and an empty image.
        const auto decoded = c.cameraRaw ? decoder.decodeCameraRawFile (file) : decoder.decodeFile (file);
        EXPECT_FALSE (decoded.succeeded());
        EXPECT_TRUE (decoded.error.contains (c.name)) << decoded.error;
        EXPECT_TRUE (decoded.image.isEmpty());
    }

    // No file, and a folder in its place.
    EXPECT_TRUE (decoder.decodeFile (fixtureFile ("missing.png")).error.contains ("does not exist"));
    const auto folder = fixtureFile ("folder.png");
    folder.createDirectory();
    EXPECT_FALSE (decoder.decodeFile (folder).succeeded());
}

TEST (ImageDecoder, DecodesPngAndJpegFromMemoryOnly)
{
    const int w = 40, h = 30;
    platform::ImageDecoder decoder;
    for (const char* extension : { "png", "jpg", "tif" })
    {
        SCOPED_TRACE (extension);
        const auto file = fixtureFile (juce::String ("memory-source.") + extension);
        const auto samples = patternSamples (w, h, 3, false);
        ASSERT_TRUE (writeWithOiio (file, w, h, 3, OIIO::TypeDesc::UINT8, samples));
        const auto bytes = readBytes (file);

        const auto fromMemory = decoder.decodeMemory (bytes.data(), bytes.size(), "entry");
        // A TIFF is refused from memory although the same decoder reads it from disk. The name
        // passed in stands in for a file name, so the error can still say which data was meant.
        if (juce::String (extension) == "tif")
        {
            EXPECT_FALSE (fromMemory.succeeded());
            EXPECT_TRUE (fromMemory.error.contains ("\"entry\"")) << fromMemory.error;
            continue;
        }
        ASSERT_TRUE (fromMemory.succeeded()) << fromMemory.error;
        const auto fromFile = decoder.decodeFile (file);
        // The sizes have to agree first, because std::equal takes the length from the file's image
        // and reads as many bytes from the other.
        ASSERT_EQ (fromMemory.image.getNumBytes(), fromFile.image.getNumBytes());
        EXPECT_TRUE (std::equal (fromFile.image.getPixels(), fromFile.image.getPixels() + fromFile.image.getNumBytes(),
                                 fromMemory.image.getPixels()));
    }
    EXPECT_FALSE (decoder.decodeMemory (nullptr, 0, "nothing").succeeded());
}

TEST (ImageDecoder, CraftedFilesFailBeforeAnyHugeAllocation)
{
    // Each of these once made the decoder or OpenImageIO ask for gigabytes, or crashed a
    // decoding library; now each fails with its reason.
    struct Case { const char* file; const char* reason; };
    // Where a reason is given it quotes the figures the file declares, which ties the failure to
    // the check on that figure and not to some later read error.
    const Case cases[] = {
        { "tiff-tile-height-587202576.tif", "tiles of 16 x 587202576 pixels" },
        { "psd-colour-data-4gb.psd", "colour data of 4294967280 bytes" },
        { "psd-rgb-with-one-channel.psd", "1 channels; its colour mode needs at least 3" },
        // Once 2-4 s and megabytes of one read error a declared layer.
        { "psd-declares-32767-layers.psd", "declares 32767 layers in 44 bytes" },
        { "png-declares-16384-square.png", "too short (80 bytes) for the 16384 x 16384 pixels" },
        { "bmp-pixel-offset-outside-file.bmp", "the BMP file" },
        { "bmp-os2-signature-167772155-rle-rows.bmp", "the BMP file declares 9 x 167772155 pixels" },
        { "jpeg-declares-29208x29793.jpg", "too large (29208 x 29793 pixels)" },
        { "png-bad-header-crc.png", "" },
        { "png-truncated.png", "" },
        { "jpeg-truncated.jpg", "" },
    };
    // These are stored test files, read in place and not generated like the fixtures above.
    const juce::File data (QUELLARO_TEST_DATA_DIR);
    platform::ImageDecoder decoder;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto file = data.getChildFile (c.file);
        ASSERT_TRUE (file.existsAsFile());
        const auto decoded = decoder.decodeFile (file);
        EXPECT_FALSE (decoded.succeeded());
        EXPECT_TRUE (decoded.image.isEmpty());
        EXPECT_TRUE (decoded.error.contains (c.file)) << decoded.error;
        EXPECT_TRUE (decoded.error.contains (c.reason)) << decoded.error;
        // What the alert and the log show stays one short line.
        EXPECT_LT (decoded.error.length(), 400) << decoded.error;
        EXPECT_FALSE (decoded.error.containsAnyOf ("\r\n")) << decoded.error;

        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        // The same bytes must also fail without a file. The wording is not compared, since
        // decodeMemory may turn away formats such as TIFF before it reaches the check that
        // decodeFile reports.
        const auto fromMemory = decoder.decodeMemory (bytes.getData(), bytes.getSize(), c.file);
        EXPECT_FALSE (fromMemory.succeeded());
        EXPECT_TRUE (fromMemory.image.isEmpty());
    }
}
