/*
 * Builds a crop panel round a photo of one colour, works it with made-up mouse events and direct
 * calls to its handlers, and reads back the crop rectangle. The rectangle is checked in two forms:
 * pixels of the drawing area, and fractions of the photo from 0 to 1. A test calls build first,
 * since the other helpers reach into the panel it makes. Calling build again replaces photo and
 * panel but keeps the listener, so the reported names add up over a test.
 */
#include "document/CropController.h"
#include "document/CropInsideComponent.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "toolkit/widgets/SegmentController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class RecordingListener : public SxControlChangedCallback
{
public:
    // Stores the name and not the pointer, so the record stays readable after the panel and its
    // buttons are gone.
    void controlChanged (juce::Component* control) override
    {
        names.add (control != nullptr ? control->getName() : juce::String ("null"));
    }
    juce::StringArray names;
};

// A panel whose drawing area is 600 x 500.
struct CropFixture : public ::testing::Test
{
    // Holds the photo whose plain pointer the panel is given. Declared before the panel, so it is
    // released after it.
    SxRef<SxImageRgbaBytes> photo;
    std::unique_ptr<CropController> panel;
    RecordingListener listener;

    void build (int w, int h)
    {
        photo = makeSxRef<SxImageRgbaBytes> (w, h);
        photo->fill (packColour (255, 40, 160, 220));
        panel = std::make_unique<CropController>();
        panel->photo = photo.get();
        panel->listener = &listener;
        // The panel takes 8 pixels of width and 106 of height for itself, which leaves the 600 x
        // 500 drawing area. createInterface runs last, when photo, listener and size are in place.
        panel->setBounds (0, 0, 608, 606);
        panel->createInterface();
    }
    CropInsideComponent& area() { return *panel->getDrawingArea(); }

    juce::MouseEvent event (float x, float y)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        // The event gives its own position as the mouse-down position and is not marked as
        // dragged, so a drag can work only from what the panel kept at the press.
        return juce::MouseEvent (source, { x, y }, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &area(), &area(), juce::Time::getCurrentTime(),
                                 { x, y }, juce::Time::getCurrentTime(), 1, false);
    }
    void press (float x, float y) { area().mouseDown (event (x, y)); }
    void dragTo (float x, float y) { area().mouseDrag (event (x, y)); }
    float width() { return area().getCropRect().right - area().getCropRect().left; }
    float height() { return area().getCropRect().bottom - area().getCropRect().top; }
};

// The default tolerance suits pixels; calls that compare fractions pass a much smaller one.
void expectRect (const SxRect& r, float l, float t, float rr, float b, float tolerance = 0.01f)
{
    EXPECT_NEAR (r.left, l, tolerance);
    EXPECT_NEAR (r.top, t, tolerance);
    EXPECT_NEAR (r.right, rr, tolerance);
    EXPECT_NEAR (r.bottom, b, tolerance);
}
}

TEST_F (CropFixture, LaysTheExamplePhotoOutWithItsMarginAndSelectsItWhole)
{
    build (3000, 2000);
    ASSERT_EQ (area().getWidth(), 600);
    ASSERT_EQ (area().getHeight(), 500);
    // The margins are equal within 599 x 499: 599 - 20 = 579 and 499 - 63.67 = 435.33. The photo
    // is therefore 559 pixels wide here, a number the corner test uses again.
    expectRect (area().getImageRect(), 20.0f, 63.67f, 579.0f, 435.33f);
    expectRect (area().getCropRect(), 20.0f, 63.67f, 579.0f, 435.33f);
    EXPECT_EQ (area().getMode(), 0);
    expectRect (area().getCropRectNormalised(), 0.0f, 0.0f, 1.0f, 1.0f, 1e-5f);
    EXPECT_EQ (area().getDisplayImage().getWidth(), (int) (560 * 1.5f));
    EXPECT_EQ (panel->getApplyButton()->getName(), "applyButton");
}

// Fractions are taken over the width of the photo on screen, which is tiny here. A division by
// zero would show as infinity or NaN, and isfinite turns both down.
TEST_F (CropFixture, APhotoOnePixelWideGivesFiniteFractions)
{
    build (1, 500);
    const auto n = area().getCropRectNormalised();
    for (float v : { n.left, n.top, n.right, n.bottom })
        EXPECT_TRUE (std::isfinite (v));
    area().setCropRectNormalised (SxRect (0.0f, 0.25f, 1.0f, 0.75f));
    EXPECT_TRUE (std::isfinite (area().getCropRect().left));
    EXPECT_NEAR (area().getCropRectNormalised().top, 0.25f, 1e-4f);
}

TEST_F (CropFixture, SquareIsACentredSquareThatCustomKeeps)
{
    build (3000, 2000);
    panel->getModeControl()->setSelectedIndex (1);
    // The test calls the handler itself after setting the index, so the result does not hang on
    // the control sending a notice.
    panel->segmentChanged (1, panel->getModeControl());
    EXPECT_EQ (area().getMode(), 1);
    EXPECT_NEAR (width(), height(), 1.0f);
    const auto& image = area().getImageRect();
    // The square's side is four fifths of the photo's shorter side: 0.8 x 371.67 is about 297
    // pixels.
    EXPECT_NEAR (height() / (image.bottom - image.top), 0.8f, 0.01f);
    const auto& crop = area().getCropRect();
    EXPECT_NEAR ((crop.left + crop.right) / 2.0f, (image.left + image.right) / 2.0f, 1.0f);
    EXPECT_NEAR ((crop.top + crop.bottom) / 2.0f, (image.top + image.bottom) / 2.0f, 1.0f);

    // A copy, so that the comparison cannot follow the crop if the switch back to mode 0 moves it.
    const SxRect square = crop;
    panel->segmentChanged (0, panel->getModeControl());
    expectRect (area().getCropRect(), square.left, square.top, square.right, square.bottom);
}

TEST_F (CropFixture, CornerDragsGrabInOrderKeepTheirDistanceAndSquareTheSize)
{
    build (3000, 2000);
    // A crop 30 x 30 pixels: every press near it is near two corners at once.
    area().setCropRectNormalised (SxRect (0.5f, 0.5f, 0.5f + 30.0f / 559.0f, 0.5f + 30.0f / 371.0f));
    const auto c = area().getCropRect();
    struct Case { float x, y; int grab; };
    // The first three presses lie equally near two corners, or nearly so, and show the order of
    // choice: top left, top right, bottom left, bottom right. The first is 15 pixels from both top
    // corners and must take the left one. The last press is about 150 pixels above the crop.
    const Case cases[] = {
        { c.left + 15, c.top, CropInsideComponent::grabTopLeft },
        { c.right + 5, c.top + 15, CropInsideComponent::grabTopRight },
        { c.left + 15, c.bottom + 5, CropInsideComponent::grabBottomLeft },
        { c.right + 10, c.bottom + 10, CropInsideComponent::grabBottomRight },
        { 300, 100, CropInsideComponent::grabNothing },
    };
    for (const auto& k : cases)
    {
        press (k.x, k.y);
        EXPECT_EQ (area().getGrab(), k.grab) << k.x << ", " << k.y;
    }

    // Top-left past bottom-right stops 20 pixels short of it.
    area().setCropRectNormalised (SxRect (0.0f, 0.0f, 1.0f, 1.0f));
    const auto whole = area().getCropRect();
    press (whole.left, whole.top);
    // The pointer goes beyond the bottom right corner at (579, 435.33), so the dragged corner has
    // to stop at (559, 415.33).
    dragTo (590, 480);
    EXPECT_NEAR (area().getCropRect().left, whole.right - 20.0f, 0.01f);
    EXPECT_NEAR (area().getCropRect().top, whole.bottom - 20.0f, 0.01f);

    // Square: a 100 x 60 drag of the bottom-right corner gives 60 x 60.
    area().setMode (1);
    area().setCropRectNormalised (SxRect (0.1f, 0.1f, 0.2f, 0.2f));
    const auto small = area().getCropRect();
    // Presses at the crop's whole-pixel size from its top left, which falls within a pixel of the
    // bottom right corner.
    press (small.left + (float) (int) (small.right - small.left), small.top + (float) (int) (small.bottom - small.top));
    ASSERT_EQ (area().getGrab(), CropInsideComponent::grabBottomRight);
    dragTo ((float) (int) small.left + 100.0f, (float) (int) small.top + 60.0f);
    EXPECT_NEAR (width(), height(), 0.01f);
    // The bottom edge lands on the pointer's whole-pixel y while the top keeps its fraction, so
    // the side is 60 less that fraction. The width follows it although the pointer went 100
    // across.
    EXPECT_NEAR (height(), (float) (int) small.top + 60.0f - small.top, 0.01f);
}

TEST_F (CropFixture, AMoveSlidesAlongTheEdgeWithoutLeavingThePhoto)
{
    build (3000, 2000);
    area().setCropRectNormalised (SxRect (0.2f, 0.2f, 0.5f, 0.5f));
    const auto before = area().getCropRect();
    // 40 pixels in on both axes is about 57 from the corner, far enough to grab the rectangle and
    // not a corner.
    press (before.left + 40, before.top + 40);
    ASSERT_EQ (area().getGrab(), CropInsideComponent::grabRectangle);
    // Asks for 240 pixels left and 20 down. From 131.8 the left edge would reach -108.2 and stops
    // at the photo's edge, 20; the stop on x must not hold back the move on y or shrink the crop.
    dragTo (before.left - 200, before.top + 60);
    const auto& image = area().getImageRect();
    EXPECT_FLOAT_EQ (area().getCropRect().left, image.left);
    EXPECT_NEAR (area().getCropRect().top, before.top + 20.0f, 1.0f);
    EXPECT_NEAR (width(), before.right - before.left, 0.01f);
}

TEST_F (CropFixture, ACropStateRestoresOnANewPanel)
{
    build (3000, 2000);
    panel->setCropState (SxRect (0.1f, 0.2f, 0.7f, 0.9f), 0);
    // getCropState hands the mode back through its argument; -1 is a value the checks would notice
    // if it were left unset.
    int mode = -1;
    const auto saved = panel->getCropState (mode);
    build (3000, 2000);
    panel->setCropState (saved, mode);
    int restoredMode = -1;
    expectRect (panel->getCropState (restoredMode), 0.1f, 0.2f, 0.7f, 0.9f, 1e-4f);
    EXPECT_EQ (restoredMode, 0);
    EXPECT_EQ (panel->getModeControl()->getSelectedIndex(), 0);
}

TEST_F (CropFixture, ApplyReportsTheButtonAndEscapeReportsCancelOnce)
{
    build (600, 400);
    panel->buttonClicked (panel->getApplyButton());
    ASSERT_EQ (listener.names.size(), 1);
    EXPECT_EQ (listener.names[0], "applyButton");

    juce::Component parent;
    parent.addChildComponent (panel.get());
    // Escape takes the panel out of its parent at once, but the report comes later, through the
    // message loop.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    // The second Escape is still accepted as handled, yet must not queue another report.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('x')));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    ASSERT_EQ (listener.names.size(), 2);
    EXPECT_EQ (listener.names[1], "cropCancel");

    // A panel gone before its report arrives reports nothing.
    build (600, 400);
    panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Destroyed with its report still waiting, so the loop below has to find the panel gone and
    // leave the count at 2.
    panel.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (listener.names.size(), 2);
}

TEST_F (CropFixture, PaintingLeavesTheCropUndimmedInsideWhiteEdges)
{
    build (3000, 2000);
    area().setCropRectNormalised (SxRect (0.25f, 0.25f, 0.75f, 0.75f));
    juce::Image out (juce::Image::ARGB, area().getWidth(), area().getHeight(), true);
    {
        // The inner block ends the Graphics before any pixel is read from the image.
        juce::Graphics g (out);
        area().paint (g);
    }
    const auto& crop = area().getCropRect();
    const auto& image = area().getImageRect();
    const auto inside = out.getPixelAt ((int) ((crop.left + crop.right) / 2), (int) ((crop.top + crop.bottom) / 2));
    // Five pixels in from the photo's corner is on the photo but outside the crop, so this reads
    // the dimmed photo and not the background.
    const auto outside = out.getPixelAt ((int) image.left + 5, (int) image.top + 5);
    EXPECT_NEAR (inside.getBlue(), 220, 3);
    EXPECT_LT (outside.getBlue(), inside.getBlue() - 40) << "outside the crop is darkened";
    // The top edge is a white line 3 pixels thick.
    const int midX = (int) ((crop.left + crop.right) / 2);
    EXPECT_EQ (out.getPixelAt (midX, (int) crop.top), juce::Colours::white);
    // The crop's top is about 156.6, so rows 156 to 158 are the line and row 159 is the first
    // below it.
    EXPECT_NE (out.getPixelAt (midX, (int) crop.top + 3), juce::Colours::white);
}
