/*
 * Paints two nested outlines, white at the edge and turquoise directly inside; both components
 * share one drawing function and differ only in the thickness they pass.
 */
#include "toolkit/widgets/WhiteTurquoiseBorderComponent.h"

namespace
{
const juce::Colour turquoise (78, 191, 208);

void drawWhiteTurquoiseFrame (juce::Graphics& g, int w, int h, int thickness)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, w, h, thickness);
    g.setColour (turquoise);
    // At thickness 2, a 40x30 tile gets a 36x26 turquoise outline starting at (2, 2), touching the
    // white one.
    g.drawRect (thickness, thickness, w - 2 * thickness, h - 2 * thickness, thickness);
}
}

void WhiteTurquoiseBorderComponent::paint (juce::Graphics& g)
{
    drawWhiteTurquoiseFrame (g, getWidth(), getHeight(), 1);
}

void WhiteTurquoiseThickBorderComponent::paint (juce::Graphics& g)
{
    drawWhiteTurquoiseFrame (g, getWidth(), getHeight(), 2);
}
