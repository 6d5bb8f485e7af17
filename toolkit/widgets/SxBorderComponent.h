#pragma once

#include "toolkit/core/SxComponent.h"

// A 1-px outline in a colour around a 1-px black one just inside it.
class SxBorderComponent : public SxComponent
{
public:
    explicit SxBorderComponent (juce::Colour outlineColour) : SxComponent ({}), colour (outlineColour) {}

    void paint (juce::Graphics& g) override;

    juce::Colour colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBorderComponent)
};
