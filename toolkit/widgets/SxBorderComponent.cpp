/*
 * Strokes two nested frames and fills nothing, so the interior keeps whatever was painted beneath.
 */
#include "toolkit/widgets/SxBorderComponent.h"

void SxBorderComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.drawRect (1, 1, getWidth() - 2, getHeight() - 2, 1);
    g.setColour (colour);
    g.drawRect (0, 0, getWidth(), getHeight(), 1);
}
