#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A page's tab: a picture button with its three double-density pictures and the title its
// bubble shows.
class SxTabSegmentButton : public juce::ImageButton
{
public:
    explicit SxTabSegmentButton (const juce::String& name) { setName (name); }

    juce::Image normalImage, pressedImage, selectedImage;
    juce::String tabTitle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxTabSegmentButton)
};
