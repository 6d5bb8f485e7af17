/*
 * Checks the small toolkit widgets by painting them into images and reading pixels back, and by
 * calling their methods directly. The expected coordinates and colours are worked out from each
 * component's size, so changing a size in a test means recalculating its probes. The spinner test
 * ticks the wheel by hand instead of waiting for a timer. The click-outside test needs a window
 * with a native peer, because it injects mouse events there, and it skips when no display exists.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/core/ModalInputRefusal.h"
#include "toolkit/widgets/ActivityIndicator.h"
#include "toolkit/widgets/ColorComponent.h"
#include "toolkit/widgets/SxBorderComponent.h"
#include "toolkit/widgets/SxColorComponent.h"
#include "toolkit/widgets/SxInputCloseComponent.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxRoundedComponent.h"
#include "toolkit/widgets/WhiteTurquoiseBorderComponent.h"

using widget_test::colourNear;
using widget_test::paintComponent;

TEST (BasicWidgets, FillsAndBorderOutlines)
{
    SxColorComponent fill;
    fill.setSize (8, 8);
    EXPECT_TRUE (colourNear (paintComponent (fill).getPixelAt (4, 4), juce::Colours::white, 0));
    // The three colour bytes are all 0x34, which is 52, so this value cannot reveal their order.
    // It shows that the lowest byte is alpha, since 0xFF there gives an opaque grey.
    fill.setFillColour (0x343434FFu);
    EXPECT_TRUE (colourNear (paintComponent (fill).getPixelAt (4, 4), juce::Colour (52, 52, 52), 0));
    fill.setFillColour (0x0A141E80u); // alpha 0x80, red 0x1E, green 0x14, blue 0x0A
    EXPECT_EQ (paintComponent (fill).getPixelAt (4, 4).getAlpha(), 0x80);

    // No colour is set here, and the fully transparent centre shows that this component paints
    // nothing there by default, whereas the one above starts out white.
    ColorComponent plain;
    plain.setSize (8, 8);
    EXPECT_EQ (paintComponent (plain).getPixelAt (4, 4).getAlpha(), 0);

    // The value none is fully transparent and stands for a pixel the border must leave unpainted,
    // so each border is checked for where it ends as well as for its colours.
    const juce::Colour red (255, 0, 0), white (255, 255, 255), turquoise (78, 191, 208), none (0x00000000);
    SxBorderComponent border (red);
    WhiteTurquoiseBorderComponent thin ("TempImageComp");
    WhiteTurquoiseThickBorderComponent thick ("borderImageComp");
    struct Probe
    {
        // Points at one of the stack objects above; the table owns nothing and must not outlive
        // them.
        juce::Component* component;
        // Distance in pixels from the left edge, mirrored to the right edge in the loop below.
        int at;
        juce::Colour expected;
    };
    // Going inwards, the first two borders have one pixel of each colour and are clear from pixel
    // 2. The thick one is white at 1, turquoise at 2 and 3, and clear from 4; its pixel 0 is not
    // probed.
    const Probe probes[] = {
        { &border, 0, red },      { &border, 1, juce::Colours::black }, { &border, 2, none },
        { &thin, 0, white },      { &thin, 1, turquoise },              { &thin, 2, none },
        { &thick, 1, white },     { &thick, 2, turquoise },             { &thick, 3, turquoise },
        { &thick, 4, none },
    };
    for (auto& p : probes)
    {
        // At this size, row 6 is halfway down, away from the top and bottom edges, so the probes
        // meet only the side borders.
        p.component->setSize (20, 12);
        const auto image = paintComponent (*p.component);
        EXPECT_TRUE (colourNear (image.getPixelAt (p.at, 6), p.expected, 0)) << p.component->getName() << " at " << p.at;
        // The last column is 19, so a probe at 1 is mirrored to column 18. A border drawn one
        // pixel off on the right fails here although the left side passes.
        EXPECT_TRUE (colourNear (image.getPixelAt (19 - p.at, 6), p.expected, 0)) << "right side at " << p.at;
    }
}

TEST (BasicWidgets, LabelTextWidthIsGlyphWidthPlusBorder)
{
    SxLabel label ("caption", {});
    // The border is read from the label instead of being written as a number, so the test still
    // holds if the label's default border changes.
    const int border = label.getBorderSize().getLeftAndRight();
    EXPECT_EQ (label.getTextWidth(), border);

    label.setText ("Stroke Size ", juce::dontSendNotification);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (label.getFont(), "Stroke Size ", 0.0f, 0.0f);
    // The -1 takes in all glyphs and the true makes whitespace count. The cast cuts the glyph
    // width down to a whole number before the border is added, so a label that rounded up could
    // differ by one.
    EXPECT_EQ (label.getTextWidth(), (int) glyphs.getBoundingBox (0, -1, true).getWidth() + border);
    // The trailing space counts.
    SxLabel noSpace ("caption", "Stroke Size");
    EXPECT_GT (label.getTextWidth(), noSpace.getTextWidth());
}

TEST (SxRoundedComponent, BodyFooterBandsAndShadow)
{
    SxRoundedComponent thin ("aboutBoxRounded", true, false, 0, false);
    thin.setSize (100, 50);
    // The body is inset by 2 on every side: 100 - 4 = 96 wide and 50 - 4 = 46 high.
    EXPECT_EQ (thin.getBodyPath().getBounds(), juce::Rectangle<float> (2.0f, 2.0f, 96.0f, 46.0f));

    SxRoundedComponent wide ("dialog", true, true, 1, true);
    wide.setSize (0, 0); // no shadow from an empty layout ...
    wide.setSize (400, 300);
    // Here the inset is 30, leaving room for the shadow around the body: 400 - 60 = 340 and 300 -
    // 60 = 240.
    EXPECT_EQ (wide.getBodyPath().getBounds(), juce::Rectangle<float> (30.0f, 30.0f, 340.0f, 240.0f));
    // The footer ends at y 270, level with the bottom of the body, but reaches 5 further out on
    // each side: 25 to 375 against 30 to 370. That overhang is why painting has to clip it.
    EXPECT_EQ (wide.getFooterPath().getBounds(), juce::Rectangle<float> (25.0f, 240.0f, 350.0f, 30.0f));

    const auto image = paintComponent (wide);
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 150), juce::Colour (53, 53, 53)));  // body
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 45), juce::Colour (77, 77, 77)));   // header band
    EXPECT_TRUE (colourNear (image.getPixelAt (200, 255), juce::Colour (61, 61, 61)));  // footer band
    // The footer band is clipped to the body: nothing of it at x 26 beside the body.
    EXPECT_LT (image.getPixelAt (26, 255).getRed(), 20);
    // ... but the shadow was made at the first real size.
    EXPECT_GT (image.getPixelAt (25, 150).getAlpha(), 0);
    // The outline: white at alpha 0.8 over the body edge.
    EXPECT_GT (image.getPixelAt (200, 30).getRed(), 180);

    // Rounded bottom corners leave the corner pixel outside the body.
    const auto thinImage = paintComponent (thin);
    // Pixel (3, 47) lies within the body's bounding box, which runs from 2 to 98 and from 2 to 48,
    // so only the rounding can leave it empty.
    EXPECT_EQ (thinImage.getPixelAt (3, 47).getAlpha(), 0);
    SxRoundedComponent square ("square", false, true, 0, false);
    square.setSize (100, 50);
    EXPECT_TRUE (colourNear (paintComponent (square).getPixelAt (4, 45), juce::Colour (53, 53, 53), 2));
}

TEST (ActivityIndicator, TurnsAboutItsCentreInTheParentsSpace)
{
    juce::Component parent;
    ActivityIndicator wheel;
    parent.setSize (300, 300);
    parent.addAndMakeVisible (wheel);
    wheel.setBounds (65, 15, 100, 100);
    // The wheel's centre in the parent's coordinates: 65 + 50 and 15 + 50. JUCE applies a
    // component's transform in its parent's space, so a rotation about the local centre (50, 50)
    // would swing the wheel away from its place.
    const juce::Point<float> centre (115.0f, 65.0f);

    wheel.startSpinning();
    EXPECT_TRUE (wheel.isSpinning());
    // Called directly, so the tick count is exact. A tick applies the angle of the current step
    // and then advances the step, which is why step 1 goes with an identity transform.
    wheel.timerCallback();
    EXPECT_TRUE (wheel.getTransform().isIdentity()); // the first tick shows no rotation
    EXPECT_EQ (wheel.getStep(), 1);

    wheel.timerCallback();
    const auto t = wheel.getTransform();
    EXPECT_NEAR (centre.transformedBy (t).getDistanceFrom (centre), 0.0f, 1.0e-3f);
    const auto turned = juce::Point<float> (115.0f, 15.0f).transformedBy (t); // top of the wheel
    // With y pointing down, centre.y - turned.y is the upward part, so this measures the angle
    // clockwise from the top. One step is pi / 8, or 22.5 degrees, and sixteen of them make the
    // full turn.
    EXPECT_NEAR (std::atan2 (turned.x - centre.x, centre.y - turned.y), juce::MathConstants<float>::pi / 8.0f, 1.0e-4f);

    // Two ticks have already run, so fourteen more make sixteen and the step wraps from 15 to 0.
    for (int i = 0; i < 14; ++i)
        wheel.timerCallback();
    EXPECT_EQ (wheel.getStep(), 0); // sixteen ticks a turn

    // Static: the angle and the timer stay, the still picture shows.
    const auto before = wheel.getTransform();
    const auto turning = paintComponent (wheel);
    // Painted before and after this call, because the switch must change the picture but not the
    // transform. The extra tick then shows that a running timer no longer turns the wheel.
    wheel.setStatic (true);
    wheel.timerCallback();
    EXPECT_EQ (wheel.getTransform(), before);
    EXPECT_TRUE (wheel.isSpinning());
    const auto still = paintComponent (wheel);
    int differing = 0;
    // Sampling every second pixel both ways gives 2500 samples. More than 20 must differ, which a
    // few stray edge pixels would not reach.
    for (int y = 0; y < 100; y += 2)
        for (int x = 0; x < 100; x += 2)
            differing += turning.getPixelAt (x, y) != still.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 20);

    wheel.stopSpinning();
    EXPECT_FALSE (wheel.isSpinning());
}

TEST (SxInputCloseComponent, AClickOutsideDeletesItOnRelease)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    FakeToolkitHost host;
    SxComponent window ("window");
    window.setBounds (50, 50, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    // Added to a showing parent, as the application adds it; JUCE ends a modal state
    // whose component is put in a hidden hierarchy.
    juce::Component::SafePointer<juce::Component> box (new SxInputCloseComponent ("aboutBox"));
    window.addAndMakeVisible (box.getComponent());
    box->setBounds (150, 50, 100, 100);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // Showing the box was enough to make it modal; the test makes no call for that. The host flags
    // that follow show the rest of the interface switched off at the same moment.
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_FALSE (host.interfaceEnabled);
    EXPECT_FALSE (host.soundAllowed);

    // The point is in the window's coordinates. The box starts at x 150, so x 50 is outside it and
    // the press is refused by the modal state.
    widget_test::injectMouse (*peer, { 50, 50 }, true);
    checkRefusedModalInputs();
    EXPECT_NE (box.getComponent(), nullptr); // not on the press

    // The box goes on the release, so the same click cannot press and release on different
    // components. The SafePointer turns null when its component is deleted, which makes the
    // deletion visible without touching freed memory.
    widget_test::injectMouse (*peer, { 50, 50 }, false);
    checkRefusedModalInputs();
    EXPECT_EQ (box.getComponent(), nullptr);
    EXPECT_TRUE (host.interfaceEnabled);
    EXPECT_EQ (window.getNumChildComponents(), 0);
    window.removeFromDesktop();
}
