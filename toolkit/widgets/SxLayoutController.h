#pragma once

#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/core/SxComponent.h"

#include <memory>
#include <vector>

class SxSlider;

// Two or three controls sharing one row of a layout controller.
class SxLayoutControllerCombinedComponent : public SxComponent
{
public:
    SxLayoutControllerCombinedComponent() : SxComponent ({}) {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLayoutControllerCombinedComponent)
};

// Stacks a page's rows top to bottom with per-row spacing. A row takes the full width at
// its own height, or keeps its bounds expression and gets only a new y. Rows are shown and
// hidden by queued requests applied in an animated sequence: rows that go fade out, the
// others slide into place, rows that come fade in. Rows become children when laid out and
// are deleted with the controller.
class SxLayoutController : public juce::Component, public juce::MultiTimer
{
public:
    enum TimerIds
    {
        slideInTimerId = 105,
        fadeInTimerId = 106,
        slideUpTimerId = 110,
        clearQueueTimerId = 120
    };

    explicit SxLayoutController (int spacing);
    // Cancels running animations, moving rows to their final places, then deletes the rows.
    ~SxLayoutController() override;

    virtual void addChild (juce::Component* row);
    virtual void addRow (juce::Component* row, bool keepExpression);
    // Takes every occurrence out of the list; the row stays a child until the next
    // relayout and its settings are kept.
    virtual void removeRow (juce::Component* row);
    // Full width; a row of height 0 becomes 45 high.
    virtual void addSizedRow (juce::Component* row, bool keepExpression);
    virtual void addTwoColumnRow (juce::Component* left, juce::Component* right, bool keepExpression);
    virtual void addThreeColumnRow (juce::Component* first, juce::Component* second, juce::Component* third,
                                    bool keepExpression);
    // After the first occurrence of existing (appended when it is not in the list).
    virtual void insertRowAfter (juce::Component* row, juce::Component* existing, bool keepExpression);
    // At existing's index (appended when it is not in the list).
    virtual void insertRowBefore (juce::Component* row, juce::Component* existing, bool keepExpression);
    virtual void insertRowAtTop (juce::Component* row, bool keepExpression);
    // Empties the list and the spaces before and after; keep-expression flags stay.
    virtual void clearRows();
    virtual void setSpaceBefore (juce::Component* row, int pixels);
    virtual void setSpaceAfter (juce::Component* row, int pixels);
    // The first row of that name that is a slider; null when none.
    virtual SxSlider* findSlider (const juce::String& name) const;
    virtual juce::Component* findRow (const juce::String& name) const;

    // Lays every row out at once; returns the content height. The last row's space after
    // and the spacing after it are not counted; a row at alpha 0 takes no space.
    virtual int relayout();
    // Measures without moving anything (skipping rows queued for hiding when asked).
    virtual void computeContentHeight (bool skipQueuedHides);
    // Moves the rows that stay or appear to their stacked places (animated above 5 ms);
    // counts the last row's spacing too.
    void animatedRelayout (int duration, int easingType);

    void queueVisibilityChange (juce::Component* row, bool show);
    void clearQueuedVisibilityChanges();
    // Runs the queued requests: at once for a duration of 5 ms or less, else animated
    // through timers 105, 106, 110 and 120.
    void applyQueuedVisibilityChanges (int duration, bool relayoutWhenNothingQueued);

    void timerCallback (int timerId) override;

    const juce::Array<juce::Component*>& getRows() const noexcept { return rows; }
    bool isQueuedForHiding (juce::Component* row) const { return hideList.contains (row); }
    int getNumQueuedChanges() const noexcept { return (int) queue.size(); }
    EaseComponentAnimator& getAnimator() noexcept { return animator; }

    int topOffset = 0;
    int spacing;
    int contentHeight = 0;

private:
    // Inserts at existing's index plus offset (appended when it is not in the list).
    void insertRowNear (juce::Component* row, juce::Component* existing, int offset, bool keepExpression);

    struct RowSettings
    {
        int spaceBefore = 0, spaceAfter = 0;
        bool keepExpression = false;
    };
    struct QueuedChange
    {
        juce::Component* row;
        bool show;
    };

    // Settings are kept per component; entries of deleted components never match again.
    RowSettings settingsOf (const juce::Component* row) const;
    RowSettings& settingsFor (juce::Component* row);
    void setKeepExpression (juce::Component* row, bool keepExpression);
    bool takesPartInAnimatedLayout (juce::Component* row) const;
    int stepDelay() const;
    int measuredHeight (juce::Component* row) const;

    std::vector<std::pair<juce::Component::SafePointer<juce::Component>, RowSettings>> rowSettings;
    juce::Array<juce::Component*> rows;
    EaseComponentAnimator animator;
    std::vector<QueuedChange> queue;
    juce::Array<juce::Component*> hideList, showList, fadeList;
    int animationDuration = 300;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxLayoutController)
};

// Whether a row is showing in the layout's sense: visible with alpha above 0.
bool isShownRow (const juce::Component& row);
