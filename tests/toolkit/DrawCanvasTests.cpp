/*
 * Drives the drawing surface and its dialog with synthetic mouse events and button presses, then
 * reads the canvas bytes, where 255 is blank paper and anything lower is ink. Stroke points are
 * kept in surface coordinates on a 700 x 250 frame and land on the 1400 x 500 canvas at twice
 * their position. The test owns the canvas and passes it by pointer, so it can compare the result
 * with a canvas drawn separately. The dialog test also installs a host first, because the editor
 * opens inside the host's application component.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"

#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/paint/SxBrush.h"
#include "toolkit/widgets/SxDrawCanvasDialogComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
SxImageAlphaByte& paper (SxImageAlphaByte& canvas)
{
    // Returning the same canvas lets a call be wrapped in place, as in setCanvasImage (&paper
    // (other)).
    std::fill (canvas.getPixels(), canvas.getPixels() + canvas.getNumBytes(), (uint8_t) 255);
    return canvas;
}

int inkedPixels (const SxImageAlphaByte& canvas)
{
    int n = 0;
    for (size_t i = 0; i < canvas.getNumBytes(); ++i)
        n += canvas.getPixels()[i] < 255 ? 1 : 0;
    return n;
}

bool sameCanvas (const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    // The length comes from a alone, so b must hold at least as many bytes; the canvases compared
    // here are all 1400 x 500.
    return std::equal (a.getPixels(), a.getPixels() + a.getNumBytes(), b.getPixels());
}

// The 700 x 250 surface over the shared 1400 x 500 canvas, brush 20.
struct Surface
{
    Surface()
    {
        paper (canvas);
        surface.setBounds (0, 0, 700, 250);
        surface.setCanvasImage (&canvas);
        surface.setBrushSize (20.0f);
    }
    void press (float x, float y) { surface.mouseDown (widget_test::mouseEvent (surface, { x, y }, 0, { x, y })); }
    void drag (float x, float y) { surface.mouseDrag (widget_test::mouseEvent (surface, { x, y }, 0, start)); }

    juce::Point<float> start;
    // Declared before the surface, so it is destroyed after the surface that points to it.
    SxImageAlphaByte canvas { 1400, 500 };
    SxDrawOnCanvasComponent surface { "signatureDrawnComponent", nullptr };
};

struct Owner : public SxDrawCanvasDialogCallback
{
    void drawingApplied (SxDrawCanvasDialogComponent*, SxDrawStrokes strokes) override { applied.push_back (strokes); }
    void drawingCancelled (SxDrawCanvasDialogComponent*) override { ++cancels; }
    std::vector<SxDrawStrokes> applied;
    int cancels = 0;
};
}

TEST (DrawOnCanvas, AClickIsOnePointAndOneDabAndDragsLayPointsASeventhOfTheBrushApart)
{
    Surface s;
    s.press (100, 100);
    ASSERT_EQ (s.surface.getDrawLists().size(), 1u);
    EXPECT_EQ (s.surface.getDrawLists()[0].size(), 1u);
    EXPECT_LT (s.canvas.getRow (200)[200], 255) << "the dab lands at twice the surface position";
    const int oneDab = inkedPixels (s.canvas);
    EXPECT_GT (oneDab, 0);
    // Only positions are doubled, not the brush: a dab 20 wide fits in 21 x 21 = 441 canvas
    // pixels.
    EXPECT_LE (oneDab, 21 * 21);
    // Half the brush plus one pixel on each side: 100 - 11 = 89 and 100 + 11 = 111, still in
    // surface coordinates.
    EXPECT_EQ (s.surface.getDirtyRect(), SxRect (89, 100 - 11, 111, 111));

    const float step = 20.0f / 7.0f;
    s.drag (101, 100);  // less than a step: nothing
    EXPECT_EQ (s.surface.getDrawLists()[0].size(), 1u);
    // Steps are measured from the last point laid, not from the last mouse position. This drag
    // lays three points, up to 108.57, and the next lays four more, up to 120; with the press that
    // makes 8.
    s.drag (110, 100);
    s.drag (120, 100);
    const auto& points = s.surface.getDrawLists()[0];
    ASSERT_EQ (points.size(), 8u) << "20 pixels hold 7 whole steps";
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_NEAR (points[i].x - points[i - 1].x, step, 1e-4f);
    EXPECT_NEAR (s.surface.getDirtyRect().right, points.back().x + 11.0f, 1e-4f);
    // The fourth point from the end is the first one the last drag added, at about 111.43, so
    // points from earlier drags are outside the rectangle.
    EXPECT_NEAR (s.surface.getDirtyRect().left, points[points.size() - 4].x - 11.0f, 1e-4f)
        << "the last drag's points and the pointer, each grown by 11";
    // The display shows what the canvas holds under the dirty rectangle.
    EXPECT_EQ (s.surface.getDisplayImage().getPixelAt (200, 200).getRed(), s.canvas.getRow (200)[200]);
}

TEST (DrawOnCanvas, StrokesRedrawnFromTheListsLandAtTwiceTheirCoordinates)
{
    Surface s;
    s.surface.setDrawLists ({ { SxPoint (50, 60) } });
    EXPECT_EQ (inkedPixels (s.canvas), 0) << "setting the lists does not draw";
    s.surface.redrawFromLists();
    EXPECT_LT (s.canvas.getRow (120)[100], 255);
    // An unscaled dab would have landed here; the real one is centred at column 100, row 120, too
    // far away to touch it.
    EXPECT_EQ (s.canvas.getRow (60)[50], 255);

    // A small preview surface maps the same fixed frame.
    SxImageAlphaByte other (1400, 500);
    SxDrawOnCanvasComponent preview ("preview", nullptr);
    // If the scale came from the widget's width, x = 50 would land near column 322 (50 x 1400 /
    // 217) instead of 100.
    preview.setBounds (0, 0, 217, 70);
    preview.setCanvasImage (&paper (other));
    preview.setBrushSize (20.0f);
    preview.setDrawLists ({ { SxPoint (50, 60) } });
    preview.redrawFromLists();
    EXPECT_TRUE (sameCanvas (other, s.canvas));
}

TEST (DrawCanvasDialog, ClearThenCancelRestoresTheOwnersStrokesAndApplyHandsOverTheStrokes)
{
    // Comes first so that it is installed before the dialog is made and removed only after the
    // dialog is gone.
    FakeToolkitHost host;
    juce::Component application;
    application.setBounds (0, 0, 1200, 900);
    host.application = &application;
    Owner owner;
    SxDrawCanvasDialogComponent dialog ("drawDialog", &owner);

    SxImageAlphaByte canvas (1400, 500), expected (1400, 500);
    const SxDrawStrokes strokes { { SxPoint (100, 100), SxPoint (130, 110) } };
    {
        SxBrush brush (20.0f);
        redrawCanvasFromStrokes (expected, strokes, brush);
        redrawCanvasFromStrokes (canvas, strokes, brush);
    }

    dialog.showEditor (nullptr, strokes, &canvas, "Signature Editor");
    // The same size as the brush that drew expected, so the restored strokes can match it byte for
    // byte.
    dialog.setBrushSize (20.0f);
    ASSERT_NE (dialog.getContainer(), nullptr);
    EXPECT_EQ (dialog.getContainer()->getParentComponent(), &application);
    EXPECT_EQ (dialog.getSurface()->getWidth(), 700);
    EXPECT_EQ (dialog.getSurface()->getHeight(), 250);
    dialog.controlChanged (dialog.getClearButton());
    EXPECT_EQ (inkedPixels (canvas), 0);
    dialog.controlChanged (dialog.getCancelButton());
    EXPECT_EQ (dialog.getContainer(), nullptr) << "the editor closed";
    EXPECT_TRUE (owner.applied.empty());
    EXPECT_EQ (owner.cancels, 1);
    EXPECT_TRUE (sameCanvas (canvas, expected)) << "the canvas shows the owner's strokes again";

    // Ink drawn and then dismissed by a click outside goes too.
    dialog.showEditor (nullptr, strokes, &canvas, "Signature Editor");
    dialog.setBrushSize (20.0f);
    // Fetched again after reopening, since the previous editor has closed.
    auto* surface = dialog.getSurface();
    // Lands at (1200, 400) on the canvas, well away from the owner's strokes around (200, 200) to
    // (260, 220).
    surface->mouseDown (widget_test::mouseEvent (*surface, { 600, 200 }, 0, { 600, 200 }));
    EXPECT_FALSE (sameCanvas (canvas, expected));
    dialog.getContainer()->closeComponent();
    EXPECT_TRUE (sameCanvas (canvas, expected));

    // An empty Apply hands over an empty list.
    dialog.showEditor (nullptr, {}, &canvas, "Signature Editor");
    dialog.controlChanged (dialog.getClearButton());
    dialog.controlChanged (dialog.getApplyButton());
    // Exactly one, so neither the cancel nor the dismissal above handed over strokes.
    ASSERT_EQ (owner.applied.size(), 1u);
    EXPECT_TRUE (owner.applied[0].empty());
    EXPECT_EQ (dialog.getContainer(), nullptr);
    EXPECT_EQ (inkedPixels (canvas), 0) << "Apply keeps what the editor shows";

    // The dialog going with its page closes an editor still open.
    {
        SxDrawCanvasDialogComponent going ("drawDialog", &owner);
        going.showEditor (nullptr, strokes, &canvas, "Signature Editor");
        // One child means the three editors opened earlier have all left the application
        // component.
        EXPECT_EQ (application.getNumChildComponents(), 1);
    }
    EXPECT_EQ (application.getNumChildComponents(), 0);
}
