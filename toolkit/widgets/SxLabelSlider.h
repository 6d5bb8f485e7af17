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

    // A layer page's slider over 0 to maximum (steps of 0.01 up to 1, free above), bound
    // to field and reporting to listener (its caption beside the track when singleLine);
    // owned by whoever adds it.
    static SxLabelSlider* makeBound (const juce::String& name, const juce::String& labelText, float* field,
                                     const juce::String& tooltip, juce::Slider::Listener* listener, double maximum = 1.0,
                                     bool singleLine = false);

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
