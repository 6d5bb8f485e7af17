#pragma once

#include "foundation/image/SxImageRgbaBytes.h"

#include <atomic>
#include <cstdint>

class GenericAppDocument;
class SxImageAlphaByte;
class SxPlacement;
class SxPlacementTool;

// The live preview of a dragged placement: the layer's mask drawn through the placement
// into an overlay a whole fraction of the render's size, shown over the dragging tool's
// document, and taken off again when the drag ends.
class PlacementPreview
{
public:
    PlacementPreview() = default;
    ~PlacementPreview() { hide(); }

    // One drag step of tool (reports from any other tool than ownTool only size the overlay):
    // the overlay becomes 1 / divisor of the render buffer, cleared, and when mask is given
    // shows it through placement, black at alpha alphaOf (m).
    void show (SxPlacementTool* tool, const SxPlacementTool* ownTool, const SxImageRgbaBytes* renderBuffer,
               const SxImageAlphaByte* mask, const SxPlacement& placement, int divisor, uint8_t (*alphaOf) (uint8_t));
    // Takes the overlay off the document it was shown on; the overlay stays.
    void takeOff();
    // Takes it off and frees it.
    void hide();
    const SxImageRgbaBytes* getOverlay() const noexcept { return overlay.get(); }

private:
    SxRef<SxImageRgbaBytes> overlay;
    // The document showing the overlay; written on the message thread, read by renders.
    std::atomic<GenericAppDocument*> document { nullptr };

    JUCE_DECLARE_NON_COPYABLE (PlacementPreview)
};
