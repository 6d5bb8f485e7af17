#pragma once

#include "foundation/geometry/GeometryHelpers.h"
#include "foundation/geometry/SxPlacement.h"
#include "foundation/image/SxImageAlphaByte.h"

#include <juce_core/juce_core.h>

#include <memory>

struct LayerRenderInfo;
struct LayerSettingsContext;
class SxImageRgbaBytes;
class ScopedRenderStep;
class SxPropertySet;

// The canvas layer's painted edge: the mask of the chosen style (an edge picture of the
// archive, a square border or the user's own picture) placed over the painting and brushed
// with flat stamps coloured by the mask and laid along its structure. The finished edge is
// what the painting is laid onto its ground through. The layer owns one, keeps the settings
// and hands them in for every step; the masks, the custom picture and the placement live here.
class PaintedEdge
{
public:
    // As the layer stores them.
    enum Style { artisticStyle = 0, squareStyle = 1, customStyle = 2 };

    // The layer's settings the edge is built from.
    struct Settings
    {
        juce::String imageName;   // the archive's edge picture ("aNone": none)
        int style = artisticStyle;
        float strength = 0.0f;    // how much the stamps change the placed mask
        float strokeSize = 0.0f;
        float blend = 0.0f;
        int canvasStyle = 0;      // the weave the stamps are lit with (findCanvasWeave)
    };

    PaintedEdge();
    ~PaintedEdge();

    // Makes the unplaced mask of the style when it is missing. The square and custom masks
    // are made at the render's size, width x height: one kept from a render of another size
    // is made again. The edge pictures are drawn through the placement at any size.
    void prepareMask (const Settings& settings, int width, int height, const LayerRenderInfo& info);
    // The edge is built in two halves, each timed into the render's step. Without a mask
    // there is no edge.
    // The first makes the mask (prepareMask), places it over width x height and lays the
    // stamps that brush it. It needs no GPU and touches nothing but this edge (the stamps draw from a generator of
    // its own), so it may run beside other work of the render.
    void layStamps (const Settings& settings, int width, int height, const LayerRenderInfo& info, ScopedRenderStep& step);
    // The second draws the laid stamps, lit by the canvas weave, and mixes them into the
    // placed edge; needs the GPU lock held.
    void drawStamps (const Settings& settings, const LayerRenderInfo& info, ScopedRenderStep& step);
    void dropMask() { mask.reset(); }

    const SxImageAlphaByte* getMask() const noexcept { return mask.get(); }
    const SxImageAlphaByte* getFinished() const noexcept { return finished.get(); }

    // ---- the custom picture ----
    const SxImageAlphaByte* getCustom() const noexcept { return custom.get(); }
    // The grey of a picture becomes the custom edge (an empty picture changes nothing).
    bool setCustom (const SxImageRgbaBytes& picture);
    // 255 - b for every byte of the custom edge, when there is one.
    void invertCustom();
    void dropCustom() { custom.reset(); }
    // Stored under "customEdge" (a child image named after the picture in a nested set).
    void saveCustom (SxPropertySet& set, const LayerSettingsContext& context, const juce::String& name) const;
    void loadCustom (const SxPropertySet& set, const LayerSettingsContext& context, const juce::String& name);

    // ---- the placement, in the pixels of an image of placementImageSize ----
    SxPlacement placement;
    SxSize getPlacementImageSize() const noexcept { return placementImageSize; }
    // Covers the whole of an image of size (the fallback frame when the size is unusable).
    void placeOver (SxSize size);
    // Moves the placement onto an image of another size, stretching per axis.
    void fitPlacementTo (SxSize size);
    // "edgePlacement": saved for the image size it is in; loaded for size (the fallback
    // frame when unusable), or placed over it when the set has none.
    void savePlacement (SxPropertySet& set) const;
    void loadPlacement (const SxPropertySet& set, SxSize size);

private:
    SxSize placementImageSize;
    SxRef<SxImageAlphaByte> mask;      // the unplaced edge
    SxRef<SxImageAlphaByte> finished;  // placed and brushed, render size
    SxRef<SxImageAlphaByte> custom;
    // Laid by layStamps for drawStamps.
    struct LaidStamps;
    std::unique_ptr<LaidStamps> laid;

    JUCE_DECLARE_NON_COPYABLE (PaintedEdge)
};
