#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

// The colour selector of the colour chips: JUCE's, with its channel sliders named "Red",
// "Green", "Blue" and "Alpha" and editable 40 x 20 text boxes on their left.
class SxColorSelector : public juce::ColourSelector
{
public:
    SxColorSelector (int flags, int edgeGap, int gapAroundColourSpace);

    // The channel sliders in the order red, green, blue, alpha (empty without sliders).
    juce::Array<juce::Slider*> getChannelSliders() const;
    int getFlags() const noexcept { return flags; }

private:
    int flags;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorSelector)
};
