/*
 * Compares the overlay pass with the same blend worked out on the CPU. applyOverlayTexture()
 * changes the image in place, so each case keeps a copy, and largestError() recomputes every pixel
 * from that copy and the texel lying over it. A small forced texture size makes the pass work in
 * tiles, each needing its own part of the stretched texture. The rectangles for that are checked
 * separately, with plain numbers and no GPU.
 */
#include "GpuTestSupport.h"

#include "gpu/GPUImageOverlay.h"
#include "gpu/GpuTiling.h"
#include "gpu/OverlayTexture.h"
#include "gpu/PassTileRects.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The overlay blend of one channel, mixed by strength, as a byte.
int overlayByte (int base, int over, float strength)
{
    // Dark bases multiply and light ones screen. Base 100 under 200 gives 2 * 100 * 200 / 255 =
    // 156.9, so 157; base 200 under 100 gives 188. Strength then mixes with the base: at 0.5 the
    // first case lies halfway between 100 and 156.9, at 128.
    const double b = base / 255.0, o = over / 255.0;
    const double blend = b < 0.5 ? 2.0 * b * o : 1.0 - 2.0 * (1.0 - o) * (1.0 - b);
    return (int) std::lround ((blend * strength + b * (1.0 - strength)) * 255.0);
}

// The largest difference from the blend of each pixel with texture pixel overAt (x, y);
// alpha must be the original's exactly.
template <typename OverAt>
int largestError (const SxImageRgbaBytes& result, const SxImageRgbaBytes& original, float strength, OverAt overAt)
{
    int worst = 0;
    for (int y = 0; y < original.height; ++y)
        for (int x = 0; x < original.width; ++x)
        {
            const uint8_t* got = result.getRow (y) + x * 4;
            const uint8_t* base = original.getRow (y) + x * 4;
            const uint8_t* over = overAt (x, y);
            // Alpha is byte 0. Any change to it returns 255, which is far over the limit the
            // caller allows, so it cannot pass as a rounding error.
            if (got[0] != base[0])
                return 255;
            for (int ch = 1; ch < 4; ++ch)
                worst = std::max (worst, std::abs (got[ch] - overlayByte (base[ch], over[ch], strength)));
        }
    return worst;
}
}

TEST (OverlayTexture, BlendMatchesTheFormulaTiledOrNot)
{
    const struct { int width, height; float strength; int forcedTextureSize; bool singlePixelTexture; } cases[] = {
        { 13, 9, 1.0f, 0, false },
        { 13, 9, 0.6f, 0, false },
        { 13, 9, 0.0f, 0, false },
        { 20, 13, 0.8f, 8, false }, // 3 x 2 tiles, each with its own part of the texture
        { 20, 13, 1.0f, 8, true },  // one texel stretched over every tile
        { 11, 6, 0.5f, 0, true },
    };
    for (const auto& c : cases)
    {
        const gpu_test::ScopedMaxTextureSize forced (c.forcedTextureSize);
        const ScopedGpuRender gpu;
        ASSERT_TRUE (gpu.isReady());

        SxImageRgbaBytes image (c.width, c.height);
        gpu_test::fillPattern (image, (uint32_t) c.width * 7 + (uint32_t) (c.strength * 10));
        const SxImageRgbaBytes original (image);
        // The texture is either the size of the image, so that texel (x, y) lies over pixel (x,
        // y), or a single texel. The tiled cases would show an offset at once if a tile took the
        // wrong part.
        SxImageRgbaBytes texture (c.singlePixelTexture ? 1 : c.width, c.singlePixelTexture ? 1 : c.height);
        gpu_test::fillPattern (texture, 99);
        // fillPattern() sets byte 0 to zero, which is the alpha of a lone texel, so it is replaced
        // by a known opaque colour.
        if (c.singlePixelTexture)
            texture.setPixel (0x40c0a0ffu, 0, 0);

        ASSERT_TRUE (applyOverlayTexture (&image, &texture, c.strength));
        const auto overAt = [&] (int x, int y) {
            return c.singlePixelTexture ? texture.getPixels() : texture.getRow (y) + x * 4;
        };
        // One step of difference is allowed for rounding between the shader and the double
        // arithmetic above.
        EXPECT_LE (largestError (image, original, c.strength, overAt), 1)
            << c.width << " x " << c.height << ", strength " << c.strength << ", texture size " << c.forcedTextureSize;
        if (c.strength == 0.0f)
        {
            // At strength 0 the blend drops out and the base is returned, so here even a
            // difference of one would be wrong.
            EXPECT_TRUE (gpu_test::sameBytes (image, original));
        }
    }
    ASSERT_NE (gProgramCache.find ("GPUImageOverlay"), nullptr) << "the overlay program is shared through the cache";
}

TEST (OverlayTexture, MissingOrEmptyImagesChangeNothing)
{
    const ScopedGpuRender gpu;
    SxImageRgbaBytes image (4, 3), texture (2, 2), empty;
    gpu_test::fillPattern (image, 5);
    gpu_test::fillPattern (texture, 6);
    const SxImageRgbaBytes original (image);

    // Missing or empty input counts as success with nothing to do, so a true result does not prove
    // that something was drawn.
    EXPECT_TRUE (applyOverlayTexture (&image, nullptr, 1.0f));
    EXPECT_TRUE (applyOverlayTexture (nullptr, &texture, 1.0f));
    EXPECT_TRUE (applyOverlayTexture (&image, &empty, 1.0f));
    EXPECT_TRUE (applyOverlayTexture (&empty, &texture, 1.0f));
    EXPECT_TRUE (gpu_test::sameBytes (image, original));

    GPUImageOverlay overlay;
    EXPECT_EQ (overlay.getStrength(), 1.0f);
    overlay.setStrength (0.25f);
    overlay.setStrength (0.5f);
    // Setting the strength again replaces the uniform by name, leaving one entry with the last
    // value.
    ASSERT_EQ (overlay.getFloatUniforms().size(), 1u);
    EXPECT_EQ (overlay.getFloatUniforms()[0].second, 0.5f);
}

TEST (OverlayTexture, TileAndTextureRectangles)
{
    // A 1500 x 1000 image is one tile at the usual edge.
    const auto single = tileCount (1500.0f, 1000.0f, 2000);
    EXPECT_EQ (single.columns, 1);
    EXPECT_EQ (single.rows, 1);

    const auto grid = tileCount (5000.0f, 3000.0f, 2000);
    EXPECT_EQ (grid.columns, 3);
    EXPECT_EQ (grid.rows, 2);

    // Both rectangles are inclusive. For tile 0, 0 the texture part ends at 2000 * 512 / 5000 =
    // 204.8, rounded down to 204, less one: 203. For column 2 it starts at 4000 * 512 / 5000 =
    // 409.6, so 409, and ends at the last texel, 511.
    const struct { int w, h, c, r, tw, th; SxRect tile, part; } cases[] = {
        { 5000, 3000, 2, 1, 512, 512, { 4000, 2000, 4999, 2999 }, { 409, 341, 511, 511 } },
        { 5000, 3000, 0, 0, 512, 512, { 0, 0, 1999, 1999 }, { 0, 0, 203, 340 } },
        { 5000, 3000, 1, 0, 2, 2, { 2000, 0, 3999, 1999 }, { 0, 0, 0, 0 } }, // never narrower than one texel
        { 5000, 3000, 2, 1, 3, 3, { 4000, 2000, 4999, 2999 }, { 2, 2, 2, 2 } },
    };
    for (const auto& c : cases)
    {
        const SxRect tile = tileRect ((float) c.w, (float) c.h, 2000, c.c, c.r);
        EXPECT_EQ (tile, c.tile) << c.c << ", " << c.r;
        const SxRect part = stretchedTextureRect (tile, c.w, c.h, c.tw, c.th);
        EXPECT_EQ (part, c.part) << c.c << ", " << c.r << " of a " << c.tw << " x " << c.th << " texture";
    }
}
