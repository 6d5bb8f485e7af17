/*
 * Paints a flat colour button, working out hover and pressed shades from the current colour at
 * each paint. The colour, frame and style are public fields, so whoever changes one has to repaint
 * the button.
 */
#include "toolkit/widgets/SxColorButton.h"

SxColorButton::SxColorButton (const juce::String& name, juce::Colour c, juce::Colour frame, int styleToUse)
    : juce::Button ({}), colour (c), frameColour (frame), style (styleToUse)
{
    setName (name);
    repaint();
}

// Moves a channel into 90 to 179: 50 becomes 140, 120 stays, and 200 drops to 110. Dark colours
// lighten and bright ones darken.
int SxColorButton::pressedChannel (int c) noexcept
{
    if (c < 90)
        return c + 90;
    if (c == 90)
        return 90;
    return c < 180 ? c : c - 90;
}

// Results lie between 90 and 215, so they fit a byte: 40 becomes 130, 100 becomes 150 and 255
// becomes 215.
int SxColorButton::hoverChannel (int c) noexcept
{
    if (c <= 40)
        return c + 90;
    return c <= 129 ? c + 50 : c - 40;
}

void SxColorButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    const bool shaded = isButtonDown || isMouseOver;
    if (shaded && frameColour.getAlpha() == 0)
        return;

    // A transparent colour still shows its shading faintly.
    const auto alpha = (juce::uint8) (colour.getAlpha() == 0 ? 40 : colour.getAlpha());
    auto shade = [&] (int (*map) (int) noexcept)
    {
        return juce::Colour ((juce::uint8) map (colour.getRed()), (juce::uint8) map (colour.getGreen()),
                             (juce::uint8) map (colour.getBlue()), alpha);
    };

    g.fillAll (isButtonDown ? shade (pressedChannel) : isMouseOver ? shade (hoverChannel) : colour);

    if (style != 1 || frameColour.getAlpha() == 0)
        return;
    // An idle black frame is a single line. Other visible frames get black inside white; the frame
    // colour itself is only tested, never drawn.
    if (! shaded && frameColour == juce::Colours::black)
    {
        g.setColour (juce::Colours::black);
        g.drawRect (0, 0, getWidth(), getHeight(), 1);
        return;
    }
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, getWidth() - 2, getHeight() - 2, 1);
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}
