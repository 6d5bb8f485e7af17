#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dark look-and-feel of the main window itself: popup menus and a menu bar shown with
// the window's look-and-feel, and speech bubbles. The window keeps the native title bar,
// so nothing here draws one. It sets no colours; one instance per main window, never
// deleted.
class SxMainWindowLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainWindowLookAndFeel() = default;

    void drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool isScrollUpArrow) override;
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent& menuBar) override;
    void drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent& menuBar) override;

    // The width of a bubble's arrow base for a body: min(15, a fifth of its width and height).
    static float getBubbleArrowBaseWidth (const juce::Rectangle<float>& body);
    // The speech bubble's outline for a body and the tip its arrow points at.
    static juce::Path makeBubblePath (const juce::Point<float>& tip, const juce::Rectangle<float>& body);
    // The bubble filled in fill with its 2-px white outline at alpha 0.8.
    static void drawBubbleFilled (juce::Graphics& g, const juce::Point<float>& tip, const juce::Rectangle<float>& body,
                                  juce::Colour fill);

private:
    // Never deleted by design, so no leak detector of its own.
    JUCE_DECLARE_NON_COPYABLE (SxMainWindowLookAndFeel)
};
