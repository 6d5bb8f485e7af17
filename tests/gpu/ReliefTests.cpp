/*
 * Checks the canvas relief, which lights an image by the slopes of a height map. The parameter
 * test covers the light vector, the height and the tile sizes with numbers alone. The others run
 * applyCanvasReliefDefaultLight() on an image in place and judge the result: a level map must
 * change nothing, a hill must be lighter on one side, and tiles must match a run in one piece. The
 * last test compares the contrast of one weave at two sizes.
 */
#include "GpuTestSupport.h"

#include "gpu/CanvasRelief.h"
#include "gpu/PassTileRects.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The two fillMap() overloads differ just in the type of the last argument: uint32_t is a seed for
// noise, uint8_t a level for the whole map. A plain int fits both equally well and does not
// compile, so callers have to pass the exact type.
void fillMap (SxImageAlphaByte& map, uint32_t seed)
{
    juce::Random random ((juce::int64) seed);
    for (size_t i = 0; i < map.getNumBytes(); ++i)
        map.pixels[i] = (uint8_t) random.nextInt (256);
}

void fillMap (SxImageAlphaByte& map, uint8_t value)
{
    std::memset (map.pixels, value, map.getNumBytes());
}

int largestDifference (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    // Runs over the bytes of a, alpha included, so b must be at least as large.
    int worst = 0;
    for (size_t i = 0; i < a.getNumBytes(); ++i)
        worst = std::max (worst, std::abs (a.getPixels()[i] - b.getPixels()[i]));
    return worst;
}

int redAt (const SxImageRgbaBytes& image, int x, int y)
{
    // Byte 0 of a pixel is alpha, so red is at offset 1.
    return image.getRow (y)[x * 4 + 1];
}
}

TEST (CanvasRelief, LightAndSurfaceParameters)
{
    // The expected values fit an elevation counted in quarter degrees, with y pointing down. For
    // -45 and 55 the angle is 55 / 4 = 13.75 degrees: z is its sine, 0.23769, and x is its cosine,
    // 0.97134, times sin (-45), which is -0.68684. So 360 is needed to point straight up.
    const struct { float azimuth, elevation, x, y, z; } lights[] = {
        { -45.0f, 55.0f, -0.68684f, -0.68684f, 0.23769f }, // the upper left
        { 90.0f, 0.0f, 1.0f, 0.0f, 0.0f },
        { 180.0f, 0.0f, 0.0f, 1.0f, 0.0f },
        { 0.0f, 360.0f, 0.0f, 0.0f, 1.0f }, // straight above
    };
    for (const auto& l : lights)
    {
        const SxPoint v = reliefLightVector (l.azimuth, l.elevation);
        EXPECT_NEAR (v.x, l.x, 1e-5f) << l.azimuth << ", " << l.elevation;
        EXPECT_NEAR (v.y, l.y, 1e-5f) << l.azimuth << ", " << l.elevation;
        EXPECT_NEAR (v.z, l.z, 1e-5f) << l.azimuth << ", " << l.elevation;
    }

    // A depth of 0 still gives a finite height. The tolerance grows with the value: 1 for 10000,
    // but 0.0025 for 25.
    const struct { int w, h; float depth, expected; } heights[] = {
        { 4000, 3000, 1.5f, 6.7941f },
        { 1024, 768, 1.0f, 25.0f },
        { 1024, 768, 0.0f, 10000.0f },
    };
    for (const auto& h : heights)
        EXPECT_NEAR (reliefNormalizedHeight (h.w, h.h, h.depth), h.expected, h.expected * 1e-4f) << h.w << ", " << h.depth;

    {
        const gpu_test::ScopedMaxTextureSize forced (16384);
        EXPECT_EQ (reliefTileEdge(), 2000);
    }
    const gpu_test::ScopedMaxTextureSize forced (1000);
    // The margin is 20 on each side, so 1000 - 2 * 20 = 960.
    EXPECT_EQ (reliefTileEdge(), 960) << "a tile and its margins fit a texture";

    // The first column has no left margin, the last ends at the image's edge.
    EXPECT_EQ (growTileRect (SxRect (0, 0, 1999, 1999), kReliefTileMargin, 4500, 2100), SxRect (0, 0, 2019, 2019));
    // The left and top sides grow by 20, to 3980 and 1980, while the right and bottom stay at the
    // last pixel of a 4500 x 2100 image.
    EXPECT_EQ (growTileRect (SxRect (4000, 2000, 4499, 2099), kReliefTileMargin, 4500, 2100), SxRect (3980, 1980, 4499, 2099));
}

TEST (CanvasRelief, LevelMapsLeaveTheImageAlone)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    // A map of one height has no slopes, whatever its level, so the bytes must come back exactly,
    // including where a repeating map meets its own edge.
    const struct { int mapWidth, mapHeight; uint8_t level; float scale; } cases[] = {
        { 12, 10, 200, 1.0f }, // pixel for pixel
        { 5, 7, 77, 0.5f },    // repeating, shown smaller
        { 5, 7, 0, 2.5f },     // repeating, shown larger
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image (12, 10);
        gpu_test::fillPattern (image, 31);
        const SxImageRgbaBytes original (image);
        SxImageAlphaByte map (c.mapWidth, c.mapHeight);
        fillMap (map, c.level);
        ASSERT_TRUE (applyCanvasReliefDefaultLight (image, map, c.scale, 4.0f, 1.0f, 1.0f));
        EXPECT_TRUE (gpu_test::sameBytes (image, original)) << c.mapWidth << " x " << c.mapHeight;
    }

    SxImageRgbaBytes image (3, 3), empty;
    SxImageAlphaByte noMap;
    // A missing map is a failure, whereas an empty image succeeds because there is nothing to
    // light.
    EXPECT_FALSE (applyCanvasReliefDefaultLight (image, noMap, 1.0f, 1.0f, 1.0f, 1.0f));
    SxImageAlphaByte map (3, 3);
    EXPECT_TRUE (applyCanvasReliefDefaultLight (empty, map, 1.0f, 1.0f, 1.0f, 1.0f));
}

TEST (CanvasRelief, SlopesTowardTheLightBrightenAndAwayDarken)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    // A round hill in the middle of a level plain, on mid grey.
    const int size = 24;
    SxImageAlphaByte hill (size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // The centre lies between pixels, so (9, 9) and (14, 14) are equally far from it: d is
            // 3.54 and the height 93. Any difference between them comes from the light. The height
            // reaches 0 at d = 6.7, which leaves the corners level.
            const float d = std::hypot ((float) x - 11.5f, (float) y - 11.5f);
            hill.getRow (y)[x] = (uint8_t) std::max (0.0f, 200.0f - d * 30.0f);
        }

    int previousContrast = 0;
    for (float depth : { 1.0f, 3.0f })
    {
        SxImageRgbaBytes image (size, size);
        image.fill (0x808080ffu);
        ASSERT_TRUE (applyCanvasReliefDefaultLight (image, hill, 1.0f, depth, 1.0f, 1.0f));
        const int upperLeft = redAt (image, 9, 9);
        const int lowerRight = redAt (image, 14, 14);
        EXPECT_GT (upperLeft, 128 + 5) << "the side facing the light, depth " << depth;
        EXPECT_LT (lowerRight, 128 - 5) << "the side facing away, depth " << depth;
        EXPECT_EQ (redAt (image, 0, 0), 128) << "the plain";
        EXPECT_EQ (image.getPixels()[0], 255) << "alpha is kept";
        // Compared with 0 in the first round and with the contrast at depth 1 in the second.
        EXPECT_GT (upperLeft - lowerRight, previousContrast) << "a deeper relief is stronger";
        previousContrast = upperLeft - lowerRight;
    }
}

TEST (CanvasRelief, TilesJoinWithoutSeams)
{
    // A repeating map shown larger than its texels is lit by slopes read a level coarser,
    // which are gentler: a deeper relief shows it.
    const struct { int mapWidth, mapHeight; float scale, depth; } maps[] = {
        { 40, 30, 1.0f, 1.0f }, // pixel for pixel, cut with the tiles
        { 7, 5, 1.5f, 8.0f },   // repeating, whole in every tile
    };
    for (const auto& m : maps)
    {
        SxImageRgbaBytes original (40, 30);
        gpu_test::fillPattern (original, 17);
        SxImageAlphaByte map (m.mapWidth, m.mapHeight);
        // The cast picks the noise overload. Noise has steep slopes everywhere, so a wrong height
        // at a tile's border would be seen.
        fillMap (map, (uint32_t) m.mapWidth);

        SxImageRgbaBytes whole (original), tiled (original);
        {
            const ScopedGpuRender gpu;
            ASSERT_TRUE (applyCanvasReliefDefaultLight (whole, map, m.scale, m.depth, 1.0f, 1.0f));
        }
        {
            // The edge is the texture size less both margins, 56 - 40 = 16, so 40 x 30 pixels need
            // 3 columns and 2 rows. The margins give the pixels at a tile's border their real
            // neighbours.
            const gpu_test::ScopedMaxTextureSize forced (16 + 2 * kReliefTileMargin); // 3 x 2 tiles of 16
            ASSERT_EQ (reliefTileEdge(), 16);
            const ScopedGpuRender gpu;
            ASSERT_TRUE (applyCanvasReliefDefaultLight (tiled, map, m.scale, m.depth, 1.0f, 1.0f));
        }
        // Without this, two runs that did nothing would agree as well and the comparison below
        // would mean little.
        EXPECT_GT (largestDifference (whole, original), 20) << "the relief shows";
        EXPECT_LE (largestDifference (whole, tiled), 1) << m.mapWidth << " x " << m.mapHeight;
    }
}

TEST (CanvasRelief, ARepeatingWeaveLightsALargerRenderAsThePreview)
{
    const ScopedGpuRender gpu;
    ASSERT_TRUE (gpu.isReady());
    // A weave of threads eight texels apart with steep sides, shown at the working size's
    // scale (a 2000-pixel picture) and at an export's 1.28 times that: the larger render is
    // the same weave enlarged, so its light has the same contrast, not a harder one.
    SxImageAlphaByte weave (64, 64);
    const float twoPi = juce::MathConstants<float>::twoPi;
    for (int y = 0; y < weave.height; ++y)
        for (int x = 0; x < weave.width; ++x)
        {
            // Tripling and clamping the wave flattens its tops and steepens its sides, with
            // heights from 68 to 188. The map holds eight whole periods of eight texels, so it
            // repeats without a step.
            const float v = std::sin (twoPi * (float) x / 8.0f) * std::sin (twoPi * (float) y / 8.0f);
            weave.getRow (y)[x] = (uint8_t) std::lround (128.0f + 60.0f * std::clamp (3.0f * v, -1.0f, 1.0f));
        }
    const auto contrast = [&weave] (int longSide)
    {
        const float x = (float) longSide / 1024.0f;
        SxImageRgbaBytes image (longSide, 96);
        image.fill (0x808080ffu);
        // The scale follows the long side: 2000 gives 0.488 and 2560 gives 0.625. A failed run
        // returns a contrast of 0, which the checks at the end reject.
        if (! applyCanvasReliefDefaultLight (image, weave, x * 0.25f, 0.75f, 1.0f, 1.0f))
            return 0.0;
        double sum = 0.0, squares = 0.0;
        const int n = image.width * image.height;
        for (int y = 0; y < image.height; ++y)
            for (int i = 0; i < image.width; ++i)
            {
                const double v = redAt (image, i, y);
                sum += v;
                squares += v * v;
            }
        const double mean = sum / n;
        // The contrast is the standard deviation of red. Rounding can take the difference slightly
        // below zero on an even image, and the square root would then not be a number.
        return std::sqrt (std::max (0.0, squares / n - mean * mean));
    };
    const double preview = contrast (2000), exported = contrast (2560);
    // Also keeps the division below away from zero.
    ASSERT_GT (preview, 1.0) << "the weave is lit";
    EXPECT_NEAR (exported / preview, 1.0, 0.1) << "preview " << preview << ", export " << exported;
}
