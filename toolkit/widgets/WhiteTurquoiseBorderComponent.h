#pragma once

#include "toolkit/core/SxComponent.h"

// The frames of list tiles: a white outline with a turquoise one inside it, 1 px thick ...
class WhiteTurquoiseBorderComponent : public SxComponent
{
public:
    explicit WhiteTurquoiseBorderComponent (const juce::String& name) : SxComponent (name) {}
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WhiteTurquoiseBorderComponent)
};

// ... and the same with 2-px lines.
class WhiteTurquoiseThickBorderComponent : public SxComponent
{
public:
    explicit WhiteTurquoiseThickBorderComponent (const juce::String& name) : SxComponent (name) {}
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WhiteTurquoiseThickBorderComponent)
};
