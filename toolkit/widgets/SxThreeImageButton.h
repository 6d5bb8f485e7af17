#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxComponentHooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A turquoise pill text button drawn from a left end, a stretched middle and a right end.
// With filledWhenEnabled it shows the filled pill while enabled and the outline otherwise.
class SxThreeImageButton : public juce::Button, public SxUpdateComponent, public SxComponentHooks
{
public:
    SxThreeImageButton (const juce::String& name, const juce::String& text, bool filledWhenEnabled);
    ~SxThreeImageButton() override;

    // JUCE's setEnabled, then the pieces chosen again for the new state.
    void setComponentEnabled (bool shouldBeEnabled) override;
    void setEnabled (bool shouldBeEnabled) { setComponentEnabled (shouldBeEnabled); }

    virtual juce::Label* getLabel() const { return buttonTextLabel; }

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void updateComponent() override {}

    // Draws the pressed pieces at full opacity in every state.
    bool highlighted = false;

private:
    void loadPieces();

    juce::Image normalPieces[3], pressedPieces[3];
    juce::String buttonText;
    juce::Label* buttonTextLabel = nullptr;
    bool filledWhenEnabled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxThreeImageButton)
};
