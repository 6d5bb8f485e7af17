#pragma once

#include "effects/painting/QuellaroEffect.h"

// The "Tache" layer: dabs whose angles stray from the photo's structure by an adjustable
// amount, with a bristle relief built from its own strokes on every render. Randomising
// favours large, thick abstract strokes. No detail ellipses.
class ImpressionEffect : public QuellaroEffect
{
public:
    // The painting layer's settings with the Tache's random ranges and the stroke angle.
    ImpressionEffect();

    std::unique_ptr<Layer> clone() const override { return std::make_unique<ImpressionEffect>(); }
    juce::String getTypeName() const override { return "Tache"; }
    juce::String getPresetFolderName() const override { return "Tache"; }

    void loadSettings (const SxPropertySet& set, const LayerSettingsContext& context) override;
    bool usesDetailEllipses() const override { return false; }
    // The angle plus (draw x 0.8 - 0.4) x strokeAngleAdjust; draws even at 0.
    float adjustStrokeAngle (float angle, StrokeRandomSource& random) override;
    // Grey depth stamps and the render's own strokes as heights, lit over the canvas.
    void renderDepthStrokes (SxImageRgbaBytes& canvas, std::vector<Sprite> drawnStamps, SpriteSheet& sheet,
                             const LayerRenderInfo& info) override;

    float strokeAngleAdjust = 0.0f;

protected:
    // The "Stroke Angle" slider after the painting layer's controls.
    void appendPageRows (SxLayoutComponent& page) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImpressionEffect)
};
