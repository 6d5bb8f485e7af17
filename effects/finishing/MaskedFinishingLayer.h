#pragma once

#include "effects/painting/MaskBrushTools.h"

#include "document/SxBrushToolCallback.h"
#include "layers/Layer.h"

#include <memory>
#include <mutex>
#include <vector>

// The part the finishing layers with a brushed mask share (soft paint, aged paint): the
// strokes and their lock, the mask tools and their pages, the mask operations, and the
// composite of the dirty rectangle in bands of rows through the type's compositeRegion.
class MaskedFinishingLayer : public Layer,
                             public SxBrushLineToolCallback
{
public:
    // brush: the type's own shared brush values.
    MaskedFinishingLayer (MaskBrushSettings& brush, MaskBrushTools::Style style, bool startsFilled);
    ~MaskedFinishingLayer() override;

    // Also forgets the mask strokes.
    void releaseRenderCaches (const SxImageRgbaBytes* newSource = nullptr) override;
    // Also frees the mask brush.
    void releaseRenderBuffers() override;
    // Map the strokes from one image to the other, then scaleChanged.
    void rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to) override;
    void restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to) override;

    // Copies the running composite into the render buffer inside area (whole pixels,
    // inclusive edges, inside the buffer) and blends the layer over it through the mask.
    virtual void compositeRegion (const LayerRenderInfo& info, const SxRect& area) = 0;

    // ---- the mask ----
    virtual void invertMaskStrokes();
    virtual void buildMask (SxImageAlphaByte& mask, const LayerRenderInfo& info);
    virtual void paintMaskDab (const SxPoint& point, bool brushOnTool);
    virtual void commitMaskStroke (const std::vector<SxPoint>& points, bool brushOnTool);
    void paintDab (SxBrushLineTool* tool, const SxPoint& dab, const SxPoint& previous, SxBrush& brush,
                   bool removeMode) override;
    void strokeFinished (SxBrushLineTool* tool, const std::vector<SxPoint>& points) override;

    // ---- the tools page ----
    void buildToolsInterface() override;
    void destroyControls() override;
    // The layer opacity re-composites and records a step, without a render.
    void settingControlChanged (const LayerSettingRow& row) override;
    bool keyPressed (const juce::KeyPress& key) override { return maskTools.keyPressed (key); }

    std::vector<MaskStroke> copyMaskStrokes() const;
    void setMaskStrokes (std::vector<MaskStroke> newStrokes);
    const SxImageAlphaByte* getLayerMask() const noexcept { return maskTools.layerMask.get(); }
    bool isBrushing() const noexcept { return maskTools.brushing; }

    bool initialFill = false;

protected:
    // Renders first when the layer is stale or its images are (imagesStale), then composites
    // the dirty rectangle band by band; a full-size render then frees the mask, the live line
    // and what releaseFullSizeImages frees. Returns the render buffer; compositeSeconds gets
    // the composite's time.
    SxImageRgbaBytes* renderThenComposite (LayerRenderInfo& info, bool imagesStale, double& compositeSeconds);
    // The type's images that do not outlive a full-size render.
    virtual void releaseFullSizeImages() {}
    // The type's images that a change of image size makes stale.
    virtual void scaleChanged() {}

    // Makes the mask of the composite's size from the fill and the strokes.
    void rebuildMask (const LayerRenderInfo& info);
    // What every masked type's controlChanged does first: the reset button changes nothing
    // and the mask tools take their controls. True when the control was one of these.
    bool handleMaskedLayerControl (juce::Component* control);

    std::vector<MaskStroke> maskStrokes;
    mutable std::mutex listLock;
    MaskBrushTools maskTools;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MaskedFinishingLayer)
};
