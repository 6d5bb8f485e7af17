/*
 * Keeps a list of brushed mask strokes, turns it into an alpha mask and drives the blending of a
 * rendered layer over the pixels below it. Brush events enter through paintDab and strokeFinished
 * and pass through virtual methods to maskTools, which was given the same stroke list, lock and
 * fill flag. When the layer is shown, renderThenComposite first decides whether render has to run,
 * then has compositeRegion blend the dirty rectangle in bands. Mask and images have to stay alive
 * until that blend is done, so full-size buffers are freed after it.
 */
#include "effects/finishing/MaskedFinishingLayer.h"

#include "document/SxBrushTool.h"
#include "foundation/data/WorkerPool.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "layers/LayerCallback.h"

// initialFill, maskStrokes and listLock are declared ahead of maskTools in the class, so they
// exist before its constructor receives them and are destroyed after it. Keep that order.
MaskedFinishingLayer::MaskedFinishingLayer (MaskBrushSettings& brush, MaskBrushTools::Style style, bool startsFilled)
    : initialFill (startsFilled), maskTools (*this, brush, style, maskStrokes, listLock, initialFill)
{
}

MaskedFinishingLayer::~MaskedFinishingLayer() = default;

// Hands out a snapshot, so a caller can draw from it without holding the lock while strokes are
// being added.
std::vector<MaskStroke> MaskedFinishingLayer::copyMaskStrokes() const
{
    std::lock_guard<std::mutex> hold (listLock);
    return maskStrokes;
}

// The list is taken by value and moved in, so the caller's copying happens before the lock is
// taken.
void MaskedFinishingLayer::setMaskStrokes (std::vector<MaskStroke> newStrokes)
{
    std::lock_guard<std::mutex> hold (listLock);
    maskStrokes = std::move (newStrokes);
}

void MaskedFinishingLayer::releaseRenderCaches (const SxImageRgbaBytes* newSource)
{
    Layer::releaseRenderCaches (newSource);
    releaseRenderBuffers();
    setMaskStrokes ({});
}

void MaskedFinishingLayer::releaseRenderBuffers()
{
    Layer::releaseRenderBuffers();
    maskTools.maskBrush.reset();
}

void MaskedFinishingLayer::rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    Layer::rescaleForImage (from, to);
    maskTools.rescaleStrokes (from, to);
    scaleChanged();
}

void MaskedFinishingLayer::restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    Layer::restoreScaleForImage (from, to);
    // The images are swapped here: after a rescale from A to B, a restore called with the same
    // pair maps the strokes from B back to A.
    maskTools.rescaleStrokes (to, from);
    scaleChanged();
}

//==============================================================================
void MaskedFinishingLayer::invertMaskStrokes()
{
    maskTools.invertStrokes();
}

void MaskedFinishingLayer::buildMask (SxImageAlphaByte& mask, const LayerRenderInfo&)
{
    buildStrokeMask (mask, copyMaskStrokes(), initialFill);
}

// Needs a non-null runningComposite, which is dereferenced unchecked. buildMask is virtual, so a
// derived layer can fill the mask in its own way.
void MaskedFinishingLayer::rebuildMask (const LayerRenderInfo& info)
{
    const SxImageRgbaBytes& composite = *info.runningComposite;
    maskTools.layerMask = std::make_unique<SxImageAlphaByte> (composite.width, composite.height);
    buildMask (*maskTools.layerMask, info);
}

void MaskedFinishingLayer::paintMaskDab (const SxPoint& point, bool brushOnTool)
{
    maskTools.paintDab (renderBuffer.get(), point, brushOnTool);
}

void MaskedFinishingLayer::commitMaskStroke (const std::vector<SxPoint>& points, bool brushOnTool)
{
    maskTools.commitStroke (points, brushOnTool);
}

void MaskedFinishingLayer::paintDab (SxBrushLineTool*, const SxPoint& dab, const SxPoint&, SxBrush&, bool removeMode)
{
    // The tool reports removal while the mask tools want "brush on", hence the negation.
    paintMaskDab (dab, ! removeMode);
}

void MaskedFinishingLayer::strokeFinished (SxBrushLineTool* tool, const std::vector<SxPoint>& points)
{
    // A stroke without points is dropped instead of being committed as an empty entry.
    if (points.empty())
        return maskTools.abandonStroke();
    commitMaskStroke (points, maskTools.drewWithBrushOn (tool));
}

//==============================================================================
void MaskedFinishingLayer::buildToolsInterface()
{
    if (hasTools())
        deleteTools();
    Layer::buildToolsInterface();
    maskTools.buildTools (this);
    maskTools.refresh();
    maskTools.restoreTool();
}

void MaskedFinishingLayer::destroyControls()
{
    // The current tool is noted before the base class destroys the controls; buildToolsInterface
    // picks it up again with restoreTool.
    maskTools.rememberTool (getLayerCallback() != nullptr ? getLayerCallback()->getCurrentTool() : nullptr);
    maskTools.brushing = false;
    Layer::destroyControls();
}

//==============================================================================
SxImageRgbaBytes* MaskedFinishingLayer::renderThenComposite (LayerRenderInfo& info, bool imagesStale, double& compositeSeconds)
{
    // If none of these holds, only the blend below runs again.
    if (needsRender() || renderBuffer == nullptr || imagesStale)
    {
        // Cleared first: a change made while the render runs marks the layer again.
        setNeedsRender (false);
        render (info);
    }
    if (renderBuffer == nullptr)
        return nullptr;

    SxRect area = info.dirtyRect;
    if (clipRectToBounds (area, imageBoundsRect (renderBuffer->width, renderBuffer->height)))
    {
        const auto ticks = juce::Time::getHighResolutionTicks();
        // Whole pixels; rows are independent, so the pool cuts the region into bands of rows.
        const int left = (int) area.left, right = (int) area.right, top = (int) area.top, rows = (int) area.bottom - top + 1;
        // begin is inclusive and end exclusive, while rectangles include both edges: with top 10,
        // a band of 0 to 4 becomes rows 10 to 13. Bands may run at the same time, so
        // compositeRegion must write only inside its area.
        parallelForBands (rows, (int64_t) (right - left + 1) * 12, [&] (int begin, int end)
        {
            compositeRegion (info, SxRect ((float) left, (float) (top + begin), (float) right, (float) (top + end - 1)));
        });
        compositeSeconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - ticks);
    }

    // Full-size buffers do not outlive the render they were made for.
    if (info.highResolution)
    {
        releaseFullSizeImages();
        maskTools.layerMask.reset();
        gLiveStrokeMask.reallocate (0, 0);
    }
    return renderBuffer.get();
}

bool MaskedFinishingLayer::handleMaskedLayerControl (juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    if (name == "resetButton")
        return true;
    return maskTools.controlChanged (control, [this] { invertMaskStrokes(); });
}

void MaskedFinishingLayer::settingControlChanged (const LayerSettingRow& row)
{
    // Opacity is applied during the blend, so the rendered images stay valid. This path skips the
    // base class and therefore records the undo step itself.
    if (! isOpacityRow (row))
        return Layer::settingControlChanged (row);
    // Only the blend changes: re-composite, no render.
    if (renderBuffer != nullptr && getLayerCallback() != nullptr)
        getLayerCallback()->renderRegion (imageBoundsRect (renderBuffer->width, renderBuffer->height));
    recordUndoState();
}
