#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/core/SxComponent.h"
#include "toolkit/widgets/SxScroller.h"

using widget_test::mouseEvent;

namespace
{
// A scroller of 300 x 100 over content of the given size, content owned by the scroller's
// owner (the test).
struct ScrollerFixture
{
    explicit ScrollerFixture (int contentWidth = 10000, int contentHeight = 100)
    {
        content.setSize (contentWidth, contentHeight);
        scroller.setViewedComponent (&content, false);
        scroller.setScrollBarsShown (false, false);
        scroller.setSize (300, 100);
    }

    // A drag along x by the scroller's own handlers: press at x0, then (x, time) points.
    void drag (float x0, std::initializer_list<std::pair<float, juce::int64>> points, juce::Component* from = nullptr)
    {
        auto& c = from != nullptr ? *from : (juce::Component&) scroller;
        const juce::Point<float> down (x0, 10.0f);
        scroller.mouseDown (mouseEvent (c, down, 1000, down));
        for (auto [x, t] : points)
            scroller.mouseDrag (mouseEvent (c, { x, 10.0f }, t, down));
    }

    void release (float x, juce::int64 t, juce::Component* from = nullptr)
    {
        auto& c = from != nullptr ? *from : (juce::Component&) scroller;
        scroller.mouseUp (mouseEvent (c, { x, 10.0f }, t, { 0.0f, 10.0f }, false));
    }

    juce::Component content;
    SxScroller scroller { "list" };
};

bool interceptsClicks (juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self && children;
}
}

TEST (SxScroller, MomentumAfterAFastAndASlowRelease)
{
    struct Case
    {
        std::initializer_list<std::pair<float, juce::int64>> dragPoints;
        float firstStep, secondStep;
        int steps;
    };
    // 30 px in 30 ms: 1.0 px/ms; then 3 px in 30 ms after a first move: 0.1 px/ms.
    const Case cases[] = { { { { 170.0f, 1030 } }, 27.9f, 25.947f, 51 },
                           { { { 190.0f, 1010 }, { 187.0f, 1040 } }, 2.79f, 2.5947f, 19 } };
    for (auto& c : cases)
    {
        ScrollerFixture f;
        f.drag (200.0f, c.dragPoints);
        ASSERT_TRUE (f.scroller.isDragScrolling());
        f.release (187.0f, 1050);
        ASSERT_TRUE (f.scroller.isTimerRunning (SxScroller::momentumTimerId));

        int steps = 0;
        while (f.scroller.isTimerRunning (SxScroller::momentumTimerId) && steps < 1000)
        {
            f.scroller.timerCallback (SxScroller::momentumTimerId);
            const float step = f.scroller.getVelocity() * 30.0f;
            if (steps == 0)
            {
                EXPECT_NEAR (step, c.firstStep, 1.0e-4f);
            }
            if (steps == 1)
            {
                EXPECT_NEAR (step, c.secondStep, 1.0e-4f);
            }
            ++steps;
        }
        EXPECT_EQ (steps, c.steps);
        EXPECT_GT (f.scroller.getViewPositionX(), 3);
    }
}

TEST (SxScroller, SmallDragsAndSlowReleasesDoNotScroll)
{
    ScrollerFixture f;
    f.drag (200.0f, { { 194.0f, 1030 }, { 192.0f, 1060 } }); // 8 px: under the threshold
    EXPECT_FALSE (f.scroller.isDragScrolling());
    f.release (192.0f, 1070);
    EXPECT_EQ (f.scroller.getViewPositionX(), 0);
    EXPECT_FALSE (f.scroller.isTimerRunning (SxScroller::momentumTimerId));

    // 20 px, then slowly: 0.07 px/ms at release starts no momentum.
    f.drag (200.0f, { { 180.0f, 1010 }, { 178.0f, 1040 }, { 175.9f, 1070 } });
    EXPECT_EQ (f.scroller.getViewPositionX(), 24);
    f.release (176.0f, 1080);
    EXPECT_FALSE (f.scroller.isTimerRunning (SxScroller::momentumTimerId));

    // Same time stamps: dt counts as 1 ms.
    f.drag (200.0f, { { 180.0f, 1000 } });
    EXPECT_FLOAT_EQ (f.scroller.getVelocity(), 20.0f);
}

TEST (SxScroller, HorizontalWheelStaysWithinTheContent)
{
    struct Case
    {
        int contentWidth, startX;
        float deltaX, deltaY;
        int expectedX;
    };
    const Case cases[] = {
        { 1000, 0, 1.0f, 0.0f, 0 },       // at the start, wheel towards the start
        { 1000, 0, -5.0f, 0.0f, 700 },    // far the other way: clamped to the end
        { 1000, 700, -1.0f, 0.0f, 700 },  // at the end
        { 1000, 300, 0.5f, 0.0f, 188 },   // 112 px
        { 1000, 300, 0.1f, 0.6f, 166 },   // the larger axis counts; y never changes
        { 1000, 300, 0.001f, 0.0f, 299 }, // at least one pixel
        { 200, 0, -1.0f, 0.0f, 0 },       // content narrower than the view
    };
    for (auto& c : cases)
    {
        ScrollerFixture f (c.contentWidth, 400);
        f.scroller.wheelScrollsHorizontally = true;
        f.scroller.setViewPosition (c.startX, 50);
        juce::MouseWheelDetails wheel { c.deltaX, c.deltaY, false, false, false };
        f.scroller.mouseWheelMove (mouseEvent (f.scroller, { 10.0f, 10.0f }, 0, { 10.0f, 10.0f }, false), wheel);
        EXPECT_EQ (f.scroller.getViewPositionX(), c.expectedX) << c.startX << " by " << c.deltaX << ", " << c.deltaY;
        EXPECT_EQ (f.scroller.getViewPositionY(), 50);

        // The copy of the event that reaches the scroller as a listener of the content
        // does not scroll a second time.
        f.scroller.mouseWheelMove (mouseEvent (f.content, { 10.0f, 10.0f }, 0, { 10.0f, 10.0f }, false), wheel);
        EXPECT_EQ (f.scroller.getViewPositionX(), c.expectedX);
    }
}

TEST (SxScroller, AnimatedScroll)
{
    ScrollerFixture f (1000, 400);
    juce::uint32 now = 5000;
    f.scroller.millisecondClock = [&] { return now; };

    EXPECT_FALSE (f.scroller.scrollToAnimated ({ -50, 0 }, false, false)); // clamps to where it is
    EXPECT_FALSE (f.scroller.isTimerRunning (SxScroller::animationTimerId));
    EXPECT_FALSE (f.scroller.isTimerRunning (SxScroller::momentumTimerId));

    // Kept x right after construction: only y moves.
    EXPECT_TRUE (f.scroller.scrollToAnimated ({ 500, 200 }, true, false));
    // Steps 30 ms apart: elapsed runs 0, 30, 90, 180, 300, 400.
    int steps = 0;
    while (f.scroller.isTimerRunning (SxScroller::animationTimerId) && steps < 100)
    {
        f.scroller.timerCallback (SxScroller::animationTimerId);
        now += 30;
        ++steps;
    }
    EXPECT_EQ (steps, 6);
    EXPECT_EQ (f.scroller.getViewPosition(), juce::Point<int> (0, 200));

    // A new press stops a running animation where it is.
    EXPECT_TRUE (f.scroller.scrollToAnimated ({ 600, 0 }, false, false));
    f.scroller.timerCallback (SxScroller::animationTimerId);
    now += 30;
    f.scroller.timerCallback (SxScroller::animationTimerId);
    const auto partWay = f.scroller.getViewPosition();
    EXPECT_GT (partWay.x, 0);
    EXPECT_LT (partWay.x, 600);
    f.drag (100.0f, {});
    EXPECT_FALSE (f.scroller.isTimerRunning (SxScroller::animationTimerId));
    EXPECT_EQ (f.scroller.getViewPosition(), partWay);
}

TEST (SxScroller, ReportsMovesAndDeletesTheContentsChildren)
{
    struct Recorder : SxScrollerCallback
    {
        void scrollerMoved (SxScroller*, const juce::Rectangle<int>& area) override { areas.add (area); }
        juce::Array<juce::Rectangle<int>> areas;
    } recorder;

    juce::Component content;
    juce::Component::SafePointer<juce::Component> child (new juce::Component());
    content.addAndMakeVisible (child.getComponent());
    {
        SxScroller scroller ("list");
        scroller.scrollerCallback = &recorder;
        content.setSize (1000, 100);
        scroller.setViewedComponent (&content, false);
        scroller.setSize (300, 100);
        scroller.setScrollBarsShown (false, false);
        scroller.setViewPosition (120, 0);
        ASSERT_FALSE (recorder.areas.isEmpty());
        EXPECT_EQ (recorder.areas.getLast(), juce::Rectangle<int> (120, 0, 300, 100));
    }
    EXPECT_EQ (child.getComponent(), nullptr);
}

TEST (SxScroller, InterceptionComesBackWhenTheDraggedChildGoesAway)
{
    ScrollerFixture f;
    auto* child = new juce::Component();
    f.content.addAndMakeVisible (child);
    child->setBounds (0, 0, 300, 100);

    f.drag (200.0f, { { 150.0f, 1030 } }, child);
    ASSERT_TRUE (f.scroller.isDragScrolling());
    EXPECT_FALSE (interceptsClicks (f.scroller));
    delete child; // no release will come from it
    EXPECT_TRUE (interceptsClicks (f.scroller));

    // A child taken out of the content mid-drag counts the same.
    juce::Component loose;
    f.content.addAndMakeVisible (loose);
    loose.setBounds (0, 0, 300, 100);
    f.drag (200.0f, { { 150.0f, 1030 } }, &loose);
    EXPECT_FALSE (interceptsClicks (f.scroller));
    f.content.removeChildComponent (&loose);
    EXPECT_TRUE (interceptsClicks (f.scroller));
}

// Under a real window with injected events: a short drag on a button clicks it, a long
// one scrolls and leaves the list taking clicks again.
TEST (SxScroller, DragsOnAChildUnderAWindow)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    SxComponent window ("window");
    window.setBounds (50, 50, 300, 100);
    auto* scroller = new SxScroller ("list");
    window.addAndMakeVisible (scroller);
    scroller->setBounds (0, 0, 300, 100);
    auto* content = new juce::Component();
    content->setSize (2000, 100);
    auto* button = new juce::TextButton ("item");
    content->addAndMakeVisible (button);
    button->setBounds (0, 0, 2000, 100);
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    scroller->setViewedComponent (content, true);
    scroller->setScrollBarsShown (false, false);
    content->addMouseListener (scroller, true);
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    widget_test::injectMouse (*peer, { 150, 50 }, true);
    widget_test::injectMouse (*peer, { 145, 50 }, true);
    widget_test::injectMouse (*peer, { 142, 50 }, true);
    widget_test::injectMouse (*peer, { 142, 50 }, false);
    EXPECT_EQ (scroller->getViewPositionX(), 0);
    EXPECT_EQ (clicks, 1);

    widget_test::injectMouse (*peer, { 150, 50 }, true);
    widget_test::injectMouse (*peer, { 130, 50 }, true);
    widget_test::injectMouse (*peer, { 100, 50 }, true);
    widget_test::injectMouse (*peer, { 100, 50 }, false);
    EXPECT_GT (scroller->getViewPositionX(), 0);
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (interceptsClicks (*scroller));

    // And the next click on the child works.
    scroller->stopTimer (SxScroller::momentumTimerId);
    widget_test::injectClick (*peer, { 150, 50 });
    EXPECT_EQ (clicks, 2);

    content->removeMouseListener (scroller);
    window.removeFromDesktop();
}
