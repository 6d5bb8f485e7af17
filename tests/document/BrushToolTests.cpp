/*
 * Sends made-up touches and mouse events through a document to brush tools, then checks what their
 * clients receive. The gesture helpers take document points and turn them into view positions, the
 * document hands the touch to the current tool, and the tool calls back with dabs and finished
 * strokes. The recording client keeps those calls and also stamps a real mask, so a test can
 * compare lists of points or look for gaps in the paint. Records pile up in the client across
 * gestures, so a test that runs several strokes either clears them or counts from the earlier
 * total.
 */
#include "document/DocumentTestSupport.h"
#include "document/DocumentToolSwitch.h"
#include "document/FakeDocumentHost.h"
#include "document/GenericAppDocument.h"
#include "document/SxBrushTool.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/paint/BrushStamping.h"

#include <gtest/gtest.h>

namespace
{
// A painting layer as the line tool sees it: stamps every dab into its own mask and keeps
// what it was told.
class RecordingBrushClient : public SxBrushLineToolCallback
{
public:
    RecordingBrushClient() : mask (200, 200) {}

    // Both lists grow together, so previousDabs[i] belongs to dabs[i].
    void paintDab (SxBrushLineTool*, const SxPoint& dab, const SxPoint& previous, SxBrush& brush, bool remove) override
    {
        dabs.push_back (dab);
        previousDabs.push_back (previous);
        if (remove)
            eraseBrushAlpha (mask, dab, brush, 0.35f);
        else
            stampBrushAlpha (mask, dab, 255, brush, 1.0f);
    }
    void strokeFinished (SxBrushLineTool*, const std::vector<SxPoint>& points) override { finished.push_back (points); }
    // A negative spacing means the default of a fifth of the width, 40 / 5 = 8; zero is passed on
    // as a real value.
    float getDabSpacing (float w) override { return spacing < 0.0f ? w / 5.0f : spacing; }
    bool wantsRegionRefresh() override { return refresh; }
    bool canPaint (SxBrushLineTool*) override { return allow; }

    SxImageAlphaByte mask;
    std::vector<SxPoint> dabs, previousDabs;
    std::vector<std::vector<SxPoint>> finished;
    float spacing = -1.0f;
    bool refresh = false;
    bool allow = true;
};

// The document is built on the host and the tool switch on the document, so these members must
// stay declared in that order.
struct BrushFixture : public ::testing::Test
{
    FakeDocumentHost host;
    GenericAppDocument document { false, host };
    DocumentToolSwitch toolSwitch { document };
    HeldImage picture { 200, 200, packColour (255, 255, 255, 255) };
    SxBrushLineTool tool { "brushOnTool", {}, {}, {}, 0 };
    RecordingBrushClient client;

    // The zoom and offsets set here are repeated as plain numbers in vx and vy, so change them
    // together. Document point (50, 50) is view position (110, 120).
    void SetUp() override
    {
        document.setBounds (0, 0, 600, 500);
        document.setImage (picture.get());
        document.zoom = 2.0f;
        document.offsetX = 10.0f;
        document.offsetY = 20.0f;
        tool.lineCallback = &client;
        toolSwitch.setCurrentTool (&tool);
    }

    // View position of a document point.
    static float vx (float x) { return 10.0f + 2.0f * x; }
    static float vy (float y) { return 20.0f + 2.0f * y; }

    // Keeps the press position for the drags and release that follow. A test that adds a second
    // finger builds that touch itself, which leaves the first finger's press position in place.
    void press (float x, float y, float pressure = 1.0f, int source = 0)
    {
        auto t = makeTouch (source, vx (x), vy (y));
        t.pressure = pressure;
        document.touchDown (t);
        pressAt = { vx (x), vy (y) };
    }
    void dragTo (float x, float y, float pressure = 1.0f, int source = 0)
    {
        auto t = makeTouch (source, vx (x), vy (y), pressAt.x, pressAt.y);
        t.pressure = pressure;
        document.touchDrag (t);
    }
    // Takes no pressure, so the pressure written in the 'r' steps of StrokeTable has no effect.
    void release (float x, float y, int source = 0) { document.touchUp (makeTouch (source, vx (x), vy (y), pressAt.x, pressAt.y)); }

    juce::Point<float> pressAt;
};

// Drops z, which carries a dab's pressure, so that a stroke can be compared by place alone.
std::vector<juce::Point<float>> positions (const std::vector<SxPoint>& points)
{
    std::vector<juce::Point<float>> out;
    for (const auto& p : points)
        out.push_back ({ p.x, p.y });
    return out;
}

using Points = std::vector<juce::Point<float>>;
}

// Plays each row as one whole stroke and expects the dabs, the finished stroke and the last
// pressure to agree. In the third row, with spacing 8, the drag to 60 lays just the press dab at
// 50, the drag to 70 adds 58 and 66, and the drag to 75 adds 74. In the short drag, 3 and 5 pixels
// are both under 8, so the dab waits for the release and takes the largest pressure, 0.8 out of
// 0.5, 0.8 and 0.6.
TEST_F (BrushFixture, StrokeTable)
{
    struct Step { char kind; float x, y, pressure; };
    struct Case
    {
        const char* name;
        float spacing; // below 0: the default w / 5 (8 for size 40)
        std::vector<Step> steps;
        Points dabs;
        float lastPressure;
    };
    const Case cases[] {
        { "click", -1.0f, { { 'p', 50, 50, 1 }, { 'r', 50, 50, 1 } }, { { 50, 50 } }, 1.0f },
        { "short drag: one dab at the release, raised pressure", -1.0f,
          { { 'p', 50, 50, 0.5f }, { 'd', 53, 50, 0.8f }, { 'd', 55, 50, 0.6f }, { 'r', 55, 50, 1 } }, { { 55, 50 } }, 0.8f },
        { "first qualifying drag lays the press dab, then 8 and 16, then on from 16", -1.0f,
          { { 'p', 50, 50, 1 }, { 'd', 60, 50, 1 }, { 'd', 70, 50, 1 }, { 'd', 75, 50, 1 }, { 'r', 75, 50, 1 } },
          { { 50, 50 }, { 58, 50 }, { 66, 50 }, { 74, 50 } }, 1.0f },
        { "spacing 0: a dab at every event", 0.0f,
          { { 'p', 50, 50, 1 }, { 'd', 51, 50, 1 }, { 'd', 52, 50, 1 }, { 'r', 52, 50, 1 } }, { { 50, 50 }, { 52, 50 } }, 1.0f },
    };

    for (const auto& c : cases)
    {
        // The rows share one client, so its records are emptied and the spacing set before the
        // row's press.
        client.dabs.clear();
        client.previousDabs.clear();
        client.finished.clear();
        client.spacing = c.spacing;
        for (const auto& s : c.steps)
        {
            if (s.kind == 'p')
                press (s.x, s.y, s.pressure);
            else if (s.kind == 'd')
                dragTo (s.x, s.y, s.pressure);
            else
                release (s.x, s.y);
        }
        EXPECT_EQ (positions (client.dabs), c.dabs) << c.name;
        // Stops the test here if no stroke was finished, because the next check reads finished[0].
        ASSERT_EQ (client.finished.size(), 1u) << c.name;
        EXPECT_EQ (positions (client.finished[0]), c.dabs) << c.name;
        EXPECT_FLOAT_EQ (client.dabs.back().z, c.lastPressure) << c.name;
    }

    // Each dab names the one before it; the first names itself.
    EXPECT_EQ (positions (client.previousDabs), (Points { { 50, 50 }, { 50, 50 } }));

    // The check above used the last row, with spacing 0. This stroke repeats it at the default
    // spacing: dabs at 50, 58 and 66 have 50, 50 and 58 before them.
    client.dabs.clear();
    client.previousDabs.clear();
    client.spacing = -1.0f;
    press (50, 50);
    dragTo (60, 50);
    dragTo (70, 50);
    release (70, 50);
    EXPECT_EQ (positions (client.previousDabs), (Points { { 50, 50 }, { 50, 50 }, { 58, 50 } }));
}

// Four situations run one after another on the same client without clearing it, so the expected
// number of finished strokes climbs from 0 to 1 and then to 2. Moving a block changes the numbers
// in those after it.
TEST_F (BrushFixture, StrokesThatAreCutShortOrNeverBegun)
{
    // Refused by the client: nothing at all.
    client.allow = false;
    press (50, 50);
    dragTo (70, 50);
    release (70, 50);
    EXPECT_TRUE (client.dabs.empty());
    EXPECT_TRUE (client.finished.empty());
    // Called directly, and in whole view pixels: (150, 120) for document point (70, 50).
    tool.endStrokeAt ((int) vx (70), (int) vy (50));
    EXPECT_TRUE (client.finished.empty()) << "ending a refused stroke tells nobody";
    client.allow = true;

    // Deselected mid-stroke (the space bar): the painted stroke is finished.
    press (50, 50);
    dragTo (60, 50);
    // Needed to get past the press dab: this drag adds 58 and 66, which makes the three points
    // expected below.
    dragTo (70, 50);
    tool.setSelected (false);
    ASSERT_EQ (client.finished.size(), 1u);
    EXPECT_EQ (client.finished[0].size(), 3u);
    // The stroke was finished on deselection, so the late release must not finish it a second
    // time.
    release (70, 50);
    EXPECT_EQ (client.finished.size(), 1u);

    // Made current mid-drag: the drag and release of a press it never saw do nothing.
    toolSwitch.setCurrentTool (nullptr);
    // No tool is current now, so the tool picked on the next line has no press on record.
    press (20, 20);
    toolSwitch.setCurrentTool (&tool);
    const auto dabsBefore = client.dabs.size();
    dragTo (60, 20);
    dragTo (80, 20);
    release (80, 20);
    EXPECT_EQ (client.dabs.size(), dabsBefore);
    EXPECT_EQ (client.finished.size(), 1u);

    // A second touch hands over to the pinch; the stroke so far is finished once.
    press (50, 50);
    // Ten pixels lay the press dab and nothing more, which is why the finished stroke below holds
    // a single point.
    dragTo (60, 50);
    document.touchDown (makeTouch (1, vx (90), vy (90)));
    EXPECT_EQ (client.finished.size(), 2u);
    // Neither this drag, with both fingers down, nor the one after the second finger lifts may
    // take the stroke up again.
    dragTo (80, 50);
    document.touchUp (makeTouch (1, vx (90), vy (90)));
    dragTo (100, 50);
    release (100, 50);
    EXPECT_EQ (client.finished.size(), 2u);
    EXPECT_EQ (client.finished.back().size(), 1u);
}

TEST_F (BrushFixture, PressureFreeMouseEventsPaintAnUnbrokenLine)
{
    // X11 reports pressure 0 for a plain mouse; every dab scales by the pressure.
    auto event = [this] (float x, float y, juce::Point<float> down) {
        const auto now = juce::Time::getCurrentTime();
        // The first 0.0f after the modifiers is the pressure. The last argument marks the event as
        // dragged for every x but 40, the press.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { vx (x), vy (y) }, {}, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, &document, &document, now, down, now, 1, x != 40.0f);
    };
    const juce::Point<float> down { vx (40), vy (100) };
    document.mouseDown (event (40, 100, down));
    // Steps of 4 are shorter than the dab spacing of 8, so the tool has to add up travel over
    // several events.
    for (float x = 44; x <= 160; x += 4)
        document.mouseDrag (event (x, 100, down));
    document.mouseUp (event (160, 100, down));

    ASSERT_FALSE (client.dabs.empty());
    // The pressure of 0 must reach the client as 1, or the dabs would scale away to nothing.
    EXPECT_FLOAT_EQ (client.dabs.front().z, 1.0f);
    for (int x = 40; x <= 160; ++x)
        ASSERT_GT (client.mask.getRow (100)[x], 0) << "gap at " << x;
}

TEST_F (BrushFixture, RefreshBoxesWhenTheClientAsks)
{
    // Off by default in the client. The boxes expected below are in document pixels, so the zoom
    // of 2 does not enter: 50 - 23 = 27 and 50 + 23 = 73.
    client.refresh = true;
    press (50, 50);
    dragTo (60, 50);
    release (60, 50);
    // half = trunc (40 / 2) + 3 = 23 about the press, the drag's point and the release.
    ASSERT_EQ (host.refreshedRegions.size(), 3u);
    EXPECT_EQ (host.refreshedRegions[0], SxRect (27, 27, 73, 73));
    EXPECT_EQ (host.refreshedRegions[1], SxRect (37, 27, 83, 73));
    EXPECT_EQ (host.refreshedRegions[2], SxRect (37, 27, 83, 73));
}

TEST_F (BrushFixture, OutlineCursorTable)
{
    struct Case { float size, hardness, zoom; int side, hotSpot; };
    // In the first and last rows the hot spot is side / 4 + 2: 76 / 4 + 2 = 21 and 2048 / 4 + 2 =
    // 514. For side 8 that would give 4, just past the positions 0 to 3 of a 4-point cursor, so 3
    // is expected.
    const Case cases[] {
        { 40.0f, 0.2f, 1.0f, 76, 21 },   // f = 0.97, trunc (38.8) = 38
        { 10.0f, 0.2f, 0.1f, 8, 3 },     // raised to 8; hot spot kept on the 4-point cursor
        { 2000.0f, 1.0f, 4.0f, 2048, 514 },
    };
    for (const auto& c : cases)
    {
        const auto cursor = SxBrushTool::makeOutlineCursor (c.size, c.hardness, c.zoom);
        EXPECT_EQ (cursor.image.getWidth(), c.side) << c.size;
        EXPECT_EQ (cursor.image.getHeight(), c.side);
        EXPECT_EQ (cursor.hotSpot, c.hotSpot) << c.size;
    }

    // The image is 76 x 76, so x = 38 is the middle column: y = 2 meets the ring and y = 38 is the
    // centre.
    const auto ring = SxBrushTool::makeOutlineCursor (40.0f, 0.2f, 1.0f).image;
    EXPECT_GT (ring.getPixelAt (38, 2).getBrightness(), 0.8f) << "white ring at the top";
    EXPECT_GT (ring.getPixelAt (38, 2).getAlpha(), 200);
    EXPECT_EQ (ring.getPixelAt (38, 38).getAlpha(), 0) << "open in the middle";

    // The tool reports the size with its fraction, while the brush and its mask use the whole
    // part, 40.
    tool.setBrushSize (40.7f);
    EXPECT_FLOAT_EQ (tool.getBrushSize(), 40.7f);
    EXPECT_EQ (tool.getBrush().size, 40.0f);
    EXPECT_EQ (tool.getMaskWidth(), 40);
    EXPECT_NE (document.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor)) << "the selected tool sets its outline";
}

// ---- the plain brush: straight into the client's mask ----

namespace
{
// Lends its own mask by pointer, so the tools write straight into it and the test reads the result
// with no dab callback between.
class MaskLendingClient : public SxBrushToolCallback
{
public:
    MaskLendingClient() : mask (200, 200) {}
    SxImageAlphaByte* getMaskImage() override { return &mask; }
    void strokeEnded (SxBrushTool*) override { ++ended; }
    SxImageAlphaByte mask;
    int ended = 0;
};
}

TEST_F (BrushFixture, PlainToolStampsAndErasesTheLentMask)
{
    SxBrushTool adder ("plainOn", {}, {}, {}, 0), remover ("plainOff", {}, {}, {}, 1);
    MaskLendingClient lender;
    adder.callback = remover.callback = &lender;
    adder.setBrushOpacity (1.0f);
    remover.setBrushOpacity (1.0f);
    adder.setBrushHardness (0.0f);

    toolSwitch.setCurrentTool (&adder);
    press (100, 100);
    release (100, 100);
    // Taken before the remover runs, as the later check is relative: one erasing click has to
    // lower this value, not bring it to 0.
    const int painted = lender.mask.getRow (100)[100];
    // A hard disc at opacity 1 and pressure 1: strength trunc (255).
    EXPECT_GT (painted, 250);
    EXPECT_EQ (lender.mask.getRow (100)[150], 0);
    EXPECT_EQ (lender.ended, 1);

    toolSwitch.setCurrentTool (&remover);
    press (100, 100);
    release (100, 100);
    EXPECT_LT (lender.mask.getRow (100)[100], painted);
    // Both tools report to the same lender, so the count carries on from the adder's stroke.
    EXPECT_EQ (lender.ended, 2);
}
