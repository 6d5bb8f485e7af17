/*
 * Sizes and clears a reduced overlay on each drag step, draws the mask into it for the layer's own
 * tool and hands it to that tool's document, which is remembered so that the overlay can be
 * withdrawn later.
 */
#include "effects/finishing/PlacementPreview.h"

#include "effects/finishing/PaintedEdgeSteps.h"

#include "document/GenericAppDocument.h"
#include "document/SxPlacementTool.h"
#include "foundation/geometry/SxPlacement.h"

void PlacementPreview::show (SxPlacementTool* tool, const SxPlacementTool* ownTool, const SxImageRgbaBytes* renderBuffer,
                             const SxImageAlphaByte* mask, const SxPlacement& placement, int divisor,
                             uint8_t (*alphaOf) (uint8_t))
{
    if (renderBuffer == nullptr || divisor < 1)
        return;
    const int w = renderBuffer->width / divisor, h = renderBuffer->height / divisor;
    if (w < 1 || h < 1)
        return;
    if (overlay == nullptr || overlay->width != w || overlay->height != h)
        overlay = makeSxRef<SxImageRgbaBytes> (w, h);
    overlay->clear();
    if (mask == nullptr || tool == nullptr || tool != ownTool || tool->document == nullptr)
        return;
    drawPlacedMaskPreview (*overlay, *mask, placement, 1.0f / (float) divisor, alphaOf);
    document = tool->document;
    tool->document->setOverlayImage (overlay.get());
}

void PlacementPreview::takeOff()
{
    // The exchange hands the pointer to one caller only, so a repeated or simultaneous call finds
    // null and does nothing.
    if (auto* shown = document.exchange (nullptr))
        shown->setOverlayImage (nullptr);
}

void PlacementPreview::hide()
{
    // The document was given a plain pointer, so it must let go before the overlay is released.
    takeOff();
    overlay.reset();
}
