/*
 * Names and restyles the channel sliders that JUCE's selector has already built, finding them
 * among its child components.
 */
#include "toolkit/widgets/SxColorSelector.h"

SxColorSelector::SxColorSelector (int flagsToUse, int edgeGap, int gapAroundColourSpace)
    : juce::ColourSelector (flagsToUse, edgeGap, gapAroundColourSpace), flags (flagsToUse)
{
    static const char* const names[] = { "Red", "Green", "Blue", "Alpha" };
    const auto sliders = getChannelSliders();
    // Without sliders the array is empty and nothing is done; names has just four entries, hence
    // the second limit.
    for (int i = 0; i < sliders.size() && i < 4; ++i)
    {
        sliders[i]->setName (names[i]);
        sliders[i]->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 40, 20);
    }
}

juce::Array<juce::Slider*> SxColorSelector::getChannelSliders() const
{
    // JUCE keeps them private; they are the selector's slider children, in order.
    juce::Array<juce::Slider*> sliders;
    // Other children, such as labels, fail the cast and are skipped.
    for (auto* child : getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            sliders.add (slider);
    return sliders;
}
