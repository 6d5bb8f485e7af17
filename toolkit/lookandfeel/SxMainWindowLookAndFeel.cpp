/*
 * Paints the main window's popup menus, menu bar and speech bubbles in fixed dark greys. Popup
 * items, scroll arrows and menu-bar items are passed with this look's colours to shared layout
 * helpers, while the two backgrounds are flat fills. A bubble goes through static steps: its
 * outline is built from a body and a tip, filled, then stroked, so another caller can draw one in
 * a different fill without an instance.
 */
#include "toolkit/lookandfeel/SxMainWindowLookAndFeel.h"
#include "toolkit/lookandfeel/MenuDrawing.h"

namespace
{
const juce::Colour whiteSmoke (0xfff5f5f5);
const juce::Colour popupBackground (0xff404040);
const juce::Colour itemHighlight (0xff5e5e5e);
const juce::Colour menuBarBackground (0xff282828);
}

float SxMainWindowLookAndFeel::getBubbleArrowBaseWidth (const juce::Rectangle<float>& body)
{
    // A 200 by 40 body gives min (15, 40, 8) = 8, so a flat bubble gets a narrow arrow; the cap of
    // 15 takes over once both sides reach 75.
    return juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f);
}

juce::Path SxMainWindowLookAndFeel::makeBubblePath (const juce::Point<float>& tip, const juce::Rectangle<float>& body)
{
    const juce::Rectangle<float> tipArea (tip.x, tip.y, 1.0f, 1.0f);
    // The arrow may reach as far as this area does, so the tip joins it as a 1-px square. An empty
    // body adds nothing and leaves just that square.
    const auto maximumArea = body.isEmpty() ? tipArea : body.getUnion (tipArea);

    juce::Path bubble;
    // The outline sits half a pixel inside the body, but the arrow base is measured from the full
    // body.
    bubble.addBubble (body.reduced (0.5f), maximumArea, tip, 5.0f, getBubbleArrowBaseWidth (body));
    return bubble;
}

void SxMainWindowLookAndFeel::drawBubbleFilled (juce::Graphics& g, const juce::Point<float>& tip,
                                                const juce::Rectangle<float>& body, juce::Colour fill)
{
    const auto bubble = makeBubblePath (tip, body);
    g.setColour (fill);
    g.fillPath (bubble);
    // Stroked after the fill so that the line covers the fill's edge; half of its 2 px falls
    // outside the path.
    g.setColour (juce::Colour (0xccffffff));
    g.strokePath (bubble, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SxMainWindowLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                                          const juce::Rectangle<float>& body)
{
    // Grey level 0.23 truncated to a byte (JUCE's greyLevel would round it to 59).
    drawBubbleFilled (g, tip, body, juce::Colour (0xff3a3a3a));
}

void SxMainWindowLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.setOpacity (1.0f);
    g.fillAll (popupBackground);
}

void SxMainWindowLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                 bool hasSubMenu, const juce::String& text,
                                                 const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                                 const juce::Colour* textColour)
{
    drawPopupItemLayout (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                         shortcutKeyText, icon, textColour, { true, whiteSmoke, itemHighlight });
}

void SxMainWindowLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height,
                                                        bool isScrollUpArrow)
{
    drawPopupScrollArrow (*this, g, width, height, isScrollUpArrow);
}

void SxMainWindowLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int, int, bool, juce::MenuBarComponent&)
{
    g.setOpacity (1.0f);
    g.fillAll (menuBarBackground);
}

void SxMainWindowLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                               const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                               bool, juce::MenuBarComponent& menuBar)
{
    drawMenuBarItemLayout (*this, g, width, height, itemIndex, itemText, isMouseOverItem, isMenuOpen, menuBar,
                           { true, whiteSmoke, popupBackground });
}
