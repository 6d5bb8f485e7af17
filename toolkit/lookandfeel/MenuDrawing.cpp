/*
 * Holds stateless drawing routines for popup items, scroll arrows, glossy shapes and menu bar
 * items. Colours and fonts are looked up at each call from the look-and-feel or menu bar passed
 * in, unless the caller's PopupItemColours asks for fixed ones. The item routines first settle the
 * current colour, then draw text and symbols with it, so the order of the colour calls matters.
 */
#include "toolkit/lookandfeel/MenuDrawing.h"

namespace
{
// A dark line with a light one a pixel below gives an engraved look; both stop 5.5 pixels short of
// the sides. For a height of 10 they lie at y = 5 and y = 6.
void drawSeparator (juce::Graphics& g, float w, float h)
{
    g.setColour (juce::Colour (0x33000000));
    g.drawLine (5.5f, h * 0.5f, w - 5.5f, h * 0.5f, 1.0f);
    g.setColour (juce::Colour (0x66ffffff));
    g.drawLine (5.5f, h * 0.5f + 1.0f, w - 5.5f, h * 0.5f + 1.0f, 1.0f);
}
}

// The steps share the graphics context: the colour chosen near the top also paints the tick, text,
// shortcut and arrow. A separator returns before any of this, so its other arguments are ignored.
void drawPopupItemLayout (juce::LookAndFeel& lf, juce::Graphics& g, const juce::Rectangle<int>& area,
                          bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                          const juce::String& text, const juce::String& shortcutKeyText,
                          const juce::Drawable* icon, const juce::Colour* textColour,
                          const PopupItemColours& colours)
{
    const int w = area.getWidth();
    const int h = area.getHeight();

    if (isSeparator)
    {
        drawSeparator (g, (float) w, (float) h);
        return;
    }

    if (colours.fixedColours)
    {
        if (isHighlighted)
        {
            g.setColour (colours.fixedHighlight);
            g.fillRect (0, 0, w, h);
        }
        g.setColour (colours.fixedText);
    }
    else
    {
        // The item's own colour replaces the look-and-feel's text colour, but a highlighted item
        // uses the highlighted text colour instead of either.
        auto itemText = lf.findColour (juce::PopupMenu::textColourId);
        if (textColour != nullptr)
            itemText = *textColour;

        if (isHighlighted)
        {
            g.setColour (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId));
            g.fillRect (1, 1, w - 2, h - 2);
            g.setColour (lf.findColour (juce::PopupMenu::highlightedTextColourId));
        }
        else
        {
            g.setColour (itemText);
        }
    }

    // This must follow the colour choice, because setting a colour again would bring back its own
    // alpha.
    if (! isActive)
        g.setOpacity (0.3f);

    auto font = lf.getPopupMenuFont();
    // Leaves room around the text: an item 26 pixels high allows a font height of at most 20.
    const float maxFontHeight = (float) h / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // The left column for icon or tick is a quarter wider than the item is high, and the text
    // starts after it whether or not the column is filled: 25 pixels for a height of 20.
    const int leftBorder = (h * 5) / 4;

    auto inner = area.reduced (1);
    // reduced() never goes below an empty size.
    const auto iconArea = inner.withWidth (juce::jmin (inner.getWidth(), ((h - 2) * 5) / 4)).reduced (3);

    // An icon takes precedence: a ticked item that has one shows no tick. It is shrunk to fit its
    // area but never enlarged.
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }
    else if (isTicked)
    {
        const float ascent = font.getAscent();
        // The tick is scaled to the font's ascent and centred vertically, keeping its proportions.
        // With a height of 20 the box runs from x = 2 to x = 23.
        const juce::Rectangle<float> tickBox (2.0f, (float) h * 0.5f - ascent * 0.5f, (float) (leftBorder - 4), ascent);
        auto tick = lf.getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickBox, true));
    }

    g.drawFittedText (text, leftBorder, 0, w - leftBorder - 4, h, juce::Justification::centredLeft, 1, 0.7f);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut starts from the already shrunk font, so it stays at three quarters of the
        // item text: 16 gives 12. Its right edge is 8 pixels from the item's.
        juce::Font small (font);
        small.setHeight (small.getHeight() * 0.75f);
        small.setHorizontalScale (0.95f);
        g.setFont (small);
        g.drawText (shortcutKeyText, leftBorder, 0, w - leftBorder - 8, h, juce::Justification::centredRight, true);
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the unshrunk menu font, while its position follows the item: for
        // 200 by 20 its base stands at x = 188.
        const float arrowH = 0.6f * lf.getPopupMenuFont().getAscent();
        const float x = (float) w - 0.6f * (float) h;
        const float halfH = (float) h * 0.5f;
        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }
}

void drawPopupScrollArrow (juce::LookAndFeel& lf, juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    const auto background = lf.findColour (juce::PopupMenu::backgroundColourId);
    const float w = (float) width, h = (float) height;

    // The band is solid in the half at the list's outer end and fades towards the items: downwards
    // from the middle for the up arrow, upwards for the down arrow.
    g.setGradientFill (juce::ColourGradient (background, 0.0f, h * 0.5f,
                                             background.withAlpha (0.0f), 0.0f, isScrollUpArrow ? h : 0.0f,
                                             false));
    g.fillRect (1, 1, width - 2, height - 2);

    const float hw = w * 0.5f;
    const float arrowW = h * 0.3f;
    // The tip is at y2. With a height of 20 the up arrow has its base at y = 12 and its tip at y =
    // 6; the down arrow has them at 6 and 12.
    const float y1 = h * (isScrollUpArrow ? 0.6f : 0.3f);
    const float y2 = h * (isScrollUpArrow ? 0.3f : 0.6f);

    juce::Path arrow;
    arrow.addTriangle (hw - arrowW, y1, hw + arrowW, y1, hw, y2);
    g.setColour (lf.findColour (juce::PopupMenu::textColourId).withAlpha (0.5f));
    g.fillPath (arrow);
}

void drawShinyShape (juce::Graphics& g, float x, float y, float w, float h, float maxCornerSize,
                     juce::Colour base, float strokeWidth,
                     bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom)
{
    // A shape hardly larger than its own outline is skipped.
    if (w <= strokeWidth * 1.1f || h <= strokeWidth * 1.1f)
        return;

    // The radius is held to half the shorter side, so opposite corners cannot overlap.
    const float cs = juce::jmin (maxCornerSize, w * 0.5f, h * 0.5f);

    juce::Path outline;
    outline.addRoundedRectangle (x, y, w, h, cs, cs,
                                 ! (flatOnLeft || flatOnTop), ! (flatOnRight || flatOnTop),
                                 ! (flatOnLeft || flatOnBottom), ! (flatOnRight || flatOnBottom));

    juce::ColourGradient gradient (base, 0.0f, y, base.overlaidWith (juce::Colour (0x070000ff)), 0.0f, y + h, false);
    // Two stops close together make the sharp edge of the gloss: the colour lightens down to the
    // middle, then turns darker within a hundredth of the height.
    gradient.addColour (0.5, base.overlaidWith (juce::Colour (0x33ffffff)));
    gradient.addColour (0.51, base.overlaidWith (juce::Colour (0x110000ff)));
    g.setGradientFill (gradient);
    g.fillPath (outline);

    g.setColour (juce::Colour (0x80000000));
    g.strokePath (outline, juce::PathStrokeType (strokeWidth));
}

void drawMenuBarItemLayout (juce::LookAndFeel& lf, juce::Graphics& g, int width, int height, int itemIndex,
                            const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                            juce::MenuBarComponent& menuBar, const PopupItemColours& colours)
{
    // Tested first, so a disabled bar shows no highlight under the mouse, and its text colour
    // comes from the bar even when fixed colours are set.
    if (! menuBar.isEnabled())
    {
        g.setColour (menuBar.findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (0.5f));
    }
    else if (isMenuOpen || isMouseOverItem)
    {
        g.setColour (colours.fixedColours ? colours.fixedHighlight
                                          : menuBar.findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (0, 0, width, height);
        g.setColour (colours.fixedColours ? colours.fixedText
                                          : menuBar.findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (colours.fixedColours ? colours.fixedText : menuBar.findColour (juce::PopupMenu::textColourId));
    }

    g.setFont (lf.getMenuBarFont (menuBar, itemIndex, itemText));
    g.drawFittedText (itemText, 0, 0, width, height, juce::Justification::centred, 1, 0.7f);
}
