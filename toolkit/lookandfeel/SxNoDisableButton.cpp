/*
 * Draws labels without dimming disabled ones, and hands out one shared look-and-feel for
 * components that need this.
 */
#include "toolkit/lookandfeel/SxNoDisableButton.h"

void SxNoDisableButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        const juce::Font font (getLabelFont (label));
        // withAlpha replaces the colour's own alpha, so even a translucent text colour is drawn
        // solid.
        g.setColour (label.findColour (juce::Label::textColourId).withAlpha (1.0f));
        g.setFont (font);

        const auto border = label.getBorderSize();
        const int hb = border.getLeft(), vb = border.getTop();
        // The left and top borders count for both sides, keeping the text area centred. A 40-px
        // label with a 13-px font allows 3 lines; a very low label still gets one.
        g.drawFittedText (label.getText(), hb, vb, label.getWidth() - 2 * hb, label.getHeight() - 2 * vb,
                          label.getJustificationType(),
                          juce::jmax (1, (int) ((float) label.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withAlpha (1.0f));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

SxNoDisableButton* SxNoDisableButton::getShared()
{
    // Look-and-feels live for the whole process: components may still point at them.
    static SxNoDisableButton* const shared = new SxNoDisableButton();
    return shared;
}
