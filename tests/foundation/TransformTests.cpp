/*
 * Checks a turnable rectangle laid over an image: where its corners and handles fall, how image
 * points map to its own 0 .. 1 square and back, which points and rectangles it hits, how it is
 * resized or carried along by a frame, and how a byte image is drawn through it. The tests build
 * their rectangles with makeTransform and compare the results with numbers worked out by hand,
 * mostly through expectPoint. Quarter turns are used often because their results are still whole
 * numbers.
 */
#include "foundation/geometry/GeometryHelpers.h"
#include "foundation/geometry/SxTransform.h"
#include "foundation/image/SxImageAlphaByte.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>

namespace
{
constexpr double halfPi = 1.57079632679489661923;

// The size goes into scale in pixels, and the centre is the middle of the rectangle: centre (50,
// 40) with size 20 x 10 spans x 40 .. 60 and y 35 .. 45. update() comes last, after all three
// fields it works from are set.
SxTransform makeTransform (float cx, float cy, float w, float h, double orientation = 0.0)
{
    SxTransform t;
    t.center = SxPoint (cx, cy);
    t.scale = SxPoint (w, h);
    t.orientation = orientation;
    t.update();
    return t;
}

// Compares x and y only; z has to be checked separately where it matters.
void expectPoint (const SxPoint& p, float x, float y, float tolerance = 1e-3f)
{
    EXPECT_NEAR (p.x, x, tolerance);
    EXPECT_NEAR (p.y, y, tolerance);
}
}

TEST (Transforms, CornersBoundingBoxAndHandles)
{
    const auto t = makeTransform (50, 40, 20, 10);
    // The corner order is top left, bottom left, top right, bottom right, so the index runs down
    // the left side before the right one.
    expectPoint (t.corners[0], 40, 35);
    expectPoint (t.corners[1], 40, 45);
    expectPoint (t.corners[2], 60, 35);
    expectPoint (t.corners[3], 60, 45);
    // The box holds whole pixels with both ends included, hence 59 and 44 for edges at 60 and 45.
    EXPECT_EQ (t.getBoundingBox(), SxRect (40, 35, 59, 44));
    // Handles 4, 5, 6 and 7 are the middles of the top, bottom, left and right edges.
    expectPoint (t.getHandlePoint (4), 50, 35);
    expectPoint (t.getHandlePoint (7), 60, 40);

    // Turned a quarter (angles run from +y): the top edge faces -x, the right edge -y.
    const auto r = makeTransform (50, 40, 20, 10, halfPi);
    expectPoint (r.getHandlePoint (4), 45, 40);
    expectPoint (r.getHandlePoint (5), 55, 40);
    expectPoint (r.getHandlePoint (6), 50, 50);
    expectPoint (r.getHandlePoint (7), 50, 30);
    // Handle 0 is the top left corner. After the turn the top edge lies at x = 45 and the left
    // edge at y = 50, so the corner is where they meet.
    expectPoint (r.getHandlePoint (0), 45, 50);
    EXPECT_EQ (r.getHandlePoint (7).z, 1.0f);

    // Off the left of the image: truncation toward zero, not floor; the right edge never
    // folds below -1.
    EXPECT_EQ (makeTransform (-10.5f, 5, 3, 2).getBoundingBox(), SxRect (-12, 4, -1, 5));
}

TEST (Transforms, LocalMappingRoundTrips)
{
    for (double orientation : { 0.0, 0.3, -2.0, halfPi })
    {
        SCOPED_TRACE (orientation);
        const auto t = makeTransform (120, 80, 64, 30, orientation);

        // mapToLocal overwrites its arguments, so u and v go in as image coordinates and come out
        // as fractions of the width and height. They have to be loaded again before each call.
        float u = t.corners[3].x, v = t.corners[3].y;
        t.mapToLocal (u, v);
        EXPECT_NEAR (u, 1.0f, 1e-5f);
        EXPECT_NEAR (v, 1.0f, 1e-5f);

        u = t.center.x, v = t.center.y;
        t.mapToLocal (u, v);
        EXPECT_NEAR (u, 0.5f, 1e-5f);
        EXPECT_NEAR (v, 0.5f, 1e-5f);

        u = t.corners[1].x, v = t.corners[1].y;
        t.mapToLocal (u, v);
        EXPECT_NEAR (u, 0.0f, 1e-5f);
        EXPECT_NEAR (v, 1.0f, 1e-5f);

        // Without a turn the rectangle spans x 88 .. 152 and y 65 .. 95, so these points lie
        // inside, on the bottom edge and far outside. The last one would not come back if the
        // mapping were clamped to 0 .. 1.
        for (const auto& p : { SxPoint (100, 70), SxPoint (150, 95), SxPoint (-3, 200) })
        {
            float x = p.x, y = p.y;
            t.mapToLocal (x, y);
            t.mapFromLocal (x, y);
            expectPoint (SxPoint (x, y), p.x, p.y, 1e-3f);
        }
    }
}

TEST (Transforms, CoverageAndHitTestsAtTheEdges)
{
    const auto t = makeTransform (50, 50, 100, 40);   // x 0 .. 100, y 30 .. 70

    // With the flag set, coverage falls off over one pixel beyond the edge: half a pixel out
    // leaves 0.5, a quarter leaves 0.75, and 1.5 pixels out leaves nothing. Without the flag the
    // same outside point gets 0 at once.
    EXPECT_NEAR (t.getCoverageAt (true, -0.5f, 50), 0.5f, 1e-4f);
    EXPECT_EQ (t.getCoverageAt (true, 100, 50), 0.0f);         // u = 1 exactly
    EXPECT_NEAR (t.getCoverageAt (true, 100.25f, 50), 0.75f, 1e-3f);
    EXPECT_EQ (t.getCoverageAt (false, -0.5f, 50), 0.0f);
    EXPECT_EQ (t.getCoverageAt (true, 50, 50), 1.0f);
    EXPECT_EQ (t.getCoverageAt (true, -1.5f, 50), 0.0f);

    // The hit test allows a margin of one pixel around the rectangle: 0.9 outside the left edge
    // still hits, while 1.1 outside it or 1.2 below the bottom edge misses.
    EXPECT_TRUE (t.containsPoint (SxPoint (0, 30)));
    EXPECT_TRUE (t.containsPoint (SxPoint (-0.9f, 50)));
    EXPECT_FALSE (t.containsPoint (SxPoint (-1.1f, 50)));
    EXPECT_FALSE (t.containsPoint (SxPoint (50, 71.2f)));

    const auto r = makeTransform (50, 50, 100, 40, halfPi);   // x 30 .. 70, y 0 .. 100
    EXPECT_TRUE (r.containsPoint (SxPoint (69.5f, 5)));
    EXPECT_FALSE (r.containsPoint (SxPoint (71.5f, 5)));
}

TEST (Transforms, IntersectsRectangles)
{
    const auto t = makeTransform (50, 50, 40, 40);                 // 30 .. 70 square
    // The half diagonal is 20 * sqrt (2) = 28.3, so the diamond's tips reach 21.7 and 78.3. The
    // rectangle from 74 lies partly within that bounding box but outside the diamond, so a test of
    // boxes alone would report a hit.
    const auto diamond = makeTransform (50, 50, 40, 40, halfPi / 2); // corners beyond the square

    // The transform is held by reference, so t and diamond must outlive the table.
    struct Case { const char* name; const SxTransform& t; SxRect rect; bool hit; };
    const Case cases[] = {
        { "corner inside", t, SxRect (60, 60, 90, 90), true },
        { "rectangle inside quad", t, SxRect (40, 40, 45, 45), true },
        { "edges cross only", t, SxRect (40, 0, 45, 100), true },
        { "disjoint", t, SxRect (80, 80, 90, 90), false },
        { "unset", t, SxRect(), false },
        { "all zero", t, SxRect (0, 0, 0, 0), false },
        { "diamond straddles all sides", diamond, SxRect (35, 35, 65, 65), true },
        { "diamond misses the corner area", diamond, SxRect (74, 74, 90, 90), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.t.intersectsRect (c.rect), c.hit);
    }
}

TEST (Transforms, ResizeFromEdgeHandles)
{
    const SxPoint minimum (10, 10);
    struct Case
    {
        // With neither flag set the opposite edge is the anchor: dragging the right edge to 130
        // with the left at 0 gives width 130 and centre 65. Symmetric keeps the centre and doubles
        // the distance to it, (130 - 50) * 2 = 160. sizeOnly takes the anchored size but leaves
        // the centre alone.
        const char* name; double orientation; int handle; SxPoint to; bool symmetric; bool sizeOnly;
        float width, height, cx, cy;
    };
    // Start: centre (50, 50), 100 x 40.
    const Case cases[] = {
        { "right", 0, 7, SxPoint (130, 0), false, false, 130, 40, 65, 50 },
        { "right symmetric", 0, 7, SxPoint (130, 0), true, false, 160, 40, 50, 50 },
        { "right size only", 0, 7, SxPoint (130, 0), false, true, 130, 40, 50, 50 },
        { "top", 0, 4, SxPoint (0, 20), false, false, 100, 50, 50, 45 },
        { "left below minimum", 0, 6, SxPoint (99, 0), false, false, 10, 40, 95, 50 },
        { "symmetric never below minimum", 0, 7, SxPoint (20, 0), true, false, 10, 40, 50, 50 },
        // Turned a quarter: the right edge faces -y, the bottom edge +x.
        { "right turned", halfPi, 7, SxPoint (50, -30), false, false, 130, 40, 50, 35 },
        { "bottom turned", halfPi, 5, SxPoint (100, 50), false, false, 100, 70, 65, 50 },
        { "bottom turned symmetric", halfPi, 5, SxPoint (100, 50), true, false, 100, 100, 50, 50 },
        { "corner handle ignored", 0, 3, SxPoint (200, 200), false, false, 100, 40, 50, 50 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case needs a fresh transform, as the resize changes it in place.
        auto t = makeTransform (50, 50, 100, 40, c.orientation);
        t.resizeFromHandle (c.handle, c.to, c.symmetric, minimum, c.sizeOnly);
        EXPECT_NEAR (t.scale.x, c.width, 1e-3f);
        EXPECT_NEAR (t.scale.y, c.height, 1e-3f);
        expectPoint (t.center, c.cx, c.cy);
    }

    // Not symmetric, the opposite edge stays put (here for a turned transform).
    auto t = makeTransform (50, 50, 100, 40, 0.4);
    // Taken before the resize, which moves the centre along the turned x axis.
    const SxPoint leftBefore = t.getHandlePoint (6);
    t.resizeFromHandle (7, SxPoint (140, 10), false, minimum);
    t.update();
    expectPoint (t.getHandlePoint (6), leftBefore.x, leftBefore.y);
}

TEST (Transforms, RemapThroughAMovedFrame)
{
    const auto oldFrame = makeTransform (100, 100, 200, 200);
    auto child = makeTransform (50, 100, 40, 20);

    // The same frame: nothing changes.
    auto same = child;
    same.remapThrough (oldFrame, oldFrame);
    expectPoint (same.center, 50, 100);
    EXPECT_NEAR (same.scale.x, 40, 1e-3f);
    EXPECT_NEAR (same.scale.y, 20, 1e-3f);
    EXPECT_NEAR (same.orientation, 0.0, 1e-6);

    // The frame doubled in width and moved right by 100.
    auto wide = child;
    // The new frame comes first, the old one second. The child sits a quarter of the way across
    // the old frame, and the new one starts at x = 100 and is 400 wide, so its centre lands at 100
    // + 0.25 * 400 = 200.
    wide.remapThrough (makeTransform (300, 100, 400, 200), oldFrame);
    expectPoint (wide.center, 200, 100);
    EXPECT_NEAR (wide.scale.x, 80, 1e-3f);
    EXPECT_NEAR (wide.scale.y, 20, 1e-3f);

    // The frame turned a quarter about its centre: so does a tall child, and a wide one.
    for (const auto& size : { SxPoint (20, 40), SxPoint (40, 20) })
    {
        // Both shapes are tried because width and height must stay with their own axes: the turn
        // goes into the orientation, and the two sizes are not swapped.
        auto turned = makeTransform (50, 100, size.x, size.y);
        turned.remapThrough (makeTransform (100, 100, 200, 200, halfPi), oldFrame);
        expectPoint (turned.center, 100, 150);
        EXPECT_NEAR (turned.scale.x, size.x, 1e-3f);
        EXPECT_NEAR (turned.scale.y, size.y, 1e-3f);
        EXPECT_NEAR (turned.orientation, halfPi, 1e-5);
    }
}

TEST (Transforms, ScaleToFitAndRescale)
{
    // The width ratio is 2 and the height ratio 1. Mode 1 applies each to its own axis, mode 2
    // gives a factor of 2 on both and mode 3 a factor of 1. Mode 4 does not scale but centres,
    // adding (2000 - 1000) / 2 = 500 to x. Mode 9 leaves the point as it was.
    struct Case { int mode; float x, y; };
    const Case cases[] = { { 1, 200, 100 }, { 2, 200, 200 }, { 3, 100, 100 }, { 4, 600, 100 }, { 9, 100, 100 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        SxPoint p (100, 100);
        // A z other than the usual 1 shows that it is carried over unscaled.
        p.z = 0.5f;
        const SxPoint r = scaleToFit (p, toSize (2000, 1000), fromSize (1000, 1000), c.mode);
        EXPECT_FLOAT_EQ (r.x, c.x);
        EXPECT_FLOAT_EQ (r.y, c.y);
        EXPECT_EQ (r.z, 0.5f);
    }

    auto t = makeTransform (100, 100, 100, 100);
    // The centring offset belongs to the position alone; added to the size as well, it would make
    // the width 600.
    t.rescale (toSize (2000, 1000), fromSize (1000, 1000), 4);
    expectPoint (t.center, 600, 100);
    expectPoint (t.scale, 100, 100);

    t = makeTransform (100, 100, 100, 100);
    t.rescale (toSize (2000, 1000), fromSize (1000, 1000), 1);
    expectPoint (t.center, 200, 100);
    expectPoint (t.scale, 200, 100);
}

TEST (Transforms, DrawAlphaImageThroughTheQuad)
{
    // A 2 x 2 source drawn over a 4 x 4 area of an 8 x 8 target.
    SxImageAlphaByte source (2, 2);
    // Each source pixel covers 2 x 2 target pixels, so source column 0 lands on columns 2 and 3,
    // and column 1 on columns 4 and 5.
    source.getRow (0)[0] = 255;
    source.getRow (0)[1] = 100;
    source.getRow (1)[0] = 0;
    source.getRow (1)[1] = 50;

    auto t = makeTransform (4, 4, 4, 4);   // pixels 2 .. 5

    SxImageAlphaByte nearest (8, 8);
    nearest.getRow (3)[2] = 51;   // combined, not replaced
    t.drawAlphaImage (nearest, source, false);
    EXPECT_EQ (nearest.getRow (2)[2], 255);
    EXPECT_EQ (nearest.getRow (2)[5], 100);
    EXPECT_EQ (nearest.getRow (5)[5], 50);
    EXPECT_EQ (nearest.getRow (3)[2], 255);
    EXPECT_EQ (nearest.getRow (4)[3], 0);          // source 0 over 0
    EXPECT_EQ (nearest.getRow (1)[2], 0);          // outside the quad
    EXPECT_EQ (nearest.getRow (2)[6], 0);

    // Bilinear at pixel (3, 2): sx = 0.5 -> halfway between 255 and 100.
    SxImageAlphaByte smooth (8, 8);
    t.drawAlphaImage (smooth, source, true);
    // The weights are in 256ths, and the shift drops the remainder: (32640 + 12800 + 127) >> 8 =
    // 177.
    EXPECT_EQ (smooth.getRow (2)[3], (255 * 128 + 100 * 128 + 127) >> 8);
    EXPECT_EQ (smooth.getRow (2)[5], 100);   // last column samples itself

    // Extra clip and factor.
    SxImageAlphaByte clipped (8, 8);
    // The clip includes both ends, so drawing starts at column 4 even though the quad begins at 2.
    // The factor then halves what is drawn: 100 becomes 50.
    const SxRect clip (4, 0, 7, 7);
    t.drawAlphaImage (clipped, source, false, &clip, 0.5f);
    EXPECT_EQ (clipped.getRow (2)[3], 0);
    EXPECT_EQ (clipped.getRow (2)[4], 50);
    EXPECT_EQ (clipped.getRow (5)[5], 25);

    // A turned quad that runs off the target on every side covers all of it; an empty
    // source draws nothing.
    SxImageAlphaByte flat (3, 3);
    // With one value everywhere, blending cannot change it, so a target pixel other than 200 was
    // either missed or given weights that do not add up.
    std::fill (flat.pixels, flat.pixels + flat.getNumBytes(), (uint8_t) 200);
    auto big = makeTransform (4, 4, 40, 40, 0.3);
    SxImageAlphaByte covered (8, 8);
    big.drawAlphaImage (covered, flat, true);
    SxImageAlphaByte empty;
    big.drawAlphaImage (covered, empty, true);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (covered.pixels[i], 200) << i;
}
