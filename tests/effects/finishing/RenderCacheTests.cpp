#include "FinishingTestSupport.h"

#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/QuellaroEffect.h"
#include "foundation/paint/TensorField.h"
#include "foundation/data/SxPropertySet.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

// What a render keeps between renders (decoded sheets and canvas maps, bristle-edged sheets,
// the canvas ground) must never show in the picture: a warm re-render paints the bytes a cold
// render of the same settings paints, and a new photo paints as if nothing were kept.

namespace
{
// A photo with structure for the field to follow: diagonal stripes of two colours over a
// gradient, the stripes' direction and colours chosen by the caller.
void paintStripes (SxImageRgbaBytes& photo, bool rising, uint32_t a, uint32_t b)
{
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x)
        {
            const int band = ((rising ? x + y : x - y + photo.height) / 24) % 2;
            const uint32_t c = band == 0 ? a : b;
            const int shade = (x * 40) / photo.width;
            photo.setPixel (packColour (255, (uint8_t) juce::jlimit (0, 255, packedRed (c) - shade),
                                        packedGreen (c), (uint8_t) juce::jlimit (0, 255, packedBlue (c) + shade)),
                            x, y);
        }
}

// The stack of a new picture on one photo: the canvas layer (plain, Square edge) and Alla
// Prima with fixed settings. Opening it sets the photo's field, as a new project does.
struct PictureStack
{
    PictureStack (int w, int h, bool rising, uint32_t a, uint32_t b) : photo (w, h)
    {
        getPaintingLinks() = PaintingLinks();
        paintStripes (*photo.image, rising, a, b);
        setPhotoTensorField (computeTensorField (*photo.image, false, 1.75f, 1.0f));
        shell.factor = (float) juce::jmax (w, h) / 1024.0f;
        canvas = appendPhotoAndSquareEdgeCanvas (manager, shell, photo.image);
        canvas->setLayerManager (&manager);
        // The settings the layers draw at random when they are made.
        canvas->artisticEdge = 0.3f;
        canvas->paintedEdgeStrength = 0.5f;
        canvas->strokeSizeStrength = 0.6f;
        canvas->canvasBlendStrength = 0.4f;

        auto p = std::make_unique<QuellaroEffect>();
        painting = p.get();
        p->setLayerCallback (&shell);
        p->seed = 11.0f;
        p->mBrushSize = 0.3f;
        p->brushThickness = 0.75f;
        p->brushStyle = 1;
        p->mVariation = 0.2f;
        p->canvasDepth = 0.3f;
        p->overlayStrength = 0.0f;
        p->saturation = 0.1f;
        p->strokeColorShift = 0.0f;
        p->bristleStyle = 0;
        p->bristleDepth = 0.4f;
        p->spill = 0.3f;
        p->initialFill = true;
        p->bristleStrength = 0.5f;
        p->detailBrushSize = 0.2f;
        p->hueShift = 0.0f;
        manager.appendLayer (std::move (p));
    }

    ~PictureStack() { setPhotoTensorField (SxTensorField()); }

    // The finished picture, owned by the caller.
    SxRef<SxImageRgbaBytes> render()
    {
        return manager.renderLayers (nullptr, true);
    }

    TestPhotoHolder photo;
    FinishingShell shell;
    LayerManager manager;
    CanvasEffectV2* canvas = nullptr;
    QuellaroEffect* painting = nullptr;
};

// The picture a fresh stack paints on that photo, with the change applied, once nothing of
// earlier renders is kept: what the first render of a new process paints.
SxRef<SxImageRgbaBytes> coldPicture (int w, int h, bool rising, uint32_t a, uint32_t b,
                                     const std::function<void (PictureStack&)>& change = {})
{
    // A new index drops every decoded entry, and with them the sheets prepared from them.
    forgetResourceArchiveIndex();
    loadResourceArchiveIndex();
    PictureStack fresh (w, h, rising, a, b);
    if (change)
        change (fresh);
    return fresh.render();
}

const uint32_t warm1 = packColour (255, 210, 120, 60), warm2 = packColour (255, 90, 40, 30);
const uint32_t cool1 = packColour (255, 40, 120, 200), cool2 = packColour (255, 200, 220, 230);

class RenderCaches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (useSharedContext()) << "no offscreen GPU context";
        releaseSharedContext();
    }

    BuiltArchive archive;
};
}

// Each change as its control makes it, on a stack that has rendered, against a stack built
// with the changed settings and rendered with nothing kept.
TEST_F (RenderCaches, WarmReRenderEqualsAColdRenderOfTheSameSettings)
{
    struct Change
    {
        const char* what;
        std::function<void (PictureStack&)> apply;
    };
    const Change changes[] = {
        { "brush size", [] (PictureStack& s) { s.painting->mBrushSize = 0.45f; s.painting->notifyChanged(); } },
        { "colour enhance", [] (PictureStack& s) { *s.painting->getColorEnhanceField() = 0.4f; s.painting->notifyChanged(); } },
        { "brush style", [] (PictureStack& s) { s.painting->brushStyle = 0; s.painting->notifyChanged(); } },
        { "bristle style", [] (PictureStack& s) { s.painting->bristleStyle = 1; s.painting->notifyChanged(); } },
        { "canvas strength", [] (PictureStack& s)
          {
              s.canvas->canvasDepth = 0.8f;
              juce::Component slider ("canvasSlider");
              s.canvas->controlChanged (&slider);
          } },
        { "canvas colour", [] (PictureStack& s)
          {
              s.canvas->canvasColor[1] = 90;
              s.canvas->notifyChanged();
          } },
        { "canvas style", [] (PictureStack& s)
          {
              s.canvas->canvasStyle = 1;
              juce::Component segment ("canvasStyleSegment");
              s.canvas->controlChanged (&segment);
          } },
    };

    for (const auto& change : changes)
    {
        PictureStack warm (240, 160, true, warm1, warm2);
        ASSERT_NE (warm.render(), nullptr) << change.what;
        change.apply (warm);
        const auto warmPicture = warm.render();
        ASSERT_NE (warmPicture, nullptr) << change.what;

        const auto cold = coldPicture (240, 160, true, warm1, warm2, change.apply);
        ASSERT_NE (cold, nullptr) << change.what;
        EXPECT_TRUE (warmPicture->hasSamePixels (*cold)) << change.what;
    }
}

// A canvas strength change lays the kept painting on a new ground: the painting layer does
// not render again, the ground does.
TEST_F (RenderCaches, ACanvasStrengthChangeRendersOnlyTheGround)
{
    PictureStack s (240, 160, true, warm1, warm2);
    ASSERT_NE (s.render(), nullptr);
    const SxRef<SxImageRgbaBytes> before = SxRef<SxImageRgbaBytes>::share (const_cast<SxImageRgbaBytes*> (s.canvas->getCanvasGround()));
    ASSERT_NE (before, nullptr);

    s.canvas->canvasDepth = 0.9f;
    juce::Component slider ("canvasSlider");
    s.canvas->controlChanged (&slider);
    EXPECT_FALSE (s.painting->needsRender());
    EXPECT_FALSE (s.canvas->needsRender());
    ASSERT_NE (s.render(), nullptr);

    EXPECT_TRUE (s.painting->getRenderSteps().getSteps().size() == 1u) << s.painting->getRenderSteps().describe();
    ASSERT_NE (s.canvas->getCanvasGround(), nullptr);
    EXPECT_FALSE (before->hasSamePixels (*s.canvas->getCanvasGround()));
}

// After a new photo nothing of the old one serves: not its field, not the sheets prepared at
// its scale, not its ground. The new photo's picture equals the one a fresh process paints.
TEST_F (RenderCaches, ANewPhotoPaintsAsIfNothingWereKept)
{
    struct Photo
    {
        const char* what;
        int width, height;
        bool rising;
        uint32_t a, b;
    };
    const Photo photos[] = {
        { "same size, other picture", 240, 160, false, cool1, cool2 },
        { "other size and scale", 360, 240, false, cool1, cool2 },
    };

    for (const auto& next : photos)
    {
        SxRef<SxImageRgbaBytes> warmPicture;
        {
            PictureStack old (240, 160, true, warm1, warm2);
            ASSERT_NE (old.render(), nullptr) << next.what;
            PictureStack opened (next.width, next.height, next.rising, next.a, next.b);
            warmPicture = opened.render();
        }
        ASSERT_NE (warmPicture, nullptr) << next.what;

        const auto cold = coldPicture (next.width, next.height, next.rising, next.a, next.b);
        ASSERT_NE (cold, nullptr) << next.what;
        EXPECT_TRUE (warmPicture->hasSamePixels (*cold)) << next.what;
    }
}

// The same photo swapped into a stack that has rendered: the layers let go of what they
// made for the old one and paint the new one as a fresh stack does.
TEST_F (RenderCaches, APhotoSwappedIntoTheStackPaintsLikeAFreshStack)
{
    PictureStack s (300, 200, true, warm1, warm2);
    ASSERT_NE (s.render(), nullptr);

    TestPhotoHolder next (360, 240);
    paintStripes (*next.image, false, cool1, cool2);
    setPhotoTensorField (computeTensorField (*next.image, false, 1.75f, 1.0f));
    s.shell.photo = next.image;
    s.shell.factor = 360.0f / 1024.0f;
    dynamic_cast<StaticImageLayer*> (s.manager.getLayer (0))->photo = next.image;
    for (auto* layer : s.manager.getLayers())
        layer->releaseRenderCaches (next.image);
    s.manager.markAllNeedRender();
    const auto swapped = s.render();
    ASSERT_NE (swapped, nullptr);

    const auto cold = coldPicture (360, 240, false, cool1, cool2);
    ASSERT_NE (cold, nullptr);
    EXPECT_TRUE (swapped->hasSamePixels (*cold));
}

// The export after a preview: the full-size render of a stack that has painted its preview
// gives the bytes of a full-size render with nothing kept, whatever the edge is made from
// and whether the full-size photo is larger than the working one or the working one itself
// (a replay of recorded settings renders only at full size and must give the same picture).
TEST_F (RenderCaches, AFullSizeRenderAfterAPreviewEqualsAColdOne)
{
    struct Edge
    {
        const char* what;
        std::function<void (PictureStack&)> choose;
    };
    const Edge edges[] = {
        { "square edge", [] (PictureStack&) {} },
        { "torn paper edge", [] (PictureStack& s)
          {
              s.canvas->paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
              s.canvas->edgeImageName = "Torn_Paper_Edge";
          } },
    };
    TestPhotoHolder larger (600, 400);
    paintStripes (*larger.image, true, warm1, warm2);

    for (const bool enlarged : { false, true })
        for (const auto& edge : edges)
        {
            const auto what = juce::String (edge.what) + (enlarged ? ", larger full-size photo" : ", one size");
            // As the export does it: the full-size photo under the stack, the layers rescaled,
            // the render, and the working photo back.
            const auto exportPicture = [&] (PictureStack& s)
            {
                SxImageRgbaBytes* full = enlarged ? larger.image : s.photo.image;
                auto* base = dynamic_cast<StaticImageLayer*> (s.manager.getLayer (0));
                s.manager.setHighResolution (true);
                base->photo = full;
                s.manager.rescaleLayersForImage (s.photo.image, full);
                auto picture = s.render();
                s.manager.restoreLayerScale (s.photo.image, full);
                s.manager.setHighResolution (false);
                base->photo = s.photo.image;
                return picture;
            };
            PictureStack warm (300, 200, true, warm1, warm2);
            edge.choose (warm);
            ASSERT_NE (warm.render(), nullptr) << what;
            const auto exported = exportPicture (warm);
            ASSERT_NE (exported, nullptr) << what;

            forgetResourceArchiveIndex();
            loadResourceArchiveIndex();
            PictureStack cold (300, 200, true, warm1, warm2);
            edge.choose (cold);
            const auto coldPicture = exportPicture (cold);
            ASSERT_NE (coldPicture, nullptr) << what;
            EXPECT_TRUE (exported->hasSamePixels (*coldPicture)) << what;
        }
}

// A preview abandoned for a newer one while the canvas layer's side lane draws: the render
// returns nothing, leaves both lanes free and the canvas marked, and the next render paints
// what a cold one does.
TEST_F (RenderCaches, ARenderAbandonedAtTheCanvasLeavesNoLaneHeldAndPaintsWholeNextTime)
{
    struct AbandonedRender : juce::Thread
    {
        explicit AbandonedRender (LayerManager& m) : juce::Thread ("abandoned render"), manager (m) {}
        void run() override
        {
            signalThreadShouldExit();
            result = manager.renderLayers (nullptr, true);
        }
        LayerManager& manager;
        SxRef<SxImageRgbaBytes> result;
    };

    PictureStack s (240, 160, true, warm1, warm2);
    AbandonedRender abandoned (s.manager);
    abandoned.startThread();
    ASSERT_TRUE (abandoned.waitForThreadToExit (-1));
    EXPECT_EQ (abandoned.result, nullptr);
    EXPECT_TRUE (s.canvas->needsRender());

    // On yet another thread: a lane left held by the ended thread would stop it here.
    SxRef<SxImageRgbaBytes> next;
    std::thread later ([&] { next = s.render(); });
    later.join();
    ASSERT_NE (next, nullptr);
    const auto cold = coldPicture (240, 160, true, warm1, warm2);
    ASSERT_NE (cold, nullptr);
    EXPECT_TRUE (next->hasSamePixels (*cold));
}
