/*
 * Checks four related painting layers, first through their stamp generators, settings and
 * palettes, then through complete renders in an offscreen GPU context. The early tests feed a
 * constant direction field and a square sprite frame to the generators, so expected sizes and
 * angles can be worked out by hand. The render tests share a fixture that builds a checkerboard
 * photo, publishes its tensor field and pins the layers' settings, so two renders can be compared.
 * Painting links and the photo tensor field are global state, so both are reset around the tests
 * that use them. In a render test the settings are pinned first, then overridden for the case,
 * then painted.
 */
#include "effects/painting/GardenQuellaroEffect.h"
#include "effects/painting/ImpressionEffect.h"
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/SmudgeEffect.h"
#include "EffectsTestSupport.h"

#include "foundation/data/SxPropertySet.h"
#include "foundation/image/ColourConversion.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/GLHeaders.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteSheet.h"
#include "layers/LayerCallback.h"
#include "layers/LayerRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
constexpr float halfPi = 1.57079632679489661923f;
constexpr int W = 160, H = 120;

// One square frame, so that a stamp's size is its target size.
struct SquareSheet
{
    SpriteSheet sheet;
    SquareSheet()
    {
        sheet.setImage (makeSxRef<SxImageRgbaBytes> (32, 32), false);
        SpriteSheetFrame frame;
        frame.x1 = 15.0f;
        frame.y1 = 15.0f;
        sheet.addFrame (frame, 0);
    }
};

SxTensorField constantField (float theta)
{
    // Three channels are allocated and start at zero, but only the first two are filled. They hold
    // the cosine and sine of the angle, so each cell gives the same unit direction and a stamp's
    // expected rotation doesn't depend on where it lands.
    SxTensorField field (8, 8, 1, 3, 0.0f);
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u)
        {
            field (u, v, 0, 0) = std::cos (theta);
            field (u, v, 0, 1) = std::sin (theta);
        }
    return field;
}

StrokeGenerationInput squareInput (const SpriteSheet& sheet, const SxTensorField& field)
{
    // Variation is zero so that stamp sizes follow from brush size and resolution factor alone.
    // The result keeps plain pointers to the sheet and the field, so the caller must hold both in
    // named variables that outlive it; a temporary field would leave a dangling pointer.
    StrokeGenerationInput in;
    in.settings.brushSize = 0.0f;
    in.settings.variation = 0.0f;
    in.settings.brushThickness = 0.5f;
    in.settings.bristleStrength = 0.5f;
    in.sheet = &sheet;
    in.field = &field;
    in.canvasWidth = 400;
    in.canvasHeight = 300;
    in.resolutionFactor = 0.5f;
    return in;
}

class PhotoCallback : public LayerCallback
{
public:
    // Takes its own copy of the image, so pixels must be finished before construction; later edits
    // to the caller's image aren't seen. Both getters hand out a pointer to that copy, which stays
    // valid only while this object lives.
    explicit PhotoCallback (const SxImageRgbaBytes& image) : photo (image) {}
    SxImageRgbaBytes* getSourceImage() override { return &photo; }
    SxImageRgbaBytes* getOriginalImage() override { return &photo; }
    SxImageRgbaBytes photo;
};

// Resets the global painting links on entry and again on exit, so neither an earlier test nor this
// one can influence the next. Declare it before the layers: locals are destroyed in reverse order,
// so the final reset then comes after the layers are gone.
struct FreshLinks
{
    FreshLinks() { getPaintingLinks() = PaintingLinks(); }
    ~FreshLinks() { getPaintingLinks() = PaintingLinks(); }
};

int hueOf (uint32_t c)
{
    // The conversion works in place, so after the call h holds the hue in degrees rather than red.
    // The modulo folds 360 onto 0, which keeps the two spellings of red equal.
    int32_t h = packedRed (c), s = packedGreen (c), l = packedBlue (c);
    rgbToHsl (h, s, l);
    return h % 360;
}

int hueDistance (int a, int b)
{
    // Hue is a circle, so the shorter way round counts. For 350 and 10 the plain difference is
    // 340, and 360 - 340 gives the true distance of 20.
    const int d = std::abs (a - b) % 360;
    return std::min (d, 360 - d);
}
} // namespace

//==============================================================================
TEST (BackgroundPaint, StampsAreFiftyToAHundredAndTenTimesTheFactorAcross)
{
    SquareSheet square;
    const auto field = constantField (0.0f);
    // With the factor of 0.5 from squareInput, brush size 0 must give stamps 50 * 0.5 = 25 pixels
    // across and brush size 1 must give 110 * 0.5 = 55.
    for (auto [brushSize, across] : { std::pair<float, float> { 0.0f, 50.0f }, { 1.0f, 110.0f } })
    {
        auto in = squareInput (square.sheet, field);
        in.settings.brushSize = brushSize;
        StrokeRandomSource random;
        const auto stamps = generateBackgroundStamps (in, random);
        ASSERT_FALSE (stamps.empty());
        for (const auto& s : stamps)
        {
            ASSERT_FLOAT_EQ (s.size.x, across * in.resolutionFactor);
            ASSERT_EQ (s.canvasStrength, 0.0f);
        }
    }

    // A canvas smaller than a stamp still gets one cell instead of dividing by nothing.
    auto in = squareInput (square.sheet, field);
    // At 3 by 2 pixels the canvas is far smaller than the 25 pixel stamp, so a plain division of
    // canvas by stamp size would round down to zero cells. The fallback is expected to yield
    // exactly nine stamps.
    in.canvasWidth = 3;
    in.canvasHeight = 2;
    StrokeRandomSource random;
    EXPECT_EQ (generateBackgroundStamps (in, random).size(), 9u);
    // A missing sheet must give an empty list instead of being dereferenced.
    in.sheet = nullptr;
    EXPECT_TRUE (generateBackgroundStamps (in, random).empty());
}

TEST (BackgroundPaint, ANewLayerStartsHiddenWithoutEllipses)
{
    FreshLinks links;
    SmudgeEffect layer;
    EXPECT_EQ (layer.getTypeName(), "Background Paint");
    EXPECT_EQ (layer.getPresetFolderName(), "Background Paint");
    EXPECT_FALSE (layer.initialFill);
    EXPECT_FALSE (layer.usesDetailEllipses());
    auto clone = layer.clone();
    // The cast relies on clone() returning the same concrete class. The copy must stay hidden too,
    // otherwise duplicating an unfilled layer would suddenly show paint.
    EXPECT_FALSE (static_cast<SmudgeEffect&> (*clone).initialFill);
}

//==============================================================================
TEST (Tache, AnglesStrayWithinTheAdjustAndDrawEvenAtZero)
{
    FreshLinks links;
    ImpressionEffect layer;
    layer.strokeAngleAdjust = 1.0f;
    SquareSheet square;
    const float theta = 0.3f;
    const auto field = constantField (theta);
    auto in = squareInput (square.sheet, field);
    // The hook captures the layer by reference, so changing strokeAngleAdjust further down affects
    // the next generation without building the hook again. The layer must therefore outlive the
    // input.
    in.adjustStrokeAngle = [&layer] (float a, StrokeRandomSource& r) { return layer.adjustStrokeAngle (a, r); };
    StrokeRandomSource random;
    const auto stamps = generateStrokeStamps (in, random).pass1;
    ASSERT_GT (stamps.size(), 10u);
    // The limits start outside the possible range so that the first stamp replaces both. Strokes
    // are expected at a right angle to the field, 0.3 + pi/2, about 1.871, and what is tracked is
    // each stamp's deviation from that.
    float lowest = 10.0f, highest = -10.0f;
    for (const auto& s : stamps)
    {
        lowest = std::min (lowest, s.rotation - (theta + halfPi));
        highest = std::max (highest, s.rotation - (theta + halfPi));
    }
    EXPECT_GE (lowest, -0.4f - 1e-5f);
    EXPECT_LE (highest, 0.4f + 1e-5f);
    // The two bounds above would also hold if no angle moved. An adjust of 1 permits a span of
    // 0.8, from -0.4 to 0.4, so requiring more than half of it proves that the angles really
    // spread.
    EXPECT_GT (highest - lowest, 0.4f);

    // At 0 the angle stays, but the extra draw moves every later stamp.
    layer.strokeAngleAdjust = 0.0f;
    const auto tache = generateStrokeStamps (in, random).pass1;
    // An empty hook means no angle adjustment and no draw for it. The stamp count must still
    // match, because the loop below compares the two lists index by index.
    in.adjustStrokeAngle = nullptr;
    const auto plain = generateStrokeStamps (in, random).pass1;
    ASSERT_EQ (tache.size(), plain.size());
    int moved = 0;
    for (size_t i = 0; i < tache.size(); ++i)
    {
        EXPECT_FLOAT_EQ (tache[i].rotation, theta + halfPi);
        moved += tache[i].position.x != plain[i].position.x ? 1 : 0;
    }
    // Only more than half of the stamps have to move, which leaves room for single positions that
    // happen to agree.
    EXPECT_GT (moved, (int) tache.size() / 2);
}

TEST (Tache, DepthStampsFollowTheStyleAndTheThumbnailGrid)
{
    SquareSheet square;
    const auto field = constantField (0.0f);
    auto depthOf = [&] (int style, bool thumbnail, std::vector<Sprite>& painted)
    {
        auto in = squareInput (square.sheet, field);
        in.settings.brushSize = 0.5f;
        in.settings.brushStyle = style;
        in.thumbnail = thumbnail;
        // A fresh source with a fixed seed on each call makes the result depend on the style, the
        // thumbnail flag and the painted list, and not on the order in which the cases run.
        StrokeRandomSource random;
        random.setSeed (5);
        return generateTacheDepthStamps (in, painted, random);
    };
    // The generator recolours this list in place, which is why it is passed by non-const
    // reference. One sprite gets unequal channels beforehand, so the grey check below can't pass
    // on untouched input.
    std::vector<Sprite> painted (3);
    painted[1].colour = packColour (255, 1, 2, 3);
    const auto style0 = depthOf (0, false, painted);
    for (const auto& p : painted)
    {
        EXPECT_EQ (packedAlpha (p.colour), 255);
        EXPECT_EQ (packedRed (p.colour), packedBlue (p.colour));   // recoloured grey
        EXPECT_GE (packedRed (p.colour), 63);
        EXPECT_LE (packedRed (p.colour), 191);
    }
    // With no painted strokes there is nothing to recolour, yet depth stamps must still come out.
    // Comparing this run with the one that had three sprites also shows that the stamp size
    // doesn't hang on the painted list.
    std::vector<Sprite> none;
    const auto style8 = depthOf (8, false, none);
    ASSERT_FALSE (style0.empty());
    ASSERT_FALSE (style8.empty());
    EXPECT_FLOAT_EQ (style8.front().size.x, 1.5f * style0.front().size.x);
    EXPECT_FLOAT_EQ (style0.front().opacity, 0.4f);
    EXPECT_LT (depthOf (0, true, none).size(), style0.size());
}

TEST (Tache, ResetTakesTheTacheRangesAndLoadsKeepTheAdjustSafe)
{
    FreshLinks links;
    ImpressionEffect layer;
    EXPECT_EQ (layer.getTypeName(), "Tache");
    EXPECT_EQ (layer.strokeAngleAdjust, 0.0f);
    EXPECT_FALSE (layer.usesDetailEllipses());
    // Resetting draws random values, so one pass could land inside the ranges by luck; ten passes
    // make a wrong range more likely to show. The brush style is fixed at 8 and must not vary.
    for (int i = 0; i < 10; ++i)
    {
        layer.resetToDefaults();
        EXPECT_EQ (layer.brushStyle, 8);
        EXPECT_GE (layer.mBrushSize, 0.65f);
        EXPECT_LT (layer.mBrushSize, 1.0f);
        EXPECT_GE (layer.brushThickness, 0.7f);
        EXPECT_GE (layer.canvasDepth, 0.5f);
        EXPECT_LT (layer.canvasDepth, 0.75f);
        EXPECT_GE (layer.bristleDepth, 0.5f);
        EXPECT_GE (layer.bristleStrength, 0.5f);
        EXPECT_GE (layer.strokeAngleAdjust, -0.15f);
        EXPECT_LT (layer.strokeAngleAdjust, 0.15f);
    }

    SxPropertySet set;
    layer.strokeAngleAdjust = 0.7f;
    layer.saveSettings (set, {});
    const auto keys = set.getAllProperties().getAllKeys();
    EXPECT_EQ (keys[keys.size() - 1], "strokeAngleAdjust");   // after every painting key
    ImpressionEffect back;
    back.loadSettings (set, {});
    EXPECT_FLOAT_EQ (back.strokeAngleAdjust, 0.7f);
    // Loading replaces the 0.7 from the previous load even though the key is absent. A missing
    // value means the default of 0, not whatever the layer held before.
    back.loadSettings (SxPropertySet(), {});
    EXPECT_EQ (back.strokeAngleAdjust, 0.0f);
    // Text that parses to a non-number must not reach the stroke angles, where it would spread
    // through each later calculation. It has to become 0; a NaN would fail the comparison, since
    // it equals nothing.
    set.setValue ("strokeAngleAdjust", "nan");
    back.loadSettings (set, {});
    EXPECT_EQ (back.strokeAngleAdjust, 0.0f);
}

//==============================================================================
TEST (EnPleinAir, FixedPalettesSlotsAndTheirStoredForm)
{
    FreshLinks links;
    GardenQuellaroEffect layer;
    EXPECT_EQ (layer.getTypeName(), "En Plein Air");
    EXPECT_EQ (layer.getPresetFolderName(), "Landscape");
    EXPECT_GE (layer.overlayStrength, 0.25f);
    EXPECT_LT (layer.overlayStrength, 0.75f);

    layer.choosePalette (3);
    const uint32_t row3[5] = { packColour (255, 188, 193, 104), packColour (255, 218, 203, 115),
                               packColour (255, 221, 145, 61), packColour (255, 196, 79, 48),
                               packColour (255, 224, 111, 61) };
    ASSERT_EQ (layer.paletteCount, 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (layer.palette[(size_t) k], row3[k]) << k;
    // This palette repeats a colour in its last two slots, so code that uses palettes can't assume
    // that the five entries differ.
    layer.choosePalette (2);
    EXPECT_EQ (layer.palette[3], layer.palette[4]);
    // An index without a fixed palette empties the palette instead of leaving the previous colours
    // in use.
    layer.choosePalette (9);
    EXPECT_EQ (layer.paletteCount, 0);

    // The random button reorders the fixed colours without changing them.
    layer.choosePalette (5);
    const auto before = layer.palette;
    StrokeRandomSource random;
    random.setSeed (3);
    layer.shufflePalette (random);
    EXPECT_TRUE (std::is_permutation (before.begin(), before.end(), layer.palette.begin()));

    // The palette number and the colours are stored separately. The colours were shuffled above,
    // so loading has to restore the stored slots in their order; rebuilding them from the number
    // alone would lose that order.
    layer.colorPalette = 5;
    layer.effectStyle = 1;
    SxPropertySet set;
    layer.saveSettings (set, {});
    // Stored slots count from one and the array from zero, so color3 belongs to palette[2].
    EXPECT_EQ (set.getIntValue ("color3.red"), packedRed (layer.palette[2]));
    GardenQuellaroEffect back;
    back.loadSettings (set, {});
    EXPECT_EQ (back.colorPalette, 5);
    EXPECT_EQ (back.effectStyle, 1);
    EXPECT_EQ (back.paletteCount, 5);
    EXPECT_EQ (back.palette, layer.palette);

    // Missing colour keys don't shorten the palette: the count stays at five and each slot is read
    // as zero.
    back.loadSettings (SxPropertySet(), {});
    EXPECT_EQ (back.paletteCount, 5);
    for (uint32_t c : back.palette)
        EXPECT_EQ (c, 0u);   // transparent black
}

TEST (EnPleinAir, FullStyleMovesHuesToThePaletteAndLimitedMovesNone)
{
    FreshLinks links;
    GardenQuellaroEffect layer;
    layer.choosePalette (6);
    layer.overlayStrength = 1.0f;
    SxImageRgbaBytes image (40, 30);
    juce::Random random (11);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            // Saturated colours, whose hue survives the byte-sized lightness and saturation.
            uint8_t c[3] = { (uint8_t) random.nextInt (256), (uint8_t) random.nextInt (30), (uint8_t) (225 + random.nextInt (31)) };
            // Before the swap the second channel is at most 29 and the third at least 225, so the
            // spread is at least 196. Swapping the free first channel to a random place varies
            // which channels are low and high: 120, 10, 240 can become 240, 10, 120.
            std::swap (c[0], c[(size_t) random.nextInt (3)]);
            image.setPixel (packColour (255, c[0], c[1], c[2]), x, y);
        }
    const SxRef<SxImageRgbaBytes> original = image.clone();

    // Style 0 must leave the pixels alone even at full overlay strength. The image is edited in
    // place, so this also guarantees that the next step starts from the original colours.
    layer.effectStyle = 0;
    layer.adjustColors (image, {});
    EXPECT_EQ (std::memcmp (image.getPixels(), original->getPixels(), image.getNumBytes()), 0);

    layer.effectStyle = 1;
    layer.adjustColors (image, {});
    std::vector<int> hues;
    for (uint32_t c : layer.getPaletteColours())
        hues.push_back (hueOf (c));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const uint32_t p = image.getPixel (x, y);
            int nearest = 360;
            for (int h : hues)
                nearest = std::min (nearest, hueDistance (hueOf (p), h));
            // The tolerance of three degrees covers rounding, as the pixel goes through
            // whole-number HSL and back to bytes, and is then converted once more to measure its
            // hue.
            ASSERT_LE (nearest, 3) << x << ", " << y;
        }

    // A hue halfway between two palette hues goes to the one listed first.
    GardenQuellaroEffect two;
    two.effectStyle = 1;
    two.overlayStrength = 1.0f;
    two.paletteCount = 2;
    // Yellow has hue 60, exactly 60 degrees from both red at 0 and green at 120. Listing red first
    // must give 0 and listing green first 120, so the search may replace its best match only for a
    // strictly smaller distance.
    for (auto [first, second, expected] : { std::tuple<uint32_t, uint32_t, int> { packColour (255, 255, 0, 0), packColour (255, 0, 255, 0), 0 },
                                            { packColour (255, 0, 255, 0), packColour (255, 255, 0, 0), 120 } })
    {
        two.palette[0] = first;
        two.palette[1] = second;
        SxImageRgbaBytes yellow (1, 1);
        yellow.setPixel (packColour (255, 255, 255, 0), 0, 0);
        two.adjustColors (yellow, {});
        EXPECT_EQ (hueOf (yellow.getPixel (0, 0)), expected);
    }

    // An empty palette has nothing to move to.
    two.paletteCount = 0;
    SxImageRgbaBytes kept (1, 1);
    kept.setPixel (packColour (255, 255, 255, 0), 0, 0);
    two.adjustColors (kept, {});
    EXPECT_EQ (kept.getPixel (0, 0), packColour (255, 255, 255, 0));
}

TEST (EnPleinAir, ANearlyFlatPhotoGivesAShortPaletteUsedAlone)
{
    FreshLinks links;
    SxImageRgbaBytes photo (64, 64);
    photo.fill (packColour (255, 100, 120, 140));
    for (int y = 0; y < 64; ++y)
        photo.setPixel (packColour (255, 102, 121, 139), y, y);
    // Built after the diagonal is drawn, because it copies the photo, and before the layer, so
    // that it is destroyed after the layer that points to it.
    PhotoCallback document (photo);
    GardenQuellaroEffect layer;
    layer.setLayerCallback (&document);
    // Starting from an empty palette proves that the count checked below comes from the photo. Two
    // nearly equal colours can't fill five distinct slots, and the unused slots must not appear in
    // getPaletteColours.
    layer.paletteCount = 0;
    layer.makeRandomPalette();
    EXPECT_GE (layer.paletteCount, 1);
    EXPECT_LT (layer.paletteCount, 5);
    EXPECT_EQ ((int) layer.getPaletteColours().size(), layer.paletteCount);

    // Without a photo the palette stays as it was.
    GardenQuellaroEffect alone;
    // Known colours go in first, so an accidental clearing or refilling would show in the count or
    // in the first slot.
    alone.choosePalette (4);
    alone.makeRandomPalette();
    EXPECT_EQ (alone.paletteCount, 5);
    EXPECT_EQ (alone.palette[0], packColour (255, 155, 157, 182));
}

TEST (PaintingVariants, EveryPaintingLayerIsCreatedByItsClassName)
{
    FreshLinks links;
    LayerPrototypeList prototypes;
    prototypes.add (std::make_unique<QuellaroEffect>());
    prototypes.add (std::make_unique<SmudgeEffect>());
    prototypes.add (std::make_unique<ImpressionEffect>());
    prototypes.add (std::make_unique<GardenQuellaroEffect>());
    const std::pair<const char*, const char*> names[] = { { "QuellaroEffect", "Alla Prima" },
                                                          { "SmudgeEffect", "Background Paint" },
                                                          { "ImpressionEffect", "Tache" },
                                                          { "GardenQuellaroEffect", "En Plein Air" } };
    for (const auto& [className, typeName] : names)
    {
        auto layer = prototypes.create (className);
        ASSERT_NE (layer, nullptr) << className;
        EXPECT_EQ (layer->getTypeName(), typeName);
    }
}

//==============================================================================
namespace
{
class VariantRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        getPaintingLinks() = PaintingLinks();
        // A fatal failure here makes the test framework skip the test body, so nothing tries to
        // render without a context. The context is released again straight away, as this is only a
        // check that one can be obtained.
        ASSERT_TRUE (useSharedContext()) << "no offscreen GPU context";
        releaseSharedContext();
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                // Squares of 2 by 2 pixels: at y = 0, columns 0 and 1 are light and 2 and 3 dark.
                // Such fine contrast gives neighbouring strokes clearly different colours, which
                // the variance comparison depends on.
                const bool light = ((x / 2) + (y / 2)) % 2 == 0;
                photo.setPixel (light ? packColour (255, 230, 200, 90) : packColour (255, 40, 70, 150), x, y);
            }
        // The layer below starts as an exact copy of the photo, so a hidden layer can be
        // recognised by output that matches it byte for byte.
        below.copyPixelsFrom (photo);
        setPhotoTensorField (computeTensorField (photo, false, 1.75f, 1.0f));
        info.resolutionFactor = 0.35f;
        // These are pointers to fixture members, so the render information is valid for the length
        // of one test. Tests that change a flag in it put it back before their next ordinary
        // render.
        info.baseOutput = &photo;
        info.runningComposite = &below;
        info.dirtyRect = SxRect (0, 0, W - 1, H - 1);
    }
    // The field is global and was computed from this fixture's photo, so it is emptied before
    // another test can pick it up.
    void TearDown() override { setPhotoTensorField (SxTensorField()); }

    // Pins the seed and the look settings so that two layer classes differ only in how they paint.
    // Call it before any setting specific to a test, since it overwrites values such as
    // overlayStrength and bristleStyle.
    static void fix (QuellaroEffect& layer)
    {
        layer.seed = 3.0f;
        layer.mBrushSize = 0.3f;
        layer.brushThickness = 0.75f;
        layer.brushStyle = 1;
        layer.mVariation = 0.2f;
        layer.canvasDepth = 0.2f;
        layer.overlayStrength = 0.0f;
        layer.saturation = 0.0f;
        layer.bristleStrength = 0.35f;
        layer.bristleDepth = 0.3f;
        layer.bristleStyle = 0;
        layer.spill = 0.2f;
    }

    SxRef<SxImageRgbaBytes> paint (QuellaroEffect& layer)
    {
        // Settings are changed directly on the fields between renders, so the layer is told to
        // render again rather than hand back an earlier result. The returned pointer isn't owned
        // here; cloning keeps the picture through the next render and the layer's destruction.
        layer.setNeedsRender (true);
        auto* image = layer.getRenderedImage (info);
        return image != nullptr ? image->clone() : SxRef<SxImageRgbaBytes>();
    }

    // The mean colour variance within 8 x 8 blocks: how much neighbouring strokes differ.
    static double colourVariance (const SxImageRgbaBytes& image)
    {
        double total = 0.0;
        int blocks = 0;
        // Only whole blocks count, and a narrower strip at the right or bottom edge is ignored.
        // The 160 by 120 canvas gives 20 * 15 = 300 blocks. The image must hold at least one,
        // because the total is divided by their number.
        for (int by = 0; by + 8 <= image.height; by += 8)
            for (int bx = 0; bx + 8 <= image.width; bx += 8)
            {
                double sum[3] = {}, sum2[3] = {};
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x)
                    {
                        const uint8_t* p = image.getRow (y) + x * 4;
                        for (int c = 0; c < 3; ++c)
                        {
                            sum[c] += p[c + 1];
                            sum2[c] += (double) p[c + 1] * p[c + 1];
                        }
                    }
                // Variance is the mean of the squares minus the square of the mean, added up over
                // three channels. A channel that is half 230 and half 40 gives 27250 - 135 * 135 =
                // 9025, while a flat one gives 0.
                for (int c = 0; c < 3; ++c)
                    total += sum2[c] / 64.0 - (sum[c] / 64.0) * (sum[c] / 64.0);
                ++blocks;
            }
        return total / blocks;
    }

    BuiltArchive archive;
    SxImageRgbaBytes photo { W, H }, below { W, H };
    LayerRenderInfo info;
};
} // namespace

namespace
{
// Texture, framebuffer and buffer names alive in the shared context. The context lives as
// long as the process, so an object left undeleted stays reachable and no leak check sees
// it: only a count shows it.
std::array<int, 3> liveGpuObjects()
{
    // The name queries need a current context, which this scope provides. A name that was
    // generated but never bound doesn't count as an object, and names from 4096 upwards are not
    // examined.
    const ScopedGpuRender gpu;
    std::array<int, 3> live {};
    for (GLuint name = 1; name < 4096; ++name)
    {
        live[0] += glIsTexture (name) ? 1 : 0;
        live[1] += glIsFramebuffer (name) ? 1 : 0;
        live[2] += glIsBuffer (name) ? 1 : 0;
    }
    return live;
}
} // namespace

TEST_F (VariantRender, BackgroundPaintHidesUntilFilledAndThenSmudges)
{
    SmudgeEffect smudge;
    fix (smudge);
    smudge.initialFill = false;
    auto hidden = paint (smudge);
    ASSERT_NE (hidden, nullptr);
    EXPECT_EQ (std::memcmp (hidden->getPixels(), below.getPixels(), below.getNumBytes()), 0);

    smudge.fillMask();
    auto smudged = paint (smudge);
    QuellaroEffect prima;
    fix (prima);
    auto painted = paint (prima);
    ASSERT_NE (smudged, nullptr);
    ASSERT_NE (painted, nullptr);
    // Both layers share the same pinned settings and photo, so the lower variance comes from the
    // smudging itself, which blends neighbouring colours.
    EXPECT_LT (colourVariance (*smudged), colourVariance (*painted));

    // A preset thumbnail paints too (quarter-size sheets, colours at k = 1).
    info.smallPreview = true;
    auto thumb = paint (smudge);
    info.smallPreview = false;
    ASSERT_NE (thumb, nullptr);
    EXPECT_NE (std::memcmp (thumb->getPixels(), below.getPixels(), below.getNumBytes()), 0);
}

TEST_F (VariantRender, TacheLightsItsStrokesForEveryBristleStyle)
{
    for (int bristle = 0; bristle < 3; ++bristle)
    {
        ImpressionEffect tache;
        fix (tache);
        tache.bristleStyle = bristle;
        tache.strokeAngleAdjust = 0.5f;
        auto painted = paint (tache);
        ASSERT_NE (painted, nullptr);
        EXPECT_GT (tache.getLastRenderTimes().depthStamps, 0u) << bristle;
    }
    // A new layer gives the full-size count first, then the same layer is painted as a small
    // preview. Its coarser grid must place fewer depth stamps.
    ImpressionEffect tache;
    fix (tache);
    paint (tache);
    const size_t full = tache.getLastRenderTimes().depthStamps;
    info.smallPreview = true;
    paint (tache);
    info.smallPreview = false;
    EXPECT_LT (tache.getLastRenderTimes().depthStamps, full);
}

TEST_F (VariantRender, EnPleinAirPaintsNearerItsPalette)
{
    GardenQuellaroEffect garden;
    fix (garden);
    // The palette, style and strength are set after fix(), which would otherwise put the strength
    // back to 0 and leave the palette without effect.
    garden.choosePalette (5);
    garden.effectStyle = 1;
    garden.overlayStrength = 1.0f;
    auto painted = paint (garden);
    QuellaroEffect prima;
    fix (prima);
    auto plain = paint (prima);
    ASSERT_NE (painted, nullptr);
    ASSERT_NE (plain, nullptr);

    const auto colours = garden.getPaletteColours();
    auto meanDistance = [&colours] (const SxImageRgbaBytes& image)
    {
        double total = 0.0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const uint32_t p = image.getPixel (x, y);
                // The start value lies far above the largest possible RGB distance, about 442
                // between black and white, so the first palette colour always replaces it.
                float best = 1e9f;
                for (uint32_t c : colours)
                    best = std::min (best, std::sqrt (sqr ((float) packedRed (p) - packedRed (c))
                                                      + sqr ((float) packedGreen (p) - packedGreen (c))
                                                      + sqr ((float) packedBlue (p) - packedBlue (c))));
                total += best;
            }
        return total / (image.width * image.height);
    };
    EXPECT_LT (meanDistance (*painted), meanDistance (*plain));

    // Without strength the finish leaves the colours as they are, in both styles.
    for (int style : { 0, 1 })
    {
        garden.effectStyle = style;
        garden.overlayStrength = 0.0f;
        SxRef<SxImageRgbaBytes> colours2 = photo.clone();
        // The finish is called directly here and not through getRenderedImage, so the test opens
        // the GPU scope itself. It works in place, hence the clone that leaves the fixture's photo
        // intact for the comparison.
        const ScopedGpuRender gpu;
        garden.applyArtisticFinish (*colours2, info);
        EXPECT_EQ (std::memcmp (colours2->getPixels(), photo.getPixels(), photo.getNumBytes()), 0) << style;
    }

    // Limited blends the stamps twice, Full once.
    std::vector<size_t> changed;
    for (int style : { 0, 1 })
    {
        garden.effectStyle = style;
        garden.overlayStrength = 0.6f;
        SxRef<SxImageRgbaBytes> finished = photo.clone();
        const ScopedGpuRender gpu;
        garden.applyArtisticFinish (*finished, info);
        // Adds up the absolute change of each byte, so lighter and darker changes can't cancel
        // out. Index 0 then holds the total for Limited and index 1 for Full.
        size_t sum = 0;
        for (size_t i = 0; i < photo.getNumBytes(); ++i)
            sum += (size_t) std::abs ((int) finished->getPixels()[i] - (int) photo.getPixels()[i]);
        changed.push_back (sum);
    }
    EXPECT_GT (changed[0], changed[1]);
    EXPECT_GT (changed[1], 0u);
}

TEST_F (VariantRender, PaintingAndItsFinishLeaveNoGpuObjectBehind)
{
    // Counted before any layer of this test exists, so objects already alive in the shared context
    // don't matter.
    const auto before = liveGpuObjects();
    {
        GardenQuellaroEffect garden;
        fix (garden);
        garden.choosePalette (5);
        garden.overlayStrength = 0.6f;
        ASSERT_NE (paint (garden), nullptr);
        SxRef<SxImageRgbaBytes> finished = photo.clone();
        const ScopedGpuRender gpu;
        garden.applyArtisticFinish (*finished, info);
    }
    SmudgeEffect smudge;
    fix (smudge);
    smudge.fillMask();
    ASSERT_NE (paint (smudge), nullptr);
    // The smudge layer is still alive at this point, so rendering must delete its own objects and
    // can't leave them to the destructor. The three kinds are compared separately, so a leaked
    // texture can't be hidden by one buffer fewer.
    EXPECT_EQ (liveGpuObjects(), before);
}
