/*
 * Checks how LayerManager keeps its stack in order: where new layers go, what removal gives back,
 * how selection works and how changes spread. The photo layer sits at index 0 and the other layers
 * lie above it, so positions in these tests count upward from the photo. The manager owns the
 * layers, and the tests hold raw pointers only to look them up again. Changes travel from a layer
 * through the manager to the recording callback and mark the dependent layers above. The last test
 * checks how a single layer is blended onto a destination, without a manager.
 */
#include "LayerTestSupport.h"

#include "foundation/image/BlendModes.h"

#include <gtest/gtest.h>

TEST (LayerManagerStack, AddLayerGoesAboveTheSelectionOrOnTop)
{
    LayerManager manager;
    addPhotoLayer (manager, nullptr);
    auto* a = appendTestLayer<PlainTestLayer> (manager);
    auto* b = appendTestLayer<PlainTestLayer> (manager);

    manager.selectLayer (a, true);
    auto added = std::make_unique<PlainTestLayer>();
    auto* c = added.get();
    manager.addLayer (std::move (added));
    // The photo is at 0 and a at 1, so the new layer takes 2 and pushes b up to 3.
    EXPECT_EQ (manager.findLayer (c), 2);
    EXPECT_EQ (manager.findLayer (b), 3);
    EXPECT_EQ (c->getLayerManager(), &manager);

    // With nothing selected it goes on top.
    manager.selectLayer (nullptr, true);
    // Selecting null together with the exclusive flag clears the selection made above.
    auto* d = new PlainTestLayer();
    manager.addLayer (std::unique_ptr<Layer> (d));
    EXPECT_EQ (manager.findLayer (d), manager.getNumLayers() - 1);
}

TEST (LayerManagerStack, InsertLayerAfterStaysAboveThePhotoAndInsideTheStack)
{
    struct Case { int index; int expectedPosition; };
    // The stack holds the photo and two layers, so the index is limited to 0 to 2 and the layer
    // goes one above it: -5 becomes 0 and gives position 1, while 99 becomes 2 and gives position
    // 3.
    for (auto c : { Case { -5, 1 }, Case { -1, 1 }, Case { 0, 1 }, Case { 1, 2 }, Case { 2, 3 }, Case { 99, 3 } })
    {
        LayerManager manager;
        addPhotoLayer (manager, nullptr);
        appendTestLayer<PlainTestLayer> (manager);
        appendTestLayer<PlainTestLayer> (manager);
        auto layer = std::make_unique<PlainTestLayer>();
        auto* raw = layer.get();
        manager.insertLayerAfter (std::move (layer), c.index);
        EXPECT_EQ (manager.findLayer (raw), c.expectedPosition) << c.index;
        EXPECT_EQ (manager.getLayer (0)->getTypeName(), "Layer") << c.index;
    }
}

TEST (LayerManagerStack, DeleteDetachAndRemoveAll)
{
    TestPhoto photo (4, 4);
    LayerManager manager;
    addPhotoLayer (manager, photo.image);
    auto* a = appendTestLayer<FillTestLayer> (manager);
    auto* b = appendTestLayer<FillTestLayer> (manager);
    auto* c = appendTestLayer<FillTestLayer> (manager);
    c->setDependsOnBelow (false);
    // Rendering lowers the flags first, so that what is marked afterwards comes from the deletion.
    manager.renderLayers (nullptr, false);

    manager.deleteLayer (a);
    EXPECT_EQ (manager.getNumLayers(), 3);
    EXPECT_TRUE (b->needsRender());
    // c lies above the deleted layer too, but it does not depend on what is below, so its buffer
    // stays valid.
    EXPECT_FALSE (c->needsRender());

    PlainTestLayer outsider;
    // The outsider lives on the test's own stack. The manager must ignore a layer it does not
    // hold; taking ownership of this one would delete it twice.
    manager.deleteLayer (&outsider);
    EXPECT_EQ (manager.detachLayer (&outsider), nullptr);
    EXPECT_EQ (manager.getNumLayers(), 3);

    // With both flags false the photo stays, and the other layers come back to the caller from
    // bottom to top. With both true, further down, the photo goes as well.
    auto kept = manager.removeAllLayers (false, false);
    EXPECT_EQ (manager.getNumLayers(), 1);
    ASSERT_EQ (kept.size(), 2u);
    EXPECT_EQ (kept[0].get(), b);
    EXPECT_EQ (kept[1].get(), c);

    manager.removeAllLayers (true, true);
    EXPECT_EQ (manager.getNumLayers(), 0);
}

TEST (LayerManagerStack, SelectionQueries)
{
    RecordingManagerCallback owner;
    LayerManager manager;
    manager.setCallback (&owner);
    addPhotoLayer (manager, nullptr);
    auto* a = appendTestLayer<PlainTestLayer> (manager);
    auto* b = appendTestLayer<PlainTestLayer> (manager);

    EXPECT_EQ (manager.getSelectedLayer(), nullptr);
    // Index 0 is also what an empty selection gives, so the index alone cannot tell "nothing
    // selected" from the photo; getSelectedLayer can.
    EXPECT_EQ (manager.getSelectedLayerIndex(), 0);

    manager.selectLayer (b, true);
    // false adds to the selection, where true would have replaced it. The owner hears of both
    // calls.
    manager.selectLayer (a, false);
    EXPECT_EQ (owner.selections, 2);
    EXPECT_EQ (manager.getSelectedLayer(), a);
    // The list follows the order in the stack, not the order of selection: b was selected first
    // but comes second.
    EXPECT_EQ (manager.getSelectedLayers(), (std::vector<Layer*> { a, b }));
    EXPECT_EQ (manager.getSelectedToolkitLayers().size(), 2);

    manager.deselectOthers (b, true);
    EXPECT_EQ (manager.getSelectedLayers(), (std::vector<Layer*> { b }));
    EXPECT_EQ (manager.getSelectedLayerIndex(), 2);
    manager.selectLayer (a, true);
    EXPECT_FALSE (b->isSelected());
}

TEST (LayerManagerStack, RandomizeSelectedLayerNeedsExactlyOneSelection)
{
    for (int selectedCount : { 0, 1, 2 })
    {
        RecordingManagerCallback owner;
        LayerManager manager;
        manager.setCallback (&owner);
        addPhotoLayer (manager, nullptr);
        auto* a = appendTestLayer<FillTestLayer> (manager);
        auto* b = appendTestLayer<FillTestLayer> (manager);
        // 0.9 is the marker for an untouched value: a strength that differs from it afterwards was
        // randomized.
        a->strength = b->strength = 0.9f;
        if (selectedCount >= 1) a->setSelected (true);
        if (selectedCount >= 2) b->setSelected (true);
        // Lowered so that a raised flag at the end can only come from randomizing. With none or
        // two selected it must stay down, and the owner must not be told of a change.
        a->setNeedsRender (false);

        const bool done = manager.randomizeSelectedLayer();
        EXPECT_EQ (done, selectedCount == 1) << selectedCount;
        EXPECT_EQ (a->strength != 0.9f, selectedCount == 1) << selectedCount;
        EXPECT_EQ (b->strength, 0.9f) << selectedCount;
        EXPECT_EQ (owner.changes, selectedCount == 1 ? 1 : 0) << selectedCount;
        EXPECT_EQ (a->needsRender(), selectedCount == 1) << selectedCount;
    }
}

TEST (LayerManagerStack, NotifyChangedWithAndWithoutRegion)
{
    TestPhoto photo (4, 4);
    RecordingManagerCallback owner;
    LayerManager manager;
    manager.setCallback (&owner);
    addPhotoLayer (manager, photo.image);
    auto* layer = appendTestLayer<FillTestLayer> (manager);
    auto* above = appendTestLayer<FillTestLayer> (manager);
    manager.renderLayers (nullptr, false);

    layer->notifyChanged();
    EXPECT_EQ (owner.changes, 1);
    EXPECT_FALSE (owner.lastRegionGiven);
    EXPECT_TRUE (above->needsRender());

    // Rendering again lowers the flags that the first notification raised, so that the region case
    // starts clean.
    manager.renderLayers (nullptr, false);
    const SxRect region (1, 1, 2, 2);
    layer->notifyChanged (&region);
    EXPECT_EQ (owner.changes, 2);
    EXPECT_TRUE (owner.lastRegionGiven);
    EXPECT_TRUE (layer->needsRender());

    // Without a manager the layer only marks itself.
    FillTestLayer alone;
    alone.setNeedsRender (false);
    alone.notifyChanged();
    EXPECT_TRUE (alone.needsRender());
}

class CanvasTestLayer : public PlainTestLayer
{
public:
    bool isCanvasLayer() const override { return true; }
};

TEST (LayerManagerStack, CanvasLayerMovesDirectlyAboveThePhoto)
{
    LayerManager manager;
    addPhotoLayer (manager, nullptr);
    appendTestLayer<PlainTestLayer> (manager);
    appendTestLayer<PlainTestLayer> (manager);
    auto* canvas = appendTestLayer<CanvasTestLayer> (manager);
    EXPECT_EQ (manager.findCanvasLayer(), canvas);
    manager.moveCanvasLayerToBottom();
    // It was appended at index 3 and is moved, not added again: the two plain layers shift up by
    // one and the stack still counts 4.
    EXPECT_EQ (manager.findLayer (canvas), 1);
    EXPECT_EQ (manager.getNumLayers(), 4);
}

TEST (LayerManagerStack, SharedSettingsAreKeptApartFromLayers)
{
    LayerManager manager;
    manager.setSharedInt ("quellaroCanvasStyle", 1);
    manager.setSharedFloat ("quellaroCanvasScale", 0.75f);
    EXPECT_EQ (manager.getSharedInt ("quellaroCanvasStyle", 0), 1);
    EXPECT_FLOAT_EQ (manager.getSharedFloat ("quellaroCanvasScale", 0.0f), 0.75f);
    EXPECT_FLOAT_EQ (manager.getSharedFloat ("artisticEdge", 0.5f), 0.5f);
    // Asking for a key that was not set returns the given default without storing it, so the count
    // stays at the two values set above.
    EXPECT_EQ (manager.getSharedSettings().getAllProperties().size(), 2);
}

TEST (CompositeOnto, WholeImageModesStartFromTheWholeRunningComposite)
{
    // Screen blends the whole image: outside r the destination must hold the composite
    // blended once, not the previous result blended again.
    SxImageRgbaBytes composite (6, 4), layerImage (6, 4), destination (6, 4);
    composite.fill (packColour (255, 100, 100, 100));
    layerImage.fill (packColour (255, 100, 100, 100));

    PlainTestLayer layer;
    layer.compositeMode = compositeScreen;
    LayerRenderInfo info;
    info.runningComposite = &composite;
    // Edges are inclusive, so this is the 2 x 2 block in the top left corner; (1, 1) lies inside
    // it and (4, 3) outside.
    info.dirtyRect = SxRect (0, 0, 1, 1);

    SxImageRgbaBytes expected (composite);
    compositeLayerImage (expected, layerImage, compositeScreen, nullptr);

    // Two passes are needed to see a wrong start. By the usual screen formula, 100 over 100 gives
    // about 161; if the second pass began from that result instead of the composite, it would give
    // about 198.
    for (int pass = 0; pass < 2; ++pass)
    {
        layer.compositeOnto (info, &layerImage, &destination);
        EXPECT_TRUE (imagesEqual (destination, expected)) << pass;
    }

    // Normal touches only r.
    layer.compositeMode = compositeNormal;
    // Cleared to 0 so that a pixel written outside the rectangle would show.
    destination.clear();
    layer.compositeOnto (info, &layerImage, &destination);
    EXPECT_EQ (destination.getPixel (1, 1), layerImage.getPixel (1, 1));
    EXPECT_EQ (destination.getPixel (4, 3), 0u);

    // A mode outside the table: the composite in r only, the layer blended nowhere.
    for (int mode : { -1, (int) numCompositeModes, 40 })
    {
        layer.compositeMode = mode;
        // The destination and the layer get colours that differ from the composite's 100s, so each
        // pixel shows where it came from: composite, layer or old content.
        destination.fill (packColour (255, 7, 7, 7));
        layerImage.fill (packColour (255, 200, 30, 30));
        layer.compositeOnto (info, &layerImage, &destination);
        EXPECT_EQ (destination.getPixel (0, 0), composite.getPixel (0, 0)) << mode;
        EXPECT_EQ (destination.getPixel (4, 3), packColour (255, 7, 7, 7)) << mode << ": outside r untouched";
    }

    // Missing images do nothing.
    layer.compositeOnto (info, nullptr, &destination);
    // First the layer image is null, then the running composite. Nothing is compared here; the
    // test only needs both calls to return.
    info.runningComposite = nullptr;
    layer.compositeOnto (info, &layerImage, &destination);
}
