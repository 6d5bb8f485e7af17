#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing shared by the main and the main-window look-and-feels.

// How a popup menu or menu bar item is coloured: by the popup colours (of the look-and-feel
// for popup items, of the menu bar for its items) and a popup item's own text colour, or
// in one fixed text colour on a fixed highlight filling the whole item.
struct PopupItemColours
{
    bool fixedColours = false;
    juce::Colour fixedText, fixedHighlight;
};

// The item layout: separator lines, highlight, 0.3 opacity when inactive, the menu font
// shrunk to fit, the icon or tick box, text, shortcut text and sub-menu arrow.
void drawPopupItemLayout (juce::LookAndFeel& lf, juce::Graphics& g, const juce::Rectangle<int>& area,
                          bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                          const juce::String& text, const juce::String& shortcutKeyText,
                          const juce::Drawable* icon, const juce::Colour* textColour,
                          const PopupItemColours& colours);

// The scroll arrow of a long popup: a band fading from the popup background and a
// half-transparent triangle in the popup text colour.
void drawPopupScrollArrow (juce::LookAndFeel& lf, juce::Graphics& g, int width, int height, bool isScrollUpArrow);

// A glassy shape filled with a vertical gradient on base and outlined; corners touching a
// flat side stay square.
void drawShinyShape (juce::Graphics& g, float x, float y, float w, float h, float maxCornerSize,
                     juce::Colour base, float strokeWidth,
                     bool flatOnLeft, bool flatOnRight, bool flatOnTop, bool flatOnBottom);

// A menu bar item: highlighted while its menu is open or the mouse is over it, its text
// fitted and centred in the menu bar font; a disabled bar shows its popup text colour at
// half alpha.
void drawMenuBarItemLayout (juce::LookAndFeel& lf, juce::Graphics& g, int width, int height, int itemIndex,
                            const juce::String& itemText, bool isMouseOverItem, bool isMenuOpen,
                            juce::MenuBarComponent& menuBar, const PopupItemColours& colours);
