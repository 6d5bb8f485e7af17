/*
 * Checks reducing an image to a short list of opaque colours. Test images range from one flat
 * colour to random noise, and expected colours are put through the same power curve that the
 * palette applies to its channels. Lists of two colours are sorted before they are compared, so
 * their order is left open. Some lists are filled with dummy values before a call, which shows
 * that old content is replaced on success and dropped on failure.
 */
#include "foundation/paint/PaletteExtraction.h"

#include "foundation/image/PackedColour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
// The channel value the palette reports for an image channel c.
uint8_t reported (int c)
{
    // The exponent is about 1.21, which darkens the middle and leaves 0 and 255 in place. The
    // result is cut off, not rounded: 128 gives 110.77 and so 110.
    return (uint8_t) (int) (255.0 * std::pow (c / 255.0, 0.5499 / 0.45455));
}

std::vector<uint32_t> sorted (std::vector<uint32_t> v)
{
    std::sort (v.begin(), v.end());
    return v;
}

// Left part one colour, right part another; the split falls on a 250-cell border when the
// image is shrunk.
SxImageRgbaBytes twoColours (int w, int h, uint32_t left, uint32_t right)
{
    // The left part is w * 2 / 5 columns: 16 of 40, or 250 of 625. With 625 columns shrunk to 250
    // cells, each cell covers 2.5 columns and the border falls exactly after cell 100, so no cell
    // mixes both colours.
    SxImageRgbaBytes img (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel (x < w * 2 / 5 ? left : right, x, y);
    return img;
}
}

TEST (PaletteExtraction, UniformImageGivesItsColourInTheQuantisersForm)
{
    struct { uint8_t r, g, b, er, eg, eb; } cases[] = {
        { 128, 64, 32, 110, 47, 20 },
        { 0, 255, 192, 0, 255, 180 },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes img (16, 12);
        img.fill (packColour (255, c.r, c.g, c.b));
        std::vector<uint32_t> palette { 1, 2, 3 };
        ASSERT_TRUE (extractPaletteChecked (palette, img, 15, 3).wasOk());
        ASSERT_EQ (palette.size(), 1u);
        EXPECT_EQ (palette[0], packColour (255, c.er, c.eg, c.eb));
        EXPECT_EQ (reported (c.r), c.er);
        EXPECT_EQ (extractPalette (img, 15), palette);
    }
}

TEST (PaletteExtraction, TwoColourImageGivesThoseColoursAtEitherSize)
{
    const uint32_t red = packColour (255, 200, 30, 40), blue = packColour (255, 20, 60, 220);
    const std::vector<uint32_t> expected = sorted ({ packColour (255, reported (200), reported (30), reported (40)),
                                                     packColour (255, reported (20), reported (60), reported (220)) });

    std::vector<uint32_t> palette;
    extractPalette (palette, twoColours (40, 30, red, blue), 15, 3);
    EXPECT_EQ (sorted (palette), expected);

    // Large images are shrunk first; the colours survive it.
    EXPECT_EQ (sorted (extractPalette (twoColours (625, 520, red, blue), 15, false, 3)), expected);
    EXPECT_EQ (sorted (extractPalette (twoColours (625, 520, red, blue), 15, true, 3)), expected);
}

TEST (PaletteExtraction, ManyColoursAreCappedAndTheImageIsLeftAlone)
{
    SxImageRgbaBytes img (32, 24);
    std::mt19937 rng (11);
    // Alpha is random as well, yet every palette entry must come out opaque. The fixed seed makes
    // each run see the same noise.
    for (size_t i = 0; i < img.getNumBytes(); ++i)
        img.getPixels()[i] = (uint8_t) (rng() & 255u);
    const SxImageRgbaBytes before (img);

    for (int count : { 1, 2, 15, 30, 300 })
    {
        std::vector<uint32_t> palette;
        ASSERT_TRUE (extractPaletteChecked (palette, img, count, 3).wasOk()) << count;
        EXPECT_GE (palette.size(), 1u) << count;
        // The list is capped at 256 entries however many are asked for, so 300 is checked against
        // 256.
        EXPECT_LE (palette.size(), (size_t) std::min (count, 256)) << count;
        for (uint32_t c : palette)
            EXPECT_EQ (packedAlpha (c), 255);
    }
    EXPECT_EQ (0, std::memcmp (img.getPixels(), before.getPixels(), img.getNumBytes()));
}

TEST (PaletteExtraction, FailuresAreReportedAndLeaveAnEmptyList)
{
    SxImageRgbaBytes img (8, 8), empty;
    img.fill (0xFF102030u);

    std::vector<uint32_t> palette { 7 };
    const juce::Result emptyImage = extractPaletteChecked (palette, empty, 15, 3);
    EXPECT_TRUE (emptyImage.failed());
    EXPECT_TRUE (emptyImage.getErrorMessage().contains ("empty"));
    EXPECT_TRUE (palette.empty());

    for (int speed : { 0, 11 })
    {
        palette = { 7 };
        const juce::Result r = extractPaletteChecked (palette, img, 15, speed);
        EXPECT_TRUE (r.failed()) << speed;
        EXPECT_TRUE (r.getErrorMessage().contains ("speed")) << r.getErrorMessage();
        EXPECT_TRUE (palette.empty());
        palette = { 7 };
        EXPECT_TRUE (extractPalette (palette, img, 15, speed).empty());
    }

    // Asking for no colours succeeds with an empty list, unlike an empty image or a refused speed.
    palette = { 7 };
    EXPECT_TRUE (extractPaletteChecked (palette, img, 0, 3).wasOk());
    EXPECT_TRUE (palette.empty());
    EXPECT_TRUE (extractPalette (empty, 15).empty());
}
