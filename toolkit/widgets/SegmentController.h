#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

class SxScroller;

// One segment of a segmented chooser, drawn from three turquoise picture pieces: outlined
// normally, filled while selected or pressed. The controllers name each segment with its
// index as decimal text.
class SxSegmentButton : public juce::Button
{
public:
    explicit SxSegmentButton (const juce::String& name);
    ~SxSegmentButton() override;

    // Drawn filled.
    bool selected = false;
    // The controller the segment belongs to; its enabled state (ancestors included) dims
    // the segment. Not owned.
    juce::Component* owner = nullptr;

    // The shapes of the picture pieces.
    enum class Piece
    {
        leftEnd,
        rules,
        rulesWithDivider,
        rightEnd
    };
    // The picture of a piece for a button of the given height: buttons under 27 pixels
    // high use the smaller set.
    static juce::Image getPiecePicture (int buttonHeight, Piece piece, bool filled);

protected:
    void paintPieces (juce::Graphics& g, bool isButtonDown, Piece left, Piece right);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxSegmentButton)
};

class SxSegmentLeftButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    ~SxSegmentLeftButton() override;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
};

class SxSegmentCenterButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    ~SxSegmentCenterButton() override;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
};

class SxSegmentRightButton : public SxSegmentButton
{
public:
    using SxSegmentButton::SxSegmentButton;
    ~SxSegmentRightButton() override;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
};

// A row of adjoining segments across the controller's width, exactly one selected once
// built. Add the labels, give the controller its size, then build once (a later build
// starts over with new buttons and the first segment selected).
class SegmentController : public SxComponent, public juce::Button::Listener
{
public:
    // Style 1 shares the whole width among the segments; any other style leaves 10 pixels.
    explicit SegmentController (int style);
    ~SegmentController() override;

    // Appends count labels; an empty label becomes the segment's number counted from 1.
    void addSegments (const juce::String& label, int count);
    // One tooltip per segment, in segment order.
    void addSegmentTooltip (const juce::String& tooltip);
    void buildSegments();
    // Selects without telling the callback; an index past the end selects the last
    // segment, a negative one (or a call before the build) is ignored.
    void setSelectedIndex (int index);
    // -1 when nothing is selected.
    int getSelectedIndex() const;

    // Only switches click handling; the segments keep their look.
    void setComponentEnabled (bool shouldBeEnabled) override;
    bool isClickHandlingEnabled() const noexcept { return enabledFlag; }
    // Spreads the built segments across the new width.
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    const std::vector<SxSegmentButton*>& getButtons() const noexcept { return buttons; }
    const juce::StringArray& getLabels() const noexcept { return labels; }

    // Shown by every segment when no per-segment tooltips are given.
    juce::String commonTooltip;
    int labelFontSize = 12;
    // Not owned.
    SegmentControllerCallback* segmentCallback = nullptr;

private:
    void select (SxSegmentButton* button);
    void layoutSegments();

    int style;
    juce::StringArray labels, tooltips;
    std::vector<SxSegmentButton*> buttons;
    SxSegmentButton* selectedButton = nullptr;
    juce::Component* container = nullptr;
    bool enabledFlag = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentController)
};

// Segments of one fixed width in a horizontally scrolling strip with an arrow at each
// end; a strip narrower than the controller is centred without arrows. The arrows scroll
// the strip by one segment and leave the selection alone.
class SxScrollingSegmentController : public SxComponent,
                                     public juce::Button::Listener,
                                     public SxScrollerCallback
{
public:
    // True centres the strip.
    explicit SxScrollingSegmentController (bool style);
    ~SxScrollingSegmentController() override;

    void addSegment (const juce::String& label);
    // Builds the strip; a later build replaces it (buttons and selection start over).
    void buildSegments();
    // Selects without telling the callback; an index outside the segments is ignored.
    void setSelectedIndex (int index);
    int getSelectedIndex() const;

    void setComponentEnabled (bool shouldBeEnabled) override;
    bool isClickHandlingEnabled() const noexcept { return enabledFlag; }
    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void scrollerMoved (SxScroller* sender, const juce::Rectangle<int>& visibleArea) override;

    const juce::Array<SxSegmentButton*>& getButtons() const noexcept { return buttons; }
    SxScroller* getScroller() const noexcept { return scroller; }
    juce::Component* getContent() const noexcept { return content; }
    juce::Button* getLeftArrow() const noexcept { return leftArrow; }
    juce::Button* getRightArrow() const noexcept { return rightArrow; }

    int segmentWidth = 50;
    // Not owned.
    SegmentControllerCallback* segmentCallback = nullptr;

private:
    void select (SxSegmentButton* button);
    void updateArrows();

    bool style;
    juce::StringArray labels;
    juce::Array<SxSegmentButton*> buttons;
    SxSegmentButton* selectedButton = nullptr;
    juce::Component* container = nullptr;
    SxScroller* scroller = nullptr;
    juce::Component* content = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
    bool enabledFlag = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxScrollingSegmentController)
};

// Six decimals with a point whatever the locale: the numbers go into bounds expressions,
// where a decimal comma would split the expression.
juce::String formatExpressionNumber (double value);
