/*
 * Checks the zoom, fit, pan and resize arithmetic of GenericAppDocument, mostly without a tool, by
 * setting zoom and offsets directly and comparing the results with worked values. Animated changes
 * are played by calling the timer callback while a manual clock is moved on, so they take no real
 * time. The expected values assume a view of 1000 x 800 and a picture of 100 x 100, unless a test
 * puts in its own size or the 2000 x 1000 picture.
 */
#include "document/DocumentTestSupport.h"
#include "document/FakeDocumentHost.h"
#include "document/GenericAppDocument.h"
#include "document/SxTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const uint32_t opaqueWhite = packColour (255, 255, 255, 255);

// Has empty pictures and counts cursor updates in place of the base behaviour, so a test can see
// how often the document told its tool of a zoom change.
class CursorCountingTool : public SxTool
{
public:
    CursorCountingTool() : SxTool ("cursorTool", {}, {}, {}) {}
    void updateMouseCursor() override { ++cursorUpdates; }
    int cursorUpdates = 0;
};

struct ZoomFixture : public ::testing::Test
{
    FakeDocumentHost host;
    GenericAppDocument document { false, host };
    HeldImage picture { 100, 100, opaqueWhite };
    ManualClock clock;

    void SetUp() override
    {
        document.setBounds (0, 0, 1000, 800);
        document.setImage (picture.get());
        document.setClock (clock.function());
    }

    // Runs the animation to its end, 30 ms a tick; returns the number of ticks.
    int runAnimation()
    {
        int ticks = 0;
        // The limit of 100 ends the loop if the timer is not stopped; the tick count a test
        // expects then fails instead of the test hanging.
        while (document.isTimerRunning (GenericAppDocument::zoomAnimationTimerId) && ticks < 100)
        {
            document.timerCallback (GenericAppDocument::zoomAnimationTimerId);
            // Each animation step must land on whole pixels, so this is checked after every tick
            // and not just at the end.
            EXPECT_EQ (document.offsetX, std::trunc (document.offsetX)) << "whole-pixel offsets";
            EXPECT_EQ (document.offsetY, std::trunc (document.offsetY));
            clock.now += 30;
            ++ticks;
        }
        return ticks;
    }
};
}

TEST_F (ZoomFixture, ZoomStepTables)
{
    // A zoom between steps moves to the neighbouring step, so 0.6 goes to 0.75 or 0.5. Outside the
    // table the direction can reverse: zooming in from 12 or 20 gives 8, and zooming out from 0.1
    // gives 0.125.
    struct Case { float from, in, out; };
    const Case cases[] {
        { 8.0f, 8.0f, 4.0f },
        { 0.125f, 0.25f, 0.125f },
        { 0.1f, 0.125f, 0.125f },
        { 0.6f, 0.75f, 0.5f },
        { 1.0f, 2.0f, 0.75f },
        { 12.0f, 8.0f, 8.0f },
        { 20.0f, 8.0f, 16.0f },
    };
    for (const auto& c : cases)
    {
        document.zoom = c.from;
        document.zoomIn();
        EXPECT_EQ (document.zoom, c.in) << "in from " << c.from;
        // zoomIn has changed the zoom, so the starting value is put back before the other
        // direction is tried.
        document.zoom = c.from;
        document.zoomOut();
        EXPECT_EQ (document.zoom, c.out) << "out from " << c.from;
    }
}

TEST_F (ZoomFixture, ZoomButtonsKeepTheCentrePointAndTellTheTool)
{
    CursorCountingTool tool;
    document.currentTool = &tool; // not selected: the cursor is updated all the same
    document.zoom = 1.0f;
    document.offsetX = 100.0f;
    document.offsetY = -30.0f;
    // The centre of the 1000 x 800 view. The picture point beneath it is taken before the zoom and
    // must still be there afterwards.
    const SxPoint centre (500.0f, 400.0f);
    const SxPoint before = document.viewToDocument (centre);

    juce::TextButton zoomInButton, other;
    zoomInButton.setName ("zoomInButton");
    other.setName ("somethingElse");
    document.buttonClicked (&zoomInButton);
    EXPECT_EQ (document.zoom, 2.0f);
    const SxPoint after = document.viewToDocument (centre);
    EXPECT_NEAR (after.x, before.x, 1e-4f);
    EXPECT_NEAR (after.y, before.y, 1e-4f);
    EXPECT_EQ (tool.cursorUpdates, 1);

    // Buttons are told apart by name, so one with another name leaves the zoom alone.
    document.buttonClicked (&other);
    EXPECT_EQ (document.zoom, 2.0f);
}

TEST_F (ZoomFixture, SetZoomSnapsUpThroughTheSteps)
{
    struct Case { float requested, expected; };
    // The result is the first step above the request, even when the request is itself a step: 1
    // gives 2, and 5 gives 8 although 4 is nearer.
    const Case cases[] { { 1.0f, 2.0f }, { 5.0f, 8.0f }, { 0.1f, 0.125f }, { 2.5f, 4.0f } };
    for (const auto& c : cases)
    {
        document.zoom = 1.0f;
        document.offsetX = 450.0f;
        document.offsetY = 350.0f;
        document.setZoom (c.requested, false);
        EXPECT_EQ (document.zoom, c.expected) << c.requested;
    }
}

TEST_F (ZoomFixture, PanningStopsWith45PixelsOfThePictureInView)
{
    document.zoom = 1.0f;
    document.offsetX = 400.0f;
    document.offsetY = 300.0f;

    // panBy writes back through the pointer: a direction that hits the limit is set to 0, which
    // tells the caller that the move was blocked.
    SxPoint right (5000.0f, 0.0f);
    document.panBy (&right);
    EXPECT_EQ (document.offsetX, 955.0f);
    EXPECT_EQ (right.x, 0.0f);

    SxPoint left (-5000.0f, 0.0f);
    document.panBy (&left);
    // The left limit is 45 - 100 = -55, where the last 45 pixels of the 100 pixel wide picture are
    // still in view. The right limit is 1000 - 45 = 955.
    EXPECT_EQ (document.offsetX, -55.0f);
    EXPECT_EQ (left.x, 0.0f);

    SxPoint free (3.0f, -4.0f);
    document.panBy (&free);
    EXPECT_EQ (document.offsetX, -52.0f);
    EXPECT_EQ (document.offsetY, 296.0f);
    EXPECT_EQ (free.x, 3.0f) << "an unblocked move is left as it was";

    // setZoom clamps the same way.
    document.offsetX = 990.0f;
    // The request of 0.75 snaps to 1, the zoom already in use, so the offset changes through the
    // clamp alone, from 990 to 955.
    document.setZoom (0.75f, false);
    EXPECT_EQ (document.offsetX, 955.0f);
}

TEST_F (ZoomFixture, FitAndActualSize)
{
    HeldImage wide (2000, 1000, opaqueWhite);
    document.setImage (wide.get());
    document.fitInWindow (false);
    // The fit takes 95 % of the tighter direction: 0.95 x min (1000 / 2000, 800 / 1000) = 0.475.
    // The picture is then 950 x 475, and centring it gives (25, 162.5).
    EXPECT_FLOAT_EQ (document.zoom, 0.475f);
    EXPECT_FLOAT_EQ (document.offsetX, 25.0f);
    EXPECT_FLOAT_EQ (document.offsetY, 162.5f);

    document.actualSize();
    EXPECT_EQ (document.zoom, 1.0f);
    // At zoom 1 the picture is larger than the view, so centring gives negative offsets: (1000 -
    // 2000) / 2 = -500 and (800 - 1000) / 2 = -100.
    EXPECT_EQ (document.offsetX, -500.0f);
    EXPECT_EQ (document.offsetY, -100.0f);
}

TEST_F (ZoomFixture, FitDoesNothingWithoutAPictureOrAnArea)
{
    document.zoom = 2.0f;
    document.setSize (0, 800);
    document.fitInWindow (false);
    EXPECT_EQ (document.zoom, 2.0f) << "a view without width would get zoom 0";

    // The fit waits for the view's area.
    document.setSize (1000, 800);
    // The fit asked for at width 0 is made now: 0.95 x min (1000 / 100, 800 / 100) = 7.6.
    EXPECT_FLOAT_EQ (document.zoom, 7.6f);
    document.setImage (nullptr);
    document.fitInWindow (false);
    document.actualSize();
    EXPECT_FLOAT_EQ (document.zoom, 7.6f);
}

TEST_F (ZoomFixture, ResizeKeepsThePictureAboutTheCentre)
{
    document.offsetX = 10.0f;
    document.offsetY = 20.0f;
    // The view grows by 200 and 100, and half of each is added to the offset: 10 + 100 = 110 and
    // 20 + 50 = 70.
    document.setSize (1200, 900);
    EXPECT_EQ (document.offsetX, 110.0f);
    EXPECT_EQ (document.offsetY, 70.0f);
}

// A fitted picture is fitted again at every new size, smaller or larger; a fit asked for
// before the view has an area is made when it gets one.
TEST_F (ZoomFixture, AFittedViewStaysFittedThroughResizes)
{
    HeldImage wide { 2000, 1000, opaqueWhite };
    document.setSize (0, 0);
    document.setImage (wide.get());
    document.fitInWindow (false);
    EXPECT_EQ (document.zoom, 1.0f);
    // Goes smaller, larger and back, so a fit that only shrinks or only grows would fail. At 600 x
    // 500 the zoom is min (0.285, 0.475) = 0.285 and the offset (15, 107.5).
    for (auto size : { juce::Point<int> (600, 500), juce::Point<int> (1400, 900), juce::Point<int> (1000, 800) })
    {
        document.setSize (size.x, size.y);
        const float z = std::min (0.95f * (float) size.x / 2000.0f, 0.95f * (float) size.y / 1000.0f);
        EXPECT_FLOAT_EQ (document.zoom, z) << size.x;
        EXPECT_FLOAT_EQ (document.offsetX, ((float) size.x - 2000.0f * z) / 2.0f) << size.x;
        EXPECT_FLOAT_EQ (document.offsetY, ((float) size.y - 1000.0f * z) / 2.0f) << size.x;
    }
}

// A zoomed view keeps the picture's point at its centre through a resize, and every edge
// of the picture can still be panned into view.
TEST_F (ZoomFixture, AZoomedViewKeepsItsCentreAndPansToEveryEdge)
{
    HeldImage wide { 2000, 1000, opaqueWhite };
    document.setImage (wide.get());
    document.fitInWindow (false);
    // Snaps to 2 and ends the fitted state, so the resize below must keep this zoom instead of
    // fitting again.
    document.setZoom (1.0f, false);
    const SxPoint centre = document.viewToDocument (SxPoint (500.0f, 400.0f));
    document.setSize (600, 500);
    EXPECT_EQ (document.zoom, 2.0f);
    const SxPoint after = document.viewToDocument (SxPoint (300.0f, 250.0f));
    EXPECT_NEAR (after.x, centre.x, 0.5f);
    EXPECT_NEAR (after.y, centre.y, 0.5f);

    // Far larger than the picture, which is 4000 x 2000 at zoom 2, so each pan runs until the 45
    // pixel limit stops it. Panning right, for instance, leaves the left edge at 600 - 45 = 555.
    const float huge = 100000.0f;
    for (auto [dx, dy] : { std::pair (huge, 0.0f), std::pair (-huge, 0.0f), std::pair (0.0f, huge), std::pair (0.0f, -huge) })
    {
        SxPoint delta (dx, dy);
        document.panBy (&delta);
        const SxRect shown = document.getImageViewRect();
        // Each edge panned toward comes into view.
        if (dx > 0.0f) { EXPECT_GT (shown.left, 0.0f); }
        if (dx < 0.0f) { EXPECT_LT (shown.right, 600.0f); }
        if (dy > 0.0f) { EXPECT_GT (shown.top, 0.0f); }
        if (dy < 0.0f) { EXPECT_LT (shown.bottom, 500.0f); }
    }
}

TEST_F (ZoomFixture, AnimatedFitRunsFourHundredMillisecondsInThirtyMillisecondTicks)
{
    HeldImage wide (2000, 1000, opaqueWhite);
    document.setImage (wide.get());
    CursorCountingTool tool;
    document.currentTool = &tool;

    document.fitInWindow (true);
    EXPECT_EQ (document.zoom, 1.0f) << "nothing moves before the first tick";
    EXPECT_EQ (document.getTimerInterval (GenericAppDocument::zoomAnimationTimerId), 30);

    document.timerCallback (GenericAppDocument::zoomAnimationTimerId);
    clock.now += 200;
    document.timerCallback (GenericAppDocument::zoomAnimationTimerId);
    // Half way in time, ease-out sine is sin (pi / 4) of the way.
    EXPECT_NEAR (document.zoom, 1.0f - 0.525f * std::sin (juce::MathConstants<float>::pi / 4.0f), 1e-5f);
    // runAnimation ticks before it moves the clock, so the time is set to 230 here; otherwise its
    // first tick would repeat 200.
    clock.now += 30;

    // 0, 200, 230 ... 410 (capped at 400): seven more ticks.
    EXPECT_EQ (runAnimation(), 7);
    EXPECT_EQ (document.zoom, 0.475f);
    EXPECT_EQ (document.offsetX, 25.0f);
    // The unanimated fit leaves 162.5 here; the animation truncates it to a whole pixel.
    EXPECT_EQ (document.offsetY, 162.0f);
    // Two ticks by hand and seven in runAnimation, with one cursor update for each.
    EXPECT_EQ (tool.cursorUpdates, 9);
}

TEST_F (ZoomFixture, AnimatedZoomAboutAPointAndAnimatedSetZoom)
{
    document.zoom = 1.0f;
    document.offsetX = 450.0f;
    document.offsetY = 350.0f;

    const SxPoint p (600.0f, 300.0f);
    document.zoomAboutPoint (3.0f, &p, true);
    EXPECT_EQ (runAnimation(), 15);
    // getOffsetForZoom (3) = C + (offset - C) 3 = (350, 250); plus 1.5 (C - p) = (-150, 150).
    EXPECT_EQ (document.zoom, 3.0f) << "no snapping";
    EXPECT_EQ (document.offsetX, 200.0f);
    EXPECT_EQ (document.offsetY, 400.0f);

    // Animated setZoom snaps and centres the picture, without clamping.
    document.setZoom (2.0f, true);
    runAnimation();
    // The request of 2 snaps to 4, which makes the picture 400 x 400. Centred, its offset is (1000
    // - 400) / 2 = 300 and (800 - 400) / 2 = 200.
    EXPECT_EQ (document.zoom, 4.0f);
    EXPECT_EQ (document.offsetX, 300.0f);
    EXPECT_EQ (document.offsetY, 200.0f);

    // Without animation the point is not used.
    document.zoomAboutPoint (1.0f, &p, false);
    // Unlike the animated call, this one snaps as setZoom does, so a request for 1 ends at 2.
    EXPECT_EQ (document.zoom, 2.0f);
}
