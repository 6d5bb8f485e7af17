#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text box of a slider drawn by SxSliderLookAndFeel: a label that swallows the mouse
// wheel, so that scrolling over it moves neither the slider nor any parent.
class SxSliderLabelComp : public juce::Label
{
public:
    SxSliderLabelComp();

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSliderLabelComp)
};
