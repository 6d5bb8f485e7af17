#pragma once

#include "toolkit/widgets/SxMainMenuButton.h"

// A top-bar button with a red badge showing a count from 1 to 9 (no badge at 0).
class SxNotifyButton : public SxMainMenuButton
{
public:
    SxNotifyButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);

    // Clamps n to 0..9 and shows it.
    virtual void setCount (int n);
    int getCount() const noexcept { return count; }

    juce::Component* getBadge() const noexcept { return badge; }
    juce::Label* getNumberLabel() const noexcept { return numberLabel; }

private:
    int count = 0;
    juce::ImageComponent* badge = nullptr;
    juce::Label* numberLabel = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxNotifyButton)
};
