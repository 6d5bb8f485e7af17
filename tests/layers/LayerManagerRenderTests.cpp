/*
 * Runs whole layer stacks through LayerManager::renderLayers and checks which layers render, what
 * each one receives and who owns the picture that comes out. The photo layer at the bottom
 * supplies the source image, and each visible layer above works on the composite of those below
 * it. Layers keep their render buffers and a needs-render flag between calls, so the tests count
 * renders to tell a reused buffer from a new one. The second argument of renderLayers decides
 * ownership: false shares the kept picture, true gives the caller one that the stack no longer
 * holds.
 */
#include "LayerTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Three clearly different opaque colours, so that one pixel of the result tells which layer drew
// last.
const uint32_t red = packColour (255, 200, 10, 10);
const uint32_t blue = packColour (255, 10, 10, 200);
const uint32_t green = packColour (255, 10, 200, 10);
}

TEST (LayerManagerRender, PhotoOnlyGivesThePhotoItselfAndCopyResultAnEqualCopy)
{
    TestPhoto photo (8, 6);
    LayerManager manager;
    addPhotoLayer (manager, photo.image);

    // With nothing above the photo there is nothing to blend, so the photo's own image comes back
    // and writing to the result would change the photo.
    EXPECT_EQ (manager.renderLayers (nullptr, false).get(), photo.image);

    const auto copy = manager.renderLayers (nullptr, true);
    ASSERT_NE (copy.get(), nullptr);
    EXPECT_NE (copy.get(), photo.image);
    // A count of 1 means that the returned reference is the only owner. The photo cannot be handed
    // over as a layer's buffer can, so here a real copy is made.
    EXPECT_EQ (copy->getRefCount(), 1);
    EXPECT_TRUE (imagesEqual (*copy, *photo.image));
}

TEST (LayerManagerRender, EmptyStackOrMissingPhotoGivesNullAndRendersNothing)
{
    LayerManager empty;
    EXPECT_EQ (empty.renderLayers (nullptr, false), nullptr);

    LayerManager noPhoto;
    addPhotoLayer (noPhoto, nullptr);
    auto* layer = appendTestLayer<FillTestLayer> (noPhoto);
    EXPECT_EQ (noPhoto.renderLayers (nullptr, false), nullptr);
    const SxRect region (0, 0, 3, 3);
    EXPECT_EQ (noPhoto.renderLayers (&region, true), nullptr);
    // The fill layer is present and visible, yet it must not run without a photo, whether a region
    // is given or not.
    EXPECT_EQ (layer->renders, 0);

    // A layer asked without a running composite gives nothing either.
    LayerRenderInfo info;
    EXPECT_EQ (layer->getRenderedImage (info), nullptr);
    EXPECT_EQ (layer->renders, 0);
}

TEST (LayerManagerRender, LayersChainUpwardAndAHiddenLayerIsSkipped)
{
    TestPhoto photo (8, 6);
    LayerManager manager;
    addPhotoLayer (manager, photo.image);
    auto* below = appendTestLayer<FillTestLayer> (manager, red);
    auto* hidden = appendTestLayer<FillTestLayer> (manager, blue);
    auto* top = appendTestLayer<FillTestLayer> (manager, green);
    // Hidden before the first render, so this layer has no buffer that the chain could pick up by
    // mistake.
    hidden->setVisible (false);

    const auto result = manager.renderLayers (nullptr, false);
    EXPECT_EQ (result.get(), top->getRenderBuffer());
    EXPECT_EQ (hidden->renders, 0);
    // The top layer received the composite of the layers below the hidden one.
    EXPECT_EQ (top->getRenderInfo()->runningComposite, below->getRenderBuffer());
    // baseOutput stays the photo for a layer high in the stack, while runningComposite moves up
    // from layer to layer.
    EXPECT_EQ (top->getRenderInfo()->baseOutput, photo.image);
    EXPECT_EQ (result->getPixel (3, 3), green);
}

TEST (LayerManagerRender, CleanLayersAreNotRenderedAgainButANewPhotoSizeIs)
{
    TestPhoto photo (8, 6);
    LayerManager manager;
    auto* base = addPhotoLayer (manager, photo.image);
    auto* layer = appendTestLayer<FillTestLayer> (manager);

    manager.renderLayers (nullptr, false);
    manager.renderLayers (nullptr, false);
    // The first call renders and lowers the flag; the second finds the layer clean and reuses its
    // buffer, so the count stays at 1.
    EXPECT_EQ (layer->renders, 1);

    TestPhoto larger (12, 9);
    base->photo = larger.image;
    const auto result = manager.renderLayers (nullptr, false);
    // Nobody marked the layer as changed. The different photo size alone forces the render,
    // because the kept 8 x 6 buffer no longer fits a 12 x 9 photo; the mask follows to the new
    // size as well.
    EXPECT_EQ (layer->renders, 2);
    ASSERT_NE (result, nullptr);
    EXPECT_EQ (result->width, 12);
    EXPECT_EQ (base->getMask()->width, 12);
}

// A change that arrives while the layer renders (from the message thread, while a worker
// renders) is kept for the next render, not cleared with the one that ran.
class ChangedWhileRenderingLayer : public FillTestLayer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<ChangedWhileRenderingLayer>(); }
    void render (LayerRenderInfo& info) override
    {
        FillTestLayer::render (info);
        // Raised only in the first render. Raising it each time would keep the layer dirty for
        // good, and the test could not show that it settles.
        if (renders == 1)
            setNeedsRender (true);
    }
};

TEST (LayerManagerRender, AChangeDuringARenderIsRenderedNextTime)
{
    TestPhoto photo (8, 6);
    LayerManager manager;
    addPhotoLayer (manager, photo.image);
    auto* layer = appendTestLayer<ChangedWhileRenderingLayer> (manager);

    manager.renderLayers (nullptr, false);
    EXPECT_TRUE (layer->needsRender());
    manager.renderLayers (nullptr, false);
    manager.renderLayers (nullptr, false);
    // Of the three calls, the first renders and raises the flag again, the second renders because
    // of it, and the third finds the layer clean: two renders.
    EXPECT_EQ (layer->renders, 2);
}

TEST (LayerManagerRender, InvalidatingThePhotoMarksOnlyLayersThatDependOnBelow)
{
    TestPhoto photo (8, 6);
    LayerManager manager;
    auto* base = addPhotoLayer (manager, photo.image);
    auto* dependent = appendTestLayer<FillTestLayer> (manager);
    auto* independent = appendTestLayer<FillTestLayer> (manager);
    // A layer that does not depend on what lies below keeps a valid buffer when the photo changes,
    // so it is left out of the invalidation.
    independent->setDependsOnBelow (false);
    manager.renderLayers (nullptr, false);
    // Both flags must be down before the invalidation, or the checks after it would prove nothing.
    ASSERT_FALSE (dependent->needsRender());
    ASSERT_FALSE (independent->needsRender());

    manager.invalidateLayer (base, false);
    EXPECT_TRUE (dependent->needsRender());
    EXPECT_FALSE (independent->needsRender());

    manager.renderLayers (nullptr, false);
    EXPECT_FALSE (manager.invalidateLayersAbove (base, false) && independent->needsRender());
    EXPECT_FALSE (independent->needsRender());
}

TEST (LayerManagerRender, ARegionRenderTouchesOnlyTheRegionClippedToThePhoto)
{
    TestPhoto photo (10, 8);
    LayerManager manager;
    auto* base = addPhotoLayer (manager, photo.image);
    auto* layer = appendTestLayer<FillTestLayer> (manager, red);
    manager.renderLayers (nullptr, false);

    // The photo changes; only the region is rendered again.
    photo.image->fill (blue);
    // Changing the photo's pixels marks nothing by itself. The layer has to be invalidated, or the
    // next call would treat it as clean.
    manager.invalidateLayer (layer, false);
    const SxRect region (6, 5, 40, 40);
    const auto result = manager.renderLayers (&region, false);
    // The region reaches to 40, but the photo is 10 x 8 and edges are inclusive, so right and
    // bottom are clipped to 9 and 7.
    EXPECT_EQ (layer->lastDirty, SxRect (6, 5, 9, 7));
    EXPECT_EQ (base->getRenderInfo()->dirtyRect, SxRect (6, 5, 9, 7));
    EXPECT_EQ (result->getPixel (6, 5), red);
    EXPECT_EQ (result->getPixel (0, 0), red);  // untouched outside, from the first render
    // The mask is cleared inside the region only.
    base->getMask()->fillRect (SxRect (0, 0, 9, 7), 9);
    manager.invalidateLayer (layer, false);
    manager.renderLayers (&region, false);
    // Column 6 of row 5 is the region's top left corner and was cleared from 9 to 0; the corner at
    // (0, 0) lies outside and keeps its 9.
    EXPECT_EQ (base->getMask()->getRow (5)[6], 0);
    EXPECT_EQ (base->getMask()->getRow (0)[0], 9);
}

TEST (LayerManagerRender, AfterCopyResultTheTopLayerRendersAgain)
{
    TestPhoto photo (8, 6);
    LayerManager manager;
    addPhotoLayer (manager, photo.image);
    auto* below = appendTestLayer<FillTestLayer> (manager, red);
    auto* top = appendTestLayer<FillTestLayer> (manager, blue);

    const auto first = manager.renderLayers (nullptr, true);
    ASSERT_NE (first.get(), nullptr);
    EXPECT_EQ (first->getRefCount(), 1);
    // The top layer's buffer went to the caller, so the layer holds none now, although nothing in
    // it has changed.
    EXPECT_EQ (top->getRenderBuffer(), nullptr);
    EXPECT_EQ (first->getPixel (1, 1), blue);

    const auto second = manager.renderLayers (nullptr, true);
    EXPECT_EQ (top->renders, 2);
    // Only the layer that gave its buffer away has to render again. The one below still has its
    // own, and its count stays at 1.
    EXPECT_EQ (below->renders, 1);
    EXPECT_NE (second.get(), first.get());
}

TEST (LayerManagerRender, TheResultHoldsItsOwnCountSharedOrHandedOverAndOutlivesTheStack)
{
    TestPhoto photo (8, 6);
    // Declared outside the block, so these references outlive the manager and its layers.
    SxRef<SxImageRgbaBytes> shared, handedOver, again;
    {
        LayerManager manager;
        addPhotoLayer (manager, photo.image);
        appendTestLayer<FillTestLayer> (manager, red);
        auto* top = appendTestLayer<FillTestLayer> (manager, blue);

        // Without a copy: the top layer's kept buffer, one count with the layer, one here.
        shared = manager.renderLayers (nullptr, false);
        ASSERT_NE (shared.get(), nullptr);
        EXPECT_EQ (shared.get(), top->getRenderBuffer());
        EXPECT_EQ (shared->getRefCount(), 2);

        // With one: that very buffer handed over (not a copy); the layer lets it go.
        handedOver = manager.renderLayers (nullptr, true);
        EXPECT_EQ (handedOver.get(), shared.get());
        EXPECT_EQ (top->getRenderBuffer(), nullptr);
        // The two counts are now "shared" and "handedOver"; the layer's own count is gone.
        EXPECT_EQ (handedOver->getRefCount(), 2);

        // The next render makes a new buffer and leaves the handed-over one alone.
        again = manager.renderLayers (nullptr, false);
        // Two renders for three calls: the second call found the layer clean and gave away the
        // buffer it had, so only the first and the third rendered.
        EXPECT_EQ (top->renders, 2);
        EXPECT_NE (again.get(), handedOver.get());
        EXPECT_EQ (again->getRefCount(), 2);
        EXPECT_EQ (handedOver->getRefCount(), 2);
    }
    // The stack is gone; every picture it gave is still whole.
    EXPECT_EQ (again->getRefCount(), 1);
    // Unchanged by the end of the stack, since the layer had already dropped its count. "again"
    // was still shared with the layer and falls from 2 to 1.
    EXPECT_EQ (handedOver->getRefCount(), 2);
    for (const auto* picture : { shared.get(), handedOver.get(), again.get() })
        EXPECT_EQ (picture->getPixel (7, 5), blue);
}

TEST (LayerManagerRender, FullSizeRenderOfFourLayersKeepsOnlyTheTopBuffer)
{
    TestPhoto photo (8, 6);
    LayerManager manager;
    addPhotoLayer (manager, photo.image);
    std::vector<FillTestLayer*> effects;
    for (auto c : { red, blue, green, red })
        effects.push_back (appendTestLayer<FillTestLayer> (manager, c));

    manager.setHighResolution (true);
    const auto result = manager.renderLayers (nullptr, false);
    EXPECT_EQ (result.get(), effects[3]->getRenderBuffer());
    // At full size, the buffers of the three lower layers are released once the picture is done;
    // only the fourth, which is the result, stays.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (effects[(size_t) i]->getRenderBuffer(), nullptr) << i;
    EXPECT_NE (effects[3]->getRenderBuffer(), nullptr);
    EXPECT_EQ (result->getPixel (0, 0), red);

    // A preview render keeps every buffer.
    manager.setHighResolution (false);
    // The layers are marked as changed so that the preview render fills a buffer for each of them
    // again.
    manager.markAllNeedRender();
    manager.renderLayers (nullptr, false);
    for (auto* layer : effects)
        EXPECT_NE (layer->getRenderBuffer(), nullptr);
}

TEST (LayerManagerRender, PendingRenderInfoReplacesTheRecordOnce)
{
    TestPhoto photo (8, 6);
    RecordingManagerCallback owner;
    // The owner's factor of 2 differs from the pending 0.5, so the value in a layer's record shows
    // which source was used.
    owner.factor = 2.0f;
    LayerManager manager;
    manager.setCallback (&owner);
    addPhotoLayer (manager, photo.image);
    auto* layer = appendTestLayer<FillTestLayer> (manager);

    LayerRenderInfo pending;
    pending.resolutionFactor = 0.5f;
    pending.smallPreview = true;
    manager.setPendingRenderInfo (pending);
    manager.renderLayers (nullptr, false);
    EXPECT_FLOAT_EQ (layer->getRenderInfo()->resolutionFactor, 0.5f);
    EXPECT_TRUE (layer->getRenderInfo()->smallPreview);

    manager.markAllNeedRender();
    manager.renderLayers (nullptr, false);
    // The pending record was used up by the first render, so the second one builds its own again:
    // the owner's factor of 2 and no small preview.
    EXPECT_FLOAT_EQ (layer->getRenderInfo()->resolutionFactor, 2.0f);
    EXPECT_FALSE (layer->getRenderInfo()->smallPreview);
}

// A layer that replaces the finished picture by one of its own colour, as the canvas layer
// lays the picture onto its ground.
class FinalTestLayer : public FillTestLayer
{
public:
    FinalTestLayer() : FillTestLayer (packColour (255, 1, 2, 3)) {}
    bool processesFinalImage() const override { return true; }
    SxImageRgbaBytes* processFinalImage (LayerRenderInfo& info) override
    {
        ++finals;
        sawComposite = info.runningComposite;
        // The auxiliary buffer is used because the render buffer still holds this layer's own part
        // of the composite. The layer keeps ownership of the returned pointer.
        auto* out = ensureAuxiliaryBuffer (info);
        out->fill (packColour (255, 9, 9, 9));
        return out;
    }
    int finals = 0;
    SxImageRgbaBytes* sawComposite = nullptr;
};

TEST (LayerManagerRender, FinalImageStepWorksOnTheFinishedPicture)
{
    TestPhoto photo (8, 6);
    LayerManager manager;
    addPhotoLayer (manager, photo.image);
    // Placed at the bottom of the effects on purpose: the final step must receive the finished
    // picture of the top layer, not the composite at this layer's own position.
    auto* final = appendTestLayer<FinalTestLayer> (manager);
    appendTestLayer<FillTestLayer> (manager, red);
    auto* top = appendTestLayer<FillTestLayer> (manager, blue);

    manager.setHighResolution (true);
    const auto result = manager.renderLayers (nullptr, false);
    EXPECT_EQ (final->finals, 1);
    EXPECT_EQ (final->sawComposite, top->getRenderBuffer());
    EXPECT_EQ (result.get(), final->getAuxiliaryBuffer());
    // The final layer's own buffer survives the memory saving.
    EXPECT_NE (final->getRenderBuffer(), nullptr);

    const auto copy = manager.renderLayers (nullptr, true);
    ASSERT_NE (copy.get(), nullptr);
    EXPECT_NE (copy.get(), final->getAuxiliaryBuffer());
    // The caller holds the single count, so the processed picture is not shared with the layer
    // that made it.
    EXPECT_EQ (copy->getRefCount(), 1);
    EXPECT_EQ (copy->getPixel (0, 0), packColour (255, 9, 9, 9));

    // A hidden final layer does not take part.
    final->setVisible (false);
    // With the final step left out, the result is the top layer's blue again.
    EXPECT_EQ (manager.renderLayers (nullptr, false)->getPixel (0, 0), blue);
}
