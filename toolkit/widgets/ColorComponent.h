#pragma once

#include "toolkit/core/SxComponent.h"

// A plain fill in a colour its owner writes directly (transparent until then).
class ColorComponent : public SxComponent
{
public:
    ColorComponent() : SxComponent ({}) {}

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    juce::Colour colour { juce::Colours::transparentBlack };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorComponent)
};
