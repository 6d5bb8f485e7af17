/*
 * Checks point arithmetic, the rules for unset and clipped rectangles, and the storage of a float
 * mask, using small inputs with known results. Rectangles here include their right and bottom
 * edges, and an unset one stands for the whole area. That is why clipping needs a separate result
 * for "no overlap", which the table and the loop below it pin down.
 */
#include "foundation/geometry/AgedPaintFloatMask.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/geometry/SxPoint.h"

#include <gtest/gtest.h>
#include <cmath>

TEST (GeometryRecords, PointDefaultsAndVectorHelpers)
{
    SxPoint p;
    EXPECT_EQ (p.x, 0.0f);
    EXPECT_EQ (p.y, 0.0f);
    EXPECT_EQ (p.z, 1.0f);

    const SxPoint v (1, 0);
    // The flag picks the side: true turns (1, 0) to (0, -1), false to (0, 1). z stays 1.
    EXPECT_EQ (perpendicular (v, true).y, -1.0f);
    EXPECT_EQ (perpendicular (v, false).y, 1.0f);
    EXPECT_EQ (perpendicular (v, true).z, 1.0f);

    EXPECT_FLOAT_EQ (distanceBetween (SxPoint (0, 0), SxPoint (3, 4)), 5.0f);
    EXPECT_EQ (midPoint (SxPoint (0, 2), SxPoint (4, 6)).x, 2.0f);

    SxPoint r (1, 0);
    rotateVector (r, 3.14159265f / 2.0f);
    EXPECT_NEAR (r.x, 0.0f, 1e-6f);
    EXPECT_NEAR (r.y, 1.0f, 1e-6f);

    SxPoint n (3, 0);
    n.z = 4;
    // z counts towards the length: (3, 0, 4) has length 5, which gives 0.6 and 0.8.
    normalize3 (n);
    EXPECT_FLOAT_EQ (n.x, 0.6f);
    EXPECT_FLOAT_EQ (n.z, 0.8f);
}

TEST (GeometryRecords, UnsetRect)
{
    EXPECT_TRUE (isUnsetRect (SxRect()));
    // Three forms count as unset: the default, the inverted extreme values and all zeros. One
    // non-zero edge is enough to make a rectangle count as set.
    EXPECT_TRUE (isUnsetRect (SxRect (50000, 50000, -50000, -50000)));
    EXPECT_TRUE (isUnsetRect (SxRect (0, 0, 0, 0)));
    EXPECT_FALSE (isUnsetRect (SxRect (0, 0, 0, 1)));
}

TEST (GeometryRecords, ClipRectToBoundsTable)
{
    // The edges are inclusive, so these bounds cover 100 by 50 pixels.
    const SxRect bounds (0, 0, 99, 49);
    struct Case { const char* name; SxRect in; SxRect out; bool meets; };
    const Case cases[] = {
        { "unset",          SxRect(),                  bounds,                  true },
        { "all zero",       SxRect (0, 0, 0, 0),       bounds,                  true },
        { "inside",         SxRect (10, 5, 20, 8),     SxRect (10, 5, 20, 8),   true },
        { "partial left",   SxRect (-10, -5, 20, 8),   SxRect (0, 0, 20, 8),    true },
        { "partial right",  SxRect (90, 40, 200, 300), SxRect (90, 40, 99, 49), true },
        { "covering",       SxRect (-1, -1, 500, 500), bounds,                  true },
        { "one pixel",      SxRect (0, 0, 0, 1),       SxRect (0, 0, 0, 1),     true },
        { "right of",       SxRect (150, 5, 160, 8),   SxRect (0, 0, -1, -1),   false },
        { "below",          SxRect (10, 60, 20, 70),   SxRect (0, 0, -1, -1),   false },
        { "above left",     SxRect (-20, -20, -5, -5), SxRect (0, 0, -1, -1),   false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SxRect r = c.in;
        // The rectangle is clipped in place and the return value tells whether it meets the
        // bounds. A miss gives (0, 0, -1, -1) and not all zeros, because all zeros would be taken
        // as unset and so as the full area.
        EXPECT_EQ (clipRectToBounds (r, bounds), c.meets);
        EXPECT_EQ (r, c.out);
        if (! c.meets)
        {
            // A loop over the result visits nothing.
            int visited = 0;
            // Both loops include the far edge, so they stay empty only because -1 lies below the
            // start value 0.
            for (int y = (int) r.top; (float) y <= r.bottom; ++y)
                for (int x = (int) r.left; (float) x <= r.right; ++x)
                    ++visited;
            EXPECT_EQ (visited, 0);
        }
    }
}

TEST (GeometryRecords, FloatMaskOwnsZeroedField)
{
    AgedPaintFloatMask mask (3, 2);
    EXPECT_TRUE (mask.ownsData);
    EXPECT_EQ (mask.getRow (1)[2], 0.0f);
    mask.getRow (1)[2] = 1.5f;
    // Rows follow each other without padding: row 1, column 2 of a mask 3 wide is element 1 * 3 +
    // 2 = 5.
    EXPECT_EQ (mask.data[5], 1.5f);
}
