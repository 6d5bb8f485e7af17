/*
 * A label that can measure its own text, and the caption style the labelled controls share.
 */
#include "toolkit/widgets/SxLabel.h"

SxLabel::SxLabel (const juce::String& name, const juce::String& text)
    : juce::Label (name, text)
{
}

int SxLabel::getTextWidth() const
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getFont(), getText(), 0.0f, 0.0f);
    // The cast drops the fraction before the border is added: 40.8 with borders of 5 on both sides
    // gives 50.
    const int textWidth = (int) glyphs.getBoundingBox (0, -1, true).getWidth();
    return textWidth + getBorderSize().getLeftAndRight();
}

void styleCaption (juce::Label& caption, juce::Justification justification)
{
    caption.setFont (juce::Font (12.0f, juce::Font::plain));
    caption.setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    caption.setJustificationType (justification);
    caption.setInterceptsMouseClicks (false, false);
}
