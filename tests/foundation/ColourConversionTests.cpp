/*
 * Checks conversions between RGB, HSV, HSL and Lab, and the hue, saturation and lightness changes
 * built on them. Single colours go through the conversions in place, as three ints, four bytes or
 * a packed value; whole images go through the adjust and apply calls, often with the same image as
 * source and destination. Tolerances appear where rounding loses information and exact values
 * where the rounding itself is the rule. Hue runs in degrees in the int functions but on a
 * 255-step scale in bytes and tables. The last test fixes the results for the whole colour space
 * by hash.
 */
#include "foundation/image/ColourConversion.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace
{
// Also holds HSV and HSL triples in the table of exact values, where r, g and b stand for the
// first, second and third component.
struct Rgb { int r, g, b; };

// Greys, primaries, both sides of the red hue wrap and a spread of mixed colours.
const Rgb roundTripColours[] = {
    { 0, 0, 0 }, { 255, 255, 255 }, { 128, 128, 128 }, { 1, 1, 1 },
    { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 255, 0, 255 },
    { 255, 0, 1 }, { 255, 1, 0 }, { 250, 10, 40 }, { 250, 40, 10 },
    { 12, 200, 99 }, { 180, 120, 60 }, { 30, 60, 200 }, { 255, 255, 254 }, { 100, 101, 100 },
};

// On a circle of 255 steps 254 and 2 are 3 apart: the plain difference is 252, and 255 - 252 = 3.
uint32_t hueDistance255 (int a, int b)
{
    const int d = std::abs (a - b) % 255;
    return (uint32_t) std::min (d, 255 - d);
}

SxImageRgbaBytes imageOf (std::initializer_list<uint32_t> packed)
{
    SxImageRgbaBytes image ((int) packed.size(), 1);
    int x = 0;
    for (const uint32_t p : packed)
        image.setPixel (p, x++, 0);
    return image;
}
} // namespace

TEST (ColourConversion, HsvAndHslRoundTrips)
{
    for (const Rgb& c : roundTripColours)
    {
        int a = c.r, b = c.g, d = c.b;
        // The arguments are overwritten, so a, b and d hold hue, saturation and value until the
        // way back. HSV hue must stay below 360; no such check follows for HSL, whose hue can be
        // 360.
        rgbToHsv (a, b, d);
        EXPECT_GE (a, 0);
        EXPECT_LE (a, 359);
        hsvToRgb (a, b, d);
        // Whole degrees of hue cost up to two steps of a channel.
        EXPECT_NEAR (a, c.r, 2) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR (b, c.g, 2);
        EXPECT_NEAR (d, c.b, 2);

        a = c.r, b = c.g, d = c.b;
        rgbToHsl (a, b, d);
        hslToRgb (a, b, d);
        EXPECT_NEAR (a, c.r, 2) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR (b, c.g, 2);
        EXPECT_NEAR (d, c.b, 2);

        // Bytes run alpha, red, green, blue. The alpha 77 is a marker that both conversions must
        // leave alone.
        uint8_t px[4] = { 77, (uint8_t) c.r, (uint8_t) c.g, (uint8_t) c.b };
        rgbToHsl255 (px);
        hslToRgb255 (px);
        EXPECT_EQ (px[0], 77);
        // The hue byte is truncated (one step is six channel steps) and so are the channels.
        EXPECT_NEAR (px[1], c.r, 6) << c.r << "," << c.g << "," << c.b;
        // A channel crosses its 255 levels in a sixth of the hue circle, 42.5 byte steps, hence
        // six levels for each step.
        EXPECT_NEAR (px[2], c.g, 6);
        EXPECT_NEAR (px[3], c.b, 6);
    }
}

TEST (ColourConversion, ExactValuesAtTheEdges)
{
    // In the last row the hue is 240 - 60 x 128 / 255 = 209.9, rounded to 210, and the lightness
    // 127.5 rounds to 128.
    struct Case { Rgb in; Rgb hsv; Rgb hsl; };
    const Case cases[] = {
        { { 255, 0, 0 },     { 0, 255, 255 },  { 0, 255, 128 } },
        { { 0, 0, 0 },       { 0, 0, 0 },      { 0, 0, 0 } },
        { { 100, 100, 100 }, { 0, 0, 100 },    { 0, 0, 100 } },
        // Hue 359.76 rounds to 360 and is returned as 0.
        { { 255, 0, 1 },     { 0, 255, 255 },  { 360, 255, 128 } },
        // L = 254.5 takes the 511 - sum denominator: S = 255 / 2, not 255.
        { { 255, 255, 254 }, { 60, 1, 255 },   { 60, 128, 255 } },
        { { 0, 128, 255 },   { 210, 255, 255 }, { 210, 255, 128 } },
    };
    for (const Case& c : cases)
    {
        int a = c.in.r, b = c.in.g, d = c.in.b;
        rgbToHsv (a, b, d);
        EXPECT_EQ (a, c.hsv.r) << c.in.r << "," << c.in.g << "," << c.in.b;
        EXPECT_EQ (b, c.hsv.g);
        EXPECT_EQ (d, c.hsv.b);

        a = c.in.r, b = c.in.g, d = c.in.b;
        rgbToHsl (a, b, d);
        EXPECT_EQ (a, c.hsl.r) << c.in.r << "," << c.in.g << "," << c.in.b;
        EXPECT_EQ (b, c.hsl.g);
        EXPECT_EQ (d, c.hsl.b);
    }

    // A hue beyond 360 must leave all three arguments as they were. With saturation 0 the hue has
    // no effect and the value fills each channel, and 360 itself is accepted as red.
    int h = 400, s = 100, v = 50;
    hsvToRgb (h, s, v);
    EXPECT_EQ (h, 400);
    EXPECT_EQ (s, 100);
    EXPECT_EQ (v, 50);
    h = 200, s = 0, v = 77;
    hsvToRgb (h, s, v);
    EXPECT_EQ (h, 77);
    EXPECT_EQ (s, 77);
    EXPECT_EQ (v, 77);
    h = 360, s = 255, v = 255;
    hsvToRgb (h, s, v);
    EXPECT_EQ (h, 255);
    EXPECT_EQ (s, 0);
    EXPECT_EQ (v, 0);

    // The byte form stores hue, lightness, saturation in that order and truncates: lightness is
    // 127 here where rgbToHsl gives 128.
    uint8_t red[4] = { 9, 255, 0, 0 };
    rgbToHsl255 (red);
    EXPECT_EQ (red[0], 9);
    EXPECT_EQ (red[1], 0);
    EXPECT_EQ (red[2], 127);
    EXPECT_EQ (red[3], 255);

    // Saturation is the last byte, so with 0 there hue 200 is ignored and lightness 90 fills the
    // channels.
    uint8_t grey[4] = { 9, 200, 90, 0 };
    hslToRgb255 (grey);
    EXPECT_EQ (grey[1], 90);
    EXPECT_EQ (grey[2], 90);
    EXPECT_EQ (grey[3], 90);
}

TEST (ColourConversion, HueShiftWrapsModulo256)
{
    uint8_t same[4] = { 255, 180, 120, 60 };
    shiftPixelHue (same, 0.0f);
    EXPECT_NEAR (same[1], 180, 1);
    EXPECT_NEAR (same[2], 120, 1);
    EXPECT_NEAR (same[3], 60, 1);

    // Red at hue 100: lightness 127, full saturation.
    uint8_t red[4] = { 255, 255, 0, 0 };
    // An amount of 1.0 means 100 hue steps. Step 100 of 255 is 141.2 degrees, 21.2 past green, so
    // blue becomes 254 x 21.2 / 60 = 89.7, stored as 89.
    shiftPixelHue (red, 1.0f);
    EXPECT_EQ (red[1], 0);
    EXPECT_EQ (red[2], 254);
    EXPECT_EQ (red[3], 89);

    // -56 wraps to 200 (256 - 56), not to 199.
    uint8_t down[4] = { 255, 255, 0, 0 }, up[4] = { 255, 255, 0, 0 };
    shiftPixelHue (down, -0.56f);
    shiftPixelHue (up, 2.0f);
    EXPECT_EQ (0, std::memcmp (down, up, 4));

    uint32_t packed = packColour (255, 255, 0, 0);
    shiftPixelHue (packed, 1.0f);
    EXPECT_EQ (packed, packColour (255, 0, 254, 89));
}

TEST (ColourConversion, NearestHueAroundTheCircle)
{
    // Distance goes round the circle: from 5 to 350 it is 15 through 0, against 95 to 100. On a
    // tie the earlier entry wins, so { 0, 20 } and { 20, 0 } answer differently for 10. An empty
    // list returns the hue itself.
    struct Case { std::vector<int32_t> list; int32_t hue; int32_t expected; };
    const Case cases[] = {
        { { 10, 350 }, 355, 350 },
        { { 0, 20 }, 10, 0 },
        { { 20, 0 }, 10, 20 },
        { { 100, 350 }, 5, 350 },
        { { 180 }, 0, 180 },
        { {}, 42, 42 },
    };
    for (const Case& c : cases)
        EXPECT_EQ (findNearestHue (c.list, c.hue), c.expected) << c.hue;
}

TEST (ColourConversion, LabMatchesReferenceValues)
{
    struct Case { uint32_t packed; float L, a, b; };
    const Case cases[] = {
        { packColour (255, 255, 255, 255), 100.0f, 0.0f, 0.0f },
        { packColour (0, 0, 0, 0), 0.0f, 0.0f, 0.0f },
        { packColour (255, 255, 0, 0), 53.24f, 80.09f, 67.20f },
        { packColour (255, 0, 255, 0), 87.73f, -86.18f, 83.18f },
        { packColour (255, 0, 0, 255), 32.30f, 79.19f, -107.86f },
        { packColour (255, 128, 128, 128), 53.59f, 0.0f, 0.0f },
    };
    for (const Case& c : cases)
    {
        // Element 0 holds a marker that argbToLab must not touch; its results go to elements 1 to
        // 3.
        float lab[4] = { -3.0f, 0.0f, 0.0f, 0.0f };
        argbToLab (c.packed, lab);
        EXPECT_EQ (lab[0], -3.0f);
        EXPECT_NEAR (lab[1], c.L, 0.05f) << std::hex << c.packed;
        EXPECT_NEAR (lab[2], c.a, 0.05f) << std::hex << c.packed;
        EXPECT_NEAR (lab[3], c.b, 0.05f) << std::hex << c.packed;
    }
}

TEST (ColourConversion, SaturationAndLightnessAdjustments)
{
    // -100 percent: grey at the rounded lightness; alpha is kept.
    SxImageRgbaBytes image = imageOf ({ packColour (200, 255, 0, 0), packColour (9, 12, 200, 99),
                                        packColour (255, 40, 40, 40) });
    SxImageRgbaBytes grey (3, 1);
    adjustSaturation (image, grey, -1.0f);
    // Lightness is half the sum of the largest and smallest channel: 255 / 2 = 127.5 rounds to
    // 128, and (200 + 12) / 2 = 106.
    const int greys[] = { 128, 106, 40 };
    for (int x = 0; x < 3; ++x)
    {
        const uint8_t* px = grey.getRow (0) + x * 4;
        EXPECT_EQ (px[0], image.getRow (0)[x * 4]);
        EXPECT_EQ (px[1], greys[x]);
        EXPECT_EQ (px[2], greys[x]);
        EXPECT_EQ (px[3], greys[x]);
    }

    // +100 percent doubles the saturation of (150, 100, 100): S 51 -> 102 at L 125.
    SxImageRgbaBytes pale = imageOf ({ packColour (255, 150, 100, 100) });
    // Saturation 102 at this lightness spreads the channels by 102 x 250 / 255 = 100, half to each
    // side of 125: 175 and 75.
    adjustSaturation (pale, pale, 1.0f);
    EXPECT_EQ (pale.getPixel (0, 0), packColour (255, 175, 75, 75));

    // 0 percent still passes every pixel through the conversion and back.
    SxImageRgbaBytes kept = imageOf ({ packColour (255, 180, 120, 60), packColour (255, 3, 90, 250) });
    SxImageRgbaBytes out (2, 1);
    adjustSaturation (kept, out, 0.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (out.getPixels()[i], kept.getPixels()[i], 2) << i;

    // Lightness +50 percent: lv = 63, grey 100 -> 100 + 63 x 155 / 255 = 138, in place.
    SxImageRgbaBytes light = imageOf ({ packColour (255, 100, 100, 100), packColour (255, 0, 0, 0) });
    // lv is trunc(0.5 x 127), and black rises by the full 63. The -100 percent call below works on
    // this result, so the order of the two calls matters to the expected bytes.
    adjustLightness (light, light, 0.5f);
    EXPECT_EQ (light.getPixel (0, 0), packColour (255, 138, 138, 138));
    EXPECT_EQ (light.getPixel (1, 0), packColour (255, 63, 63, 63));
    // -100 percent scales by (255 - 127) / 255: 138 -> 69.
    adjustLightness (light, light, -1.0f);
    EXPECT_EQ (light.getPixel (0, 0), packColour (255, 69, 69, 69));
}

TEST (ColourConversion, HueRangesAndTheirBlend)
{
    // Range 2 (hues 64..105) turned by 120 degrees: green becomes blue; red only makes the
    // round trip (lightness 128 lifts the darker channels to 1).
    SxHueSaturationSettings turn;
    // 120 degrees are 120 x 255 / 360 = 85 table steps, which take green's hue 85 to blue's 170.
    turn.rangeHue[2] = 120.0;
    SxImageRgbaBytes image = imageOf ({ packColour (255, 0, 255, 0), packColour (255, 255, 0, 0) });
    applyHueSaturation (turn, image, image);
    EXPECT_EQ (image.getPixel (0, 0), packColour (255, 1, 1, 255));
    EXPECT_EQ (image.getPixel (1, 0), packColour (255, 255, 1, 1));
    // The test never calls buildTables for turn; applyHueSaturation has filled the tables, so
    // these checks must follow it. Range 0 has no shift and maps 85 to itself.
    EXPECT_EQ (turn.hueTable[2][85], 170);
    EXPECT_EQ (turn.hueTable[0][85], 85);

    auto hueOf = [] (uint32_t packed)
    {
        // rgbToHsl255 expects alpha first, so the packed colour is unpacked in that order.
        uint8_t px[4] = { packedAlpha (packed), packedRed (packed), packedGreen (packed), packedBlue (packed) };
        rgbToHsl255 (px);
        return (int) px[1];
    };

    // Full overlap blends ranges 2 and 3 around their boundary 106. Hue 100 (0, 255, 90)
    // has weight 15/42 on range 3. The two shifts lie far apart on the circle; the blend
    // must take the short way round, through 0.
    SxHueSaturationSettings blend;
    blend.overlap = 100.0;
    blend.rangeHue[2] = -100.0;  // 100 -> 30
    blend.rangeHue[3] = 140.0;   // 100 -> 199
    SxImageRgbaBytes far = imageOf ({ packColour (255, 0, 255, 90) });
    // From 30 down to 199 is 86 steps through 0, so the blend is 30 - 86 x 15 / 42 = -0.7, about
    // 254. The long way would give 30 + 169 x 15 / 42 = 90.
    applyHueSaturation (blend, far, far);
    EXPECT_LE (hueDistance255 (hueOf (far.getPixel (0, 0)), 254), 2u);

    // With no overlap the same pixel takes range 2 alone.
    blend.overlap = 0.0;
    SxImageRgbaBytes sharp = imageOf ({ packColour (255, 0, 255, 90) });
    // The settings object is reused, so the call has to act on the changed overlap and not on
    // tables from the earlier run.
    applyHueSaturation (blend, sharp, sharp);
    EXPECT_LE (hueDistance255 (hueOf (sharp.getPixel (0, 0)), 30), 2u);

    // Tables: lightness pulls toward 255 or scales toward 0; saturation is limited.
    SxHueSaturationSettings tables;
    tables.lightness = -50.0;
    tables.saturation = 50.0;
    tables.rangeHue[0] = -10.0;
    tables.buildTables();
    // Half of 127 truncates to 63, so 200 becomes 200 x 192 / 255 = 150. The global value reaches
    // range 1, which has no setting of its own.
    EXPECT_EQ (tables.lightnessTable[1][200], 200 * (255 - 63) / 255);
    // 50 percent scales by 382 / 255: 200 would become 299 and stops at 255, while 100 becomes
    // 149.
    EXPECT_EQ (tables.saturationTable[1][200], 255);
    EXPECT_EQ (tables.saturationTable[1][100], 100 * (127 + 255) / 255);
    // -10 degrees are 7 steps; 3 - 7 falls below 0 and wraps to 251 by adding 255.
    EXPECT_EQ (tables.hueTable[0][3], 3 - 7 + 255);
}

TEST (ColourConversion, HueSaturationOverEveryColourKeepsItsBytes)
{
    // Every colour once (alphas scrambled), through saturation, lightness and a mix of every
    // kind of change with overlapping ranges; the hashes are those of the stored look.
    SxImageRgbaBytes all (4096, 4096), out (4096, 4096);
    for (int i = 0; i < 4096 * 4096; ++i)
    {
        // The colour bytes are the low 24 bits of i, so 4096 x 4096 pixels give each colour
        // exactly once. i * 37 stays below 2^31, and its low byte serves as alpha.
        uint8_t* p = all.getPixels() + (size_t) i * 4;
        p[0] = (uint8_t) (i * 37);
        p[1] = (uint8_t) i;
        p[2] = (uint8_t) (i >> 8);
        p[3] = (uint8_t) (i >> 16);
    }
    // Captures out by reference, so each call hashes what the image holds at that moment, alpha
    // included. Multiplying by an odd number modulo 2^64 loses nothing, so a single changed byte
    // always changes the hash.
    const auto hash = [&out]
    {
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < out.getNumBytes(); ++i)
            h = (h ^ out.getPixels()[i]) * 1099511628211ull;
        return h;
    };

    SxHueSaturationSettings mix;
    mix.hue = 40.0;
    mix.saturation = 20.0;
    mix.lightness = -10.0;
    mix.overlap = 50.0;
    mix.rangeHue[2] = -30.0;
    mix.rangeSaturation[4] = 60.0;
    mix.rangeLightness[1] = 25.0;

    // Each adjustment starts again from all and overwrites out, so its hash has to be taken before
    // the next call.
    adjustSaturation (all, out, -0.37f);
    const uint64_t desaturated = hash();
    adjustSaturation (all, out, 1.0f);
    const uint64_t saturated = hash();
    adjustLightness (all, out, 0.5f);
    const uint64_t lighter = hash();
    applyHueSaturation (mix, all, out);
    const uint64_t mixed = hash();
    // Exact hashes pin the rounding of each step: one level of difference in one pixel fails here
    // even where the tolerant tests above still pass.
    EXPECT_EQ (desaturated, 0xadf769325a09f942ull);
    EXPECT_EQ (saturated, 0x3d0019afd41e48feull);
    EXPECT_EQ (lighter, 0x78049955efa3e08bull);
    EXPECT_EQ (mixed, 0x28883804b31f57d4ull);
}
