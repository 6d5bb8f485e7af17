#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The toolkit's picture widget: a juce::ImageComponent taking part in model refreshes.
class SxImageComponent : public juce::ImageComponent, public SxUpdateComponent
{
public:
    explicit SxImageComponent (const juce::String& name) { setName (name); }

    void updateComponent() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxImageComponent)
};
