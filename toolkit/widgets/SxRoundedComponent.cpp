/*
 * Draws a dialog body from paths that are computed when the size changes and only filled and
 * stroked while painting. Painting goes from back to front: shadow, body, footer band, header
 * band, outline. Both band paths are always built; their flags decide only whether they are
 * painted, while the square bottom is part of the body path itself.
 */
#include "toolkit/widgets/SxRoundedComponent.h"

SxRoundedComponent::SxRoundedComponent (const juce::String& name, bool headerBand, bool squareBottom, int styleToUse,
                                        bool footerBand, float)
    : SxComponent (name), hasHeaderBand (headerBand), hasSquareBottom (squareBottom), hasFooterBand (footerBand),
      style (styleToUse)
{
}

void SxRoundedComponent::rebuildShape()
{
    repaint();
    bodyPath.clear();
    headerPath.clear();
    footerPath.clear();

    const float w = (float) getWidth(), h = (float) getHeight();
    const float m = style == 0 ? 2.0f : 30.0f;
    // Small sizes stop at zero instead of going negative: with the 30-pixel margin a width of 50
    // would give -10.
    const juce::Rectangle<float> body (m, m, juce::jmax (0.0f, w - 2.0f * m), juce::jmax (0.0f, h - 2.0f * m));

    bodyPath.addRoundedRectangle (body.getX(), body.getY(), body.getWidth(), body.getHeight(), 10.0f, 10.0f,
                                  true, true, ! hasSquareBottom, ! hasSquareBottom);
    headerPath.addRoundedRectangle (m, m, body.getWidth(), 25.0f, 10.0f, 10.0f, true, true, false, false);
    // With the 30-pixel margin and a height of 200 the band runs from y 140 to 170, the body's
    // bottom edge. It sticks out 5 pixels on each side, which the clip in paint cuts off.
    footerPath.addRectangle (25.0f, h - 60.0f, w - 50.0f, (float) footerBandHeight);

    if (style != 0 && getWidth() > 0 && getHeight() > 0 && shadow.isNull())
    {
        shadow = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
        juce::Graphics sg (shadow);
        juce::DropShadow (juce::Colours::black, 25, {}).drawForPath (sg, bodyPath);
    }
}

void SxRoundedComponent::resized()
{
    rebuildShape();
}

void SxRoundedComponent::paint (juce::Graphics& g)
{
    if (style != 0 && shadow.isValid())
        g.drawImage (shadow, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    g.setColour (juce::Colour::greyLevel (0.21f));
    g.fillPath (bodyPath);

    if (hasFooterBand)
    {
        // The band is clipped to the body; the clip stays for the rest of the paint.
        g.reduceClipRegion (bodyPath);
        g.setColour (juce::Colour::greyLevel (0.24f));
        g.fillPath (footerPath);
    }

    if (hasHeaderBand)
    {
        g.setColour (juce::Colour (77, 77, 77));
        g.fillPath (headerPath);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 204));
    g.strokePath (bodyPath, juce::PathStrokeType (outlineThickness, juce::PathStrokeType::mitered,
                                                  juce::PathStrokeType::butt));
}
