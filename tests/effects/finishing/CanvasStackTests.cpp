#include "FinishingTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Photo, a canvas layer with a Square edge and a layer painting the whole picture above it.
struct CanvasStack
{
    CanvasStack (int w, int h) : photo (w, h)
    {
        canvas = appendPhotoAndSquareEdgeCanvas (manager, shell, photo.image);
        paint = new InsetPaintTestLayer (paintColour);
        manager.appendLayer (std::unique_ptr<Layer> (paint));
    }

    BuiltArchive archive;
    TestPhotoHolder photo;
    FinishingShell shell;
    LayerManager manager;
    CanvasEffectV2* canvas = nullptr;
    InsetPaintTestLayer* paint = nullptr;
    const uint32_t paintColour = packColour (255, 30, 140, 60);
};

}

TEST (CanvasStack, PreviewAndFullSizeLayThePictureOnTheGroundThroughTheEdge)
{
    CanvasStack s (64, 48);
    const auto preview = s.manager.renderLayers (nullptr, false);
    ASSERT_NE (preview, nullptr);
    const auto* ground = s.canvas->getCanvasGround();
    ASSERT_NE (ground, nullptr);

    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ (packedAlpha (preview->getPixel (x, y)), 255) << x << "," << y;
    EXPECT_EQ (preview->getPixel (32, 24), s.paintColour);
    // The ground shows around the picture. The brushed Square edge reaches into the
    // outermost rows in places: stamps centred inside the border are wider than it.
    EXPECT_GT (borderGroundShare (*preview, *ground), 0.6);
    SxImageRgbaBytes previewGround (*ground);

    // The full-size render of the same picture lays it on the same ground.
    s.manager.setHighResolution (true);
    s.manager.markAllNeedRender();
    const auto full = s.manager.renderLayers (nullptr, true);
    ASSERT_NE (full.get(), nullptr);
    EXPECT_EQ (full->getPixel (32, 24), s.paintColour);
    EXPECT_GT (borderGroundShare (*full, previewGround), 0.6);
    EXPECT_EQ (s.canvas->getCanvasGround(), nullptr);  // full-size renders keep no ground

    // A preview that does not render the canvas layer again builds the missing ground.
    s.manager.setHighResolution (false);
    s.manager.invalidateLayer (s.paint, false);
    const auto again = s.manager.renderLayers (nullptr, false);
    ASSERT_NE (again, nullptr);
    ASSERT_NE (s.canvas->getCanvasGround(), nullptr);
    EXPECT_GT (borderGroundShare (*again, previewGround), 0.6);
    EXPECT_EQ (again->getPixel (32, 24), s.paintColour);
}

TEST (CanvasStack, FullSizeGroundIsThePreviewGroundAtTheSameSize)
{
    CanvasStack s (64, 48);
    s.canvas->edgeImageName = {};  // no edge
    s.canvas->canvasScale = 0.9f;
    s.paint->setVisible (false);
    s.manager.renderLayers (nullptr, false);
    ASSERT_NE (s.canvas->getCanvasGround(), nullptr);
    SxImageRgbaBytes previewGround (*s.canvas->getCanvasGround());

    s.manager.setHighResolution (true);
    s.manager.markAllNeedRender();
    const auto full = s.manager.renderLayers (nullptr, true);
    ASSERT_NE (full.get(), nullptr);
    EXPECT_EQ (std::memcmp (full->getRow (0), previewGround.getRow (0), previewGround.getNumBytes()), 0);
}

TEST (CanvasStack, FullSizeRenderLaysTheGroundOfTheCurrentSettings)
{
    // A ground kept from the preview serves a full-size render only while its settings hold:
    // one changed since (here without rendering the canvas layer again) gives a new ground.
    CanvasStack s (64, 48);
    s.canvas->edgeImageName = {};  // no edge
    s.paint->setVisible (false);
    s.manager.renderLayers (nullptr, false);
    ASSERT_NE (s.canvas->getCanvasGround(), nullptr);
    const uint32_t white = s.canvas->getCanvasGround()->getPixel (10, 10);

    s.canvas->canvasColor[1] = 220;
    s.canvas->canvasColor[2] = 30;
    s.canvas->canvasColor[3] = 30;
    s.manager.setHighResolution (true);
    const auto full = s.manager.renderLayers (nullptr, true);
    ASSERT_NE (full.get(), nullptr);
    const uint32_t laid = full->getPixel (10, 10);
    EXPECT_NE (laid, white);
    EXPECT_GT ((int) packedRed (laid), (int) packedGreen (laid) + 100);
    EXPECT_EQ (s.canvas->getCanvasGround(), nullptr);  // full-size renders keep no ground
}
