#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <cstdint>

// A text button drawn as a filled, outlined rounded rectangle; the colours are packed
// colours and public, so owners may recolour it.
class SxRoundRectangleButton : public juce::Button, public SxUpdateComponent
{
public:
    SxRoundRectangleButton (const juce::String& name, const juce::String& text, const juce::String& tooltip,
                            int cornerRadius, uint32_t normalOutlineColour, uint32_t pressedOutlineColour,
                            uint32_t normalFillColour, uint32_t pressedFillColour);
    ~SxRoundRectangleButton() override;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void updateComponent() override {}

    juce::String buttonText;
    int cornerRadius;
    uint32_t normalOutlineColour, pressedOutlineColour, normalFillColour, pressedFillColour;
    // Null when the text is empty.
    juce::Label* buttonTextLabel = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxRoundRectangleButton)
};

// The centred white caption of the toolkit's text buttons (name + "label"), or null for
// an empty text.
juce::Label* addButtonTextLabel (juce::Component& button, const juce::String& text);
