#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A caption that can tell how wide its text is, for controls that size their captions.
class SxLabel : public juce::Label
{
public:
    // The text is set without notification.
    SxLabel (const juce::String& name, const juce::String& text);

    // The width of the current text on one line in the label's font (glyph bounds with
    // spaces included, truncated) plus the label's left and right border.
    virtual int getTextWidth() const;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLabel)
};

// The look of the controls' captions: light 12-point text that lets clicks through to what
// lies beneath.
void styleCaption (juce::Label& caption, juce::Justification justification = juce::Justification::left);
