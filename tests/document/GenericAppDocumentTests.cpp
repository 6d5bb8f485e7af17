/*
 * Drives a GenericAppDocument backed by a FakeDocumentHost and checks what comes out: mapped
 * coordinates, painted pixels, reference counts and the calls that reach a tool or a layer. The
 * fixture gives a test its own 1000 x 800 document; the test sets picture, zoom and offsets
 * directly, then paints or sends touches. Recorder classes note the calls they receive and the
 * state they saw at that moment. SxRect edges are inclusive, so a picture 100 pixels wide at x 10
 * ends at 109. The view does not retain its shown picture, so a HeldImage must outlive its use
 * there.
 */
#include "document/FakeDocumentHost.h"
#include "document/DocumentTestSupport.h"
#include "document/GenericAppDocument.h"
#include "document/SxTool.h"
#include "foundation/geometry/SxTransform.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "layers/LayerManager.h"

#include <gtest/gtest.h>

namespace
{
// packColour takes alpha first, then red, green and blue: (255, 0, 0, 255) is the opaque blue of
// the overlay test.
const uint32_t opaqueWhite = packColour (255, 255, 255, 255);

// A tool that counts what the view hands it and how many touches it saw then.
class RecordingTool : public SxTool
{
public:
    // The tests put this tool straight into currentTool without a tool switch, so it marks itself
    // selected.
    RecordingTool() : SxTool ("recordingTool", {}, {}, {}) { selected = true; }

    // The touch list is read inside the callback, which pins down the order of work: a press must
    // be in the list before the tool hears of it, and a release must already be out of it.
    void toolMouseDown (const SxTouch&) override { ++downs; seenTouches = (int) document->getActiveTouches().size(); }
    void toolMouseDrag (const SxTouch&) override { ++drags; }
    void toolMouseUp (const SxTouch&) override { ++ups; seenTouches = (int) document->getActiveTouches().size(); }
    void paintOverlay (juce::Graphics&, const SxRect& view) override { ++overlays; lastView = view; }
    void updateMouseCursor() override { ++cursorUpdates; }

    // seenTouches starts at -1 so that a tool which was not called differs from one that saw an
    // empty list.
    int downs = 0, drags = 0, ups = 0, overlays = 0, cursorUpdates = 0, seenTouches = -1;
    SxRect lastView;
};

// Counts presses and releases that the document diverts. A test compares these counts with those
// of the tool to see which of the two received an event.
class CountingIntercept : public GenericAppDocumentMouseInterceptCallback
{
public:
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
    int downs = 0, ups = 0;
};

// Builds a single click without modifiers or movement: the same point and time serve as the
// current and the mouse-down values, and the component is both receiver and originator.
juce::MouseEvent mouseEventAt (juce::Component& c, float x, float y)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &c, &c, now, { x, y }, now, 1, false);
}

struct DocumentFixture : public ::testing::Test
{
    // The host is declared before the document that is constructed with it, so it is built first
    // and destroyed last. The false makes this an ordinary document, not the main one.
    FakeDocumentHost host;
    GenericAppDocument document { false, host };

    void SetUp() override { document.setBounds (0, 0, 1000, 800); }
};

// Integer mean of the three channels, from 0 to 255, with alpha ignored. A tinted pixel of (255,
// 166, 166) gives 587 / 3 = 195.
int brightness (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3; }
}

// ---- coordinates ----

TEST_F (DocumentFixture, CoordinatesRoundTripAndCarryTheFurtherValues)
{
    // A document point is scaled by the zoom and then shifted by the offset: 40 * 2.5 + 13.5 =
    // 113.5 and 12 * 2.5 - 7 = 23. The further values z, extra1 and extra3 must pass through
    // unscaled.
    document.zoom = 2.5f;
    document.offsetX = 13.5f;
    document.offsetY = -7.0f;

    SxPoint p (40.0f, 12.0f);
    p.z = 0.4f;
    p.extra1 = 0.25f;
    p.extra3 = -2.0f;

    const SxPoint v = document.documentToView (p);
    EXPECT_FLOAT_EQ (v.x, 113.5f);
    EXPECT_FLOAT_EQ (v.y, 23.0f);
    EXPECT_FLOAT_EQ (v.z, 0.4f);
    EXPECT_FLOAT_EQ (v.extra1, 0.25f);
    EXPECT_FLOAT_EQ (v.extra3, -2.0f);

    const SxPoint back = document.viewToDocument (v);
    EXPECT_NEAR (back.x, 40.0f, 1e-4f);
    EXPECT_NEAR (back.y, 12.0f, 1e-4f);
    EXPECT_FLOAT_EQ (back.z, 0.4f);

    // The overload taking two floats must agree with the SxPoint one, so the view x from above
    // leads back to 40.
    const auto viaToolkit = document.viewToDocument (113.5f, 23.0f);
    EXPECT_NEAR (viaToolkit.x, 40.0f, 1e-4f);

    // The edges map like points, with no extra pixel for the inclusive right and bottom: 10 * 2.5
    // + 13.5 = 38.5 and 20 * 2.5 - 7 = 43.
    const SxRect r = document.documentRectToView (SxRect (0.0f, 2.0f, 10.0f, 20.0f));
    EXPECT_EQ (r, SxRect (13.5f, -2.0f, 38.5f, 43.0f));
}

TEST_F (DocumentFixture, PlacementTransformMapsPictureCornersOntoTheTurnedPlacement)
{
    document.zoom = 1.5f;
    document.offsetX = 20.0f;
    document.offsetY = 35.0f;

    SxTransform placement;
    placement.center = SxPoint (50.0f, 40.0f);
    // The 16 x 8 picture is stretched unevenly, by 80 / 16 = 5 across and 30 / 8 = 3.75 down,
    // before the turn and the zoom. A transform that applied these steps in the wrong order would
    // miss the corners.
    placement.scale = SxPoint (80.0f, 30.0f);
    placement.orientation = 0.6;
    // The corners compared below are read from the placement, so update() has to follow the last
    // change to its centre, scale and orientation.
    placement.update();

    HeldImage picture (16, 8, opaqueWhite);
    const auto t = document.getPlacementTransform (placement, *picture.get());

    // Picture corners: top-left, bottom-left, top-right, bottom-right, as the corners go.
    const juce::Point<float> pictureCorners[4] { { 0, 0 }, { 0, 8 }, { 16, 0 }, { 16, 8 } };
    for (int i = 0; i < 4; ++i)
    {
        const auto mapped = pictureCorners[i].transformedBy (t);
        // The expected point takes the other route: the corner in document space, then the plain
        // coordinate mapping. Both routes must meet within a thousandth of a pixel.
        const SxPoint expected = document.documentToView (placement.corners[i]);
        EXPECT_NEAR (mapped.x, expected.x, 1e-3f) << "corner " << i;
        EXPECT_NEAR (mapped.y, expected.y, 1e-3f) << "corner " << i;
    }
}

TEST_F (DocumentFixture, PixelLookupIsZeroOutsideThePicture)
{
    HeldImage picture (20, 10, opaqueWhite);
    // The two marked pixels are the first and the last of the picture, so an index that is off by
    // one or has x and y swapped shows up. A lookup at 19.9, 9.9 truncates to 19, 9.
    picture.get()->setPixel (packColour (255, 1, 2, 3), 19, 9);
    picture.get()->setPixel (packColour (200, 9, 8, 7), 0, 0);

    EXPECT_EQ (document.getPixelColourAt ({ 5.0f, 5.0f }), 0u) << "without a picture";
    document.setImage (picture.get());

    struct Case { float x, y; uint32_t expected; };
    const Case cases[] {
        { 0.0f, 0.0f, packColour (200, 9, 8, 7) },
        { 19.9f, 9.9f, packColour (255, 1, 2, 3) },
        { 20.0f, 5.0f, 0u },
        { 5.0f, 10.0f, 0u },
        { -0.5f, 5.0f, 0u }, // truncates to 0, but lies outside
        { 5.0f, -0.01f, 0u },
    };
    for (const auto& c : cases)
        EXPECT_EQ (document.getPixelColourAt ({ c.x, c.y }), c.expected) << c.x << ", " << c.y;
}

// ---- the picture's rectangle ----

TEST_F (DocumentFixture, ImageViewRectangleTable)
{
    // At zoom 0.5 a 100 x 50 picture covers 50 x 25 view pixels, so its inclusive edges are 49 and
    // 24. A picture one pixel wide or high keeps its own size whatever the zoom: 1 x 40 at y 6.25
    // ends at 6.25 + 39 = 45.25, although the zoom is 3.
    struct Case { int w, h; float zoom, ox, oy; SxRect expected; };
    const Case cases[] {
        { 100, 50, 1.0f, 10.0f, 20.0f, { 10.0f, 20.0f, 109.0f, 69.0f } },
        { 100, 50, 0.5f, 0.0f, 0.0f, { 0.0f, 0.0f, 49.0f, 24.0f } },
        { 2, 3, 3.5f, 0.5f, 0.0f, { 1.5f, 0.0f, 5.5f, 9.0f } },     // aspect fitted and centred
        { 1, 40, 3.0f, 5.5f, 6.25f, { 5.5f, 6.25f, 5.5f, 45.25f } }, // one pixel wide: unscaled box
        { 30, 1, 2.0f, 1.0f, 2.0f, { 1.0f, 2.0f, 30.0f, 2.0f } },
    };

    for (const auto& c : cases)
    {
        HeldImage picture (c.w, c.h, opaqueWhite);
        document.setImage (picture.get());
        document.zoom = c.zoom;
        document.offsetX = c.ox;
        document.offsetY = c.oy;
        EXPECT_EQ (document.getImageViewRect(), c.expected) << c.w << " x " << c.h << " at " << c.zoom;
        // The picture is released at the end of this pass, so the view must let go of it first.
        document.setImage (nullptr);
    }

    EXPECT_EQ (document.getImageViewRect(), SxRect (0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ (document.getImageBounds(), SxRect (0.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F (DocumentFixture, PaintingUsesTheTruncatedOffset)
{
    RecordingTool tool;
    document.currentTool = &tool;
    HeldImage picture (100, 50, opaqueWhite);
    document.setImage (picture.get());
    // Truncation goes towards zero, so 10.75 paints at 10 and -3.5 at -3, where rounding down
    // would give -4. getImageViewRect() keeps the fractions, so the painted rectangle and the
    // reported one differ on purpose here.
    document.offsetX = 10.75f;
    document.offsetY = -3.5f;

    paintDocument (document);
    EXPECT_EQ (tool.overlays, 1);
    EXPECT_EQ (tool.lastView, SxRect (10.0f, -3.0f, 109.0f, 46.0f));
    EXPECT_EQ (document.getImageViewRect(), SxRect (10.75f, -3.5f, 109.75f, 45.5f));

    // The flag holds back the tool's overlay during a paint, so the count from the first paint
    // must not move.
    document.suspendToolPainting = true;
    paintDocument (document);
    EXPECT_EQ (tool.overlays, 1) << "no tool painting while suspended";
}

// ---- painting ----

TEST_F (DocumentFixture, NoPicturePaintsNothing)
{
    document.setSize (64, 64);
    // Magenta is put under the document before it paints, so a pixel touched by a backdrop, shadow
    // or picture would lose that colour. The grid samples 10 x 10 points from 0 to 63.
    const auto out = paintDocument (document, juce::Colours::magenta);
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7)
            ASSERT_EQ (out.getPixelAt (x, y), juce::Colours::magenta);
}

TEST_F (DocumentFixture, BackdropShowsThroughTransparentPixelsUnlessTheSettingsFillIt)
{
    document.setSize (200, 200);
    // The picture is fully transparent, so the pixels read inside it are those of the backdrop.
    HeldImage picture (64, 64, 0u);
    document.setImage (picture.get());
    document.offsetX = 40.0f;
    document.offsetY = 40.0f;

    // Default settings: grey under a checkerboard of 8-pixel squares, the light one first.
    auto out = paintDocument (document);
    // The sample points are 8 apart, one square of the checkerboard. One step to the right changes
    // the shade, and a further step down changes it back, so the diagonal neighbour equals the
    // first.
    const auto first = out.getPixelAt (43, 43), second = out.getPixelAt (51, 43), diagonal = out.getPixelAt (51, 51);
    EXPECT_NEAR (brightness (first), 164, 3);
    EXPECT_NEAR (brightness (second), 123, 3);
    EXPECT_EQ (first, diagonal);

    // Once these keys are present the host returns them instead of the caller's defaults. An
    // opaque colour then covers both shades of the checkerboard, so the two sample points become
    // equal.
    host.settings = { { "backgroundColor.red", 255 }, { "backgroundColor.green", 0 },
                      { "backgroundColor.blue", 0 }, { "backgroundColor.alpha", 255 } };
    out = paintDocument (document);
    EXPECT_EQ (out.getPixelAt (43, 43), juce::Colour (255, 0, 0));
    EXPECT_EQ (out.getPixelAt (51, 43), juce::Colour (255, 0, 0));
    EXPECT_EQ (out.getPixelAt (10, 10), juce::Colours::white) << "away from the picture and its shadow";
}

TEST_F (DocumentFixture, ShadowFallsRightAndBelowThePicture)
{
    document.setSize (200, 200);
    HeldImage picture (80, 80, opaqueWhite);
    document.setImage (picture.get());
    document.offsetX = 50.0f;
    document.offsetY = 50.0f;
    const auto out = paintDocument (document);

    // The picture covers 50..129; the shadow reaches about 20 pixels beyond its right and
    // bottom edges and fades outwards.
    const int nearRight = brightness (out.getPixelAt (132, 90));
    // At x 132 the sample lies 3 pixels beyond the last picture column, at 143 it lies 14 beyond,
    // and at 160 it lies 31 beyond, past the end of the shadow.
    const int farRight = brightness (out.getPixelAt (143, 90));
    EXPECT_LT (nearRight, 215);
    EXPECT_LT (nearRight, farRight);
    EXPECT_EQ (out.getPixelAt (160, 90), juce::Colours::white);
    EXPECT_LT (brightness (out.getPixelAt (90, 132)), 215);
    EXPECT_EQ (out.getPixelAt (90, 90), juce::Colours::white) << "the picture itself";
}

TEST_F (DocumentFixture, OverlayAndMaskTintPaintOverThePicture)
{
    document.setSize (100, 100);
    HeldImage picture (40, 40, opaqueWhite);
    document.setImage (picture.get());
    document.offsetX = 10.0f;
    document.offsetY = 10.0f;

    HeldImage overlay (40, 40, 0u);
    // The blue covers picture pixels 0 to 9, which the offset of 10 puts at view pixels 10 to 19.
    // The mask below covers 20 to 39, or 30 to 49 in the view, so view pixel 22 lies in neither.
    SxRect blueArea (0.0f, 0.0f, 9.0f, 9.0f);
    overlay.get()->fillRect (blueArea, packColour (255, 0, 0, 255));
    document.setOverlayImage (overlay.get());
    EXPECT_EQ (overlay.get()->getRefCount(), 2) << "the view retains its overlay";

    SxImageAlphaByte mask (40, 40);
    mask.fillRect (SxRect (20.0f, 20.0f, 39.0f, 39.0f), 255);
    document.setMaskOverlay (&mask);

    auto out = paintDocument (document);
    EXPECT_EQ (out.getPixelAt (15, 15), juce::Colour (0, 0, 255)) << "overlay";
    EXPECT_EQ (out.getPixelAt (22, 22), juce::Colours::white) << "neither";
    // White under red at alpha 0x59: green and blue fall to 255 * (1 - 89 / 255) = 166.
    const auto tinted = out.getPixelAt (40, 40);
    EXPECT_EQ (tinted.getRed(), 255);
    EXPECT_NEAR (tinted.getGreen(), 166, 2);
    EXPECT_NEAR (tinted.getBlue(), 166, 2);

    // The same mask again with an area refreshes only that area of the tint.
    mask.fillRect (SxRect (0.0f, 0.0f, 39.0f, 39.0f), 0);
    // The mask is now empty everywhere, but the area covers only picture pixels 30 to 39. View
    // pixel 45 is picture pixel 35 and is refreshed; view pixel 35 is picture pixel 25 and keeps
    // the tint computed before.
    const SxRect area (30.0f, 30.0f, 39.0f, 39.0f);
    document.setMaskOverlay (&mask, &area);
    out = paintDocument (document);
    EXPECT_EQ (out.getPixelAt (45, 45), juce::Colours::white) << "inside the area the tint is gone";
    EXPECT_EQ (out.getPixelAt (35, 35).getGreen(), tinted.getGreen()) << "outside it stays";

    document.setOverlayImage (nullptr);
    document.setMaskOverlay (nullptr);
    // Passing null must give back the reference taken earlier, or the overlay would outlive its
    // owner.
    EXPECT_EQ (overlay.get()->getRefCount(), 1);
    out = paintDocument (document);
    EXPECT_EQ (out.getPixelAt (15, 15), juce::Colours::white);
    EXPECT_EQ (out.getPixelAt (35, 35), juce::Colours::white);
}

TEST_F (DocumentFixture, AlternateImageIsRetainedAndRemovedBySetImage)
{
    document.setSize (60, 60);
    document.offsetX = document.offsetY = 0.0f;
    HeldImage picture (20, 20, opaqueWhite);
    HeldImage alternate (20, 20, packColour (255, 0, 255, 0));
    document.setImage (picture.get());
    // The alternate image is painted in place of the picture while it is set, and the view holds
    // its own reference to it.
    document.setAlternateImage (alternate.get());
    EXPECT_EQ (alternate.get()->getRefCount(), 2);
    EXPECT_EQ (paintDocument (document).getPixelAt (5, 5), juce::Colour (0, 255, 0));

    // Setting even the same picture again ends the alternate display and drops that reference.
    document.setImage (picture.get());
    EXPECT_EQ (alternate.get()->getRefCount(), 1);
    // The in-place refresh stores opaque 255 as 254.
    EXPECT_GE (paintDocument (document).getPixelAt (5, 5).getRed(), 254);
}

// ---- the display copy ----

TEST_F (DocumentFixture, SetImageReusesTheDisplayCopyAtEqualSize)
{
    HeldImage first (30, 20, opaqueWhite);
    HeldImage second (30, 20, packColour (255, 0, 0, 0));
    HeldImage larger (31, 20, opaqueWhite);

    document.setImage (first.get());
    // The address of the pixel data tells reuse from a new allocation: equal sizes refresh the
    // copy in place, while one more column forces a new one.
    const auto* pixelData = document.getDisplayImage().getPixelData();
    document.setImage (second.get());
    EXPECT_EQ (document.getDisplayImage().getPixelData(), pixelData);
    EXPECT_EQ (document.getDisplayImage().getPixelAt (3, 3), juce::Colours::black);

    document.setImage (larger.get());
    EXPECT_NE (document.getDisplayImage().getPixelData(), pixelData);
    EXPECT_EQ (document.getDisplayImage().getWidth(), 31);
    EXPECT_EQ (first.get()->getRefCount(), 1) << "the shown picture is not retained";
}

TEST_F (DocumentFixture, UpdateImageAreaCopiesOnlyItsArea)
{
    HeldImage picture (16, 16, opaqueWhite);
    document.setImage (picture.get());
    // The picture changes without the view being told, so its display copy stays white until an
    // area is updated.
    picture.get()->fill (packColour (255, 0, 0, 0));

    document.updateImageArea (SxRect (2.0f, 3.0f, 5.0f, 6.0f));
    // The area's right and bottom edges belong to it: 5, 6 is copied, while 6, 6 and 5, 7 just
    // beyond keep the old white.
    const auto& copy = document.getDisplayImage();
    EXPECT_EQ (copy.getPixelAt (2, 3), juce::Colours::black);
    EXPECT_EQ (copy.getPixelAt (5, 6), juce::Colours::black);
    EXPECT_EQ (copy.getPixelAt (6, 6), juce::Colours::white);
    EXPECT_EQ (copy.getPixelAt (5, 7), juce::Colours::white);
    EXPECT_EQ (copy.getPixelAt (1, 3), juce::Colours::white);

    // Reaching outside the picture is clipped, not an error.
    document.updateImageArea (SxRect (10.0f, 10.0f, 100.0f, 100.0f));
    EXPECT_EQ (copy.getPixelAt (15, 15), juce::Colours::black);
}

TEST_F (DocumentFixture, ReducedViewsAverageFineDetailAndFollowChanges)
{
    // Three-pixel black and white stripes shown at a sixth: every shown pixel covers one
    // black and one white stripe and shows their mean grey, where sampling the picture
    // would pick a stripe.
    HeldImage picture (600, 600, opaqueWhite);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            if (x % 6 >= 1 && x % 6 <= 3)
                picture.get()->setPixel (packColour (255, 0, 0, 0), x, y);
    document.setImage (picture.get());
    document.zoom = 1.0f / 6.0f;
    document.offsetX = 0.0f;
    document.offsetY = 0.0f;

    auto shown = paintDocument (document);
    for (const auto& p : { juce::Point<int> (10, 10), juce::Point<int> (51, 33), juce::Point<int> (90, 77) })
        EXPECT_NEAR (brightness (shown.getPixelAt (p.x, p.y)), 128, 4) << p.toString();

    // A changed area reaches the reduced copy too.
    picture.get()->fill (packColour (255, 0, 0, 0));
    document.updateImageArea (SxRect (0.0f, 0.0f, 599.0f, 599.0f));
    shown = paintDocument (document);
    EXPECT_LT (brightness (shown.getPixelAt (51, 33)), 3);
}

TEST (DocumentPlaceholder, ShownInAnEmptyMainDocumentUntilTheFirstSetImage)
{
    FakeDocumentHost host;
    {
        // The block ends the main document's life before the checks that follow it, since
        // destroying the main document must clear the pointer returned by getMainDocument().
        GenericAppDocument main (true, host);
        EXPECT_EQ (GenericAppDocument::getMainDocument(), &main);
        ASSERT_NE (main.getPlaceholder(), nullptr);
        main.setBounds (0, 0, 1000, 800);
        // The placeholder is centred with the half pixel dropped: (1000 - 273) / 2 = 363.5 becomes
        // 363 and (800 - 273) / 2 = 263.5 becomes 263.
        EXPECT_EQ (main.getPlaceholder()->getBounds(), juce::Rectangle<int> (363, 263, 273, 273));
        // Both flags start as true, so the false results below must come from the call. Clicks
        // pass through the placeholder to the document under it.
        bool clicksOnSelf = true, clicksOnChildren = true;
        main.getPlaceholder()->getInterceptsMouseClicks (clicksOnSelf, clicksOnChildren);
        EXPECT_FALSE (clicksOnSelf);
        EXPECT_FALSE (clicksOnChildren);

        main.setImage (nullptr);
        EXPECT_EQ (main.getPlaceholder(), nullptr) << "even a null picture removes it";
        HeldImage picture (4, 4, opaqueWhite);
        main.setImage (picture.get());
        main.setImage (nullptr);
        EXPECT_EQ (main.getPlaceholder(), nullptr) << "it does not come back";
        EXPECT_EQ (main.getNumChildComponents(), 0);
    }
    EXPECT_EQ (GenericAppDocument::getMainDocument(), nullptr);

    // With host type 2 the fake answers isHost (0) with false and isHost (1) with true. This
    // document is a main one as well, so only the host type keeps the placeholder away.
    host.hostType = 2;
    GenericAppDocument inSession (true, host);
    EXPECT_EQ (inSession.getPlaceholder(), nullptr) << "never in a host session";

    host.hostType = 0;
    GenericAppDocument other (false, host);
    EXPECT_EQ (other.getPlaceholder(), nullptr) << "only the main document has one";
}

// ---- input routing ----

TEST_F (DocumentFixture, InterceptTakesEveryPressAwayFromToolAndTouches)
{
    // Picture and tool are both in place, so the intercept alone can be what keeps the press from
    // the tool.
    HeldImage picture (50, 50, opaqueWhite);
    document.setImage (picture.get());
    RecordingTool tool;
    document.currentTool = &tool;
    CountingIntercept intercept;
    document.setMouseInterceptCallback (&intercept);

    document.mouseDown (mouseEventAt (document, 10.0f, 10.0f));
    EXPECT_EQ (intercept.downs, 1);
    EXPECT_EQ (tool.downs, 0);
    EXPECT_TRUE (document.getActiveTouches().empty());

    // Released after the intercept went: the empty list stays empty and the tool hears it.
    document.setMouseInterceptCallback (nullptr);
    // The release reaches the tool although its press did not, so a tool has to cope with an up
    // that has no matching down.
    document.mouseUp (mouseEventAt (document, 10.0f, 10.0f));
    EXPECT_EQ (intercept.ups, 0);
    EXPECT_EQ (tool.ups, 1);
    EXPECT_TRUE (document.getActiveTouches().empty());

    document.mouseDown (mouseEventAt (document, 12.0f, 10.0f));
    EXPECT_EQ (tool.downs, 1);
    EXPECT_EQ (tool.seenTouches, 1);
}

// Releases touches against several list states. With two entries the source index decides which
// one goes; with a single entry the index is ignored, so a release that reports another source
// cannot leave a stuck touch behind.
TEST_F (DocumentFixture, ReleaseTable)
{
    struct Case { std::vector<int> pressed; int released; std::vector<int> remaining; };
    const Case cases[] {
        { { 0, 1 }, 1, { 0 } },  // one of two
        { { 0, 1 }, 0, { 1 } },
        { { 1 }, 0, {} },        // a single entry goes whatever its source
        { {}, 0, {} },           // nothing to remove
    };

    HeldImage picture (50, 50, opaqueWhite);
    document.setImage (picture.get());
    RecordingTool tool;
    document.currentTool = &tool;

    for (const auto& c : cases)
    {
        for (int source : c.pressed)
            document.touchDown (makeTouch (source, 10.0f + (float) source, 10.0f));
        document.touchUp (makeTouch (c.released, 10.0f, 10.0f));

        std::vector<int> remaining;
        for (const auto& t : document.getActiveTouches())
            remaining.push_back (t.sourceIndex);
        EXPECT_EQ (remaining, c.remaining);
        EXPECT_EQ (tool.seenTouches, (int) c.remaining.size()) << "the tool sees the pointer already gone";

        // The cases share one document, so a touch left over here would be counted in the next
        // case.
        for (const auto& t : document.getActiveTouches())
            document.touchUp (t);
    }
}

TEST_F (DocumentFixture, DragsReplaceTheirOwnTouchAndToolsNeedAPictureAndSelection)
{
    RecordingTool tool;
    document.currentTool = &tool;
    // The touch enters the list even though the tool is not told, which is why two touches are
    // found further down.
    document.touchDown (makeTouch (0, 5.0f, 5.0f));
    EXPECT_EQ (tool.downs, 0) << "no picture, no tool input";

    HeldImage picture (50, 50, opaqueWhite);
    document.setImage (picture.get());
    document.touchDown (makeTouch (1, 20.0f, 20.0f));
    document.touchDrag (makeTouch (1, 30.0f, 25.0f, 20.0f, 20.0f));
    // A drag from an unknown source is not added to the list, yet the tool still receives it, so
    // the tool counts two drags.
    document.touchDrag (makeTouch (7, 1.0f, 1.0f)); // no such touch: nothing replaced

    const auto touches = document.getActiveTouches();
    ASSERT_EQ (touches.size(), 2u);
    EXPECT_EQ (touches[0].position, juce::Point<float> (5.0f, 5.0f));
    EXPECT_EQ (touches[1].position, juce::Point<float> (30.0f, 25.0f));
    EXPECT_EQ (tool.downs, 1);
    EXPECT_EQ (tool.drags, 2);
}

// ---- the selected layer's drawing ----

// Layer classes stay in the global namespace: stored stacks carry their class names.
class DocumentPaintingTestLayer : public Layer
{
public:
    // The clone is a new recorder with its counters at zero; nothing recorded so far is carried
    // over.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<DocumentPaintingTestLayer>(); }
    juce::String getTypeName() const override { return "DocumentPainting"; }
    void paintOverDocument (juce::Graphics&, SxToolkitDocument* document, const SxRect& imageView,
                            const SxRect& componentBounds) override
    {
        ++paints;
        seenDocument = document;
        lastImageView = imageView;
        lastBounds = componentBounds;
    }

    // These record the last paint call, so a test can check that the view passed its own pointer
    // and rectangles.
    int paints = 0;
    SxToolkitDocument* seenDocument = nullptr;
    SxRect lastImageView, lastBounds;
};

TEST_F (DocumentFixture, OnlyASingleSelectedLayerDrawsOverThePicture)
{
    LayerManager layers;
    host.layers = &layers;
    auto first = std::make_unique<DocumentPaintingTestLayer>();
    auto second = std::make_unique<DocumentPaintingTestLayer>();
    // The plain pointers are taken before the layers move into the manager, which owns them from
    // then on. They serve for selecting the layers and reading their counters.
    auto* a = first.get();
    auto* b = second.get();
    layers.appendLayer (std::make_unique<DocumentPaintingTestLayer>());
    layers.appendLayer (std::move (first));
    layers.appendLayer (std::move (second));

    HeldImage picture (40, 30, opaqueWhite);
    document.setImage (picture.get());
    document.offsetX = 10.0f;
    document.offsetY = 20.0f;

    paintDocument (document);
    EXPECT_EQ (a->paints + b->paints, 0) << "nothing selected";

    layers.selectLayer (b, true);
    paintDocument (document);
    EXPECT_EQ (b->paints, 1);
    EXPECT_EQ (b->seenDocument, &document);
    EXPECT_EQ (b->lastImageView, SxRect (10.0f, 20.0f, 49.0f, 49.0f));
    // The component bounds are inclusive as well, so the 1000 x 800 view ends at 999, 799.
    EXPECT_EQ (b->lastBounds, SxRect (0.0f, 0.0f, 999.0f, 799.0f));

    // The false adds to the selection instead of replacing it, so b stays selected beside a and
    // the total stays at the one paint from before.
    layers.selectLayer (a, false);
    paintDocument (document);
    EXPECT_EQ (a->paints + b->paints, 1) << "two selected: neither draws";
}
