/*
 * Checks the layer blend modes byte for byte against figures that can be worked out by hand. The
 * per-mode tests give a mode number and a table of pixel pairs to expectCases, which composites
 * one-pixel images and compares packed results exactly, so a changed rounding step fails. Further
 * tests use larger images for what one pixel cannot show: clip rectangles, layers of another size
 * and separate outputs. The last one compares linear light and lighten with plain formulas over
 * whole ranges of byte pairs. Each test builds its own images, so the tests can run in any order.
 */
#include "foundation/image/BlendModes.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/PixelArithmetic.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// One layer pixel (layer alpha, grey s) over one base pixel (base alpha, grey b).
struct BlendCase
{
    // The case tables fill these six values by position, so reordering the fields would change the
    // meaning of every row without a compile error.
    int s, b, layerAlpha, baseAlpha;
    int outAlpha, outColour;
};

// The casts keep only the low eight bits, so callers must pass values in 0..255; 256 would wrap to
// 0.
uint32_t grey (int alpha, int v)
{
    return packColour ((uint8_t) alpha, (uint8_t) v, (uint8_t) v, (uint8_t) v);
}

// The canvas is both the base and the output, so the result is read back from where the base was
// stored. A null clip composites the whole image, and the returned flag must be true for a known
// mode.
uint32_t compositeOnePixel (int mode, uint32_t layerPixel, uint32_t basePixel)
{
    SxImageRgbaBytes canvas (1, 1), layer (1, 1);
    canvas.setPixel (basePixel, 0, 0);
    layer.setPixel (layerPixel, 0, 0);
    EXPECT_TRUE (compositeLayerImage (canvas, layer, mode, nullptr));
    return canvas.getPixel (0, 0);
}

// A failed comparison prints only packed integers, so the message adds the mode and the four
// inputs that identify the table row.
void expectCases (int mode, const std::vector<BlendCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ (compositeOnePixel (mode, grey (c.layerAlpha, c.s), grey (c.baseAlpha, c.b)),
                   grey (c.outAlpha, c.outColour))
            << getCompositeModeName (mode) << ": s " << c.s << " b " << c.b
            << " layer alpha " << c.layerAlpha << " base alpha " << c.baseAlpha;
}

SxImageRgbaBytes filled (int w, int h, uint32_t value)
{
    SxImageRgbaBytes img (w, h);
    img.fill (value);
    return img;
}
}

// The position in this table is the mode number. Only 0, 2, 7 and 8 (Normal, Multiply, Overlay and
// Soft Light) take a clip, and numbers outside 0..11 must give an empty name and no clip rather
// than read past the end.
TEST (BlendModes, NamesAndClipTakingModes)
{
    const char* names[] = { "Normal", "Darken", "Multiply", "Color Burn", "Lighten", "Screen", "Color Dodge",
                            "Overlay", "Soft Light", "Hard Light", "Vivid Light", "Linear Light" };
    ASSERT_EQ (numCompositeModes, 12);
    for (int i = 0; i < numCompositeModes; ++i)
    {
        EXPECT_EQ (std::string (getCompositeModeName (i)), names[i]);
        EXPECT_EQ (compositeModeTakesClip (i), i == 0 || i == 2 || i == 7 || i == 8) << i;
    }
    EXPECT_EQ (std::string (getCompositeModeName (12)), "");
    EXPECT_EQ (std::string (getCompositeModeName (-1)), "");
    EXPECT_FALSE (compositeModeTakesClip (12));
}

TEST (BlendModes, Darken)
{
    // Results are truncated, not rounded: the half-layer case comes to 19100 / 255 = 74.9 and
    // expects 74, and the half-transparent base comes to 149.8 and expects 149.
    expectCases (compositeDarken, {
        { 50, 100, 255, 255, 255, 50 },
        { 200, 100, 255, 255, 255, 100 },
        // Half a layer over an opaque base: (50 x 128 + 100 x 127) / 255.
        { 50, 100, 128, 255, 255, 74 },
        // Over a half-transparent base the layer's own colour weighs in: 100 x 0.502 + 200 x 0.498.
        { 200, 100, 255, 128, 255, 149 },
    });
}

TEST (BlendModes, Multiply)
{
    // White on white gives 254, not 255, which fits a product divided by 256: 65025 / 256 is just
    // over 254. Dividing by 255 instead would break this row.
    expectCases (compositeMultiply, {
        { 255, 255, 255, 255, 255, 254 },
        { 128, 200, 255, 255, 255, 100 },
        { 0, 200, 255, 255, 255, 0 },
        { 128, 200, 0, 255, 255, 200 },
    });
}

TEST (BlendModes, ColorBurn)
{
    // The figures fit 255 - (255 - b) x 256 / s, limited at 0: for 128 over 200, 55 x 256 / 128 =
    // 110 leaves 145. Layer value 0 needs its own answer because the formula would divide by zero,
    // and it gives 0 even over white.
    expectCases (compositeColorBurn, {
        { 0, 255, 255, 255, 255, 0 },
        { 255, 77, 255, 255, 255, 77 },
        { 128, 200, 255, 255, 255, 145 },
        { 50, 100, 255, 255, 255, 0 },
    });
}

TEST (BlendModes, Lighten)
{
    expectCases (compositeLighten, {
        { 200, 100, 255, 255, 255, 200 },
        { 50, 100, 255, 255, 255, 100 },
        // No source-over: the colour moves from 100 toward 200 by the layer alpha.
        { 200, 100, 128, 255, 255, 150 },
        // The output's alpha is kept whatever the layer alpha.
        { 200, 100, 255, 60, 60, 200 },
    });

    SxImageRgbaBytes out = filled (1, 1, grey (255, 120));
    SxImageRgbaBytes layer = filled (1, 1, grey (255, 200));
    // The expected values fit a factor that scales the layer's colour before the comparison. At
    // 0.5 the layer's 200 counts as 100, below the 120 already there, so nothing changes; at 0.75
    // it counts as 150 and wins.
    blendLighten (out, out, layer, 0.5f);
    EXPECT_EQ (out.getPixel (0, 0), grey (255, 120));
    blendLighten (out, out, layer, 0.75f);
    EXPECT_EQ (out.getPixel (0, 0), grey (255, 150));
}

TEST (BlendModes, Screen)
{
    // The middle row is 255 - 127 x 127 / 255 = 191.75, truncated at the end. Truncating the
    // quotient first would give 192.
    expectCases (compositeScreen, {
        { 0, 93, 255, 255, 255, 93 },
        { 255, 93, 255, 255, 255, 255 },
        { 128, 128, 255, 255, 255, 191 },
    });
}

TEST (BlendModes, ColorDodge)
{
    // The figures follow b x 256 / (256 - s), limited to 255. The divisor runs from 1 to 256, so a
    // white layer needs no special case: over 10 it gives 2560, limited to 255, while over 0 it
    // stays 0.
    expectCases (compositeColorDodge, {
        { 255, 10, 255, 255, 255, 255 },
        { 255, 0, 255, 255, 255, 0 },
        { 128, 100, 255, 255, 255, 200 },
        { 0, 100, 255, 255, 255, 100 },
    });
}

TEST (BlendModes, Overlay)
{
    // The base value picks the branch. For 100 over 128 the upper one gives 255 - 2 x 155 x 127 /
    // 255 = 101 with the quotient truncated, while the lower one would give 2 x 100 x 128 / 255 =
    // 100, so this row shows which was taken.
    expectCases (compositeOverlay, {
        { 100, 100, 255, 255, 255, 78 },
        // b = 128 takes the upper branch.
        { 100, 128, 255, 255, 255, 101 },
        { 255, 200, 255, 255, 255, 255 },
    });
}

TEST (BlendModes, SoftLight)
{
    // All rows use the same base, so only the layer value matters: black lowers 128 by 64, white
    // raises it by 64, and 128 leaves it alone.
    expectCases (compositeSoftLight, {
        { 255, 128, 255, 255, 255, 192 },
        { 0, 128, 255, 255, 255, 64 },
        { 128, 128, 255, 255, 255, 128 },
    });
}

TEST (BlendModes, HardLight)
{
    // Here the layer value picks the branch, not the base as in Overlay. At 127 the lower branch
    // gives 2 x 127 x 200 / 255 = 199; at 128 the upper one gives 255 - 2 x 127 x 55 / 255 = 201,
    // where the lower would have given 200.
    expectCases (compositeHardLight, {
        { 127, 200, 255, 255, 255, 199 },
        { 128, 200, 255, 255, 255, 201 },
        { 0, 200, 255, 255, 255, 0 },
    });
}

TEST (BlendModes, VividLightBurnsBelowTheMiddleAndDodgesAbove)
{
    // Below 128 the layer value is doubled and burns, so 64 gives the same 145 as a burn with 128.
    // From 128 up, twice the excess over 128 dodges, so 192 gives the same 200 as a dodge with
    // 128, and 128 itself changes nothing.
    expectCases (compositeVividLight, {
        { 0, 200, 255, 255, 255, 0 },
        { 64, 200, 255, 255, 255, 145 },
        { 127, 200, 255, 255, 255, 200 },
        { 128, 100, 255, 255, 255, 100 },
        { 192, 100, 255, 255, 255, 200 },
        { 255, 10, 255, 255, 255, 255 },
        // A half-opaque layer changes the composite: (200 x 128 + 100 x 127) / 255.
        { 192, 100, 128, 255, 255, 150 },
    });
}

TEST (BlendModes, LinearLightWeighsByLayerAlphaTwice)
{
    // Layer alpha counts once inside the blend and again in the source-over step. For 128 over 100
    // the opaque blend gives 111, but alpha 128 halves both parts first, which leaves 55 before
    // compositing.
    expectCases (compositeLinearLight, {
        { 255, 100, 255, 255, 255, 255 },
        { 0, 100, 255, 255, 255, 0 },
        { 128, 100, 255, 255, 255, 111 },
        // 55 before the source-over step, then (55 x 128 + 100 x 127) / 255.
        { 128, 100, 128, 255, 255, 77 },
    });

    // Channels blend independently and keep their places.
    EXPECT_EQ (compositeOnePixel (compositeLinearLight, packColour (255, 255, 0, 128), grey (255, 100)),
               packColour (255, 255, 0, 111));
}

TEST (BlendModes, SharedEdgesOfEveryMode)
{
    // The channels differ from one another, so a mode that swapped two of them would fail even
    // where no blending takes place.
    for (int mode = 0; mode < numCompositeModes; ++mode)
    {
        // A transparent layer pixel leaves the base as it is.
        EXPECT_EQ (compositeOnePixel (mode, packColour (0, 9, 99, 199), packColour (140, 30, 60, 90)),
                   packColour (140, 30, 60, 90)) << mode;

        // An opaque layer over a transparent base passes the layer's colour.
        if (mode != compositeLighten)
        {
            // Lighten is left out because it keeps the output's alpha, which is 0 here, so the
            // opaque result could not appear.
            EXPECT_EQ (compositeOnePixel (mode, packColour (255, 40, 150, 230), 0u), packColour (255, 40, 150, 230))
                << mode;
        }
    }

    SxImageRgbaBytes canvas = filled (2, 2, grey (255, 70));
    const SxImageRgbaBytes layer = filled (2, 2, grey (255, 200));
    // The layer's 200 differs from the canvas's 70, so a refused mode that had already written
    // something would show in the pixel check below.
    EXPECT_FALSE (compositeLayerImage (canvas, layer, 12, nullptr));
    EXPECT_FALSE (compositeLayerImage (canvas, layer, -1, nullptr));
    EXPECT_EQ (canvas.getPixel (1, 1), grey (255, 70));

    SxImageRgbaBytes empty;
    // Nothing is compared here; the calls only have to return when the base and output have no
    // pixels to visit.
    blendScreen (empty, empty, layer);
    blendLighten (empty, empty, layer, 1.0f);
}

TEST (BlendModes, ClipTakingModesTouchOnlyTheDirtyRectangle)
{
    const uint32_t before = grey (255, 70);
    for (int mode = 0; mode < numCompositeModes; ++mode)
    {
        SxImageRgbaBytes canvas = filled (4, 4, before);
        // One channel is brighter than the base's 70 and another darker, so darkening and
        // lightening modes alike change at least one channel, and a pixel that was touched can be
        // told from one that was not.
        const SxImageRgbaBytes layer = filled (4, 4, packColour (255, 200, 20, 128));
        const SxRect dirty (1.0f, 1.0f, 2.0f, 2.5f);
        compositeLayerImage (canvas, layer, mode, &dirty);

        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                // Both ends count: columns and rows 1 and 2 are expected to change, and the
                // fraction in 2.5 does not carry the clip into row 3.
                const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
                const bool changed = canvas.getPixel (x, y) != before;
                EXPECT_EQ (changed, inside || ! compositeModeTakesClip (mode)) << mode << " at " << x << "," << y;
            }

        SxImageRgbaBytes untouched = filled (4, 4, before);
        const SxRect inverted (3.0f, 0.0f, 1.0f, 3.0f);
        // Modes that take no clip would write the whole canvas whatever the rectangle, so there is
        // nothing to check for them.
        if (compositeModeTakesClip (mode))
        {
            compositeLayerImage (untouched, layer, mode, &inverted);
            EXPECT_EQ (untouched.getPixel (2, 1), before) << mode;
        }
    }
}

TEST (BlendModes, LayerImagesOfAnotherSizeAndSeparateOutput)
{
    // Overlay samples a smaller layer at the nearest scaled position.
    SxImageRgbaBytes base = filled (4, 4, grey (255, 100));
    SxImageRgbaBytes small (2, 2);
    small.setPixel (grey (255, 100), 1, 1);
    // Base positions 2 and 3 map to layer position 1 (2 x 2 / 4 = 1), and position 1 maps to 0.
    // Only the layer's pixel (1, 1) is set, so base pixel (1, 1) meets an unset one and keeps 100.
    blendOverlay (base, base, small, nullptr);
    EXPECT_EQ (base.getPixel (3, 3), grey (255, 78));
    EXPECT_EQ (base.getPixel (2, 2), grey (255, 78));
    EXPECT_EQ (base.getPixel (1, 1), grey (255, 100));

    // Other modes read a missing layer pixel as transparent.
    SxImageRgbaBytes base2 = filled (4, 4, grey (255, 100));
    const SxImageRgbaBytes corner = filled (2, 2, grey (255, 0));
    // Black leaves the base alone under Screen but turns it to 0 under Hard Light. The corner
    // therefore still holds 100 after the first call and becomes black in the second, while pixels
    // beyond the 2 x 2 layer keep 100 through both.
    blendScreen (base2, base2, corner);
    blendHardLight (base2, base2, corner);
    EXPECT_EQ (base2.getPixel (1, 1), grey (255, 0));
    EXPECT_EQ (base2.getPixel (2, 1), grey (255, 100));
    EXPECT_EQ (base2.getPixel (0, 3), grey (255, 100));

    // A separate output receives the base where the layer is transparent.
    SxImageRgbaBytes output = filled (2, 1, grey (255, 1));
    SxImageRgbaBytes layer (2, 1);
    // A layer value of 128 is neutral for Soft Light over 128, so this pixel must stay 128 at half
    // alpha too. The output starts at 1, so a pixel that was never written would show.
    layer.setPixel (grey (128, 128), 1, 0);
    const SxImageRgbaBytes base3 = filled (2, 1, grey (255, 128));
    blendSoftLight (output, base3, layer, nullptr);
    EXPECT_EQ (output.getPixel (0, 0), grey (255, 128));
    EXPECT_EQ (output.getPixel (1, 0), grey (255, 128));
}

TEST (BlendModes, FastPathsAgreeWithTheFormulaOverEveryPair)
{
    // Every (layer, base) byte pair once: layer value y, base value x, both opaque, and the
    // same layer again at alpha 128 over a base at alpha 200 (the general path).
    SxImageRgbaBytes base (256, 256), layer (256, 256), halfLayer (256, 256), thinBase (256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            base.setPixel (packColour (255, (uint8_t) x, (uint8_t) x, (uint8_t) x), x, y);
            thinBase.setPixel (packColour (200, (uint8_t) x, (uint8_t) x, (uint8_t) x), x, y);
            layer.setPixel (packColour (255, (uint8_t) y, (uint8_t) y, (uint8_t) y), x, y);
            halfLayer.setPixel (packColour (128, (uint8_t) y, (uint8_t) y, (uint8_t) y), x, y);
        }

    // Each cast to int drops a fraction at a set point, and moving one changes bytes. For s 128, b
    // 100 and full alpha: dodge is 200, lowered is 22, and 200 x 0.502 + 22 x 0.498 = 111.3 gives
    // 111.
    const auto linearLight = [] (int s, int b, int sa)
    {
        const float a = (float) sa / 255.0f, w = (float) s / 255.0f;
        const int dodge = std::min (255, (b * 256) / (256 - s));
        // The bracket equals b - 255, so this lowers b by (255 - b) x (1 - w). It goes negative
        // for dark bases under dark layers, hence the limit to a byte.
        const int lowered = (int) limitByte ((int) (((1.0f - (float) b / 255.0f) * -255.0f) * (1.0f - w) + (float) b));
        const int t = limitByte ((int) ((float) dodge * a));
        const int v = limitByte ((int) ((float) lowered * a));
        return (int) ((float) t * w + (float) v * (1.0f - w));
    };

    SxImageRgbaBytes linear (256, 256), lightened (256, 256);
    blendLinearLight (linear, base, layer);
    blendLighten (lightened, base, layer, 1.0f);
    // Counting mismatches gives one failure with a total instead of a separate report for each
    // wrong pixel.
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
        {
            if (linear.getPixel (x, y) != packColour (255, (uint8_t) linearLight (y, x, 255), (uint8_t) linearLight (y, x, 255),
                                                      (uint8_t) linearLight (y, x, 255)))
                ++wrong;
            // Lighten moves the output (here transparent black) toward max (base, layer).
            if (lightened.getPixel (x, y) != packColour (0, (uint8_t) std::max (x, y), (uint8_t) std::max (x, y),
                                                         (uint8_t) std::max (x, y)))
                ++wrong;
        }
    EXPECT_EQ (wrong, 0);

    // The general path with partial alphas stays the formula too.
    SxImageRgbaBytes partial (256, 256);
    blendLinearLight (partial, thinBase, halfLayer);
    int wrongPartial = 0;
    for (int y = 0; y < 256; y += 3)
        for (int x = 0; x < 256; x += 3)
        {
            // Where the base is partly transparent, the layer's own colour fills in for the
            // missing share: e is about 0.216 at alpha 200. A blend result of 55 with layer value
            // 128 becomes 55 x 0.784 + 128 x 0.216 = 70.
            const float e = 1.0f - 200.0f / 255.0f, keep = 1.0f - e;
            const int m = limitByte ((int) ((float) linearLight (y, x, 128) * keep + (float) y * e));
            // The bytes are alpha first, then the colours. sourceOverInt composites into this
            // array, so it has to hold the base pixel beforehand.
            uint8_t expected[4] = { 200, (uint8_t) x, (uint8_t) x, (uint8_t) x };
            sourceOverInt (expected, 128, (uint32_t) m, (uint32_t) m, (uint32_t) m);
            if (packedRed (partial.getPixel (x, y)) != expected[1])
                ++wrongPartial;
        }

    // Every partial layer alpha (rows) over an opaque base, (layer, base) on a grid (columns).
    SxImageRgbaBytes opaqueBase (86 * 86, 254), alphaLayer (86 * 86, 254), everyAlpha (86 * 86, 254);
    // Rows run through alphas 1 to 254, leaving out the fully transparent and opaque ends. The 86
    // x 86 columns pair every third byte value from 0 to 255 for base (x % 86) and layer (x / 86).
    for (int y = 0; y < 254; ++y)
        for (int x = 0; x < 86 * 86; ++x)
        {
            opaqueBase.setPixel (grey (255, (x % 86) * 3), x, y);
            alphaLayer.setPixel (grey (y + 1, (x / 86) * 3), x, y);
        }
    blendLinearLight (everyAlpha, opaqueBase, alphaLayer);
    for (int y = 0; y < 254; ++y)
        for (int x = 0; x < 86 * 86; ++x)
        {
            // The base is opaque, so the share for missing base colour is zero and the formula's
            // result goes straight to source-over.
            const int m = limitByte (linearLight ((x / 86) * 3, (x % 86) * 3, y + 1));
            uint8_t expected[4] = { 255, (uint8_t) ((x % 86) * 3), 0, 0 };
            sourceOverInt (expected, (uint32_t) (y + 1), (uint32_t) m, (uint32_t) m, (uint32_t) m);
            if (packedRed (everyAlpha.getPixel (x, y)) != expected[1])
                ++wrongPartial;
        }
    EXPECT_EQ (wrongPartial, 0);
}
