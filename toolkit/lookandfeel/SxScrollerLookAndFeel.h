#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The scroll bars of the toolkit's scrolling viewport: a rounded, lightly shaded thumb
// with a thin outline, no track and no buttons. Each scroller makes its own instance; the
// owners choose the thickness (the default width is 0).
class SxScrollerLookAndFeel : public juce::LookAndFeel_V2
{
public:
    SxScrollerLookAndFeel() = default;

    void drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& scrollBar, int width, int height,
                              int buttonDirection, bool isScrollbarVertical, bool isMouseOverButton,
                              bool isButtonDown) override;
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    // Twice the bar's thickness.
    int getMinimumScrollbarThumbSize (juce::ScrollBar& scrollBar) override;
    int getDefaultScrollbarWidth() override;
    int getScrollbarButtonSize (juce::ScrollBar& scrollBar) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxScrollerLookAndFeel)
};
