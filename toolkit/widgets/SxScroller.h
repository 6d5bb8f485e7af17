#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

class SxScrollerLookAndFeel;

// The toolkit's scrolling viewport: drag scrolling with momentum along one axis, an
// optional horizontal wheel mode, an animated scroll to a position, and a report to its
// owner whenever the visible area moves. For drags on the content's children to scroll,
// the owner registers the scroller as a mouse listener of the content, nested children
// included. The destructor deletes the viewed component's children.
class SxScroller : public juce::Viewport, public juce::MultiTimer
{
public:
    enum TimerIds
    {
        momentumTimerId = 100,
        animationTimerId = 1000
    };

    explicit SxScroller (const juce::String& name);
    ~SxScroller() override;

    // Animates the view to target over 400 ms (easing out); a kept axis reuses the start
    // and distance of the previous call. False, and nothing started, when the view is
    // already where the target clamps to.
    bool scrollToAnimated (const juce::Point<int>& target, bool keepX, bool keepY);

    // Whether the latest drag event moved the view (a drag scroll is under way).
    bool isDragScrolling() const noexcept { return moved; }
    // Pixels per millisecond of the latest drag or momentum step.
    float getVelocity() const noexcept { return velocity; }

    // Ends a drag scroll without momentum, for an owner that took the drag over.
    void abandonDragScroll();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;
    void timerCallback (int timerId) override;

    // The millisecond clock of the animated scroll; juce::Time::getMillisecondCounter
    // unless replaced (tests).
    std::function<juce::uint32()> millisecondClock;

    // Drag and momentum scroll x when true, y when false.
    bool horizontal = true;
    // When false the drag handlers and the horizontal wheel mode do nothing.
    bool dragScrollEnabled = true;
    // The wheel scrolls x by the scroller's own step instead of the viewport's handling.
    bool wheelScrollsHorizontally = false;
    // Not owned.
    SxScrollerCallback* scrollerCallback = nullptr;

private:
    class DraggedChildWatcher;

    void stopDragInterception();
    juce::Point<int> clampToScrollRange (juce::Point<int> position) const;

    std::unique_ptr<SxScrollerLookAndFeel> lookAndFeel;
    std::unique_ptr<DraggedChildWatcher> draggedChildWatcher, retiredWatcher;

    bool moved = false;
    bool hasLastDragPosition = false;
    juce::Point<int> lastDragPosition;
    juce::int64 lastEventTime = 0;
    float lastDelta = 0.0f;
    float lastDeltaTime = 0.0f;
    float velocity = 0.0f;
    int direction = 1;

    float startX = 0.0f, distanceX = 0.0f, startY = 0.0f, distanceY = 0.0f;
    juce::uint32 startTime = 0;
    int elapsed = 0;
    int duration = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxScroller)
};
