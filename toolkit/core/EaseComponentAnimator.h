#pragma once

#include "toolkit/core/Easing.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

// One animation of one component: bounds and alpha eased from where the component stood
// when the task was last reset to a destination, over a duration.
class EaseComponentAnimatorAnimationTask
{
public:
    // A snapshot of the animated component that stands in for it (for fades): it paints
    // the snapshot and never takes mouse clicks. It becomes a child of the component's
    // parent (or a desktop window), placed directly behind the component.
    class ProxyComponent : public juce::Component
    {
    public:
        explicit ProxyComponent (juce::Component& source);
        void paint (juce::Graphics& g) override;

    private:
        juce::Image image;
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProxyComponent)
    };

    explicit EaseComponentAnimatorAnimationTask (juce::Component* component);
    // Deletes the proxy unless its parent already did.
    virtual ~EaseComponentAnimatorAnimationTask();

    // Restarts from the component's current bounds and alpha. A proxy replaces the
    // component on screen while the task runs (the component is hidden).
    virtual void reset (const juce::Rectangle<int>& finalBounds, int milliseconds, bool useProxy,
                        int easingType, float finalAlpha);
    // Advances by elapsed milliseconds; false once the task has finished.
    virtual bool useTimeslice (int elapsed);
    virtual void moveToFinalDestination();

    // Null once the component has been deleted.
    juce::Component::SafePointer<juce::Component> component;
    // Owned; a parent that deletes all its children may delete it first.
    juce::Component::SafePointer<ProxyComponent> proxy;
    juce::Rectangle<int> destination;
    double destAlpha = 1.0;
    int msElapsed = 0, msTotal = 1;
    double left = 0, top = 0, right = 0, bottom = 0, alpha = 1.0;
    bool isMoving = false, isChangingAlpha = false;
    bool usesProxy = false;
    EaseType easingType = 0;

protected:
    // The proxy while there is one, else the component; null when neither exists.
    juce::Component* getTarget() const;
    void deleteProxy();
    // The bounds of the frame at elapsed time t of duration d, and the final bounds.
    virtual juce::Rectangle<int> easedBounds (float t, float d) const;
    virtual juce::Rectangle<int> resolvedDestination() const;

private:
    JUCE_DECLARE_NON_COPYABLE (EaseComponentAnimatorAnimationTask)
};

// A task whose component keeps its bottom edge on the top edge of a linked component:
// only x, y and right are eased; the height follows the linked component's top.
class EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask : public EaseComponentAnimatorAnimationTask
{
public:
    EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (juce::Component* component, juce::Component* linked);

    // Not owned; when it has gone the task behaves as an ordinary one.
    juce::Component::SafePointer<juce::Component> linked;

protected:
    // The height is the linked component's current top minus the top.
    juce::Rectangle<int> easedBounds (float t, float d) const override;
    juce::Rectangle<int> resolvedDestination() const override;
};

// Moves, resizes and fades components along the easing curves, one task per component,
// driven by a 10 ms timer that runs while tasks exist. Sends a change message whenever a
// task starts or ends.
class EaseComponentAnimator : public juce::ChangeBroadcaster, public juce::Timer
{
public:
    EaseComponentAnimator();
    // Deletes the remaining tasks (and their proxies) without moving anything.
    ~EaseComponentAnimator() override;

    // Starts an animation of component to finalBounds and finalAlpha, or restarts its
    // running one from where it stands. Drops the component's bounds-expression
    // positioner. startSpeed and endSpeed are accepted for callers and do not change the
    // motion. A null component is ignored.
    virtual void animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                   int milliseconds, bool useProxy, int easingType, float finalAlpha,
                                   double startSpeed, double endSpeed);

    // Fades a showing component out through a proxy (easing 1); it is hidden at once in
    // any case.
    void fadeOut (juce::Component* component, int milliseconds);
    // Shows a component from alpha 0 and fades it in (easing 0); nothing when it is
    // visible and opaque already.
    void fadeIn (juce::Component* component, int milliseconds);

    void cancelAllAnimations (bool moveComponentsToTheirFinalPositions);
    void cancelAnimation (juce::Component* component, bool moveComponentToItsFinalPosition);
    bool isAnimating (juce::Component* component) const;

    void timerCallback() override;

    // The millisecond clock; juce::Time::getMillisecondCounter unless replaced (tests).
    void setClock (std::function<juce::uint32()> clock);

protected:
    using TaskFactory = std::function<std::unique_ptr<EaseComponentAnimatorAnimationTask>()>;
    // Finds or (with makeTask) creates the component's task, resets it and starts the timer.
    void startTask (juce::Component* component, const juce::Rectangle<int>& finalBounds, int milliseconds,
                    bool useProxy, int easingType, float finalAlpha, const TaskFactory& makeTask);

private:
    EaseComponentAnimatorAnimationTask* findTaskFor (const juce::Component* component) const;
    juce::Rectangle<int> getFinalBoundsOrCurrent (juce::Component& component) const;

    juce::OwnedArray<EaseComponentAnimatorAnimationTask> tasks;
    juce::uint32 lastTime = 0;
    std::function<juce::uint32()> clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EaseComponentAnimator)
};

// An animator whose linked form keeps the animated component's bottom edge on the top
// edge of a second component.
class EaseComponentAnimatorLinkedBottomToTopComponent : public EaseComponentAnimator
{
public:
    using EaseComponentAnimator::animateComponent;

    // As the base form, with linked; a task that exists keeps the linked component it was
    // created with, and the component's positioner stays.
    virtual void animateComponent (juce::Component* component, const juce::Rectangle<int>& finalBounds,
                                   int milliseconds, bool useProxy, int easingType, float finalAlpha,
                                   double startSpeed, double endSpeed, juce::Component* linked);
};
