#pragma once

#include "toolkit/widgets/SxSlider.h"

class SxLabel;
class SxImageComponent;

// The layers' labelled slider: a caption above the slider, or to its left in the
// single-line form.
class SxLabelSlider : public SxSlider
{
public:
    SxLabelSlider (const juce::String& name, juce::Component* popupHost, const juce::String& labelText,
                   bool singleLine);

    SxLabel* label = nullptr;
    bool singleLine;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabelSlider)
};

// A labelled slider from -1 to 1 with a mark at its centre, and an optional caption at
// the right end.
class SxNegativeToOneLabelSlider : public SxSlider
{
public:
    SxNegativeToOneLabelSlider (const juce::String& name, juce::Component* popupHost, const juce::String& leftText,
                                const juce::String& rightText);

    juce::Label* leftLabel = nullptr;
    // Null when the right text is empty.
    juce::Label* rightLabel = nullptr;
    SxImageComponent* centreMark = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxNegativeToOneLabelSlider)
};
