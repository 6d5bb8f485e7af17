#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The picture button nearly every image control uses; owners set its pictures with
// setImages. Pictures are double density: a button sized from one is half its size.
class SxImageButton : public juce::ImageButton, public SxUpdateComponent
{
public:
    explicit SxImageButton (const juce::String& name) { setName (name); }
    ~SxImageButton() override { deleteAllChildren(); }

    void updateComponent() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxImageButton)
};
