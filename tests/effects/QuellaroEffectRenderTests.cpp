#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/QuellaroEffect.h"
#include "EffectsTestSupport.h"

#include "foundation/image/ColourConversion.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/TensorField.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int W = 160, H = 120;

// A photo, the stack below the layer (here the photo again) and the render record.
struct Scene
{
    SxImageRgbaBytes photo { W, H };
    SxImageRgbaBytes below { W, H };
    LayerRenderInfo info;

    Scene()
    {
        info.resolutionFactor = 0.35f;
        info.baseOutput = &photo;
        info.runningComposite = &below;
        info.dirtyRect = SxRect (0, 0, W - 1, H - 1);
    }

    // Copies the photo below and makes its field the process-wide one.
    void usePhoto()
    {
        below.copyPixelsFrom (photo);
        setPhotoTensorField (computeTensorField (photo, false, 1.75f, 1.0f));
    }
};

// A layer with fixed settings, not the random ones of a new layer.
void fixSettings (QuellaroEffect& layer)
{
    layer.seed = 7.0f;
    layer.mBrushSize = 0.3f;
    layer.brushThickness = 0.75f;
    layer.brushStyle = 1;
    layer.mVariation = 0.2f;
    layer.canvasDepth = 0.0f;
    layer.overlayStrength = 0.0f;
    layer.saturation = 0.0f;
    layer.strokeColorShift = 0.0f;
    layer.bristleStrength = 0.35f;
    layer.bristleDepth = 0.0f;
    layer.bristleStyle = 0;
    layer.spill = 0.0f;
    layer.detailBrushSize = 0.15f;
    layer.initialFill = true;
}

SxRef<SxImageRgbaBytes> paint (QuellaroEffect& layer, Scene& scene)
{
    layer.setNeedsRender (true);
    auto* image = layer.getRenderedImage (scene.info);
    EXPECT_NE (image, nullptr);
    return image != nullptr ? image->clone() : SxRef<SxImageRgbaBytes>();
}

float deltaE (uint32_t a, uint32_t b)
{
    float la[4], lb[4];
    argbToLab (a, la);
    argbToLab (b, lb);
    return std::sqrt (sqr (la[1] - lb[1]) + sqr (la[2] - lb[2]) + sqr (la[3] - lb[3]));
}

float luminance (uint32_t p)
{
    return 0.299f * (float) packedRed (p) + 0.587f * (float) packedGreen (p) + 0.114f * (float) packedBlue (p);
}

// The dominant gradient direction of an image in degrees (0..180), from its summed structure tensor.
double gradientAngle (const SxImageRgbaBytes& image, int margin)
{
    double jxx = 0, jyy = 0, jxy = 0;
    for (int y = margin; y < image.height - margin; ++y)
        for (int x = margin; x < image.width - margin; ++x)
        {
            const double gx = luminance (image.getPixel (x + 1, y)) - luminance (image.getPixel (x - 1, y));
            const double gy = luminance (image.getPixel (x, y + 1)) - luminance (image.getPixel (x, y - 1));
            jxx += gx * gx;
            jyy += gy * gy;
            jxy += gx * gy;
        }
    double a = 0.5 * std::atan2 (2.0 * jxy, jxx - jyy) * 180.0 / juce::MathConstants<double>::pi;
    return a < 0.0 ? a + 180.0 : a;
}

size_t countDiffering (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    size_t n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            n += a.getPixel (x, y) != b.getPixel (x, y) ? 1 : 0;
    return n;
}

class PaintingRender : public ::testing::Test
{
protected:
    void SetUp() override
    {
        getPaintingLinks() = PaintingLinks();
        ASSERT_TRUE (useSharedContext()) << "no offscreen GPU context";
        releaseSharedContext();
    }
    void TearDown() override
    {
        setMaxTextureSizeOverride (0);
        setPhotoTensorField (SxTensorField());
    }

    BuiltArchive archive;
};
} // namespace

TEST_F (PaintingRender, FlatQuadrantsComeBackInTheirColours)
{
    Scene scene;
    const uint32_t colours[4] = { packColour (255, 200, 40, 40), packColour (255, 40, 160, 60),
                                  packColour (255, 50, 70, 200), packColour (255, 230, 210, 90) };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            scene.photo.setPixel (colours[(x >= W / 2 ? 1 : 0) + (y >= H / 2 ? 2 : 0)], x, y);
    scene.usePhoto();
    scene.below.fill (0);   // what shows through gaps counts against the coverage

    QuellaroEffect layer;
    fixSettings (layer);
    auto painted = paint (layer, scene);
    ASSERT_NE (painted, nullptr);

    // Away from the quadrants' borders (where strokes cross over) and the picture's edge
    // (where fewer stamps overlap) the paint covers the canvas in its quadrant's colour.
    const int margin = 12, edge = 6;
    int counted = 0, covered = 0, close = 0;
    for (int y = edge; y < H - edge; ++y)
        for (int x = edge; x < W - edge; ++x)
        {
            if (std::abs (x - W / 2) < margin || std::abs (y - H / 2) < margin)
                continue;
            ++counted;
            const uint32_t p = painted->getPixel (x, y);
            const uint32_t want = colours[(x >= W / 2 ? 1 : 0) + (y >= H / 2 ? 2 : 0)];
            covered += packedAlpha (p) >= 128 ? 1 : 0;
            close += deltaE (p | 0xffu, want) < 5.0f ? 1 : 0;
        }
    EXPECT_GE ((double) covered / counted, 0.99) << covered << " of " << counted;
    EXPECT_GE ((double) close / counted, 0.99) << close << " of " << counted;
}

TEST_F (PaintingRender, BristleDepthSpreadsTheLuminanceOfSmoothStrokes)
{
    Scene scene;
    scene.photo.fill (packColour (255, 150, 120, 90));
    scene.usePhoto();
    double spread[2] = {};
    const float depths[2] = { 0.05f, 0.95f };
    for (int i = 0; i < 2; ++i)
    {
        QuellaroEffect layer;
        fixSettings (layer);
        layer.bristleStyle = 2;
        layer.bristleDepth = depths[i];
        auto painted = paint (layer, scene);
        ASSERT_NE (painted, nullptr);
        double sum = 0, sum2 = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const double l = luminance (painted->getPixel (x, y));
                sum += l;
                sum2 += l * l;
            }
        const double n = (double) W * H;
        spread[i] = std::sqrt (std::max (0.0, sum2 / n - sqr ((float) (sum / n))));
    }
    EXPECT_GT (spread[1], spread[0] * 1.5) << spread[0] << " -> " << spread[1];
}

TEST_F (PaintingRender, StripesKeepTheirOrientation)
{
    Scene scene;
    const double a = 30.0 * juce::MathConstants<double>::pi / 180.0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            // Stripes running at 30 degrees: the colour changes across them.
            const double across = -std::sin (a) * x + std::cos (a) * y;
            const bool dark = std::fmod (across + 1000.0, 16.0) < 8.0;
            scene.photo.setPixel (dark ? packColour (255, 40, 40, 60) : packColour (255, 230, 220, 200), x, y);
        }
    scene.usePhoto();
    QuellaroEffect layer;
    fixSettings (layer);
    auto painted = paint (layer, scene);
    ASSERT_NE (painted, nullptr);
    const double before = gradientAngle (scene.photo, 8), after = gradientAngle (*painted, 8);
    double difference = std::fabs (before - after);
    difference = std::min (difference, 180.0 - difference);
    EXPECT_LT (difference, 10.0) << before << " vs " << after;
}

TEST_F (PaintingRender, RepeatsExactlyAndANewSeedRepaints)
{
    Scene scene;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            scene.photo.setPixel (packColour (255, (uint8_t) (x * 3 / 2), (uint8_t) (y * 2), (uint8_t) ((x + y) / 2)), x, y);
    scene.usePhoto();
    QuellaroEffect layer;
    fixSettings (layer);
    auto first = paint (layer, scene);
    auto second = paint (layer, scene);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (countDiffering (*first, *second), 0u);

    layer.seed = 61.0f;
    auto other = paint (layer, scene);
    EXPECT_GT ((double) countDiffering (*first, *other), 0.2 * W * H);
}

TEST_F (PaintingRender, AnEllipseAddsDetailOnlyInsideIt)
{
    Scene scene;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            scene.photo.setPixel (((x / 6 + y / 6) % 2) != 0 ? packColour (255, 220, 200, 60) : packColour (255, 30, 60, 120), x, y);
    scene.usePhoto();
    QuellaroEffect layer;
    fixSettings (layer);
    auto plain = paint (layer, scene);

    SxEllipse e;
    e.center = SxPoint (100.0f, 60.0f);
    e.radii = SxPoint (30.0f, 25.0f);
    e.updateRotation();
    layer.setEllipses ({ e });
    auto detailed = paint (layer, scene);
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (detailed, nullptr);

    // Detail stamps reach at most their own size beyond the rim.
    const float reach = (15.0f * 0.15f + 8.0f) * 0.35f + 2.0f;
    int inside = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
        {
            if (plain->getPixel (x, y) == detailed->getPixel (x, y))
                continue;
            const float u = ((float) x - 100.0f) / (30.0f + reach), v = ((float) y - 60.0f) / (25.0f + reach);
            ASSERT_LE (u * u + v * v, 1.0f) << x << ", " << y;
            ++inside;
        }
    EXPECT_GT (inside, 300);
}

TEST_F (PaintingRender, TiledPassesPaintTheUntiledBytes)
{
    Scene scene;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            scene.photo.setPixel (packColour (255, (uint8_t) (80 + x), (uint8_t) (200 - y), 120), x, y);
    scene.usePhoto();
    QuellaroEffect layer;
    fixSettings (layer);
    layer.bristleStrength = 1.0f;   // a strong canvas weave in every stamp
    auto untiled = paint (layer, scene);
    // Sprite tiles are the texture size less 96: 50 x 50 here, so 4 x 3 tiles.
    setMaxTextureSizeOverride (146);
    auto tiled = paint (layer, scene);
    ASSERT_NE (untiled, nullptr);
    ASSERT_NE (tiled, nullptr);
    // Tiles rasterise each quad through their own projection, so sub-pixel rounding may
    // tip a byte by a level or two here and there; a misplaced weave would differ everywhere.
    int worst = 0;
    for (size_t i = 0; i < untiled->getNumBytes(); ++i)
        worst = std::max (worst, std::abs ((int) untiled->getPixels()[i] - (int) tiled->getPixels()[i]));
    EXPECT_LE (worst, 2);
    EXPECT_LT ((double) countDiffering (*untiled, *tiled), 0.01 * W * H);
}

TEST_F (PaintingRender, WithoutASheetTheLayerStaysTransparent)
{
    Scene scene;
    scene.photo.fill (packColour (255, 90, 90, 90));
    scene.usePhoto();
    scene.below.fill (packColour (255, 10, 20, 30));
    QuellaroEffect layer;
    fixSettings (layer);
    layer.brushStyle = numBrushStyles;   // no such style
    auto painted = paint (layer, scene);
    ASSERT_NE (painted, nullptr);
    EXPECT_EQ (countDiffering (*painted, scene.below), 0u);
}

// Textured, Thick and Smooth paint the same strokes differently: the Textured and Thick
// sheets' treated edges light each stamp as a relief of its own (crisp against soft), and
// Smooth lays the depth pass's bristle relief instead.
TEST_F (PaintingRender, TheThreeBristleStylesPaintDifferently)
{
    Scene scene;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            scene.photo.setPixel (packColour (255, (uint8_t) (60 + x), (uint8_t) (90 + y), (uint8_t) (150 - x / 2)), x, y);
    scene.usePhoto();
    // At the working size's scale: at the scene's smaller one the treated edges are under a
    // texel wide, and Textured and Thick differed only by rounding.
    scene.info.resolutionFactor = 1.0f;
    SxRef<SxImageRgbaBytes> painted[3];
    for (int style = 0; style < 3; ++style)
    {
        QuellaroEffect layer;
        fixSettings (layer);
        layer.bristleDepth = 0.4f;
        layer.bristleStyle = style;
        painted[style] = paint (layer, scene);
        ASSERT_NE (painted[style], nullptr);
    }
    // Textured and Thick differ in their stamps' rims, which the light touches only faintly
    // (a lit rim drew a line round every stamp); Smooth has no stamp light at all.
    const struct { int a, b; double share; } pairs[] = { { 0, 1, 0.005 }, { 0, 2, 0.02 }, { 1, 2, 0.02 } };
    for (const auto& p : pairs)
        EXPECT_GT ((double) countDiffering (*painted[p.a], *painted[p.b]), p.share * W * H) << p.a << " vs " << p.b;
}
