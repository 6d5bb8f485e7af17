#pragma once

#include "effects/finishing/CrackGrowth.h"
#include "effects/finishing/MaskedFinishingLayer.h"

#include <memory>

class SxOffsetControl;

// One pixel of the aged paint composite, A, R, G, B: the crack colour c laid over p at the
// mask weight l (0..255) times the layer opacity, then the shade byte (127 = no change)
// added to the colours at the same weight.
void compositeCrackPixel (uint8_t* p, const uint8_t* c, uint8_t shade, uint32_t l, float layerOpacity) noexcept;

// The "Aged Paint" layer: fine cracks as on old oil paint, grown as seeded walks into a
// height field, lit by the shading model and blended, colour and shade, over the layers
// below through the mask the user brushes. All on the processor.
class AgedPaint : public MaskedFinishingLayer
{
public:
    // Random crack settings, a filled mask, no strokes.
    AgedPaint();
    ~AgedPaint() override;

    std::unique_ptr<Layer> clone() const override { return std::make_unique<AgedPaint>(); }
    juce::String getTypeName() const override { return "Aged Paint"; }
    juce::String getPresetFolderName() const override { return "Aged Paint"; }

    // There is no fixed default set: a reset randomises.
    void resetToDefaults() override;
    void randomizeSettings() override;
    void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context) override;

    // Also frees the crack image.
    void releaseRenderBuffers() override;

    // The mask, the cracks in the virtual frame, their lighting into the shade image.
    void render (LayerRenderInfo& info) override;
    // The running composite with the cracks blended in inside the dirty rectangle.
    SxImageRgbaBytes* getRenderedImage (LayerRenderInfo& info) override;
    // The crack colour and shade over the running composite through the mask (the live one
    // while a line is drawn).
    void compositeRegion (const LayerRenderInfo& info, const SxRect& area) override;

    // ---- the pages ----
    void refreshControls() override;
    void destroyControls() override;
    void controlChanged (juce::Component* control) override;
    void imageListItemChosen (GenericImageList* list, int index) override;

    const SxImageRgbaBytes* getCrackImage() const noexcept { return crackImage.get(); }
    const SxImageAlphaByte* getShadeImage() const noexcept { return shadeImage.get(); }
    juce::Component* getDirectionGroup() const noexcept { return directionGroup.getComponent(); }
    CrackSettings getCrackSettings() const;

    // Where the last render and composite spent their time (seconds).
    struct RenderTimes
    {
        int walkers = 0;
        int64_t steps = 0;
        double dabs = 0.0, shade = 0.0, composite = 0.0;
    };
    const RenderTimes& getLastRenderTimes() const noexcept { return lastRenderTimes; }

    // ---- settings, bound by reference to the controls ----
    int crackStyle = 0;
    float spacing = 0.5f, branching = 0.5f, irregularity = 0.5f, alignment = 0.5f;
    float paintSensitivity = 0.5f, depth = 0.5f, variation = 0.0f;
    float direction = 1.5707964f;
    uint8_t shadowColor[4] = { 255, 255, 255, 255 };   // A, R, G, B; the alpha is not used
    float shadowColorStrength = 0.2f;

protected:
    bool settingsPageLayoutFlag() const override { return true; }
    std::unique_ptr<SxMainTabComponent> createSettingsPage (int index, bool layoutFlag) override;
    void scaleChanged() override { shadeImage.reset(); }
    void releaseFullSizeImages() override { crackImage.reset(); }

private:
    void declareSettings();
    void updateDirectionVisibility (bool animated);

    std::unique_ptr<SxImageRgbaBytes> crackImage;
    std::unique_ptr<SxImageAlphaByte> shadeImage;
    RenderTimes lastRenderTimes;

    // The chip's packed copy of shadowColor; the dial's knob distance (neither saved).
    uint32_t pickedColour = 0xffffffffu;
    float knobDistance = 0.0f;
    juce::Component::SafePointer<juce::Component> directionGroup;
    juce::Component::SafePointer<SxOffsetControl> directionDial;
    juce::Component::SafePointer<SxMainTabComponent> adjustPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AgedPaint)
};
