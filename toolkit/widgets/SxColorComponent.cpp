/*
 * Fills its whole area with one packed colour; setFillColour leaves repainting to the caller.
 */
#include "toolkit/widgets/SxColorComponent.h"
#include "foundation/image/PackedColour.h"

void SxColorComponent::setFillColour (uint32_t packedColour)
{
    fill = packedColour;
}

void SxColorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juceColourFromPacked (fill));
}
