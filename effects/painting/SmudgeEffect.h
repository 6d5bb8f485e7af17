#pragma once

#include "effects/painting/QuellaroEffect.h"

// The "Background Paint" layer: a coarse under-painting of large stamps coloured from the
// photo, which the ordinary painting pass then takes its colours from, for a looser,
// smudged look. No detail ellipses; a new layer starts with its mask empty.
class SmudgeEffect : public QuellaroEffect
{
public:
    SmudgeEffect();

    std::unique_ptr<Layer> clone() const override { return std::make_unique<SmudgeEffect>(); }
    juce::String getTypeName() const override { return "Background Paint"; }
    juce::String getPresetFolderName() const override { return "Background Paint"; }

    // The under-painting into the stroke canvas, then the painting layer's render.
    void render (LayerRenderInfo& info) override;
    bool usesDetailEllipses() const override { return false; }
    // The under-painting.
    SxImageRgbaBytes* getColorSource (const LayerRenderInfo& info) override;

protected:
    // The page has no "Conform Strokes" slider; the setting is still kept and used.
    bool pageShowsControl (const juce::String& name) const override { return name != "strokeConformSlider"; }

private:
    void paintBackground (const LayerRenderInfo& info);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SmudgeEffect)
};
