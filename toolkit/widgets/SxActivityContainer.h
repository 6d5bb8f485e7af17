#pragma once

#include "toolkit/core/SxComponent.h"

class ActivityIndicator;

// The busy overlay: a translucent rounded box with the activity wheel and one line of
// status text. The wheel does not turn until startIndicator.
class SxActivityContainer : public SxComponent
{
public:
    SxActivityContainer();

    void startIndicator();
    void stopIndicator();
    // True shows the still wheel, false the turning one.
    void setIndicatorStatic (bool shouldBeStatic);
    void setMessage (const juce::String& text);

    juce::Label* getStatusLabel() const noexcept { return statusLabel; }
    ActivityIndicator* getIndicator() const noexcept { return indicator; }

private:
    juce::Label* statusLabel = nullptr;
    ActivityIndicator* indicator = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxActivityContainer)
};
