#pragma once

#include "layers/LayerRenderInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class SxPropertySet;

// An object that takes part in a layer's settings, tools, render and scale operations,
// always in the order attachments were added. Owned by its layer.
class LayerAttachment
{
public:
    virtual ~LayerAttachment() = default;

    virtual void saveSettings (SxPropertySet& /*set*/, const LayerSettingsContext& /*context*/) {}
    virtual void loadSettings (const SxPropertySet& /*set*/, const LayerSettingsContext& /*context*/) {}
    virtual void buildTools (Layer& /*layer*/) {}
    virtual void controlChanged (juce::Component* /*control*/) {}
    virtual void refreshControls() {}
    virtual void destroyControls() {}
    virtual void releaseRenderCaches() {}
    virtual void prepareForRender (const LayerRenderInfo& /*info*/) {}
    virtual void rescaleForImage (const SxImageRgbaBytes* /*from*/, const SxImageRgbaBytes* /*to*/) {}
    virtual void restoreScaleForImage (const SxImageRgbaBytes* /*from*/, const SxImageRgbaBytes* /*to*/) {}
};
