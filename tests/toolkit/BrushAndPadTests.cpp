/*
 * Covers the brush size preview and the round angle and amount pad, mostly by setting slider
 * values and passing made-up mouse events straight to the handlers. The slider test follows a
 * preview from the first value change to its closing timer, and then deletes the slider while a
 * preview is open. The pad writes through pointers to the caller's floats, so those tests compare
 * the floats, the knob position and the degree bubble after each event. Only the slider test needs
 * a display.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/widgets/SxBrushSizeSlider.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxOffsetControl.h"

#include <cmath>

using widget_test::mouseEvent;

TEST (SxBrushPreviewBox, DiscIsNinetyPercentLessTwo)
{
    // The visible width is 90 percent of the brush size less 2: 100 gives 90 - 2 = 88, and 10
    // gives 9 - 2 = 7.
    for (auto [size, width] : { std::pair<int, int> { 100, 88 }, { 10, 7 } })
    {
        SxBrushPreviewBox box (size);
        box.setSize (150, 150);
        juce::Image image (juce::Image::ARGB, 150, 150, true);
        {
            // The inner scope ends the Graphics before any pixel is read, since a drawing context
            // may hold back work until it is destroyed.
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            box.paintEntireComponent (g, true);
        }
        int white = 0;
        // Row 75 crosses the middle of the disc, so the count is its diameter. An antialiased edge
        // pixel counts only when it is more than half white, hence the tolerance of 1.
        for (int x = 0; x < 150; ++x)
            white += image.getPixelAt (x, 75).getRed() > 127 ? 1 : 0;
        EXPECT_NEAR (white, width, 1) << size;
    }
}

TEST (SxBrushSizeSlider, OnePreviewPerDragClosedASecondLater)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    FakeToolkitHost host;
    SxComponent application ("application");
    application.setBounds (0, 0, 800, 400);
    // The preview opens inside the host's application component, which is why the child count at
    // the end of each round can prove that nothing was left behind.
    host.application = &application;
    application.addToDesktop (0);
    application.setVisible (true);

    // At 100 the slider ends at x 250 and leaves plenty of room on its right. At 640 it ends at
    // 790 of 800, so the preview has to go to the left.
    for (int sliderX : { 100, 640 })
    {
        auto* slider = new SxBrushSizeSlider ("manualBrushSizeSlider");
        application.addAndMakeVisible (slider);
        slider->setBounds (sliderX, 100, 150, 21);
        slider->slider->setRange (10.0, 400.0, 1.0);

        // Synchronous notification runs the slider's callback inside setValue, so the preview is
        // up to date when the loop ends. Three changes must share one box that follows the last
        // value.
        for (double value : { 50.0, 80.0, 100.0 })
            slider->slider->setValue (value, juce::sendNotificationSync);
        auto* box = slider->getPreviewCallOut();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (slider->getPreviewBox()->getBrushSize(), 100);
        // A modal box would take the mouse away from the slider in the middle of a drag.
        EXPECT_FALSE (box->isCurrentlyModal (false));
        EXPECT_EQ (box->getArrowSize(), 0.0f);
        EXPECT_EQ (box->getBorder(), 20);
        // Beside the slider: right of it with room, left of it at the right edge.
        if (sliderX == 100)
        {
            // The box's bounds include its border, so the border is added to compare the visible
            // edge with the slider. The box itself may overlap the slider by up to 20 pixels.
            EXPECT_GE (box->getX() + box->getBorder(), slider->getRight());
        }
        else
        {
            EXPECT_LE (box->getRight() - box->getBorder(), slider->getX());
        }
        EXPECT_TRUE (slider->isTimerRunning (SxBrushSizeSlider::closePreviewTimerId));

        // Fires the closing timer by hand, so the test need not wait for it. Both getters must
        // then give null, not pointers to deleted components.
        slider->timerCallback (SxBrushSizeSlider::closePreviewTimerId);
        EXPECT_EQ (slider->getPreviewCallOut(), nullptr);
        EXPECT_EQ (slider->getPreviewBox(), nullptr);

        // Deleting the slider with its preview open takes the preview with it.
        slider->slider->setValue (120.0, juce::sendNotificationSync);
        ASSERT_NE (slider->getPreviewCallOut(), nullptr);
        // The slider was made with new and the parent does not own it, so this is its one
        // deletion. The open preview is a child of the application, not of the slider, and has to
        // be removed by the slider itself.
        delete slider;
        EXPECT_EQ (application.getNumChildComponents(), 0);
    }
    application.removeFromDesktop();
}

namespace
{
struct ReleaseCounter : SxControlChangedCallback
{
    void controlChanged (juce::Component*) override { ++releases; }
    int releases = 0;
};

void press (SxOffsetControl& pad, juce::Point<float> at)
{
    // The same point serves as the current position and as the place where the press began, so the
    // event carries no drag distance.
    pad.mouseDown (mouseEvent (pad, at, 0, at));
}
}

TEST (SxOffsetControl, PressesDragsAndTheDegreeBubble)
{
    struct Case
    {
        bool rimOnly;
        juce::Point<float> at;
        float angle, amount;
    };
    const float pi = juce::MathConstants<float>::pi;
    // The centre is (27, 27) and the knob's circle has radius 17.5. A press at x 32 is 5 away,
    // giving 5 / 17.5; one at x 57 is 30 away and is held at 1. Angles start at the right and grow
    // clockwise because y points down, so (20, 20), up and to the left, gives -3 pi / 4.
    const Case cases[] = {
        { false, { 32.0f, 27.0f }, 0.0f, 5.0f / 17.5f },
        { false, { 57.0f, 27.0f }, 0.0f, 1.0f },      // beyond the circle: on it
        { false, { 27.0f, 27.0f }, 0.0f, 0.0f },      // the exact centre
        { true, { 27.0f, 30.0f }, pi / 2.0f, 1.0f },  // on the rim whatever the press
        { true, { 27.0f, 27.0f }, 0.0f, 1.0f },       // the centre: straight right, not NaN
        { true, { 20.0f, 20.0f }, -3.0f * pi / 4.0f, 1.0f },
    };
    for (auto& c : cases)
    {
        SxOffsetControl pad ("directionSlider");
        pad.setSize (54, 54);
        pad.rimOnly = c.rimOnly;
        // The value 9 is outside every expected result, so a press that failed to write one of the
        // two shows up, even where 0 is expected.
        float angle = 9.0f, amount = 9.0f;
        pad.setAnglePointer (&angle);
        pad.setAmountPointer (&amount);
        press (pad, c.at);
        EXPECT_NEAR (angle, c.angle, 1.0e-5f) << c.at.toString();
        EXPECT_NEAR (amount, c.amount, 1.0e-5f) << c.at.toString();
        EXPECT_NEAR (pad.getKnobAngle(), c.angle, 1.0e-5f);
    }

    // Unbound, it reads and writes nothing.
    SxOffsetControl unbound ("pad");
    // With no pointers bound, the update, press and release here must run without dereferencing
    // null; there is nothing to compare.
    unbound.setSize (54, 54);
    unbound.updateComponent();
    press (unbound, { 40.0f, 27.0f });
    unbound.mouseUp (mouseEvent (unbound, { 40.0f, 27.0f }, 0, { 40.0f, 27.0f }, false));

    // Dragging writes all along; the owner hears once, on release.
    FakeToolkitHost host;
    juce::Component parent;
    parent.setSize (300, 300);
    SxOffsetControl pad ("directionSlider");
    parent.addAndMakeVisible (pad);
    pad.setBounds (100, 100, 54, 54);
    pad.rimOnly = true;
    pad.showPopup = true;
    pad.popupParent = &parent;
    ReleaseCounter counter;
    pad.callback = &counter;
    float angle = 0.0f;
    // Only the angle is bound. With rimOnly the knob stays on the rim, so the drags below need no
    // amount.
    pad.setAnglePointer (&angle);

    const juce::Point<float> downAt (27.0f, 0.0f);
    pad.mouseDown (mouseEvent (pad, downAt, 0, downAt));
    ASSERT_NE (pad.getPopup(), nullptr);
    pad.mouseDrag (mouseEvent (pad, { 27.0f, 0.0f }, 10, downAt));
    // The bubble counts degrees clockwise from the top, while the bound angle is in radians from
    // the right. It therefore shows the angle plus 90, wrapped into a turn: down is pi / 2, and 90
    // + 90 = 180.
    EXPECT_EQ (pad.getPopup()->getText(), "0"); // straight up
    pad.mouseDrag (mouseEvent (pad, { 27.0f, 54.0f }, 20, downAt));
    EXPECT_NEAR (angle, juce::MathConstants<float>::halfPi, 1.0e-5f);
    EXPECT_EQ (pad.getPopup()->getText(), "180");
    pad.mouseDrag (mouseEvent (pad, { 54.0f, 27.0f }, 30, downAt));
    EXPECT_EQ (pad.getPopup()->getText(), "90");
    pad.mouseDrag (mouseEvent (pad, { 0.0f, 27.0f }, 40, downAt));
    EXPECT_EQ (pad.getPopup()->getText(), "270");
    pad.mouseDrag (mouseEvent (pad, { 0.0f, 26.9f }, 45, downAt)); // just above left
    EXPECT_EQ (pad.getPopup()->getText(), "270");
    // The raw angle jumps between -180 and 180 at the left. A point 0.1 below the centre line
    // gives about 179.8 + 90 = 269.8, and 0.1 above it gives about 270.2. Both must round to 270,
    // where cutting off the fraction would show 269.
    pad.mouseDrag (mouseEvent (pad, { 0.0f, 27.1f }, 46, downAt)); // just below left
    EXPECT_EQ (pad.getPopup()->getText(), "270");
    EXPECT_EQ (counter.releases, 0);
    pad.mouseUp (mouseEvent (pad, { 0.0f, 27.0f }, 50, downAt, false));
    EXPECT_EQ (counter.releases, 1);
    EXPECT_EQ (pad.getPopup(), nullptr);

    // updateComponent places the knob from the model, on integer halves.
    angle = 0.0f;
    // Writing to the bound float does not notify the pad; this call makes it read the value again.
    // Angle 0 on the rim puts the knob 17.5 to the right of the centre at 27.
    pad.updateComponent();
    EXPECT_NEAR (pad.getKnobCentre().x, 27.0f + 17.5f, 1.0e-4f);
}

TEST (SxOffsetControl, AWidePadDrawsAnEllipse)
{
    SxOffsetControl pad ("pad");
    pad.setSize (54, 40);
    float angle = 0.0f, amount = 0.0f;
    pad.setAnglePointer (&angle);
    pad.setAmountPointer (&amount);
    // Zero amount keeps the knob away from the edge pixels probed below, so what they show is the
    // outline.
    pad.updateComponent(); // knob at the centre
    const auto image = widget_test::paintComponent (pad);
    // The ellipse runs from x 9.5 to 44.5 and y 9.5 to 30.5.
    EXPECT_GT (image.getPixelAt (9, 20).getAlpha(), 100);
    EXPECT_GT (image.getPixelAt (27, 9).getAlpha(), 100);
    EXPECT_EQ (image.getPixelAt (27, 4).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (4, 20).getAlpha(), 0);
    // The knob still moves on a circle of 17.5 around (27, 20).
    press (pad, { 27.0f, 0.0f });
    // The press is 20 above the centre and is held at 17.5, which puts the knob at y 2.5, above
    // the top of the drawn ellipse at 9.5. Drawing and knob travel use different shapes on a pad
    // that is not square.
    EXPECT_NEAR (pad.getKnobCentre().getDistanceFrom ({ 27.0f, 20.0f }), 17.5f, 1.0e-4f);
    EXPECT_NEAR (amount, 1.0f, 1.0e-5f);
}
