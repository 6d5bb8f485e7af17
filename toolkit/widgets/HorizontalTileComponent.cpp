/*
 * Paints three pictures edge to edge at the component's full height: caps 20 pixels wide in a
 * 100-wide strip take 10 each and the middle 80, and an invalid picture leaves its area unpainted.
 */
#include "toolkit/widgets/HorizontalTileComponent.h"

namespace
{
void drawWhole (juce::Graphics& g, const juce::Image& image, int x, int w, int h)
{
    if (image.isValid())
        g.drawImage (image, x, 0, w, h, 0, 0, image.getWidth(), image.getHeight());
}
}

void HorizontalTileComponent::paint (juce::Graphics& g)
{
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    const int lw = (int) ((float) leftImage.getWidth() * 0.5f);
    const int rw = (int) ((float) rightImage.getWidth() * 0.5f);
    const int w = getWidth(), h = getHeight();
    drawWhole (g, leftImage, 0, lw, h);
    drawWhole (g, middleImage, lw, w - lw - rw, h);
    drawWhole (g, rightImage, w - rw, rw, h);
}
