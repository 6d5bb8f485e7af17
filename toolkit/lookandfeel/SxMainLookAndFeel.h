#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application-wide look-and-feel (the desktop default): dark grey tool tips, its own
// popup item layout with a two-tone separator, a striped popup background, a shiny menu
// bar, a typeface with fallback faces, and an alert sound only while the application
// allows it. It sets no colours of its
// own. One instance lives for the whole process and is never deleted.
class SxMainLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxMainLookAndFeel() = default;

    // The interface's face, drawing the characters it lacks (a file name in another
    // script) with an installed face that has them.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // Rings the alert bell while the toolkit host allows alert sounds; otherwise nothing.
    void playAlertSound() override;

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

    // The tip's size: its text laid out (bold 13 px, balanced lines at most 300 px wide)
    // plus 8 each way, truncated.
    void getTooltipSize (const juce::String& tipText, int& width, int& height);
    // JUCE's placement beside the mouse, with the size above.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

private:
    // Never deleted by design, so no leak detector of its own.
    JUCE_DECLARE_NON_COPYABLE (SxMainLookAndFeel)
};
