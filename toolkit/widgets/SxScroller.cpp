/*
 * Moves a viewport by dragging, by momentum after a drag, by the wheel and by a timed animation.
 * The mouse handlers share the last position, speed and direction; mouseUp hands the speed of the
 * latest drag event to the momentum timer. Momentum and animation advance one step per timer call
 * and rearm themselves until done, and a new press or a horizontal wheel step stops both. While a
 * child's drag scrolls, click interception is off, and the release, abandonDragScroll or the
 * watcher turns it on again.
 */
#include "toolkit/widgets/SxScroller.h"
#include "toolkit/core/Easing.h"
#include "toolkit/lookandfeel/SxScrollerLookAndFeel.h"

#include <cmath>

namespace
{
constexpr int stepInterval = 30;
// Pixels from the press point that a drag must exceed before the view moves.
constexpr int dragThreshold = 8;
// In pixels per millisecond: 0.07 is about 2 pixels per 30 ms step, and slower releases start no
// momentum.
constexpr float momentumThreshold = 0.07f;
}

// While a drag from a child has switched click interception off, the child's release
// switches it back on. A child deleted or taken out of the content before its release
// never sends one, so this watcher switches interception back on in that case.
class SxScroller::DraggedChildWatcher : private juce::ComponentListener
{
public:
    DraggedChildWatcher (SxScroller& s, juce::Component& child) : scroller (s), watched (&child)
    {
        child.addComponentListener (this);
    }

    ~DraggedChildWatcher() override
    {
        // The safe pointer is null once the child is gone, and then there is nothing to unregister
        // from.
        if (auto* child = watched.getComponent())
            child->removeComponentListener (this);
    }

    juce::Component* getChild() const { return watched.getComponent(); }

private:
    void componentBeingDeleted (juce::Component& component) override
    {
        // Unregisters at once, because the watcher lives on as retiredWatcher after the child is
        // gone.
        component.removeComponentListener (this);
        scroller.stopDragInterception();
    }

    void componentParentHierarchyChanged (juce::Component& component) override
    {
        // isParentOf looks through all levels, so a child that only moves to another place inside
        // the content does not end the drag.
        if (! scroller.isParentOf (&component))
            scroller.stopDragInterception();
    }

    SxScroller& scroller;
    juce::Component::SafePointer<juce::Component> watched;
};

SxScroller::SxScroller (const juce::String& name)
    : juce::Viewport (juce::String()), lookAndFeel (std::make_unique<SxScrollerLookAndFeel>())
{
    setName (name);
    // The viewport's own drag scrolling stays off, as the mouse handlers here do that work.
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);
    setLookAndFeel (lookAndFeel.get());
    millisecondClock = [] { return juce::Time::getMillisecondCounter(); };
}

SxScroller::~SxScroller()
{
    stopTimer (momentumTimerId);
    stopTimer (animationTimerId);
    // The watchers must go before the content's children are deleted, or deleting a watched child
    // would call back into this half-destroyed scroller.
    draggedChildWatcher.reset();
    retiredWatcher.reset();
    if (auto* content = getViewedComponent())
        content->deleteAllChildren();
    // The look-and-feel goes before the viewport's own parts; nothing paints after this.
    setLookAndFeel (nullptr);
}

void SxScroller::stopDragInterception()
{
    // The watcher may be the caller: it is kept until the next drag or the destructor.
    retiredWatcher = std::move (draggedChildWatcher);
    setInterceptsMouseClicks (true, true);
}

juce::Point<int> SxScroller::clampToScrollRange (juce::Point<int> position) const
{
    const auto* content = getViewedComponent();
    if (content == nullptr)
        return {};
    // Content smaller than the view gives 0, which pins that axis to the start. Content 1000 wide
    // in a 300 view gives 700, so a target of 900 becomes 700.
    const int maxX = juce::jmax (0, content->getWidth() - getMaximumVisibleWidth());
    const int maxY = juce::jmax (0, content->getHeight() - getMaximumVisibleHeight());
    return { juce::jlimit (0, maxX, position.x), juce::jlimit (0, maxY, position.y) };
}

void SxScroller::mouseDown (const juce::MouseEvent& e)
{
    if (! dragScrollEnabled)
        return;

    // No watcher callback is running here, so the retired one can be destroyed.
    retiredWatcher.reset();
    stopTimer (momentumTimerId);
    stopTimer (animationTimerId);
    setViewPosition (getViewPosition());
    moved = false;
    // Events may come from a child that moves with the content, so positions are taken relative to
    // the scroller, which stays still.
    lastDragPosition = e.getEventRelativeTo (this).getPosition();
    hasLastDragPosition = true;
    lastEventTime = e.eventTime.toMilliseconds();
}

void SxScroller::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragScrollEnabled)
        return;

    moved = false;
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (! hasLastDragPosition)
        return;

    // Last minus current: a pointer going left from 100 to 90 gives +10 and moves the view right.
    const int dx = lastDragPosition.x - p.x;
    const int dy = lastDragPosition.y - p.y;
    const float delta = (float) (horizontal ? dx : dy);
    direction = delta < 0.0f ? -1 : 1;

    const auto now = e.eventTime.toMilliseconds();
    float dt = (float) (now - lastEventTime);
    lastEventTime = now;
    // Two events in the same millisecond would otherwise divide by zero.
    if (dt == 0.0f)
        dt = 1.0f;
    // The speed has no sign, direction holds it: 12 pixels in 8 ms give 1.5.
    velocity = std::abs (delta / dt);
    lastDelta = delta;
    lastDeltaTime = dt;

    const auto offset = e.getOffsetFromDragStart();
    // Until the threshold is passed lastDragPosition stays at the press point, so the first scroll
    // catches up the whole distance, 9 pixels for a 9-pixel drag.
    if (horizontal && std::abs (offset.x) > dragThreshold)
    {
        setViewPosition (getViewPositionX() + dx, getViewPositionY());
        lastDragPosition.x = p.x;
        moved = true;
    }
    else if (! horizontal && std::abs (offset.y) > dragThreshold)
    {
        setViewPosition (getViewPositionX(), getViewPositionY() + dy);
        lastDragPosition.y = p.y;
        moved = true;
    }

    // A drag from a child that scrolled must not end as a click on that child.
    if (e.eventComponent != this && e.eventComponent != nullptr && moved)
    {
        setInterceptsMouseClicks (false, false);
        if (draggedChildWatcher == nullptr || draggedChildWatcher->getChild() != e.eventComponent)
            draggedChildWatcher = std::make_unique<DraggedChildWatcher> (*this, *e.eventComponent);
    }
}

void SxScroller::abandonDragScroll()
{
    stopTimer (momentumTimerId);
    draggedChildWatcher.reset();
    setInterceptsMouseClicks (true, true);
    moved = false;
    // Without a last position further drag events return early, and with moved false the release
    // starts no momentum.
    hasLastDragPosition = false;
}

void SxScroller::mouseUp (const juce::MouseEvent& e)
{
    if (! dragScrollEnabled)
        return;

    if (e.eventComponent != this)
    {
        draggedChildWatcher.reset();
        setInterceptsMouseClicks (true, true);
    }

    if (moved)
    {
        lastDragPosition = e.getEventRelativeTo (this).getPosition();
        if (velocity > momentumThreshold)
            startTimer (momentumTimerId, stepInterval);
    }
}

void SxScroller::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The same wheel event also reaches the scroller through its listener registration on
    // the content; only the one that bubbled up to the scroller itself counts.
    if (e.eventComponent != this)
        return;

    if (! wheelScrollsHorizontally)
    {
        juce::Viewport::mouseWheelMove (e, wheel);
        return;
    }

    auto* content = getViewedComponent();
    if (! dragScrollEnabled || content == nullptr)
        return;

    // The stronger axis drives the scroll, so a plain vertical wheel works too.
    const float delta = std::abs (wheel.deltaY) > std::abs (wheel.deltaX) ? wheel.deltaY : wheel.deltaX;
    if (delta == 0.0f)
        return;

    float step = delta * 14.0f * 16.0f;
    // At least one pixel per event, so that tiny wheel deltas still move the view. A delta of 0.1
    // gives 22.4, rounded to 22 pixels to the left.
    step = step < 0.0f ? juce::jmin (step, -1.0f) : juce::jmax (step, 1.0f);

    int x = getViewPositionX() - (int) std::nearbyint (step);
    if (x < 0)
        x = 0;
    else
        x = juce::jmin (x, juce::jmax (0, content->getWidth() - getViewWidth()));

    stopTimer (momentumTimerId);
    stopTimer (animationTimerId);
    setViewPosition (x, getViewPositionY());
}

bool SxScroller::scrollToAnimated (const juce::Point<int>& target, bool keepX, bool keepY)
{
    stopTimer (momentumTimerId);

    if (! keepX)
    {
        startX = (float) getViewPositionX();
        distanceX = (float) (target.x - getViewPositionX());
    }
    if (! keepY)
    {
        startY = (float) getViewPositionY();
        distanceY = (float) (target.y - getViewPositionY());
    }

    // Both ends are clamped before comparing: with a range up to 700 and the view at 700, a target
    // of 900 is no movement.
    const auto from = clampToScrollRange (getViewPosition());
    const auto to = clampToScrollRange (getViewPosition() + juce::Point<int> ((int) distanceX, (int) distanceY));
    if (from == to)
        return false;

    // Zero means not started: the first timer step takes the clock, so the wait before it does not
    // count.
    startTime = 0;
    elapsed = 0;
    duration = 400;
    startTimer (animationTimerId, stepInterval);
    return true;
}

void SxScroller::timerCallback (int timerId)
{
    // These timers repeat by nature; stopping first makes each call a single step that the
    // branches below rearm if needed.
    stopTimer (timerId);

    if (timerId == momentumTimerId)
    {
        // Loses 7 percent per step but at least 0.005, so the speed reaches zero instead of
        // shrinking forever. From 1.0 it drops to 0.93 and the view moves 27.9 pixels before
        // truncation.
        float decrement = (float) ((double) velocity * 0.07);
        if (decrement <= 0.005f)
            decrement = 0.005f;
        velocity = juce::jmax (0.0f, velocity - decrement);
        float step = velocity * (float) stepInterval;
        if (direction == -1)
            step = -step;

        if (horizontal)
            setViewPosition ((int) ((float) getViewPositionX() + step), getViewPositionY());
        else
            setViewPosition (getViewPositionX(), (int) ((float) getViewPositionY() + step));

        if (velocity > 0.0f)
            startTimer (momentumTimerId, stepInterval);
    }
    else if (timerId == animationTimerId)
    {
        // With steps 30 ms apart elapsed runs 0, 30, 90, 180, 300, 400, so the last step comes
        // about 150 ms after the first.
        const auto now = millisecondClock();
        if (startTime == 0)
            startTime = now;
        // Adds the whole time since the first step each time, so the scroll ends early.
        elapsed = juce::jmin (duration, elapsed + (int) (now - startTime));

        const float x = distanceX != 0.0f ? computeEasing (1, (float) elapsed, startX, distanceX, (float) duration) : startX;
        const float y = distanceY != 0.0f ? computeEasing (1, (float) elapsed, startY, distanceY, (float) duration) : startY;
        setViewPosition ((int) x, (int) y);
        repaint();

        if (elapsed < duration)
            startTimer (animationTimerId, stepInterval);
    }
}

void SxScroller::visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea)
{
    if (scrollerCallback != nullptr)
        scrollerCallback->scrollerMoved (this, newVisibleArea);
}
