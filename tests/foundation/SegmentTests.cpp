/*
 * Covers the geometry of line segments: where two of them cross, how far apart they are, how one
 * is stored in a property set, and how a polyline is smoothed. Crossings work on whole
 * coordinates, with ends truncated and the result rounded, while distances keep their fractions.
 * Both the saving and the smoothing tests also check what must stay unchanged.
 */
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/GeometryHelpers.h"
#include "foundation/geometry/SxSegment.h"

#include <gtest/gtest.h>

namespace
{
SxSegment seg (float x1, float y1, float x2, float y2) { return { SxPoint (x1, y1), SxPoint (x2, y2) }; }
}

TEST (Segments, IntersectionCases)
{
    struct Case { const char* name; SxSegment a, b; bool crosses; float x, y; };
    // Touching at an end counts as crossing, but parallel segments do not cross even where they
    // overlap. In the last case truncation turns the ends into those of the plain cross, giving 5,
    // 5; untruncated, the lines would meet at 5.5, 5.5 and round to 6, 6.
    const Case cases[] = {
        { "plain cross", seg (0, 0, 10, 10), seg (0, 10, 10, 0), true, 5, 5 },
        { "shared end", seg (0, 0, 10, 0), seg (10, 0, 10, 10), true, 10, 0 },
        { "T junction", seg (0, 5, 10, 5), seg (4, 0, 4, 5), true, 4, 5 },
        { "parallel", seg (0, 0, 10, 0), seg (0, 1, 10, 1), false, 0, 0 },
        { "collinear overlap", seg (0, 0, 10, 0), seg (5, 0, 15, 0), false, 0, 0 },
        { "lines cross beyond the ends", seg (0, 0, 4, 4), seg (10, 0, 6, 4), false, 0, 0 },
        { "rounded to nearest", seg (0, 0, 3, 1), seg (0, 1, 3, 0), true, 2, 1 },   // 1.5, 0.5
        { "negative rounds away from zero", seg (0, 0, -3, -1), seg (0, -1, -3, 0), true, -2, -1 },
        { "ends truncated first", seg (0.9f, 0.9f, 10.9f, 10.9f), seg (0.5f, 10.5f, 10.5f, 0.5f), true, 5, 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // No case expects -99, so a hit that fails to write the point is noticed. On a miss the
        // point is not examined.
        SxPoint out (-99, -99);
        EXPECT_EQ (intersectSegments (c.a, c.b, out), c.crosses);
        if (c.crosses)
        {
            EXPECT_EQ (out.x, c.x);
            EXPECT_EQ (out.y, c.y);
        }
    }
}

TEST (Segments, DistanceBetweenSegments)
{
    EXPECT_EQ (seg (0, 0, 1, 0).distanceTo (seg (0, 1, 1, 1)), 1.0f);
    // Crossing needs its own treatment: measured from the ends alone, these two would be about
    // 7.07 apart.
    EXPECT_EQ (seg (0, 0, 10, 10).distanceTo (seg (0, 10, 10, 0)), 0.0f);
    // Nearest points are an end and the other segment's interior.
    EXPECT_FLOAT_EQ (seg (0, 0, 10, 0).distanceTo (seg (5, 3, 5, 9)), 3.0f);
    // Beyond the end of the other segment the distance is to that end.
    EXPECT_FLOAT_EQ (seg (0, 0, 10, 0).distanceTo (seg (13, 4, 20, 4)), 5.0f);
    // A segment of zero length measures from its point.
    EXPECT_FLOAT_EQ (seg (3, 4, 3, 4).distanceTo (seg (0, 0, 0, 0)), 5.0f);
}

TEST (Segments, SaveAndLoad)
{
    SxPropertySet set;
    seg (1.5f, -2, 300, 4.25f).saveToPropertySet (set, "line");

    // Looks at the stored form itself, since a round trip alone would still pass if saving and
    // loading changed their keys together.
    const auto xml = set.getXmlValue ("line");
    ASSERT_NE (xml, nullptr);
    SxPropertySet nested;
    nested.restoreFromXml (*xml);
    EXPECT_EQ (nested.getValue ("mPt1.x"), "1.5");
    EXPECT_EQ (nested.getValue ("mPt2.y"), "4.25");

    SxSegment loaded;
    ASSERT_TRUE (loaded.loadFromPropertySet (set, "line"));
    EXPECT_EQ (loaded.mPt1.x, 1.5f);
    EXPECT_EQ (loaded.mPt1.y, -2.0f);
    EXPECT_EQ (loaded.mPt2.x, 300.0f);
    EXPECT_EQ (loaded.mPt2.y, 4.25f);

    // No XML under the key: the segment stays as it is.
    set.setValue ("text", "not xml");
    SxSegment kept = seg (7, 7, 8, 8);
    EXPECT_FALSE (kept.loadFromPropertySet (set, "text"));
    EXPECT_FALSE (kept.loadFromPropertySet (set, "missing"));
    EXPECT_EQ (kept.mPt1.x, 7.0f);
    EXPECT_EQ (kept.mPt2.y, 8.0f);
}

TEST (Segments, SmoothPolyline)
{
    std::vector<SxPoint> points { SxPoint (0, 0), SxPoint (10, 10), SxPoint (20, 0), SxPoint (30, 10) };
    // These two marks show where the other components come from: the 0.5 must disappear from point
    // 1, and the 7 must arrive there from point 0.
    points[1].z = 0.5f;
    points[0].extra2 = 7.0f;

    auto unchanged = points;
    smoothPolyline (unchanged, 0.0f);
    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_EQ (unchanged[i].x, points[i].x);
        EXPECT_EQ (unchanged[i].y, points[i].y);
    }

    smoothPolyline (points, 1.0f);
    // Ends stay; interior points move to the mean of their neighbours, the previous one
    // already smoothed, and take its other components.
    EXPECT_EQ (points[0].x, 0.0f);
    EXPECT_EQ (points[3].x, 30.0f);
    EXPECT_EQ (points[3].y, 10.0f);
    // Point 1 becomes ((0 + 20) / 2, (0 + 0) / 2) = (10, 0). Points are handled from front to back
    // in place; averaging with the old point 1 would give point 2 a y of 10 and not 5.
    EXPECT_EQ (points[1].x, 10.0f);
    EXPECT_EQ (points[1].y, 0.0f);
    EXPECT_EQ (points[1].z, 1.0f);
    EXPECT_EQ (points[1].extra2, 7.0f);
    EXPECT_EQ (points[2].x, 20.0f);
    EXPECT_EQ (points[2].y, 5.0f);   // (0 + 10) / 2 with the smoothed point 1
    EXPECT_EQ (points[2].z, 1.0f);

    // Two points are both ends, so there is no interior point to move.
    std::vector<SxPoint> two { SxPoint (0, 0), SxPoint (5, 5) };
    smoothPolyline (two, 1.0f);
    EXPECT_EQ (two[1].x, 5.0f);
}
