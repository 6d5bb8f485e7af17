#pragma once

#include "toolkit/widgets/SxImageButton.h"

class SxImageComponent;

// An icon button of the top bar: nothing but the icon at rest and under the pointer, a
// dark pad behind it while pressed. With reportsPressToApp set, the application
// component's controlChanged hears of the press, the release and leaving after a press.
class SxMainMenuButton : public SxImageButton
{
public:
    // icon is a double-density picture, shown centred at half its size.
    SxMainMenuButton (const juce::String& name, const juce::Image& icon, const juce::String& tooltip);

    void resized() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    bool reportsPressToApp = false;

protected:
    SxImageComponent* iconComponent = nullptr;

private:
    bool pressReported = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxMainMenuButton)
};
