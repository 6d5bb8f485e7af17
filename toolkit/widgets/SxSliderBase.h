#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxSliderLookAndFeel;

// A horizontal slider bound to a float of its owner: it writes the field whenever its
// value changes, and shows and reads values as whole numbers (as percentages when its
// range is narrower than 3).
class SxSliderBase : public juce::Slider
{
public:
    explicit SxSliderBase (const juce::String& name);

    // Writes the bound field (when bound), then does what juce::Slider does.
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    // Puts the shared look-and-feel back, then enables or disables the slider.
    virtual void setSliderEnabled (bool shouldBeEnabled);

    // Shows the bound field again without notifying anyone (the slider limits it to its
    // range; the field is not written back). Nothing when unbound.
    void updateFromModel();

    // Not owned; the field must outlive the slider. Null: unbound.
    float* valuePointer = nullptr;
    // Held while the field is written, when other threads read it; not owned. Null: none.
    juce::CriticalSection* fieldLock = nullptr;

private:
    bool showsPercent();

    SxSliderLookAndFeel* lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSliderBase)
};
