/*
 * Checks the animators' position, alpha, proxy and lifetime behaviour without real waiting. The
 * fixture puts a subject component in a parent and pairs it with an animator whose clock is a
 * plain number; each tick advances that number and then runs the timer callback directly. Expected
 * values come from the easing curves applied to each edge of the bounds and to the alpha. The last
 * test uses a second animator type, whose subject keeps its bottom edge on another component's
 * top.
 */
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/core/SxComponent.h"

#include <gtest/gtest.h>

namespace
{
// An animator on a clock the test moves by hand; tick() runs one timer step.
struct SteppedAnimator
{
    SteppedAnimator()
    {
        // The lambda holds this, so a SteppedAnimator must stay where it was built; a copy would
        // still read the first one's clock.
        animator.setClock ([this] { return now; });
    }

    void tick (juce::uint32 ms)
    {
        now += ms;
        // JUCE timers fire through the message loop, which these tests run only after cancelling
        // every animation, so no stray callback disturbs the counted steps.
        animator.timerCallback();
    }

    // Not zero, so an animator that took the clock reading for elapsed time would finish at its
    // first tick.
    juce::uint32 now = 5000;
    EaseComponentAnimator animator;
};

struct AnimationFixture : ::testing::Test
{
    AnimationFixture()
    {
        parent.setSize (400, 400);
        parent.addAndMakeVisible (subject);
        subject.setBounds (0, 0, 100, 20);
    }

    SxComponent parent { "parent" };
    // Owned by the fixture and not by the parent, so it must never be among the children when
    // deleteAllChildren runs.
    juce::Component subject;
    SteppedAnimator stepped;
};
}

TEST_F (AnimationFixture, ReachesTargetBoundsAndAlphaOnTheClock)
{
    auto& a = stepped.animator;
    // Resolves to 0, 0, 400, 20, which replaces the 100 wide bounds of the fixture; the right edge
    // therefore starts at 400.
    setBoundsExpression (subject, "0, 0, left + parent.width, top + 20");
    a.animateComponent (&subject, { 200, 100, 40, 60 }, 100, false, 3, 0.5f, 0.5, 0.5);
    // The plain form removes the positioner, which could otherwise put the expression's bounds
    // back during the move.
    EXPECT_EQ (subject.getPositioner(), nullptr);
    EXPECT_TRUE (a.isAnimating (&subject));
    EXPECT_TRUE (a.isTimerRunning());

    // Quadratic ease-in: a quarter of the way at half time.
    stepped.tick (50);
    EXPECT_EQ (subject.getX(), 50);
    EXPECT_EQ (subject.getY(), 25);
    // Edges are eased, not width and height: right goes from 400 to 240 and stands at 360, bottom
    // goes from 20 to 160 and stands at 55.
    EXPECT_EQ (subject.getRight(), 400 - 160 / 4);
    EXPECT_EQ (subject.getBottom(), 20 + 140 / 4);
    // A quarter of the way from 1 to 0.5.
    EXPECT_NEAR (subject.getAlpha(), 0.875f, 1.0f / 255.0f);

    stepped.tick (50);
    EXPECT_EQ (subject.getBounds(), juce::Rectangle<int> (200, 100, 40, 60));
    EXPECT_NEAR (subject.getAlpha(), 0.5f, 1.0f / 255.0f); // JUCE keeps alpha in a byte
    EXPECT_FALSE (a.isAnimating (&subject));
    EXPECT_FALSE (a.isTimerRunning());
}

TEST_F (AnimationFixture, EdgeCasesOfDurationTargetAndAlpha)
{
    auto& a = stepped.animator;

    // Below 1 ms becomes 1 ms: the first tick lands.
    a.animateComponent (&subject, { 10, 10, 10, 10 }, 0, false, 4, 0.25f, 1.0, 1.0);
    stepped.tick (1);
    EXPECT_EQ (subject.getBounds(), juce::Rectangle<int> (10, 10, 10, 10));
    EXPECT_NEAR (subject.getAlpha(), 0.25f, 1.0f / 255.0f);
    EXPECT_FALSE (a.isAnimating (&subject));

    // Already there: ends at the first tick.
    subject.setAlpha (1.0f);
    a.animateComponent (&subject, subject.getBounds(), 500, false, 4, 1.0f, 1.0, 1.0);
    stepped.tick (10);
    EXPECT_FALSE (a.isAnimating (&subject));

    // Alpha only: the bounds stay while the alpha eases.
    subject.setBounds (5, 6, 7, 8);
    subject.setAlpha (0.25f);
    a.animateComponent (&subject, { 5, 6, 7, 8 }, 100, false, 3, 1.0f, 1.0, 1.0);
    stepped.tick (50);
    EXPECT_EQ (subject.getBounds(), juce::Rectangle<int> (5, 6, 7, 8));
    EXPECT_NEAR (subject.getAlpha(), 0.25f + 0.75f / 4.0f, 1.0f / 255.0f);
    // 110 ms in total, past the 100 ms duration; the late tick must land on the target and not run
    // beyond it.
    stepped.tick (60);
    EXPECT_EQ (subject.getAlpha(), 1.0f);

    // Ease-out back passes its target before settling on it exactly.
    subject.setBounds (0, 0, 10, 10);
    a.animateComponent (&subject, { 100, 0, 10, 10 }, 100, false, 10, 1.0f, 1.0, 1.0);
    int furthest = 0;
    for (int i = 0; i < 12; ++i)
    {
        stepped.tick (10);
        furthest = juce::jmax (furthest, subject.getX());
    }
    // At half time this curve is about 1.088 of the way, so x reaches about 108 on its way to 100.
    EXPECT_GT (furthest, 100);
    EXPECT_EQ (subject.getX(), 100);
    EXPECT_FALSE (a.isTimerRunning());
}

TEST_F (AnimationFixture, RestartingResetsTheSameTaskFromWhereItStands)
{
    auto& a = stepped.animator;
    int changes = 0;
    struct Counter : juce::ChangeListener
    {
        explicit Counter (int& n) : count (n) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int& count;
    } counter (changes);
    a.addChangeListener (&counter);

    a.animateComponent (&subject, { 100, 0, 100, 20 }, 100, false, 3, 1.0f, 1.0, 1.0);
    stepped.tick (50);
    const int x = subject.getX();
    a.animateComponent (&subject, { 0, 0, 100, 20 }, 100, false, 3, 1.0f, 1.0, 1.0);
    // Half of the restarted 100 ms. Had the first start time been kept, this tick would be the
    // 100th millisecond and x would already be 0.
    stepped.tick (50);
    EXPECT_EQ (x, 25);
    EXPECT_EQ (subject.getX(), 18); // 25 - 25 / 4, truncated
    // Passing true jumps to the target of the cancelled task.
    a.cancelAnimation (&subject, true);
    EXPECT_EQ (subject.getX(), 0);
    EXPECT_FALSE (a.isAnimating (&subject));

    a.animateComponent (&subject, { 9, 9, 9, 9 }, 100, false, 3, 1.0f, 1.0, 1.0);
    // Passing false leaves the component where it is; no tick has run since the start, so x is
    // still 0 and not 9.
    a.cancelAllAnimations (false);
    EXPECT_EQ (subject.getX(), 0);
    // Change messages are delivered asynchronously, so the count stays at 0 until the message loop
    // runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_GE (changes, 1); // start and end messages, coalesced by JUCE
    // The listener is a local, while the animator belongs to the fixture and outlives it.
    a.removeChangeListener (&counter);
}

TEST_F (AnimationFixture, ProxiesStandInAndSurviveTheirParentDeletingThem)
{
    auto& a = stepped.animator;
    a.animateComponent (&subject, { 50, 50, 100, 20 }, 100, true, 0, 0.0f, 1.0, 1.0);
    // With a proxy the component is hidden at once and the proxy is what moves; the component
    // takes its final bounds only at the end.
    EXPECT_FALSE (subject.isVisible());
    ASSERT_EQ (parent.getNumChildComponents(), 2);
    auto* proxy = parent.getChildComponent (0);
    EXPECT_NE (proxy, &subject);
    // Both start as true, so a false below must come from the proxy itself.
    bool clicks = true, childClicks = true;
    proxy->getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);

    stepped.tick (50);
    EXPECT_EQ (subject.getBounds(), juce::Rectangle<int> (0, 0, 100, 20)); // the proxy moves
    EXPECT_NE (proxy->getX(), 0);
    stepped.tick (60);
    EXPECT_FALSE (subject.isVisible());
    EXPECT_EQ (subject.getBounds(), juce::Rectangle<int> (50, 50, 100, 20));
    EXPECT_EQ (parent.getNumChildComponents(), 1);

    // To a visible alpha: the component comes back even after its parent deleted the proxy.
    a.animateComponent (&subject, { 0, 0, 100, 20 }, 100, true, 0, 1.0f, 1.0, 1.0);
    // Taken out first because deleteAllChildren deletes whatever it finds, and the subject is not
    // on the heap. Only the proxy is left for it to delete.
    parent.removeChildComponent (&subject);
    parent.deleteAllChildren();
    parent.addAndMakeVisible (subject);
    stepped.tick (30);
    EXPECT_TRUE (a.isAnimating (&subject)); // the component itself carries on
    stepped.tick (80);
    EXPECT_FALSE (a.isAnimating (&subject));
    EXPECT_TRUE (subject.isVisible());
    EXPECT_EQ (subject.getBounds(), juce::Rectangle<int> (0, 0, 100, 20));
}

TEST_F (AnimationFixture, FadesAndDeletedComponents)
{
    auto& a = stepped.animator;

    // Not showing, or 0 ms: only hidden.
    a.fadeOut (&subject, 200);
    EXPECT_FALSE (subject.isVisible());
    EXPECT_FALSE (a.isAnimating (&subject));

    a.fadeIn (&subject, 100);
    EXPECT_TRUE (subject.isVisible());
    // Alpha drops to 0 before the component is made visible to the fade, so it starts from nothing
    // instead of flashing at full strength.
    EXPECT_EQ (subject.getAlpha(), 0.0f);
    stepped.tick (110);
    EXPECT_EQ (subject.getAlpha(), 1.0f);

    // Visible and opaque: nothing to do.
    a.fadeIn (&subject, 100);
    EXPECT_FALSE (a.isAnimating (&subject));
    a.fadeIn (nullptr, 100);
    a.fadeOut (nullptr, 100);
    a.animateComponent (nullptr, {}, 100, false, 0, 1.0f, 1.0, 1.0);

    // A component deleted mid-animation ends its task without touching anything.
    auto* doomed = new juce::Component();
    parent.addAndMakeVisible (doomed);
    a.animateComponent (doomed, { 1, 2, 3, 4 }, 100, false, 0, 1.0f, 1.0, 1.0);
    delete doomed;
    stepped.tick (10);
    // Its only task is gone, so the timer stops as well.
    EXPECT_FALSE (a.isTimerRunning());
}

TEST_F (AnimationFixture, LinkedBottomStaysOnTheLinkedTop)
{
    SteppedAnimator linkedStepped;
    EaseComponentAnimatorLinkedBottomToTopComponent linkedAnimator;
    // Only the clock of linkedStepped is used; its own animator stays idle.
    linkedAnimator.setClock ([&] { return linkedStepped.now; });

    juce::Component below;
    // The same name as in the expression below.top.
    below.setComponentID ("below");
    parent.addAndMakeVisible (below);
    below.setBounds (0, 300, 400, 100);
    subject.setBounds (0, 40, 100, 260);
    setBoundsExpression (subject, "0, 40, 100, below.top");

    // The target's bottom edge, 40 + 260 = 300, only matches where the linked component stands
    // now. The link overrides it at each tick, and the end result is 270.
    linkedAnimator.animateComponent (&subject, { 150, 40, 100, 260 }, 150, false, 2, 1.0f, 1.0, 1.0, &below);
    EXPECT_NE (subject.getPositioner(), nullptr); // the linked form keeps it

    for (int y : { 280, 250, 270 })
    {
        // Moved before the tick, up and then down again, so the bottom edge must follow the
        // current top and not an eased or remembered one.
        below.setTopLeftPosition (0, y);
        linkedStepped.now += 40;
        linkedAnimator.timerCallback();
        EXPECT_EQ (subject.getBottom(), y);
        EXPECT_GT (subject.getX(), 0);
    }
    // The fourth step brings the clock to 160 ms, past the 150 ms duration.
    linkedStepped.now += 40;
    linkedAnimator.timerCallback();
    EXPECT_FALSE (linkedAnimator.isAnimating (&subject));
    EXPECT_EQ (subject.getX(), 150);
    EXPECT_EQ (subject.getWidth(), 100);
    EXPECT_EQ (subject.getBottom(), 270);
    parent.removeChildComponent (&below);
}
