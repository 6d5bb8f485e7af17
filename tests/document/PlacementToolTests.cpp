/*
 * Exercises SxPlacementTool and SxCenterResizePlacementTool by sending touches through a real
 * document and keys and timer callbacks straight to the tool. The fixture owns the placements
 * through PlacementClient, which hands the tool pointers to them and stores copies of what it
 * reports. A gesture goes through press, dragTo and release in that order, because later touches
 * carry the press point. A final report compares with the state at the press or the first nudge, a
 * step report with the step before. View and document coordinates coincide, so the numbers in the
 * tests are pixels in both.
 */
#include "document/DocumentTestSupport.h"
#include "document/DocumentToolSwitch.h"
#include "document/FakeDocumentHost.h"
#include "document/GenericAppDocument.h"
#include "document/SxCenterResizePlacementTool.h"
#include "document/SxPlacementTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Both states are held by value, so a stored report keeps its numbers while the tool goes on
// changing the placement.
struct Report
{
    SxPlacement before, after;
    bool finished;
};

class PlacementClient : public SxPlacementToolCallback
{
public:
    // The placement arrives as a pointer to the live object and is copied at once; that copy is
    // the state after the change.
    void placementChanged (SxPlacementTool*, SxPlacement* placement, const SxPlacement& before, bool finished) override
    {
        reports.push_back ({ before, *placement, finished });
    }
    // The pointers lead into items, which stays the owner. Growing that vector may move its
    // elements and leave earlier pointers behind, so tests that do so let the tool fetch its
    // placements again.
    std::vector<SxPlacement*> getPlacements (SxPlacementTool*) override
    {
        std::vector<SxPlacement*> list;
        for (auto& p : items)
            list.push_back (&p);
        return list;
    }
    void selectionChanged (SxPlacementTool*, SxPlacement* selected) override { selections.push_back (selected); }

    int finishedReports() const
    {
        int n = 0;
        for (auto& r : reports)
            n += r.finished ? 1 : 0;
        return n;
    }

    std::vector<SxPlacement> items;
    std::vector<Report> reports;
    std::vector<SxPlacement*> selections;
};

// The size is centred on cx, cy: 200, 150 with 100 x 60 has corners from 150, 120 to 250, 180.
// update() comes last because it works from the fields set before it.
SxPlacement makePlacement (float cx, float cy, float w, float h, bool selected)
{
    SxPlacement p;
    p.center = SxPoint (cx, cy);
    p.scale = SxPoint (w, h);
    p.orientation = 0.0;
    p.isSelected = selected;
    p.update();
    return p;
}

// View and document pixels coincide: zoom 1, no offset.
template <typename Tool>
struct PlacementFixtureOf : public ::testing::Test
{
    FakeDocumentHost host;
    GenericAppDocument document { false, host };
    DocumentToolSwitch toolSwitch { document };
    // Black, because dotAt looks for white. A point outside its 400 x 300 pixels would not tell a
    // dot from the light background.
    HeldImage picture { 400, 300, packColour (255, 0, 0, 0) };
    Tool tool { "placementTool", {}, {}, {} };
    PlacementClient client;

    void SetUp() override
    {
        document.setBounds (0, 0, 1000, 800);
        document.setImage (picture.get());
        document.zoom = 1.0f;
        document.offsetX = 0.0f;
        document.offsetY = 0.0f;
        tool.placementCallback = &client;
        tool.clickEmptyTogglesSelection = true;
        client.items = { makePlacement (200, 150, 100, 60, true) };
        // The tool becomes current last, when callback, picture and placements are in place,
        // because it may look up and select a placement at that moment.
        toolSwitch.setCurrentTool (&tool);
    }

    juce::ModifierKeys keys (bool shift, bool command = false)
    {
        int flags = 0;
        if (shift)
            flags |= juce::ModifierKeys::shiftModifier;
        if (command)
            flags |= juce::ModifierKeys::commandModifier;
        return juce::ModifierKeys (flags);
    }
    void press (float x, float y, bool command = false)
    {
        // Remembered for the drags and the release, which report it as the point where the gesture
        // began.
        pressAt = { x, y };
        auto t = makeTouch (0, x, y);
        t.modifiers = keys (false, command);
        document.touchDown (t);
    }
    void dragTo (float x, float y, bool shift = false)
    {
        auto t = makeTouch (0, x, y, pressAt.x, pressAt.y);
        t.wasDragged = true;
        t.modifiers = keys (shift);
        document.touchDrag (t);
    }
    void release (float x, float y)
    {
        document.touchUp (makeTouch (0, x, y, pressAt.x, pressAt.y));
    }
    SxPlacement& item (size_t i = 0) { return client.items[i]; }

    juce::Point<float> pressAt;
};

struct PlacementFixture : PlacementFixtureOf<SxPlacementTool> {};

// A dot is a white disc: 2 px right and below its centre is white, off every frame line.
bool dotAt (const juce::Image& painted, float x, float y)
{
    // Rounding down picks the pixel that contains the point: a box centre at x 224.5 is tested at
    // column 226.
    const auto c = painted.getPixelAt ((int) std::floor (x + 2.0f), (int) std::floor (y + 2.0f));
    return c.getRed() > 240 && c.getGreen() > 240 && c.getBlue() > 240;
}
}

TEST_F (PlacementFixture, OneSelectedShowsNineDotsTwoSelectedTheBoxWithFive)
{
    auto painted = paintDocument (document);
    const float corners[4][2] = { { 150, 120 }, { 150, 180 }, { 250, 120 }, { 250, 180 } };
    for (auto& c : corners)
        EXPECT_TRUE (dotAt (painted, c[0], c[1]));
    EXPECT_TRUE (dotAt (painted, 200, 150));
    const float edges[4][2] = { { 200, 120 }, { 200, 180 }, { 150, 150 }, { 250, 150 } };
    for (auto& e : edges)
        EXPECT_TRUE (dotAt (painted, e[0], e[1]));

    client.items = { makePlacement (150, 150, 100, 100, true), makePlacement (300, 200, 100, 100, true) };
    tool.refreshSelection();
    // The join of (100, 100)-(199, 199) and (250, 150)-(349, 249).
    EXPECT_FLOAT_EQ (tool.selectionBox.center.x, 224.5f);
    // The joined box runs from 100 to 349 across and from 100 to 249 down, so its centre is 449 /
    // 2 = 224.5 and 349 / 2 = 174.5.
    EXPECT_FLOAT_EQ (tool.selectionBox.center.y, 174.5f);
    painted = paintDocument (document);
    const auto& box = tool.selectionBox;
    for (auto& k : box.corners)
        EXPECT_TRUE (dotAt (painted, k.x, k.y));
    EXPECT_TRUE (dotAt (painted, box.center.x, box.center.y));
    // Handle 4 is an edge handle. It still has a position on the group box, but no dot is painted
    // there.
    EXPECT_FALSE (dotAt (painted, box.getHandlePoint (4).x, box.getHandlePoint (4).y)) << "no edge dots on the box";
}

TEST_F (PlacementFixture, CommandASelectsAllWithItsOwnCentreAndReportsNone)
{
    client.items = { makePlacement (150, 150, 100, 100, false), makePlacement (300, 200, 100, 100, false) };
    // The key selects everything and still returns false, so it is not marked as used. Its box
    // centre is 224, 174, half a pixel less than refreshSelection() gives for the same two
    // placements. With two selected there is no single placement to report, hence the null.
    EXPECT_FALSE (tool.toolKeyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (item (0).isSelected && item (1).isSelected);
    EXPECT_FLOAT_EQ (tool.selectionBox.center.x, 224.0f);
    EXPECT_FLOAT_EQ (tool.selectionBox.center.y, 174.0f);
    ASSERT_FALSE (client.selections.empty());
    EXPECT_EQ (client.selections.back(), nullptr);
}

TEST_F (PlacementFixture, NudgesStepOneThenFiveAndReportTheStateBeforeTheFirst)
{
    const juce::KeyPress right (juce::KeyPress::rightKey);
    // The first 20 presses move by 1 pixel and the next 5 by 5 pixels each, so the centre goes
    // from 200 to 245. Each step report keeps 200 as its earlier state.
    for (int i = 0; i < 25; ++i)
        EXPECT_TRUE (tool.toolKeyPressed (right));
    EXPECT_FLOAT_EQ (item().center.x, 200.0f + 20.0f + 25.0f);
    EXPECT_EQ (client.finishedReports(), 0);
    EXPECT_TRUE (client.reports.back().before.center.x == 200.0f);

    // Releasing the key does not send the final report; it starts a timer of one second. The test
    // calls the callback itself instead of waiting, and the whole series then ends in one final
    // report from 200 to 245.
    EXPECT_TRUE (tool.toolKeyStateChanged (false));
    EXPECT_TRUE (tool.isTimerRunning (SxPlacementTool::nudgeTimerId));
    EXPECT_EQ (tool.getTimerInterval (SxPlacementTool::nudgeTimerId), 1000);
    tool.timerCallback (SxPlacementTool::nudgeTimerId);
    ASSERT_EQ (client.finishedReports(), 1);
    EXPECT_FLOAT_EQ (client.reports.back().before.center.x, 200.0f);
    EXPECT_FLOAT_EQ (client.reports.back().after.center.x, 245.0f);
    EXPECT_FALSE (host.refreshedRegions.empty());
    EXPECT_FALSE (host.lastRefreshDuringGesture);

    // The release reset the count: the next press is a 1-pixel step again.
    tool.toolKeyPressed (right);
    EXPECT_FLOAT_EQ (item().center.x, 246.0f);

    item().isSelected = false;
    EXPECT_FALSE (tool.toolKeyPressed (right)) << "nothing selected: the key is not used";
}

TEST_F (PlacementFixture, PressesTestTheCentreFirstThenCornersZeroTwoThreeOne)
{
    struct Case { float w, h, x, y; int mode; };
    // In the first row corner 0 is 1.4 pixels away and the centre 5.7, yet the centre is taken. In
    // the second, corners 0 and 2 are both 10.2 away, so the order of testing decides for 0.
    // Moving the press to x 208 puts corner 2 at 2.8 and corner 0 at 18.1, and corner 2 is taken.
    const Case cases[] = {
        { 10, 10, 196, 146, SxPlacementTool::dragMove },     // corner 0 nearer, the centre wins
        { 20, 40, 200, 128, SxPlacementTool::dragCorner0 },  // corners 0 and 2 alike
        { 20, 40, 208, 128, SxPlacementTool::dragCorner2 },
        { 20, 40, 200, 172, SxPlacementTool::dragCorner3 },  // corners 3 and 1 alike
        { 20, 40, 189, 172, SxPlacementTool::dragCorner1 },
        { 100, 60, 200, 121, SxPlacementTool::dragTopEdge },
        { 100, 60, 251, 150, SxPlacementTool::dragRightEdge },
        { 100, 60, 170, 140, SxPlacementTool::dragMove },    // inside, off every handle
        { 100, 60, 400, 400, SxPlacementTool::dragIdle },
    };
    for (const auto& c : cases)
    {
        client.items = { makePlacement (200, 150, c.w, c.h, true) };
        // The placements were just replaced and the case before may have left another index, so
        // the index is set to the new one.
        tool.currentIndex = 0;
        press (c.x, c.y);
        EXPECT_EQ (tool.dragMode, c.mode) << c.w << " x " << c.h << " at " << c.x << ", " << c.y;
        release (c.x, c.y);
    }
}

TEST_F (PlacementFixture, CornerDragsScaleAndTurnShiftOnlyTurnsInwardStopsAtTheFloor)
{
    // The arguments are x then y, so the angle is measured from the y axis. Corner 3 lies 50, 30
    // from the centre, and the turn is the difference between two such angles.
    const double grab = std::atan2 (50.0, 30.0);
    struct Case { float x, y; bool shift; float width; double turn; };
    // The corner starts sqrt (50 * 50 + 30 * 30) = 58.3 from the centre. Both end points, 100, 60
    // and -60, 100 from the centre, are 116.6 away, hence the doubled width; the second lies a
    // quarter turn round.
    const Case cases[] = {
        { 300, 210, false, 200.0f, 0.0 },                                 // twice as far, same direction
        { 140, 250, false, 200.0f, std::atan2 (-60.0, 100.0) - grab },    // twice as far, turned
        { 140, 250, true, 100.0f, std::atan2 (-60.0, 100.0) - grab },     // Shift: the turn only
    };
    for (const auto& c : cases)
    {
        client.items = { makePlacement (200, 150, 100, 60, true) };
        press (250, 180);
        ASSERT_EQ (tool.dragMode, SxPlacementTool::dragCorner3);
        dragTo (c.x, c.y, c.shift);
        EXPECT_NEAR (item().scale.x, c.width, 0.01f);
        EXPECT_NEAR (item().scale.y, c.width * 0.6f, 0.01f);
        EXPECT_NEAR (item().orientation, c.turn, 1e-5);
        release (c.x, c.y);
        EXPECT_EQ (client.reports.back().finished, true);
        EXPECT_FLOAT_EQ (client.reports.back().before.scale.x, 100.0f);
    }

    // Inward along the diagonal: the larger side never falls under 3 x 15 at zoom 1.
    client.items = { makePlacement (200, 150, 100, 60, true) };
    press (250, 180);
    // A factor of 0.6 gives a width of 60. The next, 0.4, would give 40, which is under the floor
    // of 45, so the width has to end between 45 and 60.
    for (float f : { 0.8f, 0.6f, 0.4f, 0.3f, 0.2f, 0.1f })
        dragTo (200.0f + 50.0f * f, 150.0f + 30.0f * f);
    EXPECT_GE (item().scale.x, 45.0f - 0.01f);
    EXPECT_LE (item().scale.x, 60.0f);
    release (205, 153);
}

TEST_F (PlacementFixture, ADragOverTheCentreStaysFinite)
{
    press (250, 180);
    // Here the pointer is at distance zero from the centre, where a ratio of distances has no
    // value. The next point is farther out than the grabbed corner, yet the width stays at 100.
    dragTo (200, 150);
    dragTo (260, 190);
    EXPECT_TRUE (std::isfinite (item().scale.x) && std::isfinite (item().scale.y));
    EXPECT_NEAR (item().scale.x, 100.0f, 0.01f);
    release (260, 190);
}

TEST_F (PlacementFixture, EdgeDragMovesOneSideAndEveryStepIsReported)
{
    press (200, 120);
    ASSERT_EQ (tool.dragMode, SxPlacementTool::dragTopEdge);
    // Moving the top edge up by 20 adds 20 to the height and moves the centre by half of that, to
    // 140, so the bottom edge stays at 140 + 40 = 180.
    dragTo (200, 100);
    EXPECT_NEAR (item().scale.y, 80.0f, 0.01f);
    EXPECT_NEAR (item().center.y, 140.0f, 0.01f);
    ASSERT_EQ (client.reports.size(), 1u);
    EXPECT_FALSE (client.reports[0].finished);
    dragTo (200, 90);
    ASSERT_EQ (client.reports.size(), 2u);
    // Each step compares with the previous one.
    EXPECT_NEAR (client.reports[1].before.scale.y, 80.0f, 0.01f);
    release (200, 90);
    EXPECT_EQ (client.finishedReports(), 1);
    // The release goes back to the height of 60 at the press, not to that of the last step.
    EXPECT_NEAR (client.reports.back().before.scale.y, 60.0f, 0.01f);
}

TEST_F (PlacementFixture, AGroupMovesAndTurnsAsOneBox)
{
    client.items = { makePlacement (150, 150, 100, 100, true), makePlacement (300, 200, 100, 100, true) };
    tool.refreshSelection();
    press (230, 170);
    ASSERT_EQ (tool.dragMode, SxPlacementTool::dragMove);
    // The box moves by 10, 5 and both placements move with it, keeping their distance from each
    // other.
    dragTo (240, 175);
    EXPECT_FLOAT_EQ (item (0).center.x, 160.0f);
    EXPECT_FLOAT_EQ (item (0).center.y, 155.0f);
    EXPECT_FLOAT_EQ (item (1).center.y, 205.0f);
    EXPECT_TRUE (client.reports.empty()) << "a group drag reports only at the release";
    release (240, 175);
    EXPECT_EQ (client.finishedReports(), 1);

    // A quarter turn about the box centre, at the same distance.
    const SxPoint c = tool.selectionBox.center;
    // The turn changes the tool's own box, so a copy is kept to work out where a placement lay in
    // the box before.
    SxPlacement boxBeforeTurn = tool.selectionBox;
    boxBeforeTurn.update();
    // Whole pixels near the corner, so the turned point lies at exactly the same distance.
    const SxPoint k ((float) (int) tool.selectionBox.corners[3].x, (float) (int) tool.selectionBox.corners[3].y);
    press (k.x, k.y);
    ASSERT_TRUE (tool.dragMode >= 0 && tool.dragMode <= 3);
    const float dx = k.x - c.x, dy = k.y - c.y;
    // Turning the offset dx, dy into dy, -dx keeps its length and makes it perpendicular, so the
    // drag is a pure quarter turn with no scaling.
    dragTo (c.x + dy, c.y - dx);
    const double quarter = item (0).orientation;
    EXPECT_NEAR (std::abs (quarter), juce::MathConstants<double>::halfPi, 0.05);
    EXPECT_NEAR (item (1).orientation, quarter, 1e-6);
    // Both keep their place in the box.
    float u = item (0).center.x, v = item (0).center.y;
    tool.selectionBox.mapToLocal (u, v);
    // 160, 155 is the first placement's centre after the move. mapToLocal() overwrites its
    // arguments, so the start point goes in as a separate pair and the two local positions are
    // compared.
    float u0 = 160.0f, v0 = 155.0f;
    boxBeforeTurn.mapToLocal (u0, v0);
    EXPECT_NEAR (u, u0, 0.01f);
    EXPECT_NEAR (v, v0, 0.01f);
    release (c.x + dy, c.y - dx);
}

TEST_F (PlacementFixture, ClicksOnEmptyCanvasHideAndRestoreTheSelection)
{
    // The point lies inside the 1000 x 800 view but outside the picture and away from the handles.
    // With clickEmptyTogglesSelection set, the first click hides the selection and the second
    // brings the same placement back. Neither counts as a change to a placement.
    press (900, 700);
    release (900, 700);
    EXPECT_FALSE (item().isSelected);
    EXPECT_EQ (tool.currentIndex, -1);
    press (900, 700);
    release (900, 700);
    EXPECT_TRUE (item().isSelected);
    EXPECT_EQ (tool.currentIndex, 0);
    EXPECT_TRUE (client.reports.empty());
}

TEST_F (PlacementFixture, AStillClickReportsNothingButRecompositesThePlacement)
{
    press (170, 140);
    release (170, 140);
    EXPECT_TRUE (client.reports.empty());
    ASSERT_FALSE (host.refreshedRegions.empty());
    // Nothing moved, so the client hears nothing, but the placement's bounding box is still drawn
    // again as a finished state, not as part of a gesture.
    EXPECT_EQ (host.refreshedRegions.back(), item().getBoundingBox());
    EXPECT_FALSE (host.lastRefreshDuringGesture);
}

TEST_F (PlacementFixture, ADragCutShortByAToolChangeStillSendsItsFinalReport)
{
    press (170, 140);
    dragTo (180, 150);
    ASSERT_EQ (client.finishedReports(), 0);
    // No release will reach the tool after this, so losing its place as current tool has to close
    // the drag: one final report from 200 to 210.
    toolSwitch.setCurrentTool (nullptr);
    ASSERT_EQ (client.finishedReports(), 1);
    EXPECT_FLOAT_EQ (client.reports.back().before.center.x, 200.0f);
    EXPECT_FLOAT_EQ (client.reports.back().after.center.x, 210.0f);
}

// ---- the centre-resize tool ----

namespace
{
struct CenterResizeFixture : PlacementFixtureOf<SxCenterResizePlacementTool>
{
    void SetUp() override
    {
        // The base set-up has already made the tool current, so the first placement is selected
        // before step reports are switched on.
        PlacementFixtureOf<SxCenterResizePlacementTool>::SetUp();
        tool.reportWhileDragging = true;
    }
};
}

TEST_F (CenterResizeFixture, BecomingCurrentSelectsTheFirstPlacementAndMovesKeepTheCentreInTheImage)
{
    EXPECT_EQ (tool.currentPlacement, &item());
    EXPECT_TRUE (item().isSelected);

    // Centre x after a move press at the centre and a drag there; 0 is outside, the width inside.
    struct Case { float x; float centre; };
    // A centre is accepted above 0 and up to the width of 400. A step beyond that is refused
    // rather than clamped, so the centre stays at 200 for 0 and 401; the step is reported all the
    // same.
    const Case cases[] = { { 0, 200 }, { 1, 1 }, { 400, 400 }, { 401, 200 } };
    for (const auto& c : cases)
    {
        // Assigning through item() replaces the contents in place, so the tool's currentPlacement
        // pointer stays valid between the cases.
        item() = makePlacement (200, 150, 100, 60, true);
        client.reports.clear();
        press (200, 150);
        dragTo (c.x, 150);
        release (c.x, 150);
        EXPECT_FLOAT_EQ (item().center.x, c.centre) << "drag to x " << c.x;
        ASSERT_EQ (client.reports.size(), 2u) << "one step report and the release";
        EXPECT_FALSE (client.reports[0].finished);
        EXPECT_TRUE (client.reports[1].finished);
        EXPECT_FLOAT_EQ (client.reports[1].before.center.x, 200.0f);
        EXPECT_EQ (host.refreshedRegions.back(), document.getImageBounds()) << "the release recomposites everything";
    }

    // A press and release without movement still reports.
    client.reports.clear();
    // Unlike SxPlacementTool, this tool sends a final report for a still click too.
    press (190, 150);
    release (190, 150);
    ASSERT_EQ (client.reports.size(), 1u);
    EXPECT_TRUE (client.reports[0].finished);
}

TEST_F (CenterResizeFixture, CornerDragsScaleAboutTheCentreAndTurnUnlessShiftReportingEveryStep)
{
    struct Case { bool shift; bool reporting; };
    // The cases are a free drag, a drag with Shift, and a free drag without step reports. Shift
    // has the opposite effect to SxPlacementTool: here it keeps the orientation and lets the size
    // change.
    for (const auto& c : { Case { false, true }, Case { true, true }, Case { false, false } })
    {
        item() = makePlacement (200, 150, 100, 60, true);
        tool.reportWhileDragging = c.reporting;
        client.reports.clear();
        // Corner 3 at (250, 180), 50, 30 from the centre; in two steps to -60, 100: twice as
        // far, a quarter turn round.
        press (250, 180);
        dragTo (210, 240, c.shift);
        // A copy, because item() changes again with the next drag. It is what the second step must
        // report as its earlier state.
        const SxPlacement afterFirst = item();
        dragTo (140, 250, c.shift);
        EXPECT_FLOAT_EQ (item().center.x, 200.0f);
        EXPECT_NEAR (item().scale.x, 200.0f, 0.01f);
        EXPECT_NEAR (item().scale.y, 120.0f, 0.01f);
        // An exact comparison, since with Shift the orientation must not be touched at all.
        EXPECT_EQ (item().orientation == 0.0, c.shift) << "Shift only scales";
        if (! c.shift)
        {
            EXPECT_NEAR (std::abs (item().orientation), juce::MathConstants<double>::halfPi, 1e-4);
        }
        release (140, 250);
        // Two steps and the release make three reports; with step reports off only the release
        // remains. Either way the last one starts from the width of 100 at the press.
        ASSERT_EQ (client.reports.size(), c.reporting ? 3u : 1u);
        if (c.reporting)
        {
            EXPECT_FLOAT_EQ (client.reports[1].before.scale.x, afterFirst.scale.x) << "the previous step's state";
            EXPECT_FALSE (client.reports[1].finished);
        }
        EXPECT_TRUE (client.reports.back().finished);
        EXPECT_FLOAT_EQ (client.reports.back().before.scale.x, 100.0f);
    }
}

TEST_F (CenterResizeFixture, NudgesReportTheNudgedPlacementAfterFifteenHundredMilliseconds)
{
    client.items.push_back (makePlacement (100, 80, 40, 40, false));
    // push_back may have moved the placements in memory, so the tool is selected again to take up
    // its placement anew.
    tool.setSelected (true);
    const juce::KeyPress right (juce::KeyPress::rightKey);
    // Twenty steps of 1 pixel and one of 5 bring the centre to 225.
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE (tool.toolKeyPressed (right));
    EXPECT_FLOAT_EQ (item().center.x, 200.0f + 20.0f + 5.0f);
    EXPECT_TRUE (tool.toolKeyStateChanged (false));
    EXPECT_EQ (tool.getTimerInterval (SxPlacementTool::nudgeTimerId), 1500);

    // A click on empty canvas clears the current placement before the timer fires.
    press (390, 290);
    release (390, 290);
    EXPECT_EQ (tool.currentPlacement, nullptr);
    // Only what the timer sends should be counted, so earlier reports are dropped.
    client.reports.clear();
    tool.timerCallback (SxPlacementTool::nudgeTimerId);
    ASSERT_EQ (client.reports.size(), 1u);
    EXPECT_TRUE (client.reports[0].finished);
    // The current placement is already null here, so the tool must have kept the nudged one
    // separately until the timer fired.
    EXPECT_FLOAT_EQ (client.reports[0].after.center.x, 225.0f) << "the nudged placement";
    EXPECT_FALSE (tool.resizeNudgeInProgress);
    EXPECT_FALSE (tool.toolKeyPressed (right)) << "no current placement: keys are not used";
}

TEST_F (CenterResizeFixture, ADragCutByDeselectionSendsItsFinalReport)
{
    press (200, 150);
    dragTo (220, 150);
    // The step report is dropped, so the one report left is the one sent by the deselection. The
    // mode must be idle afterwards, as the drag is over without a release.
    client.reports.clear();
    tool.setSelected (false);
    ASSERT_EQ (client.reports.size(), 1u);
    EXPECT_TRUE (client.reports[0].finished);
    EXPECT_FLOAT_EQ (client.reports[0].before.center.x, 200.0f);
    EXPECT_FLOAT_EQ (client.reports[0].after.center.x, 220.0f);
    EXPECT_EQ (tool.resizeMode, SxCenterResizePlacementTool::resizeIdle);
}
