/*
 * Gives layer tests a small kit: two layer classes, a manager callback that counts, a photo of one
 * colour and helpers that build a stack. A test makes the photo and the manager, calls
 * addPhotoLayer first, then appendTestLayer for each layer above it. Both helpers hand the layer
 * over to the manager and return a plain pointer, which is good only while that layer object
 * lives. What a render did is read from FillTestLayer's counter and last rectangle, and
 * imagesEqual compares pixels.
 */
#pragma once

#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"

#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"


#include <memory>
#include <vector>

// A layer that fills its colour over the running composite inside the dirty rectangle and
// counts its renders. Its own settings exercise the table's row kinds.
class FillTestLayer : public Layer
{
public:
    explicit FillTestLayer (uint32_t fillColour = packColour (255, 200, 10, 10))
        : colour (fillColour)
    {
        // The default 0.25, the reset value 0.5 and the random range 0.2 to 0.4 do not share a
        // value except 0.25, so strength shows whether a reset took place.
        settings.addFloat ("fillStrength", strength, 0.25f).range (0.0, 1.0).resetTo (0.5).randomise (0.2, 0.4)
            .withLabel ("Strength");
        settings.addInt ("fillMode", mode, 2).range (0.0, 5.0).resetTo (0.0).randomise (1.0, 2.0);
        settings.addFlag ("fillKept", kept, false).keepWhenMissing();
        settings.addText ("fillTitle", title, "untitled").resetToText ("reset");
        settings.addColour ("fillColor", tint, 0, 0, 0, 0).resetToColour (255, 255, 255, 255);
        settings.addFloat ("fillUntouched", untouched, 0.75f).range (0.0, 1.0);
    }

    // Only the colour carries over; the clone's renders starts at 0 and its settings are set up by
    // the constructor, not taken from this layer.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<FillTestLayer> (colour); }
    juce::String getTypeName() const override { return "Fill"; }

    void render (LayerRenderInfo& info) override
    {
        Layer::render (info);
        ++renders;
        // A copy, so clipping it to the buffer leaves the caller's dirtyRect as it was.
        SxRect r = info.dirtyRect;
        clipRectToBounds (r, imageBoundsRect (renderBuffer->width, renderBuffer->height));
        renderBuffer->copyImage (*info.runningComposite, &r);
        renderBuffer->fillRect (r, colour);
        lastDirty = r;
    }

    void setDependsOnBelow (bool flag) { dependsOnBelow = flag; }
    LayerSettingsTable& table() { return settings; }

    uint32_t colour;
    int renders = 0;
    SxRect lastDirty;
    float strength = 0.25f;
    int mode = 2;
    bool kept = false;
    juce::String title;
    uint8_t tint[4] = {};
    float untouched = 0.75f;
};

// A second layer class, with no settings of its own.
class PlainTestLayer : public Layer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<PlainTestLayer>(); }
    juce::String getTypeName() const override { return "Plain"; }
};

// Counts what the manager tells its owner.
class RecordingManagerCallback : public LayerManagerCallback
{
public:
    void layersChanged (bool, const SxRect* region) override
    {
        ++changes;
        lastRegionGiven = region != nullptr;
    }
    float getResolutionFactor() override { return factor; }
    void selectionChanged() override { ++selections; }

    int changes = 0;
    int selections = 0;
    bool lastRegionGiven = false;
    float factor = 1.0f;
};

// A photo of one colour and size, owned by the test.
struct TestPhoto
{
    TestPhoto (int w, int h, uint32_t colour = packColour (255, 20, 40, 60)) : image (new SxImageRgbaBytes (w, h))
    {
        image->fill (colour);
    }
    ~TestPhoto() { image->release(); }
    SxImageRgbaBytes* image;
};

// A manager with a photo layer over the photo and the given layers above it.
inline StaticImageLayer* addPhotoLayer (LayerManager& manager, SxImageRgbaBytes* photo)
{
    auto base = std::make_unique<StaticImageLayer>();
    base->photo = photo;
    // Taken before the move, which leaves base empty.
    auto* raw = base.get();
    manager.appendLayer (std::move (base));
    return raw;
}

template <typename T, typename... Args>
T* appendTestLayer (LayerManager& manager, Args&&... args)
{
    auto layer = std::make_unique<T> (std::forward<Args> (args)...);
    auto* raw = layer.get();
    manager.appendLayer (std::move (layer));
    return raw;
}

// The sizes come first: on a mismatch && stops there, so memcmp runs only when a's byte count also
// fits b.
inline bool imagesEqual (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
           && std::memcmp (a.getRow (0), b.getRow (0), a.getNumBytes()) == 0;
}
