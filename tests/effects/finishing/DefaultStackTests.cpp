#include "FinishingTestSupport.h"

#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/QuellaroEffect.h"
#include "foundation/paint/TensorField.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <gtest/gtest.h>

namespace
{
// Large enough for a border of a few pixels at the application's resolution factor.
constexpr int photoWidth = 384, photoHeight = 288;

const uint32_t quadrantColours[4] = { packColour (255, 200, 40, 40), packColour (255, 40, 160, 60),
                                      packColour (255, 50, 70, 200), packColour (255, 230, 210, 90) };

// The stack of a new picture: the photo, the canvas layer with a Square edge and Alla Prima.
struct DefaultStack
{
    DefaultStack() : photo (photoWidth, photoHeight)
    {
        getPaintingLinks() = PaintingLinks();
        for (int y = 0; y < photoHeight; ++y)
            for (int x = 0; x < photoWidth; ++x)
                photo.image->setPixel (quadrantColours[(x >= photoWidth / 2 ? 1 : 0) + (y >= photoHeight / 2 ? 2 : 0)],
                                       x, y);
        setPhotoTensorField (computeTensorField (*photo.image, false, 1.75f, 1.0f));

        shell.factor = (float) photoWidth / 1024.0f;
        canvas = appendPhotoAndSquareEdgeCanvas (manager, shell, photo.image);

        auto p = std::make_unique<QuellaroEffect>();
        p->setLayerCallback (&shell);
        p->seed = 7.0f;
        p->mBrushSize = 0.3f;
        p->brushThickness = 0.75f;
        p->brushStyle = 1;
        p->mVariation = 0.2f;
        p->canvasDepth = 0.0f;
        p->overlayStrength = 0.0f;
        p->saturation = 0.0f;
        p->strokeColorShift = 0.0f;
        p->bristleDepth = 0.0f;
        p->spill = 0.0f;
        p->initialFill = true;
        manager.appendLayer (std::move (p));
    }

    ~DefaultStack() { setPhotoTensorField (SxTensorField()); }

    BuiltArchive archive;
    TestPhotoHolder photo;
    FinishingShell shell;
    LayerManager manager;
    CanvasEffectV2* canvas = nullptr;
};

// Mean colour of a block around a quadrant's centre.
void blockMean (const SxImageRgbaBytes& image, int cx, int cy, int half, double out[3])
{
    out[0] = out[1] = out[2] = 0.0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x, ++n)
        {
            const uint32_t p = image.getPixel (x, y);
            out[0] += packedRed (p);
            out[1] += packedGreen (p);
            out[2] += packedBlue (p);
        }
    for (int c = 0; c < 3; ++c)
        out[c] /= n;
}

void expectPaintedPhotoOnGround (const SxImageRgbaBytes& picture, const SxImageRgbaBytes& ground)
{
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ (packedAlpha (picture.getPixel (x, y)), 255) << x << "," << y;

    for (int q = 0; q < 4; ++q)
    {
        const int cx = (q % 2 == 0 ? photoWidth / 4 : 3 * photoWidth / 4);
        const int cy = (q < 2 ? photoHeight / 4 : 3 * photoHeight / 4);
        double mean[3];
        blockMean (picture, cx, cy, 10, mean);
        EXPECT_NEAR (mean[0], packedRed (quadrantColours[q]), 30.0) << "quadrant " << q;
        EXPECT_NEAR (mean[1], packedGreen (quadrantColours[q]), 30.0) << "quadrant " << q;
        EXPECT_NEAR (mean[2], packedBlue (quadrantColours[q]), 30.0) << "quadrant " << q;
    }
    // Around the picture the ground shows. The brushed Square border is only int(X x 8.75)
    // wide and its stamps, centred just inside it, reach the outermost pixels in places
    // (about 57 % of them stay ground at this size; fewer in smaller pictures).
    EXPECT_GT (borderGroundShare (picture, ground), 0.4);
}
}

TEST (DefaultStack, PaintingLiesOnTheCanvasInPreviewAndFullSize)
{
    DefaultStack s;
    ASSERT_TRUE (useSharedContext()) << "no offscreen GPU context";
    releaseSharedContext();

    const auto preview = s.manager.renderLayers (nullptr, false);
    ASSERT_NE (preview, nullptr);
    ASSERT_NE (s.canvas->getCanvasGround(), nullptr);
    SxImageRgbaBytes ground (*s.canvas->getCanvasGround());
    expectPaintedPhotoOnGround (*preview, ground);

    s.manager.setHighResolution (true);
    s.manager.markAllNeedRender();
    const auto full = s.manager.renderLayers (nullptr, true);
    ASSERT_NE (full.get(), nullptr);
    expectPaintedPhotoOnGround (*full, ground);
}
