/*
 * Renders the canvas ground, the coloured weave beneath the picture, and measures it as an image.
 * One test checks that its mean follows the chosen colour, that its spread grows with depth and
 * that no colour strength leaves it transparent. The other renders the same settings as a small
 * preview and through a layer manager at twice the size, then shrinks the large picture and
 * correlates the two. BuiltArchive has to be in place before a canvas is rendered.
 */
#include "FinishingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Renders the canvas layer alone at the given size and factor and returns its preview ground.
const SxImageRgbaBytes* renderPreviewGround (CanvasEffectV2& canvas, SxImageRgbaBytes& below, float factor)
{
    LayerRenderInfo info;
    info.runningComposite = &below;
    info.resolutionFactor = factor;
    canvas.setNeedsRender (true);
    canvas.getRenderedImage (info);
    return canvas.getCanvasGround();
}

// The grey of the image box-averaged down by an integer factor.
std::vector<double> greyDownsampled (const SxImageRgbaBytes& image, int by)
{
    const int w = image.width / by, h = image.height / by;
    std::vector<double> out ((size_t) w * h, 0.0);
    for (int y = 0; y < h * by; ++y)
    {
        const uint8_t* p = image.getRow (y);
        // p[0] is the alpha and is left out. Each source pixel adds its share of the mean
        // directly, so with by = 2 four pixels add a quarter of their grey each.
        for (int x = 0; x < w * by; ++x, p += 4)
            out[(size_t) (y / by) * w + x / by] += (p[1] + p[2] + p[3]) / 3.0 / (by * by);
    }
    return out;
}

// Pearson's coefficient: 1 for the same pattern whatever its brightness or contrast, about 0 for
// unrelated ones. A flat image has no variance and gives 0 instead of a division by zero.
double correlation (const std::vector<double>& a, const std::vector<double>& b)
{
    double ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) { ma += a[i]; mb += b[i]; }
    ma /= a.size();
    mb /= b.size();
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt (saa * sbb) : 0.0;
}
}

TEST (CanvasGround, FollowsTheColourAndItsSpreadGrowsWithDepth)
{
    BuiltArchive archive;
    SxImageRgbaBytes below (64, 48);
    double spreads[2] = {};
    int index = 0;
    for (float depth : { 0.0f, 1.0f })
    {
        CanvasEffectV2 canvas;
        setPlainCanvas (canvas, 0, depth, 1.0f);
        auto* ground = renderPreviewGround (canvas, below, 2.0f);
        ASSERT_NE (ground, nullptr);
        const auto stats = measure (*ground);
        if (depth == 0.0f)
        {
            // A light relief keeps the colour; a deep one also darkens its shaded sides.
            EXPECT_NEAR (stats.mean[0], 180.0, 8.0);
            EXPECT_NEAR (stats.mean[1], 140.0, 8.0);
            EXPECT_NEAR (stats.mean[2], 100.0, 8.0);
        }
        EXPECT_EQ (packedAlpha (ground->getPixel (5, 5)), 255);
        // The layer's own image stays transparent.
        EXPECT_EQ (canvas.getRenderBuffer()->getPixel (5, 5), 0u);
        spreads[index++] = stats.spread;
    }
    // The extra 1.0 matters when the shallow spread is close to 0, where any tiny spread would
    // pass a pure ratio. A shallow spread of 2 asks for more than 4.
    EXPECT_GT (spreads[1], spreads[0] * 1.5 + 1.0);

    CanvasEffectV2 clear;
    setPlainCanvas (clear, 0, 1.0f, 0.5f);
    clear.canvasColorStrength = 0.0f;
    auto* ground = renderPreviewGround (clear, below, 1.0f);
    ASSERT_NE (ground, nullptr);
    for (int y = 0; y < ground->height; ++y)
        for (int x = 0; x < ground->width; ++x)
            ASSERT_EQ (packedAlpha (ground->getPixel (x, y)), 0) << x << "," << y;
}

TEST (CanvasGround, FullSizeWeaveScalesWithThePictureAtAnyCanvasScale)
{
    BuiltArchive archive;
    for (int style : { 0, 1 })
    {
        const int size = 96;
        SxImageRgbaBytes below (size, size);
        CanvasEffectV2 preview;
        setPlainCanvas (preview, style, 1.0f, 1.0f);
        preview.edgeImageName = {};  // no edge: the ground alone
        auto* small = renderPreviewGround (preview, below, 2.0f);
        ASSERT_NE (small, nullptr);

        // The same layer in a full-size render of twice the size.
        TestPhotoHolder photo (size * 2, size * 2);
        FinishingShell shell;
        // The factor doubles along with the size, from 2 at 96 pixels to 4 at 192, so the threads
        // should be twice as wide and line up again once the picture is halved.
        shell.factor = 4.0f;
        LayerManager manager;
        appendPhotoLayer (manager, shell, photo.image);
        auto canvas = std::make_unique<CanvasEffectV2>();
        setPlainCanvas (*canvas, style, 1.0f, 1.0f);
        canvas->edgeImageName = {};
        manager.appendLayer (std::move (canvas));
        manager.setHighResolution (true);
        const auto full = manager.renderLayers (nullptr, false);
        ASSERT_NE (full, nullptr);
        ASSERT_EQ (full->width, size * 2);

        const double c = correlation (greyDownsampled (*full, 2), greyDownsampled (*small, 1));
        // The two sizes are rendered separately, so the weaves need to match in pattern, not pixel
        // for pixel. A weave at the wrong scale would fall out of step and lose the correlation.
        EXPECT_GT (c, 0.5) << "style " << style;
    }
}
