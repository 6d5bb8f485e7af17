#include "toolkit/widgets/SxLabel.h"

SxLabel::SxLabel (const juce::String& name, const juce::String& text)
    : juce::Label (name, text)
{
}

int SxLabel::getTextWidth() const
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (getFont(), getText(), 0.0f, 0.0f);
    const int textWidth = (int) glyphs.getBoundingBox (0, -1, true).getWidth();
    return textWidth + getBorderSize().getLeftAndRight();
}
