/*
 * Drives an ellipse tool with made-up touches and checks the ellipses it edits. The press picks a
 * mode from what lies under the pointer, drags change the ellipse, and the release or a
 * deselection tells the client if anything is different. The ellipses and their lock belong to the
 * client; the tool works on them through references, so tests read and replace the same vector
 * directly. Zoom is 1 and the offsets are 0, which makes view pixels equal document points except
 * where a test sets another zoom.
 */
#include "document/DocumentTestSupport.h"
#include "document/DocumentToolSwitch.h"
#include "document/FakeDocumentHost.h"
#include "document/GenericAppDocument.h"
#include "document/SxEllipseTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class EllipseClient : public SxEllipseToolCallback
{
public:
    void ellipsesChanged() override
    {
        ++changes;
        // The lock is free again when the client hears of a change.
        EXPECT_TRUE (lock.try_lock());
        // Gives back the lock that try_lock took, or the tool's next use of it would block.
        lock.unlock();
    }
    std::vector<SxEllipse>& getEllipses() override { return ellipses; }
    std::mutex& getEllipseLock() override { return lock; }

    std::vector<SxEllipse> ellipses;
    std::mutex lock;
    int changes = 0;
};

// updateRotation comes after the angle is set. Code that later writes the angle by hand has to
// call it again, as the handle test does.
SxEllipse makeEllipse (float cx, float cy, float rx, float ry, bool selected, double angle = 0.0)
{
    SxEllipse e;
    e.center = SxPoint (cx, cy);
    e.radii = SxPoint (rx, ry);
    e.angle = angle;
    e.isSelected = selected;
    e.updateRotation();
    return e;
}

struct EllipseFixture : public ::testing::Test
{
    FakeDocumentHost host;
    GenericAppDocument document { false, host };
    DocumentToolSwitch toolSwitch { document };
    HeldImage picture { 400, 400, packColour (255, 255, 255, 255) };
    SxEllipseTool tool { "ellipseTool", {}, {}, {} };
    EllipseClient client;

    void SetUp() override
    {
        document.setBounds (0, 0, 1000, 800);
        document.setImage (picture.get());
        document.zoom = 1.0f;
        document.offsetX = 0.0f;
        document.offsetY = 0.0f;
        tool.callback = &client;
        toolSwitch.setCurrentTool (&tool);
        // The starting ellipse has its handles at (200, 140) on top, (300, 200) right, (200, 260)
        // at the bottom and (100, 200) left; most gestures below aim at these points.
        client.ellipses = { makeEllipse (200, 200, 100, 60, true) };
    }

    // Gestures in view pixels.
    void press (float x, float y) { pressAt = { x, y }; document.touchDown (makeTouch (0, x, y)); }
    void dragTo (float x, float y, bool shift = false)
    {
        auto t = makeTouch (0, x, y, pressAt.x, pressAt.y);
        t.wasDragged = true;
        if (shift)
            t.modifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
        document.touchDrag (t);
    }
    // Carries no shift, so a result made with shift held must already stand after the last drag.
    void release (float x, float y, bool dragged = true)
    {
        auto t = makeTouch (0, x, y, pressAt.x, pressAt.y);
        t.wasDragged = dragged;
        document.touchUp (t);
    }
    // The release is marked as not dragged, which sets a click apart from a drag that ends where
    // it began.
    void click (float x, float y) { press (x, y); release (x, y, false); }

    // Needs at least one ellipse in the vector; tests that empty it work through the tool instead.
    SxEllipse& ellipse() { return client.ellipses.front(); }
    juce::Point<float> pressAt;
};
}

TEST_F (EllipseFixture, HitZonesInViewPixelsAtEveryZoom)
{
    // Modes 0 to 3 are the top, right, bottom and left handles, 5 moves the ellipse and 10 means
    // nothing was hit. The reach lies between 25 and 35 view pixels. At zoom 4, the press at (800,
    // 525) is under 9 document units from the top handle and still must miss, which shows that the
    // distance is not measured in the document.
    struct Case { float zoom, x, y; int mode; };
    // Document ellipse: centre (200, 200), radii (100, 60); top handle (200, 140).
    const Case cases[] {
        { 1.0f, 200, 115, 0 },  // 25 from the top handle
        { 1.0f, 315, 205, 1 },  // right handle
        { 1.0f, 200, 255, 2 },
        { 1.0f, 95, 200, 3 },
        { 1.0f, 210, 210, 5 },  // the centre
        { 1.0f, 140, 180, 5 },  // inside, far from every handle
        { 1.0f, 200, 105, 10 }, // 35 above the top handle, outside
        { 4.0f, 800, 535, 0 },  // 25 view pixels above the top handle at (800, 560)
        { 4.0f, 800, 525, 10 }, // 35: outside the reach, and outside the ellipse
        { 4.0f, 800, 600, 5 },  // inside: far from the handles in view pixels
    };
    for (const auto& c : cases)
    {
        document.zoom = c.zoom;
        press (c.x, c.y);
        // Read between press and release, with no drag, so the ellipse stays put for the next row.
        EXPECT_EQ (tool.getMode(), c.mode) << "zoom " << c.zoom << " at " << c.x << ", " << c.y;
        release (c.x, c.y);
    }
}

TEST_F (EllipseFixture, HandleDragsTurnAndResize)
{
    // Right handle straight to the right of the centre: angle 0, radius x the distance.
    ellipse().angle = 0.3;
    ellipse().updateRotation();
    // Asked from the ellipse, because the angle of 0.3 has turned this handle away from (300,
    // 200).
    const SxPoint right = ellipse().getHandlePosition (1);
    press (right.x, right.y);
    ASSERT_EQ (tool.getMode(), 1);
    dragTo (320, 200);
    release (320, 200);
    EXPECT_NEAR (ellipse().angle, 0.0, 1e-9);
    EXPECT_FLOAT_EQ (ellipse().radii.x, 120.0f);
    EXPECT_FLOAT_EQ (ellipse().radii.y, 60.0f);
    EXPECT_EQ (client.changes, 1);

    // Top handle straight above: -pi, the same ellipse as angle 0.
    press (200, 140);
    ASSERT_EQ (tool.getMode(), 0);
    // The pointer is 80 above the centre, which becomes radius y. The angle differs by half a turn
    // from 0, and an ellipse turned by half looks the same.
    dragTo (200, 120);
    release (200, 120);
    EXPECT_NEAR (ellipse().angle, -juce::MathConstants<double>::pi, 1e-9);
    EXPECT_FLOAT_EQ (ellipse().radii.y, 80.0f);

    // Shift keeps the proportions while the dragged radius changes.
    ellipse() = makeEllipse (200, 200, 100, 60, true);
    press (300, 200);
    dragTo (400, 200, true);
    release (400, 200);
    // The drag doubles radius x from 100 to 200, so shift doubles radius y from 60 to 120.
    EXPECT_FLOAT_EQ (ellipse().radii.x, 200.0f);
    EXPECT_FLOAT_EQ (ellipse().radii.y, 120.0f);
}

TEST_F (EllipseFixture, WithinTwentyPixelsOnlyTheAngleChangesEvenWithShift)
{
    press (300, 200);
    // Five drags in a row, so a radius that crept a little at each one would show up in the
    // checks.
    for (float d : { 19.0f, 18.0f, 17.0f, 16.0f, 15.0f })
        dragTo (200.0f, 200.0f - d, true); // above the centre: the right handle turns to -pi / 2
    release (200, 185);
    EXPECT_FLOAT_EQ (ellipse().radii.x, 100.0f);
    EXPECT_FLOAT_EQ (ellipse().radii.y, 60.0f) << "the other radius keeps its size";
    // atan2 (0, -15) is pi, so the expected angle is pi / 2 - pi = -pi / 2.
    EXPECT_NEAR (ellipse().angle, juce::MathConstants<double>::pi / 2.0 - std::atan2 (0.0, -15.0), 1e-9);
}

TEST_F (EllipseFixture, MovingKeepsTheGrabOffsetAndOnlyChangesNotify)
{
    press (150, 190); // inside, 50 from the centre
    ASSERT_EQ (tool.getMode(), 5);
    // The pointer moves by 100 on both axes and so must the centre. A centre that jumped to the
    // pointer would land on (250, 290).
    dragTo (250, 290);
    EXPECT_FLOAT_EQ (ellipse().center.x, 300.0f);
    EXPECT_FLOAT_EQ (ellipse().center.y, 300.0f);
    // Goes back to the start before the release: what counts is the ellipse at the end against the
    // one at the press, not the moves between.
    dragTo (150, 190);
    release (150, 190);
    EXPECT_EQ (client.changes, 0) << "a drag that ends where it began changes nothing";

    press (150, 190);
    dragTo (160, 190);
    release (160, 190);
    EXPECT_EQ (client.changes, 1);

    // Deselected mid-drag (a tool change), the change is still reported.
    press (160, 190);
    dragTo (170, 190);
    // No release is sent; losing the tool has to report the 10-pixel move by itself.
    toolSwitch.setCurrentTool (nullptr);
    EXPECT_EQ (client.changes, 2);
}

TEST_F (EllipseFixture, AddUpToFourRemoveAndAnEmptyArrayIsHarmless)
{
    // The fixture begins with one ellipse, so three of these fit and the fourth is refused without
    // a notice.
    for (int i = 0; i < 4; ++i)
        tool.addEllipse (makeEllipse (50.0f * (float) i, 50, 20, 20, false));
    EXPECT_EQ (client.ellipses.size(), 4u);
    EXPECT_EQ (client.changes, 3);
    // It was passed in unselected, so the selection comes from addEllipse, which also clears the
    // old one.
    EXPECT_TRUE (client.ellipses.back().isSelected);
    EXPECT_FALSE (client.ellipses.front().isSelected) << "the new one is selected alone";

    client.ellipses.resize (1);
    client.ellipses[0].isSelected = true;
    tool.removeSelectedEllipses (false);
    EXPECT_EQ (client.ellipses.size(), 1u) << "the last one stays without force";

    // A handle drag, then everything removed: the next gestures find nothing to do.
    client.ellipses = { makeEllipse (200, 200, 100, 60, true) };
    press (300, 200);
    dragTo (330, 200);
    release (330, 200);
    // A starting count, since the adds and the handle drag have already raised it.
    const int before = client.changes;
    tool.removeSelectedEllipses (true);
    EXPECT_TRUE (client.ellipses.empty());
    EXPECT_EQ (client.changes, before + 1);
    // Presses where the right handle used to be. The mode left from the earlier handle drag must
    // give way to 10, or the drag below would reach for an ellipse that is gone.
    press (300, 200);
    EXPECT_EQ (tool.getMode(), 10);
    dragTo (340, 200);
    release (340, 200);
    // Removing from an empty vector changes nothing, so even with force it sends no notice.
    tool.removeSelectedEllipses (true);
    EXPECT_EQ (client.changes, before + 1);
}

TEST_F (EllipseFixture, SelectingAnotherEllipseAndClicksOnEmptySpace)
{
    client.ellipses.push_back (makeEllipse (500, 500, 50, 50, false));
    // 20 from the centre of the second, unselected ellipse: mode 12 selects it instead of starting
    // a move.
    click (500, 520);
    EXPECT_EQ (tool.getMode(), 12);
    EXPECT_FALSE (client.ellipses[0].isSelected);
    EXPECT_TRUE (client.ellipses[1].isSelected);
    EXPECT_FALSE (tool.overlayHidden);

    // Empty space, clear of both ellipses. Clicks here switch the outlines off, on and off again,
    // so they are hidden when the tool is put away.
    click (900, 100);
    EXPECT_TRUE (tool.overlayHidden);
    click (900, 100);
    EXPECT_FALSE (tool.overlayHidden);
    click (900, 100);
    toolSwitch.setCurrentTool (nullptr);
    toolSwitch.setCurrentTool (&tool);
    EXPECT_FALSE (tool.overlayHidden) << "choosing the tool anew shows the outlines";
}

TEST_F (EllipseFixture, OverlayDrawsOutlinesAndHandlesUnlessHidden)
{
    auto paintOverlay = [this] {
        // Starts fully transparent and is made anew at each call, so alpha above 0 means this call
        // drew there. Its pixels match document points.
        juce::Image out (juce::Image::ARGB, 400, 400, true);
        juce::Graphics g (out);
        tool.paintOverlay (g, document.getImageViewRect());
        return out;
    };

    auto out = paintOverlay();
    EXPECT_EQ (out.getPixelAt (200, 140), juce::Colours::white) << "top handle disc";
    EXPECT_EQ (out.getPixelAt (200, 200), juce::Colours::white) << "centre disc";
    // 6 pixels from the handle's centre is inside a radius of 8, and the next check, 9 away, is
    // outside it.
    EXPECT_EQ (out.getPixelAt (200, 146).getAlpha(), 255) << "the disc is 16 across";
    EXPECT_EQ (out.getPixelAt (200, 131).getAlpha(), 0);
    // At x = 150, half of radius x from the centre, the outline is 60 x sqrt (1 - 0.25), about
    // 51.96, above it; cut to 51, that is row 149.
    EXPECT_GT (out.getPixelAt (150, 200 - (int) (60.0f * std::sqrt (0.75f))).getAlpha(), 0) << "outline";
    // Halfway between the centre disc and the left handle, 50 pixels from each, so neither can
    // cover it.
    EXPECT_EQ (out.getPixelAt (150, 200).getAlpha(), 0) << "open inside";

    tool.overlayHidden = true;
    out = paintOverlay();
    EXPECT_EQ (out.getPixelAt (200, 140).getAlpha(), 0);
}
