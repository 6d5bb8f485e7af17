#pragma once

#include "effects/finishing/MaskedFinishingLayer.h"
#include "effects/painting/LinkedRows.h"
#include "effects/painting/PaintingLinks.h"

#include "foundation/paint/TensorField.h"

#include <memory>
#include <vector>

// The "Soft Paint" layer: paints no strokes. It takes the photo, enhances its colour,
// smooths it along the photo's own structure, lays the artistic finish over it, lights it
// with the canvas relief and blends it over the layers below through the mask the user
// brushes, at the layer's opacity.
class OriginalLayer : public MaskedFinishingLayer
{
public:
    // Random settings, opacity 0.9, an empty unfilled mask: nothing shows until brushed.
    OriginalLayer();
    ~OriginalLayer() override;

    std::unique_ptr<Layer> clone() const override { return std::make_unique<OriginalLayer>(); }
    juce::String getTypeName() const override { return "Soft Paint"; }
    juce::String getPresetFolderName() const override { return "SoftPaint"; }

    // The reset values (opacity 0.9), then randomise; the mask is kept.
    void resetToDefaults() override;
    // The finish texture only while the finish is not linked.
    void randomizeSettings() override;

    void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context) override;

    // Also frees the kept field and the output image.
    void releaseRenderBuffers() override;

    // The mask, then the output image: the photo colour-enhanced, smoothed along its field,
    // finished, cut to the photo's alpha and lit with the canvas relief.
    void render (LayerRenderInfo& info) override;
    // The running composite with the output blended in inside the dirty rectangle.
    SxImageRgbaBytes* getRenderedImage (LayerRenderInfo& info) override;
    // The output over the running composite through the mask: the plain blend, or while a
    // mask line is drawn the live one.
    void compositeRegion (const LayerRenderInfo& info, const SxRect& area) override;
    // The finish texture blurred by the resolution and laid over image.
    virtual void applyArtisticFinish (SxImageRgbaBytes& image, const LayerRenderInfo& info);

    // ---- the pages ----
    void refreshControls() override;
    void destroyControls() override;
    juce::Component* getRevealControl() override { return maskTools.getRevealControl(); }
    void imageListItemChosen (GenericImageList* list, int index) override;
    void controlChanged (juce::Component* control) override;
    // The linked rows reach every layer while linked, the finish strength always.
    void settingControlChanged (const LayerSettingRow& row) override;

    const SxImageRgbaBytes* getOutputImage() const noexcept { return output.get(); }
    bool ignoresLinks() const noexcept { return linked.ignoresLinks(); }
    // Whether a field is kept, and the enhance amount it was computed after.
    bool holdsTensorField() const noexcept { return ! tensorField.is_empty(); }

    // Where the last render spent its time (seconds).
    struct RenderTimes
    {
        double field = 0.0, pass = 0.0, composite = 0.0;
    };
    const RenderTimes& getLastRenderTimes() const noexcept { return lastRenderTimes; }

    // ---- settings, bound by reference to the controls ----
    float canvasDepth = 0.25f;
    float saturation = 0.0f;
    float softPaintStrength = 0.25f;
    float overlayStrength = 0.0f;
    juce::String overlayTextureFileName { "Artistic_01" };

protected:
    bool settingsPageLayoutFlag() const override { return true; }
    std::unique_ptr<SxMainTabComponent> createSettingsPage (int index, bool layoutFlag) override;
    void scaleChanged() override { tensorField.assign(); }
    void releaseFullSizeImages() override { output.reset(); }

private:
    void declareSettings();

    LinkedLayerValues linked;

    std::unique_ptr<SxImageRgbaBytes> output;
    // The field of the colour-enhanced photo, with the amount and size it was made for: the
    // same settings always paint the same, whatever renders came before.
    SxTensorField tensorField;
    float fieldEnhance = 0.0f;
    int fieldWidth = 0, fieldHeight = 0;
    RenderTimes lastRenderTimes;

    LinkedControls linkedControls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OriginalLayer)
};
