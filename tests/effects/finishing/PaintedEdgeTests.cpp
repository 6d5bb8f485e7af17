/*
 * Checks how the canvas layer turns an edge setting into a mask and then into its finished edge,
 * first through the bare arithmetic and then through whole renders. A fixture renders one canvas
 * layer without a manager. Tests set the layer's edge fields, call render() and then read two
 * results: the edge mask, and the finished edge made from it by placement and strokes. Both are
 * read after a render, since they reflect the settings that render saw.
 */
#include "FinishingTestSupport.h"

#include "effects/finishing/PaintedEdgeSteps.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/paint/StrokeRandom.h"

#include <gtest/gtest.h>

namespace
{
// A canvas layer rendered alone over a transparent image of the given size.
struct EdgeFixture
{
    // info keeps a pointer to this object's own below, so a copied fixture would still render over
    // the first one's image.
    EdgeFixture (int w, int h, float factor = 1.0f) : below (w, h)
    {
        info.runningComposite = &below;
        info.resolutionFactor = factor;
        setPlainCanvas (canvas, 0, 0.5f, 0.5f);
        canvas.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
    }

    void render()
    {
        // Marks the layer so that a second call draws again instead of handing back the earlier
        // result. The render gets a copy of info, so nothing it changes there carries over to the
        // next one.
        canvas.setNeedsRender (true);
        LayerRenderInfo copy = info;
        canvas.getRenderedImage (copy);
    }

    // The edge mask drawn through the placement alone, as the finished edge starts.
    SxRef<SxImageAlphaByte> placedMask()
    {
        // Needs an earlier render() that gave an edge mask, because the mask is dereferenced
        // unchecked. It draws with a copy of the placement, so the layer's own stays untouched.
        auto placed = makeSxRef<SxImageAlphaByte> (below.width, below.height);
        auto placement = canvas.edgePlacement;
        placement.drawAlphaImage (*placed, *canvas.getEdgeMask(), false, nullptr, 1.0f);
        return placed;
    }

    BuiltArchive archive;
    SxImageRgbaBytes below;
    LayerRenderInfo info;
    CanvasEffectV2 canvas;
};

// An edge that exists at full size (the first thumbnail, "aNone", has no full-size entry).
juce::String firstFullSizeEdge()
{
    // Gives an empty name when the archive lists no full-size edges, so callers have to check the
    // name or the edge that comes of it.
    const auto full = getResourceNames (archiveGroups::edges, false);
    return full.isEmpty() ? juce::String() : full[0];
}
}

TEST (PaintedEdgeSteps, Arithmetic)
{
    // The border is 8.75 times the factor, cut to an integer: 17.5 gives 17 and 0.875 gives 0, so
    // a small factor has no border at all.
    EXPECT_EQ (squareEdgeBorder (1.0f), 8);
    EXPECT_EQ (squareEdgeBorder (2.0f), 17);
    EXPECT_EQ (squareEdgeBorder (0.1f), 0);

    struct Fit { int w, h; SxRect expected; };
    // The longer side spans 0 to 1999 and the shorter is centred, scaled by pixel distances: 47 /
    // 63 x 1999 is about 1491, which leaves 254 on either side. A picture one pixel wide keeps its
    // own bounds, as its width gives no distance to divide by.
    for (auto f : { Fit { 64, 48, SxRect (0, 254, 1999, 1745) }, Fit { 48, 64, SxRect (254, 0, 1745, 1999) },
                    Fit { 100, 100, SxRect (0, 0, 1999, 1999) }, Fit { 1, 30, SxRect (0, 0, 0, 29) } })
        EXPECT_EQ (fitSamplingRect (f.w, f.h, 1999), f.expected) << f.w << "x" << f.h;

    // A stamp larger than the picture still gives one cell instead of none (and a division by 0).
    EXPECT_EQ (paintedEdgeGridCount (0.625f, 10, 500.0f), 1);
    EXPECT_EQ (paintedEdgeGridCount (0.625f, 10, 0.0f), 1);
    // The 32 is 640 / 20, and the product 53.36 is cut to 53.
    EXPECT_EQ (paintedEdgeGridCount (1.0f, 640, 20.0f), 53);  // int (1.45 x 32 x 1.15)

    SxImageAlphaByte edge (3, 1), strokes (3, 1);
    const uint8_t e[3] = { 0, 255, 100 }, s[3] = { 255, 0, 50 };
    struct Mix { int k; uint8_t expected[3]; };
    // k weighs the strokes out of 256: 0 keeps the edge and 256 takes the strokes. At 128, 0 and
    // 255 meet at 127.5, cut to 127, and 100 and 50 give 75.
    for (auto m : { Mix { 0, { 0, 255, 100 } }, Mix { 256, { 255, 0, 50 } }, Mix { 128, { 127, 127, 75 } } })
    {
        // The mix is written into edge, so it is filled again for each k.
        std::memcpy (edge.pixels, e, 3);
        std::memcpy (strokes.pixels, s, 3);
        mixPaintedStrokes (edge, strokes, m.k);
        EXPECT_EQ (std::memcmp (edge.pixels, m.expected, 3), 0) << m.k;
    }
}

TEST (PaintedEdge, SquareEdgeHasItsBorderAndIsReplacedByStrokes)
{
    EdgeFixture f (64, 48);
    f.canvas.paintedEdgeStyleMode = CanvasEffectV2::squareEdgeStyle;
    f.render();
    auto* mask = f.canvas.getEdgeMask();
    ASSERT_NE (mask, nullptr);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // With a border of 8 the inside ends, inclusively, at 64 - 8 - 1 = 55 across and 48 -
            // 8 - 1 = 39 down.
            const bool inside = x >= 8 && y >= 8 && x <= 55 && y <= 39;
            ASSERT_EQ (mask->getRow (y)[x], inside ? 255 : 0) << x << "," << y;
        }

    // The strokes replace the mask: the border band is brushed, not cut.
    auto* finished = f.canvas.getFinishedEdge();
    ASSERT_NE (finished, nullptr);
    int between = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const uint8_t v = finished->getRow (y)[x];
            // Counts only values clearly between cut and kept, which the hard-edged mask above has
            // none of.
            between += (v > 8 && v < 247) ? 1 : 0;
        }
    EXPECT_GT (between, 20);
    EXPECT_FALSE (sameMask (*finished, *mask));
}

TEST (PaintedEdge, ArtisticEdgeWithoutStrokesIsThePlacedMask)
{
    EdgeFixture f (64, 48);
    const auto name = firstFullSizeEdge();
    ASSERT_TRUE (name.isNotEmpty());
    f.canvas.edgeImageName = name;
    f.canvas.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
    f.canvas.paintedEdgeStrength = 0.0f;
    // A moved and turned edge.
    f.canvas.edgePlacement.center = SxPoint (30.0f, 26.0f);
    f.canvas.edgePlacement.scale = SxPoint (50.0f, 40.0f);
    f.canvas.edgePlacement.orientation = 0.2;
    f.render();
    ASSERT_NE (f.canvas.getEdgeMask(), nullptr);
    ASSERT_NE (f.canvas.getFinishedEdge(), nullptr);
    // placedMask() reads the placement after the render, so both masks come from the same one. At
    // strength 0 they must agree byte for byte.
    EXPECT_TRUE (sameMask (*f.canvas.getFinishedEdge(), *f.placedMask()));
}

TEST (PaintedEdge, EdgesRepeatWhateverDrewBefore)
{
    EdgeFixture f (64, 48);
    f.canvas.edgeImageName = firstFullSizeEdge();
    f.canvas.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
    f.canvas.paintedEdgeStrength = 0.75f;
    f.render();
    ASSERT_NE (f.canvas.getFinishedEdge(), nullptr);
    // A copy, because the next render makes the finished edge anew.
    SxImageAlphaByte first (64, 48);
    std::memcpy (first.pixels, f.canvas.getFinishedEdge()->pixels, first.getNumBytes());
    EXPECT_FALSE (sameMask (first, *f.placedMask()));  // strokes took part

    // Moves the stroke generator on by an arbitrary number of draws. The second render matches
    // only if its strokes don't depend on where the generator stands.
    for (int i = 0; i < 37; ++i)
        strokeRandomFloat();
    f.render();
    EXPECT_TRUE (sameMask (first, *f.canvas.getFinishedEdge()));
}

TEST (PaintedEdge, NoEdgeNamesGiveNoEdge)
{
    for (const char* name : { "aNone", "noSuchEdge", "" })
    {
        // A new fixture for each name, so no edge can be left over from the one before.
        EdgeFixture f (32, 24);
        f.canvas.edgeImageName = name;
        f.canvas.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
        f.render();
        EXPECT_EQ (f.canvas.getEdgeMask(), nullptr) << name;
        EXPECT_EQ (f.canvas.getFinishedEdge(), nullptr) << name;
    }
    // The thumbnail of "aNone" exists but stands for no edge in small previews too.
    EdgeFixture small (32, 24);
    small.info.smallPreview = true;
    small.canvas.edgeImageName = "aNone";
    small.render();
    EXPECT_EQ (small.canvas.getEdgeMask(), nullptr);
}

TEST (PaintedEdge, CustomEdgeInvertsAndNeedsAnImageForItsStyle)
{
    EdgeFixture f (32, 24);
    f.canvas.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
    EXPECT_FALSE (f.canvas.setEdgeStyle (CanvasEffectV2::customEdgeStyle));  // no image: the chooser opens
    EXPECT_EQ (f.canvas.paintedEdgeStyleMode, CanvasEffectV2::artisticEdgeStyle);

    SxImageRgbaBytes picture (10, 6);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 6; ++y)
            picture.setPixel (packColour (255, (uint8_t) (x * 20), (uint8_t) (y * 30), 9), x, y);
    f.canvas.customEdgeChosen (picture, "frame.png");
    ASSERT_NE (f.canvas.getCustomEdge(), nullptr);
    EXPECT_EQ (f.canvas.paintedEdgeStyleMode, CanvasEffectV2::customEdgeStyle);
    // The mask value is the mean of red, green and blue: at x 3, y 2 that is (60 + 60 + 9) / 3 =
    // 43, and 212 once inverted.
    EXPECT_EQ (f.canvas.getCustomEdge()->getRow (2)[3], (60 + 60 + 9) / 3);

    SxImageAlphaByte original (10, 6);
    std::memcpy (original.pixels, f.canvas.getCustomEdge()->pixels, 60);
    // A bare component is enough here, as its name is what tells the layer which control changed.
    juce::Component inverse ("inverseButton");
    f.canvas.controlChanged (&inverse);
    EXPECT_EQ (f.canvas.getCustomEdge()->getRow (2)[3], 255 - (60 + 60 + 9) / 3);
    f.canvas.controlChanged (&inverse);
    EXPECT_TRUE (sameMask (original, *f.canvas.getCustomEdge()));

    f.render();
    ASSERT_NE (f.canvas.getEdgeMask(), nullptr);
    // The held custom edge stays 10 x 6, while the mask made from it has the picture's width.
    EXPECT_EQ (f.canvas.getEdgeMask()->width, 32);

    // Removing the image from its slot keeps the held edge.
    f.canvas.customEdgeRemoved();
    EXPECT_EQ (f.canvas.paintedEdgeStyleMode, CanvasEffectV2::customEdgeStyle);
}
