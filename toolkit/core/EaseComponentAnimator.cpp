/*
 * Animates the bounds and alpha of components from one timer per animator. A start request finds
 * or creates the task for a component, and reset records the current edges and alpha as start
 * values and may hide the component behind a snapshot proxy. From then on timerCallback hands the
 * elapsed milliseconds to useTimeslice, which moves the proxy if there is one, or else the
 * component. When a task reports that it is done, the component already has its final state, and
 * removing the task deletes the proxy. The linked variant overrides how bounds are computed, so
 * its bottom edge follows another component.
 */
#include "toolkit/core/EaseComponentAnimator.h"

#include <cmath>

//==============================================================================
EaseComponentAnimatorAnimationTask::ProxyComponent::ProxyComponent (juce::Component& source)
{
    image = source.createComponentSnapshot (source.getLocalBounds(), true, 1.0f);

    setBounds (source.getBounds());
    setTransform (source.getTransform());
    // The snapshot is painted without the source's own alpha, so a half-transparent source needs
    // its 0.5 applied here to look the same.
    setAlpha (source.getAlpha());
    setInterceptsMouseClicks (false, false);

    if (auto* parent = source.getParentComponent())
    {
        // JUCE's own operation: a proxy is no layout child to be registered.
        parent->juce::Component::addAndMakeVisible (this);
    }
    else if (source.isOnDesktop() && source.getPeer() != nullptr)
    {
        addToDesktop (source.getPeer()->getStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses);
    }

    setVisible (true);
    toBehind (&source);
}

void EaseComponentAnimatorAnimationTask::ProxyComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

//==============================================================================
EaseComponentAnimatorAnimationTask::EaseComponentAnimatorAnimationTask (juce::Component* c)
    : component (c)
{
}

EaseComponentAnimatorAnimationTask::~EaseComponentAnimatorAnimationTask()
{
    deleteProxy();
}

void EaseComponentAnimatorAnimationTask::deleteProxy()
{
    delete proxy.getComponent();
    proxy = nullptr;
}

juce::Component* EaseComponentAnimatorAnimationTask::getTarget() const
{
    if (auto* p = proxy.getComponent())
        return p;
    return component.getComponent();
}

void EaseComponentAnimatorAnimationTask::reset (const juce::Rectangle<int>& finalBounds, int milliseconds,
                                                bool useProxy, int type, float finalAlpha)
{
    msElapsed = 0;
    // At least 1, since useTimeslice divides by it; a request of 0 ms therefore ends on the first
    // tick that sees time pass.
    msTotal = juce::jmax (1, milliseconds);
    destination = finalBounds;
    destAlpha = finalAlpha;
    easingType = type;

    auto* c = component.getComponent();
    if (c == nullptr)
        return;

    isMoving = finalBounds != c->getBounds();
    isChangingAlpha = finalAlpha != c->getAlpha();

    // Start values come from the component even when an earlier proxy is still on its way, so a
    // restarted proxy animation begins at the component's own bounds, not at the spot the old
    // picture had reached.
    left = c->getX();
    top = c->getY();
    right = c->getX() + c->getWidth();
    bottom = c->getY() + c->getHeight();
    alpha = c->getAlpha();

    deleteProxy();
    usesProxy = useProxy;
    if (useProxy)
        proxy = new ProxyComponent (*c);

    // Hidden after the proxy has taken its snapshot and copied its place; moveToFinalDestination
    // shows it again unless the final alpha is 0.
    c->setVisible (! useProxy);
}

juce::Rectangle<int> EaseComponentAnimatorAnimationTask::easedBounds (float t, float d) const
{
    const float l = computeEasing (easingType, t, (float) left, (float) (destination.getX() - left), d);
    const float tp = computeEasing (easingType, t, (float) top, (float) (destination.getY() - top), d);
    const float r = computeEasing (easingType, t, (float) right, (float) (destination.getRight() - right), d);
    const float b = computeEasing (easingType, t, (float) bottom, (float) (destination.getBottom() - bottom), d);

    const int x = (int) l;
    const int y = (int) tp;
    // Edges are eased separately, and rounding the right and bottom up keeps a part-covered pixel
    // inside: eased edges of 15.4 and 115.4 give x 15 and width 116 - 15 = 101.
    return { x, y, (int) std::ceil (r) - x, (int) std::ceil (b) - y };
}

juce::Rectangle<int> EaseComponentAnimatorAnimationTask::resolvedDestination() const
{
    return destination;
}

bool EaseComponentAnimatorAnimationTask::useTimeslice (int elapsed)
{
    if (auto* target = getTarget())
    {
        msElapsed += elapsed;
        const double progress = msElapsed / (double) msTotal;

        if (progress >= 0.0 && progress < 1.0)
        {
            const auto t = (float) msElapsed;
            const auto d = (float) msTotal;
            bool keepGoing = false;

            if (isMoving)
            {
                const auto newBounds = easedBounds (t, d);
                // A pure move can end before its time is up, once the rounded bounds equal the
                // destination; a changing alpha keeps the task going until the time runs out.
                if (newBounds != destination)
                {
                    target->setBounds (newBounds);
                    keepGoing = true;
                }
            }

            if (isChangingAlpha)
            {
                target->setAlpha (computeEasing (easingType, t, (float) alpha, (float) (destAlpha - alpha), d));
                keepGoing = true;
            }

            if (keepGoing)
                return true;
        }
    }

    moveToFinalDestination();
    return false;
}

void EaseComponentAnimatorAnimationTask::moveToFinalDestination()
{
    if (auto* c = component.getComponent())
    {
        c->setAlpha ((float) destAlpha);
        c->setBounds (resolvedDestination());
        // Tracked apart from the proxy itself, which its parent may have deleted already:
        // a component hidden for its proxy must still come back.
        if (usesProxy)
            c->setVisible (destAlpha > 0);
    }
}

//==============================================================================
EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask (
    juce::Component* c, juce::Component* linkedComponent)
    : EaseComponentAnimatorAnimationTask (c), linked (linkedComponent)
{
}

juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::easedBounds (float t, float d) const
{
    auto* link = linked.getComponent();
    if (link == nullptr)
        return EaseComponentAnimatorAnimationTask::easedBounds (t, d);

    const float l = computeEasing (easingType, t, (float) left, (float) (destination.getX() - left), d);
    const float tp = computeEasing (easingType, t, (float) top, (float) (destination.getY() - top), d);
    const float r = computeEasing (easingType, t, (float) right, (float) (destination.getRight() - right), d);

    const int x = (int) l;
    const int y = (int) tp;
    // The height comes from where the linked component is at this tick: with y 40 and its top at
    // 300 it is 260. Both positions are relative to a parent, so the two edges meet if the
    // components share one.
    return { x, y, (int) r - x, link->getY() - y };
}

juce::Rectangle<int> EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask::resolvedDestination() const
{
    // Read when the animation finishes, so the height passed in the destination gives way to the
    // linked component's top at that moment.
    if (auto* link = linked.getComponent())
        return destination.withHeight (link->getY() - destination.getY());
    return destination;
}

//==============================================================================
EaseComponentAnimator::EaseComponentAnimator()
    : clock ([] { return juce::Time::getMillisecondCounter(); })
{
}

EaseComponentAnimator::~EaseComponentAnimator()
{
    stopTimer();
}

void EaseComponentAnimator::setClock (std::function<juce::uint32()> newClock)
{
    clock = newClock != nullptr ? std::move (newClock) : [] { return juce::Time::getMillisecondCounter(); };
}

// Callers rule out null first, because null would match a task whose component has been deleted.
EaseComponentAnimatorAnimationTask* EaseComponentAnimator::findTaskFor (const juce::Component* c) const
{
    for (int i = tasks.size(); --i >= 0;)
        if (tasks.getUnchecked (i)->component.getComponent() == c)
            return tasks.getUnchecked (i);
    return nullptr;
}

void EaseComponentAnimator::startTask (juce::Component* c, const juce::Rectangle<int>& finalBounds,
                                       int milliseconds, bool useProxy, int easingType, float finalAlpha,
                                       const TaskFactory& makeTask)
{
    // A component has at most one task: a second request retargets the running one with a fresh
    // duration, sends no change message and does not call the factory.
    auto* task = findTaskFor (c);
    if (task == nullptr)
    {
        task = tasks.add (makeTask().release());
        sendChangeMessage();
    }

    task->reset (finalBounds, milliseconds, useProxy, easingType, finalAlpha);

    if (! isTimerRunning())
    {
        // Without this, the first tick would count the idle time since the last animation as
        // elapsed and could finish the new one at once.
        lastTime = clock();
        startTimer (10);
    }
}

void EaseComponentAnimator::animateComponent (juce::Component* c, const juce::Rectangle<int>& finalBounds,
                                              int milliseconds, bool useProxy, int easingType, float finalAlpha,
                                              double /*startSpeed*/, double /*endSpeed*/)
{
    if (c == nullptr)
        return;

    // A positioner, such as one installed by a relative-rectangle expression, could set the bounds
    // again during the animation and undo its steps.
    c->setPositioner (nullptr);
    startTask (c, finalBounds, milliseconds, useProxy, easingType, finalAlpha,
               [c] { return std::make_unique<EaseComponentAnimatorAnimationTask> (c); });
}

void EaseComponentAnimatorLinkedBottomToTopComponent::animateComponent (juce::Component* c,
                                                                        const juce::Rectangle<int>& finalBounds,
                                                                        int milliseconds, bool useProxy,
                                                                        int easingType, float finalAlpha,
                                                                        double /*startSpeed*/, double /*endSpeed*/,
                                                                        juce::Component* linked)
{
    if (c == nullptr)
        return;

    startTask (c, finalBounds, milliseconds, useProxy, easingType, finalAlpha, [c, linked] {
        return std::make_unique<EaseComponentAnimatorLinkedBottomToTopComponentAnimationTask> (c, linked);
    });
}

juce::Rectangle<int> EaseComponentAnimator::getFinalBoundsOrCurrent (juce::Component& c) const
{
    if (auto* task = findTaskFor (&c))
        return task->destination;
    return c.getBounds();
}

void EaseComponentAnimator::fadeOut (juce::Component* c, int milliseconds)
{
    if (c == nullptr)
        return;

    // The proxy does the fading, so the component itself can be hidden at once below. Using the
    // pending destination keeps a move in progress on course: one from x 0 to 100 interrupted at
    // 40 still ends at 100.
    if (c->isShowing() && milliseconds > 0)
        animateComponent (c, getFinalBoundsOrCurrent (*c), milliseconds, true, 1, 0.0f, 1.0, 1.0);

    c->setVisible (false);
}

void EaseComponentAnimator::fadeIn (juce::Component* c, int milliseconds)
{
    if (c == nullptr || (c->isVisible() && c->getAlpha() == 1.0f))
        return;

    // Alpha goes to 0 before the component becomes visible, so it does not flash at its old alpha;
    // reset then reads 0 as the start value.
    c->setAlpha (0.0f);
    c->setVisible (true);
    animateComponent (c, getFinalBoundsOrCurrent (*c), milliseconds, false, 0, 1.0f, 1.0, 1.0);
}

void EaseComponentAnimator::cancelAllAnimations (bool moveComponentsToTheirFinalPositions)
{
    if (tasks.isEmpty())
        return;

    // Moving a component can run its callbacks, which may cancel other tasks and shorten the
    // array, so the index is checked again.
    if (moveComponentsToTheirFinalPositions)
        for (int i = tasks.size(); --i >= 0;)
            if (i < tasks.size())
                tasks.getUnchecked (i)->moveToFinalDestination();

    tasks.clear();
    sendChangeMessage();
}

void EaseComponentAnimator::cancelAnimation (juce::Component* c, bool moveComponentToItsFinalPosition)
{
    if (c == nullptr)
        return;

    if (auto* task = findTaskFor (c))
    {
        if (moveComponentToItsFinalPosition)
            task->moveToFinalDestination();
        tasks.removeObject (task);
        sendChangeMessage();
    }
}

bool EaseComponentAnimator::isAnimating (juce::Component* c) const
{
    return c != nullptr && findTaskFor (c) != nullptr;
}

void EaseComponentAnimator::timerCallback()
{
    const auto now = clock();
    if (lastTime == 0 || lastTime == now)
        lastTime = now;

    // Unsigned subtraction survives the counter wrapping round: from 4294967290 to 4 it gives 10.
    const auto elapsed = (int) (now - lastTime);

    for (int i = tasks.size(); --i >= 0;)
    {
        if (i >= tasks.size())
            continue;

        auto* task = tasks.getUnchecked (i);
        if (! task->useTimeslice (elapsed))
        {
            tasks.removeObject (task);
            sendChangeMessage();
        }
    }

    lastTime = now;
    if (tasks.isEmpty())
        stopTimer();
}
