/*
 * Drives tools against a GenericAppDocument by calling its handlers directly: clicks go to
 * buttonClicked, fingers to touchDown, touchDrag and touchUp, and runAnimation fires the zoom
 * timer by hand. A toolkit host forwards setCurrentTool to the DocumentToolSwitch, and the tests
 * then check that switch, document and tool agree on who is current. The second fixture builds on
 * the first and starts with the pan tool selected. Expected zooms and offsets rest on a view of
 * 1000 x 800, whose centre is (500, 400), so changing that size in SetUp changes nearly all of the
 * pan and zoom numbers.
 */
#include "document/DocumentTestSupport.h"
#include "document/DocumentToolSwitch.h"
#include "document/FakeDocumentHost.h"
#include "document/GenericAppDocument.h"
#include "document/SxPanTool.h"
#include "document/SxTool.h"
#include "layers/LayerManager.h"
#include "toolkit/FakeToolkitHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const uint32_t opaqueWhite = packColour (255, 255, 255, 255);

// One flat colour per picture lets a test tell which picture a tool is showing from pixel (0, 0)
// alone.
juce::Image solidPicture (juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    image.clear (image.getBounds(), c);
    return image;
}

// The application component as the tools see it: its setCurrentTool is the switch.
class SwitchingToolkitHost : public FakeToolkitHost
{
public:
    explicit SwitchingToolkitHost (DocumentToolSwitch& s) : toolSwitch (s) {}
    // The cast gives null both for a null tool and for one that is not an SxTool, so in either
    // case the switch is asked for no tool. The switch is held by reference and must outlive this
    // host.
    void setCurrentTool (SxToolkitTool* tool) override { toolSwitch.setCurrentTool (dynamic_cast<SxTool*> (tool)); }
    DocumentToolSwitch& toolSwitch;
};

// Keeps the calls in order and samples the tool's picture during the call, which is how a test
// learns whether the callback ran before or after the pictures were swapped.
class RecordingToolCallback : public SxToolCallback
{
public:
    void toolSelected (SxToolkitTool* tool, bool selected) override
    {
        calls.push_back ({ tool, selected });
        auto* button = dynamic_cast<SxTool*> (tool);
        // Red is the pressed picture in these tests. The flag is overwritten on each call, so it
        // describes the latest one.
        imageWasPressedLook = button != nullptr && button->getNormalImage().getPixelAt (0, 0) == juce::Colours::red;
    }
    std::vector<std::pair<SxToolkitTool*, bool>> calls;
    bool imageWasPressedLook = false;
};

// Selected layers refuse or accept tools.
class ToolRefusingTestLayer : public Layer
{
public:
    // The copy starts with allow at its default of false; the value set on this layer is not
    // carried over.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<ToolRefusingTestLayer>(); }
    juce::String getTypeName() const override { return "ToolRefusing"; }
    // The flag is read at the time of the question, so a test can let one tool in and then refuse
    // the next.
    bool allowsToolChange (SxToolkitTool*) override { return allow; }
    bool allow = false;
};

// Members are built in the order written: the document needs the host, the switch needs the
// document, and the toolkit host needs the switch. Reordering them would hand out references to
// objects not yet constructed.
struct ToolFixture : public ::testing::Test
{
    FakeDocumentHost host;
    GenericAppDocument document { false, host };
    DocumentToolSwitch toolSwitch { document };
    SwitchingToolkitHost toolkitHost { toolSwitch };
    HeldImage picture { 100, 100, opaqueWhite };
    ManualClock clock;

    const juce::Image grey = solidPicture (juce::Colours::grey);
    const juce::Image cyan = solidPicture (juce::Colours::cyan);
    const juce::Image red = solidPicture (juce::Colours::red);

    void SetUp() override
    {
        document.setBounds (0, 0, 1000, 800);
        document.setImage (picture.get());
        // With the manual clock in place, animation progress depends on clock.now and not on how
        // fast the test runs.
        document.setClock (clock.function());
    }

    void click (SxTool& tool) { tool.buttonClicked (&tool); }

    // Plays the zoom animation until the document stops its timer and returns the number of ticks.
    // The clock moves after each tick, so the first tick sees the starting time: a 400 ms run
    // ticks at 0, 30 ... 390 and 420, which makes 15. The limit of 100 ends the loop if the timer
    // is not stopped.
    int runAnimation()
    {
        int ticks = 0;
        while (document.isTimerRunning (GenericAppDocument::zoomAnimationTimerId) && ticks < 100)
        {
            document.timerCallback (GenericAppDocument::zoomAnimationTimerId);
            clock.now += 30;
            ++ticks;
        }
        return ticks;
    }
};

// A pressed tool shows its down picture in both the normal and the over state, so hovering does
// not make it look released. Both must match.
bool looksPressed (const SxTool& tool, const juce::Image& down)
{
    return tool.getNormalImage().getPixelAt (0, 0) == down.getPixelAt (0, 0)
           && tool.getOverImage().getPixelAt (0, 0) == down.getPixelAt (0, 0);
}
}

// ---- the tool base and the switch ----

TEST_F (ToolFixture, ClickingSwitchesToolsAndClickingTheCurrentOneLeavesNone)
{
    SxTool first ("first", grey, cyan, red);
    SxTool second ("second", grey, cyan, red);
    EXPECT_EQ (first.getName(), "first");
    EXPECT_FALSE (looksPressed (first, red));
    EXPECT_EQ (first.getOptionsComponent()->getName(), "toolUIComponent");

    click (first);
    EXPECT_EQ (toolSwitch.getCurrentTool(), &first);
    EXPECT_EQ (document.currentTool, &first);
    EXPECT_EQ (first.document, &document);
    EXPECT_TRUE (first.isSelected());
    EXPECT_TRUE (looksPressed (first, red));

    click (second);
    EXPECT_EQ (document.currentTool, &second);
    EXPECT_FALSE (first.isSelected());
    EXPECT_FALSE (looksPressed (first, red)) << "the old tool loses its pressed look";
    EXPECT_TRUE (looksPressed (second, red));

    // Sets a cursor other than the normal one, so that the check below can show it being reset
    // when no tool is left.
    document.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    click (second);
    EXPECT_EQ (toolSwitch.getCurrentTool(), nullptr);
    EXPECT_EQ (document.currentTool, nullptr);
    EXPECT_FALSE (second.isSelected());
    EXPECT_EQ (document.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (ToolFixture, BothCallbacksHearOfSelectionBeforeThePicturesChange)
{
    SxTool tool ("tool", grey, cyan, red);
    RecordingToolCallback strip, owner;
    tool.setToolCallback (0, &strip);
    tool.setToolCallback (1, &owner);

    click (tool);
    ASSERT_EQ (strip.calls.size(), 1u);
    EXPECT_EQ (strip.calls[0], std::make_pair ((SxToolkitTool*) &tool, true));
    EXPECT_EQ (owner.calls.size(), 1u);
    // The flag is still false after the selecting call, so the red picture had not been put in
    // when the callback ran.
    EXPECT_FALSE (strip.imageWasPressedLook);

    click (tool);
    EXPECT_EQ (owner.calls.back(), std::make_pair ((SxToolkitTool*) &tool, false));
    EXPECT_TRUE (owner.imageWasPressedLook) << "still the pressed pictures while told";
}

TEST_F (ToolFixture, ARefusingLayerKeepsTheOldTool)
{
    LayerManager layers;
    host.layers = &layers;
    layers.appendLayer (std::make_unique<ToolRefusingTestLayer>());
    auto owned = std::make_unique<ToolRefusingTestLayer>();
    // The layer manager takes ownership below, so a plain pointer is kept for changing allow and
    // for selecting the layer.
    auto* layer = owned.get();
    layers.appendLayer (std::move (owned));
    layers.appendLayer (std::make_unique<ToolRefusingTestLayer>());
    // The neighbours above and below keep refusing. The first click succeeds all the same, which
    // shows that the answer of the selected layer decides.
    layer->allow = true;
    layers.selectLayer (layer, true);

    SxTool first ("first", grey, cyan, red);
    SxTool second ("second", grey, cyan, red);
    click (first);
    ASSERT_EQ (toolSwitch.getCurrentTool(), &first);

    // The same layer now refuses, so the click on the second tool must leave the first current and
    // the second without its pressed look.
    layer->allow = false;
    click (second);
    EXPECT_EQ (toolSwitch.getCurrentTool(), &first);
    EXPECT_TRUE (first.isSelected());
    EXPECT_FALSE (second.isSelected());
    EXPECT_FALSE (looksPressed (second, red));
    layers.selectLayer (nullptr, true);
}

TEST_F (ToolFixture, DeselectingTheCurrentToolLeavesTheViewToolless)
{
    SxTool tool ("tool", grey, cyan, red);
    click (tool);
    document.setMouseCursor (juce::MouseCursor::CrosshairCursor);

    // Deselects the tool directly, without a click, and the document must still drop it and reset
    // the cursor.
    tool.setSelected (false);
    EXPECT_EQ (document.currentTool, nullptr);
    EXPECT_EQ (document.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (tool.document, &document) << "the tool stays bound to the view";
}

TEST_F (ToolFixture, BasePinchOnlyForTouchHosts)
{
    SxTool tool ("tool", grey, cyan, red);
    click (tool);
    document.zoom = 1.0f;
    document.offsetX = 450.0f;
    document.offsetY = 350.0f;

    // The presses are 100 apart. Source 1 moves to 550 and source 0 to 350, which makes the
    // distance 200, so the gesture asks for twice the starting zoom. Both fingers are lifted at
    // the end, so the helper can be run again.
    auto pinch = [this] {
        document.touchDown (makeTouch (0, 400.0f, 400.0f));
        document.touchDown (makeTouch (1, 500.0f, 400.0f));
        document.touchDrag (makeTouch (1, 550.0f, 400.0f, 500.0f, 400.0f));
        document.touchDrag (makeTouch (0, 350.0f, 400.0f, 400.0f, 400.0f));
        document.touchUp (makeTouch (1, 550.0f, 400.0f));
        document.touchUp (makeTouch (0, 350.0f, 400.0f));
    };

    pinch();
    EXPECT_EQ (document.zoom, 1.0f) << "no host with touch surfaces";
    EXPECT_EQ (document.offsetX, 450.0f);

    host.hostType = 6;
    pinch();
    // Twice the distance asks for 2, but the lower limit is half the fit, 4 for this
    // picture (which then snaps to 8).
    EXPECT_EQ (document.zoom, 8.0f);

    // The whole-view fit of this picture is min (1000 / 2000, 800 / 1000) = 0.5, so half of it is
    // 0.25 and the lower limit no longer affects a request for 2.
    HeldImage wide (2000, 1000, opaqueWhite);
    document.setImage (wide.get());
    document.zoom = 1.0f;
    pinch();
    EXPECT_EQ (document.zoom, 4.0f) << "2 snaps to 4";

    // Two presses on one point: no zoom step from a zero distance.
    document.zoom = 1.0f;
    document.touchDown (makeTouch (0, 400.0f, 400.0f));
    document.touchDown (makeTouch (1, 400.0f, 400.0f));
    // The distance grows from 0 to 50. A ratio against the starting distance would not be finite,
    // so zoom must stay at 1 and the offset must stay a finite number.
    document.touchDrag (makeTouch (0, 350.0f, 400.0f, 400.0f, 400.0f));
    EXPECT_EQ (document.zoom, 1.0f);
    EXPECT_TRUE (std::isfinite (document.offsetX));
}

// ---- the pan tool ----

struct PanToolFixture : public ToolFixture
{
    // Belonging to the derived fixture, the tool is destroyed before the document and the switch
    // in the base.
    std::unique_ptr<SxPanTool> pan = SxPanTool::createWithArrowPictures ("panTool");

    void SetUp() override
    {
        // The base must run first, because it gives the view its size, picture and clock. The
        // offsets below centre the 100 x 100 picture at zoom 1: (1000 - 100) / 2 = 450 and (800 -
        // 100) / 2 = 350.
        ToolFixture::SetUp();
        click (*pan);
        document.zoom = 1.0f;
        document.offsetX = 450.0f;
        document.offsetY = 350.0f;
    }

    // Sends one press and then a drag event per step, each carrying the original press point along
    // with the current position. With release false the gesture stays open, and the caller must
    // send the touchUp itself.
    void drag (float fromX, float fromY, std::initializer_list<juce::Point<float>> steps, bool release = true)
    {
        document.touchDown (makeTouch (0, fromX, fromY));
        juce::Point<float> last { fromX, fromY };
        for (auto p : steps)
        {
            document.touchDrag (makeTouch (0, p.x, p.y, fromX, fromY));
            last = p;
        }
        if (release)
            document.touchUp (makeTouch (0, last.x, last.y, fromX, fromY));
    }
};

TEST_F (PanToolFixture, HasItsArrowPictures)
{
    EXPECT_EQ (pan->getName(), "panTool");
    // Selected here, so every state shows the cyan arrow.
    const auto picture = pan->getNormalImage();
    // Asserted, not just expected, because the pixel checks below rely on a picture of this size.
    ASSERT_EQ (picture.getWidth(), 48);
    EXPECT_GT (picture.getPixelAt (24, 6).getAlpha(), 0) << "arrow head at the top";
    EXPECT_GT (picture.getPixelAt (24, 6).getBlue(), picture.getPixelAt (24, 6).getRed());
    EXPECT_EQ (picture.getPixelAt (4, 4).getAlpha(), 0) << "transparent corner";
}

TEST_F (PanToolFixture, SmallDragsDoNothingLargerOnesFollowThePointer)
{
    // The second step is also too short: (3, -8) has length 8.54, which truncates to 8. A pan
    // starts when the truncated distance is greater than 8.
    drag (100.0f, 100.0f, { { 106.0f, 106.0f }, { 103.0f, 92.0f } }); // 8.49 truncates to 8
    EXPECT_EQ (document.offsetX, 450.0f);
    EXPECT_EQ (document.offsetY, 350.0f);

    drag (100.0f, 100.0f, { { 109.0f, 100.0f }, { 120.0f, 95.0f } }, false);
    EXPECT_EQ (document.offsetX, 470.0f) << "the first step over the threshold moves by all of it";
    EXPECT_EQ (document.offsetY, 345.0f);
    // Back within 8 pixels of the press, the pan goes on.
    document.touchDrag (makeTouch (0, 101.0f, 100.0f, 100.0f, 100.0f));
    EXPECT_EQ (document.offsetX, 451.0f);
    document.touchUp (makeTouch (0, 101.0f, 100.0f, 100.0f, 100.0f));
}

TEST_F (PanToolFixture, EdgesKeep45PixelsAndViewEdgesDoNotStopThePan)
{
    // The drag asks for 1500 to the right, from 450 to 1950. The pan stops at 1000 - 45 = 955,
    // leaving 45 pixels of the picture in view.
    drag (500.0f, 400.0f, { { 2000.0f, 400.0f } });
    EXPECT_EQ (document.offsetX, 955.0f);

    document.offsetX = 450.0f;
    drag (20.0f, 300.0f, { { 0.0f, 300.0f }, { -10.0f, 300.0f } });
    EXPECT_EQ (document.offsetX, 420.0f) << "a step that lands on x = 0 keeps the gesture going";

    drag (0.0f, 0.0f, { { 0.0f, 20.0f }, { 0.0f, 30.0f } });
    EXPECT_EQ (document.offsetY, 380.0f) << "a press at the corner pans like any other";
}

TEST_F (PanToolFixture, DoubleClickTogglesBetweenTheFitAndACloserLook)
{
    HeldImage wide (2000, 1000, opaqueWhite);
    document.setImage (wide.get());
    document.fitInWindow (false);
    ASSERT_FLOAT_EQ (document.zoom, 0.475f);

    // 0.475 lies within 0.1 of the 85 % fit (0.425): zoom to twice that about the point.
    document.touchDown (makeTouch (0, 300.0f, 200.0f, 300.0f, 200.0f, 2));
    document.touchUp (makeTouch (0, 300.0f, 200.0f, 300.0f, 200.0f, 2));
    EXPECT_EQ (runAnimation(), 15) << "400 ms in 30-ms ticks";
    EXPECT_FLOAT_EQ (document.zoom, 0.85f);
    // getOffsetForZoom (0.85) + 0.5 x (0.85 / 0.475) x ((500, 400) - (300, 200)), truncated.
    const float k = 0.85f / 0.475f;
    // With these numbers the offset is 500 - 850 + 178.9 = -171.1 across, which truncates to -171,
    // and 400 - 425 + 178.9 = 153.9 down, which truncates to 153.
    EXPECT_EQ (document.offsetX, std::trunc (500.0f + (25.0f - 500.0f) * k + 0.5f * k * 200.0f));
    EXPECT_EQ (document.offsetY, std::trunc (400.0f + (162.5f - 400.0f) * k + 0.5f * k * 200.0f));

    // Zoom is now 0.85, further than 0.1 from 0.425, so the same double click takes the other
    // branch and returns to the fit.
    document.touchDown (makeTouch (0, 300.0f, 200.0f, 300.0f, 200.0f, 2));
    document.touchUp (makeTouch (0, 300.0f, 200.0f, 300.0f, 200.0f, 2));
    runAnimation();
    EXPECT_FLOAT_EQ (document.zoom, 0.475f) << "and back to the 95 % fit";

    // A picture that fits at zoom 1 or more fits again.
    document.setImage (picture.get());
    document.fitInWindow (false);
    document.touchDown (makeTouch (0, 300.0f, 200.0f, 300.0f, 200.0f, 2));
    document.touchUp (makeTouch (0, 300.0f, 200.0f, 300.0f, 200.0f, 2));
    runAnimation();
    EXPECT_FLOAT_EQ (document.zoom, 7.6f);
}

TEST_F (PanToolFixture, TwoFingersZoomWithinLimitsAndLiftingOneRefits)
{
    struct Case { float spreadTo; float expectedZoom; };
    // Presses 100 apart; source 0 moves out to make the distance 2x or 5x.
    const Case cases[] { { 350.0f, 4.0f }, { 50.0f, 4.0f } };
    HeldImage wide (2000, 1000, opaqueWhite);
    document.setImage (wide.get());
    for (const auto& c : cases)
    {
        // Zoom and offset carry over from the previous case, so each one starts again from the
        // same state.
        document.zoom = 1.0f;
        document.offsetX = 450.0f;
        document.offsetY = 350.0f;
        document.touchDown (makeTouch (0, 400.0f, 400.0f));
        document.touchDown (makeTouch (1, 500.0f, 400.0f));
        document.touchDrag (makeTouch (1, 550.0f, 400.0f, 500.0f, 400.0f));
        // For a target of 50 the distance becomes 500 and the request 5, which would snap to 8.
        // The expected 4 therefore shows the upper limit at work.
        document.touchDrag (makeTouch (0, c.spreadTo, 400.0f, 400.0f, 400.0f));
        EXPECT_EQ (document.zoom, c.expectedZoom) << "source 0 to " << c.spreadTo;
        document.touchUp (makeTouch (1, 550.0f, 400.0f));
        document.touchUp (makeTouch (0, c.spreadTo, 400.0f));
        EXPECT_FALSE (document.isTimerRunning (GenericAppDocument::zoomAnimationTimerId)) << "above the fit: no refit";
    }

    // Lifting one finger with the picture at or below the 85 % fit glides back to the fit.
    document.zoom = 0.25f;
    document.touchDown (makeTouch (0, 400.0f, 400.0f));
    document.touchDown (makeTouch (1, 500.0f, 400.0f));
    // The zoom of 0.25 is below 0.425, so lifting this finger starts the glide while the other one
    // is still down.
    document.touchUp (makeTouch (1, 500.0f, 400.0f));
    runAnimation();
    EXPECT_FLOAT_EQ (document.zoom, 0.475f);
    document.touchUp (makeTouch (0, 400.0f, 400.0f));
}

TEST_F (PanToolFixture, SpaceBarLendsThePanToolWhileHeld)
{
    SxTool brush ("brush", grey, cyan, red);
    click (brush);

    toolSwitch.spaceBarPressed (pan.get());
    EXPECT_EQ (toolSwitch.getCurrentTool(), pan.get());
    // A repeated press must not replace the remembered brush with the pan tool, or the release
    // would have nothing else to go back to.
    toolSwitch.spaceBarPressed (pan.get()); // key repeat
    toolSwitch.spaceBarReleased();
    EXPECT_EQ (toolSwitch.getCurrentTool(), &brush);
    EXPECT_TRUE (brush.isSelected());

    click (brush); // none current
    toolSwitch.spaceBarPressed (pan.get());
    toolSwitch.spaceBarReleased();
    EXPECT_EQ (toolSwitch.getCurrentTool(), pan.get()) << "with no tool before, the pan tool stays";

    // A tool deleted while the space bar is held is not brought back.
    auto temporary = std::make_unique<SxTool> ("temporary", grey, cyan, red);
    click (*temporary);
    toolSwitch.spaceBarPressed (pan.get());
    // The switch still remembers this tool at this point. The release must not reach for the
    // destroyed object, and the pan tool stays current.
    temporary.reset();
    toolSwitch.spaceBarReleased();
    EXPECT_EQ (toolSwitch.getCurrentTool(), pan.get());
}
