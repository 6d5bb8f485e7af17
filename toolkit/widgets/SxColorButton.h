#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A plain colour rectangle with lighter hover and pressed shading and, with style 1, a
// two-line border. A frame colour with alpha 0 draws nothing while hovered or pressed.
class SxColorButton : public juce::Button, public SxUpdateComponent
{
public:
    SxColorButton (const juce::String& name, juce::Colour colour, juce::Colour frameColour, int style);

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void updateComponent() override {}

    // The shading of one channel value while pressed and while hovered.
    static int pressedChannel (int c) noexcept;
    static int hoverChannel (int c) noexcept;

    juce::Colour colour, frameColour;
    int style;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxColorButton)
};
