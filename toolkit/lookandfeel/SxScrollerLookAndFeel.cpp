/*
 * Paints a scroll bar as a flat background with a pill-shaped thumb. The thumb's path is built
 * once for the bar's direction and then used three times: for the fill, for the shading of its far
 * half and for the outline. Arrow buttons paint nothing.
 */
#include "toolkit/lookandfeel/SxScrollerLookAndFeel.h"

void SxScrollerLookAndFeel::drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int, int, int, bool, bool, bool)
{
}

void SxScrollerLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width,
                                           int height, bool isScrollbarVertical, int thumbStartPosition,
                                           int thumbSize, bool, bool)
{
    g.fillAll (scrollBar.findColour (juce::ScrollBar::backgroundColourId));

    // With no thumb to show, the bar is just its background.
    if (thumbSize <= 0)
        return;

    // The inset grows with thickness: a 10-px bar has inset 1, a thumb 8 px thick and radius 4; a
    // 16-px bar has inset 2, thickness 12 and radius 6.
    const float si = juce::jmin (width, height) >= 16 ? 1.0f : 0.0f;
    const float ti = si + 1.0f;
    const float fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;
    const float start = (float) thumbStartPosition, size = (float) thumbSize;

    juce::Path thumb;
    if (isScrollbarVertical)
        thumb.addRoundedRectangle (fx + ti, start + ti, fw - 2.0f * ti, size - 2.0f * ti, (fw - 2.0f * ti) * 0.5f);
    else
        thumb.addRoundedRectangle (start + ti, fy + ti, size - 2.0f * ti, fh - 2.0f * ti, (fh - 2.0f * ti) * 0.5f);

    g.setColour (scrollBar.findColour (juce::ScrollBar::thumbColourId));
    g.fillPath (thumb);

    const juce::Colour shade (0x10000000);
    // The shade holds its full strength up to 60 % of the thickness, then fades to nothing at the
    // far edge.
    const auto gradient = isScrollbarVertical
                              ? juce::ColourGradient (shade, fx + fw * 0.6f, 0.0f, shade.withAlpha (0.0f), fx + fw, 0.0f, false)
                              : juce::ColourGradient (shade, 0.0f, fy + fh * 0.6f, shade.withAlpha (0.0f), 0.0f, fy + fh, false);
    {
        // The clip limits the shade to the right or lower half; it must end with this block or the
        // outline would be cut too.
        juce::Graphics::ScopedSaveState state (g);
        if (isScrollbarVertical)
            g.reduceClipRegion (x + width / 2, y, width, height);
        else
            g.reduceClipRegion (x, y + height / 2, width, height);
        g.setGradientFill (gradient);
        g.fillPath (thumb);
    }

    g.setColour (juce::Colour (0x4c000000));
    g.strokePath (thumb, juce::PathStrokeType (0.4f));
}

int SxScrollerLookAndFeel::getMinimumScrollbarThumbSize (juce::ScrollBar& scrollBar)
{
    return juce::jmin (scrollBar.getWidth(), scrollBar.getHeight()) * 2;
}

int SxScrollerLookAndFeel::getDefaultScrollbarWidth()
{
    return 0;
}

int SxScrollerLookAndFeel::getScrollbarButtonSize (juce::ScrollBar& scrollBar)
{
    return scrollBar.isVertical() ? scrollBar.getWidth() + 2 : scrollBar.getHeight() + 2;
}
