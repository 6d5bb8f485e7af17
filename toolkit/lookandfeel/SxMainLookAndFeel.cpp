/*
 * Supplies the typeface, alert sound, popup menus, menu bar and tool tips of the interface. Menu
 * items and scroll arrows are forwarded to the shared drawing routines with default
 * PopupItemColours, so their colours come from the look-and-feel or the menu bar. Whether an alert
 * sounds is asked of the installed ToolkitHost at that moment. Tool tips are laid out by one
 * helper both when measured and when drawn, which keeps the window's size and its text in step.
 */
#include "toolkit/lookandfeel/SxMainLookAndFeel.h"
#include "toolkit/core/ToolkitHost.h"
#include "platform/AlertSound.h"
#include "toolkit/lookandfeel/FallbackTypeface.h"
#include "toolkit/lookandfeel/MenuDrawing.h"

namespace
{
// Lines break at 300 pixels at most and are balanced in length. The colour does not affect the
// size, so measuring and drawing may pass different ones.
juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::left);
    s.append (text, juce::Font (13.0f, juce::Font::bold), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 300.0f);
    return layout;
}
}

juce::Typeface::Ptr SxMainLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    auto own = juce::LookAndFeel_V2::getTypefaceForFont (font);
    // Fonts that ask for a typeface by name keep it as it is; the default sans-serif gets the
    // fallback faces. The null test must come first, as FallbackTypeface reads its face's name on
    // construction.
    if (own == nullptr || font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return own;
    return new FallbackTypeface (own);
}

void SxMainLookAndFeel::playAlertSound()
{
    if (ToolkitHost::get().alertSoundAllowed())
        platform::ringAlertBell();
}

void SxMainLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);

    g.setColour (background.overlaidWith (juce::Colour (0x2badd8e6)));
    // Tints one row in three: a height of 10 gets stripes at rows 0, 3, 6 and 9.
    for (int i = 0; i < height; i += 3)
        g.fillRect (0, i, width, 1);
}

void SxMainLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutKeyText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    drawPopupItemLayout (*this, g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                         shortcutKeyText, icon, textColour, {});
}

void SxMainLookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow)
{
    drawPopupScrollArrow (*this, g, width, height, isScrollUpArrow);
}

void SxMainLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool,
                                               juce::MenuBarComponent& menuBar)
{
    const auto base = menuBar.findColour (juce::PopupMenu::backgroundColourId).withMultipliedSaturation (0.9f);

    if (menuBar.isEnabled())
        drawShinyShape (g, -4.0f, 0.0f, (float) width + 8.0f, (float) height, 0.0f, base, 0.4f,
                        true, true, true, true);
    else
        g.fillAll (base);
}

void SxMainLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex,
                                         const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                                         bool, juce::MenuBarComponent& menuBar)
{
    drawMenuBarItemLayout (*this, g, width, height, itemIndex, itemText, isMouseOverItem, isMenuOpen, menuBar, {});
}

void SxMainLookAndFeel::getTooltipSize (const juce::String& tipText, int& width, int& height)
{
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    // Adds 8 pixels each way for the margins; drawTooltip starts the text at (4, 3) within them.
    width = (int) (layout.getWidth() + 8.0f);
    height = (int) (layout.getHeight() + 8.0f);
}

juce::Rectangle<int> SxMainLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    int w = 0, h = 0;
    getTooltipSize (tipText, w, h);

    // The tip goes to the side of the pointer that faces the middle of the area. With an area from
    // 0 to 1000 and a tip 100 wide, a pointer at x = 800 puts it at 688, ending 12 pixels before
    // the pointer; at x = 200 it starts at 224. The vertical choice works alike, with a gap of 6.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void SxMainLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (0xff424242));
    g.setColour (juce::Colours::white);
    g.drawRect (0, 0, width, height, 1);

    // Must use the same layout as getTooltipSize, or the lines could break differently from the
    // measured ones and not fit the window.
    layoutTooltip (text, juce::Colours::white).draw (g, juce::Rectangle<float> (4.0f, 3.0f, (float) width, (float) height));
}
