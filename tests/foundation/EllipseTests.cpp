/*
 * Builds ellipses from plain numbers and checks their handles, hit test, rescaling and rendered
 * byte mask against values worked out by hand or by a second formula in the test. One helper sets
 * the fields and then calls updateRotation, because handles, hit test and mask depend on values
 * derived from them. The mask tests mostly fill the buffer with 77 first, so a byte that still
 * holds 77 shows where nothing was written. Hit test and mask share one measure, the distance from
 * the centre divided by the radii, with 1 on the rim.
 */
#include "foundation/geometry/SxEllipse.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/paint/StrokeRandom.h"

#include <gtest/gtest.h>
#include <cmath>

namespace
{
constexpr double halfPi = 1.57079632679489661923;

// The fields are assigned directly, so updateRotation has to come last to bring the derived values
// in line. ZeroRadiusStaysUsable also relies on a zero radius having become positive by the time
// this returns.
SxEllipse makeEllipse (float cx, float cy, float rx, float ry, double angle = 0.0)
{
    SxEllipse e;
    e.center = SxPoint (cx, cy);
    e.radii = SxPoint (rx, ry);
    e.angle = angle;
    e.updateRotation();
    return e;
}

// The mask value before dither for a normalised radius rho.
int expectedLevel (float rho, float inner)
{
    // t runs from 0 on the inner edge to 1 on the rim, and the clamp covers pixels on either side
    // of that band. With inner 0.4 and rho 0.7, t is 0.5, the curve gives 0.5, and 127.5 is cut to
    // 127. inner must stay below 1 or the division fails.
    const float t = std::min (1.0f, std::max (0.0f, (rho - inner) / (1.0f - inner)));
    return (int) ((1.0f - (3.0f - 2.0f * t) * t * t) * 255.0f);
}
}

TEST (Ellipses, HandlesAndHitTest)
{
    const auto e = makeEllipse (100, 100, 50, 20);
    // Handles run top, right, bottom, left, with y growing downwards.
    const SxPoint expected[] = { SxPoint (100, 80), SxPoint (150, 100), SxPoint (100, 120), SxPoint (50, 100) };
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE (k);
        const SxPoint h = e.getHandlePosition (k);
        EXPECT_FLOAT_EQ (h.x, expected[k].x);
        EXPECT_FLOAT_EQ (h.y, expected[k].y);
        EXPECT_EQ (h.z, 1.0f);
    }
    // An index past the last handle gives a point with x 0 instead of reading out of range.
    EXPECT_EQ (e.getHandlePosition (4).x, 0.0f);

    EXPECT_TRUE (e.containsPoint (SxPoint (149, 100)));
    // The rim itself counts as outside: here the normalised distance is exactly 1.
    EXPECT_FALSE (e.containsPoint (SxPoint (150, 100)));
    EXPECT_TRUE (e.containsPoint (SxPoint (100, 119.5f)));
    // This point lies in the bounding box but not in the ellipse: (40/50)² + (15/20)² = 0.64 +
    // 0.5625, which is above 1.
    EXPECT_FALSE (e.containsPoint (SxPoint (140, 115)));

    // The angle is in radians and turns x towards y. The right handle's offset (50, 0) becomes (0,
    // 50), and the top one's (0, -20) becomes (20, 0).
    const auto turned = makeEllipse (100, 100, 50, 20, halfPi);
    EXPECT_NEAR (turned.getHandlePosition (1).x, 100, 1e-4f);
    EXPECT_NEAR (turned.getHandlePosition (1).y, 150, 1e-4f);
    EXPECT_NEAR (turned.getHandlePosition (0).x, 120, 1e-4f);
    EXPECT_TRUE (turned.containsPoint (SxPoint (100, 149)));
    EXPECT_FALSE (turned.containsPoint (SxPoint (149, 100)));
}

TEST (Ellipses, RescaleStretchesPerAxis)
{
    auto e = makeEllipse (100, 300, 50, 20, 0.3);
    // The factors are 2 in x and 1 in y. Each radius takes the factor of its own axis even though
    // the ellipse is turned, and the angle stays exactly as it was.
    e.rescale (toSize (2000, 1000), fromSize (1000, 1000));
    EXPECT_FLOAT_EQ (e.center.x, 200);
    EXPECT_FLOAT_EQ (e.center.y, 300);
    EXPECT_FLOAT_EQ (e.radii.x, 100);
    EXPECT_FLOAT_EQ (e.radii.y, 20);
    EXPECT_EQ (e.angle, 0.3);
    // The hit test follows the new radii without another updateRotation.
    EXPECT_TRUE (e.containsPoint (SxPoint (200 + 95 * (float) std::cos (0.3), 300 + 95 * (float) std::sin (0.3))));
}

TEST (Ellipses, MaskValuesInsideOnTheInnerEdgeAndOutside)
{
    auto e = makeEllipse (20, 15, 10, 8);
    SxImageAlphaByte mask (40, 30);
    // Without bounds the whole mask must be overwritten: a leftover 77 far outside would miss the
    // expected 0 by more than the tolerance.
    std::fill (mask.pixels, mask.pixels + mask.getNumBytes(), (uint8_t) 77);
    e.renderMask (mask);

    const float inner = (float) e.innerFraction;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const float rho = std::sqrt (sqr ((x - 20) / 10.0f) + sqr ((y - 15) / 8.0f));
            const int level = expectedLevel (rho, inner);
            // The tolerance of 2 leaves room for dither and rounding on top of the plain curve.
            EXPECT_NEAR (mask.getRow (y)[x], level, 2) << x << ", " << y;
        }

    EXPECT_GE (mask.getRow (15)[20], 253);   // centre
    EXPECT_GE (mask.getRow (15)[24], 253);   // on the inner edge, rho = 0.4
    EXPECT_NEAR (mask.getRow (15)[27], 128, 2);   // rho = 0.7
    EXPECT_LE (mask.getRow (15)[30], 1);     // on the rim
    EXPECT_LE (mask.getRow (0)[0], 1);       // far outside

    // Not inverted: the complement.
    SxImageAlphaByte complement (40, 30);
    e.renderMask (complement, false);
    EXPECT_LE (complement.getRow (15)[20], 2);
    EXPECT_GE (complement.getRow (0)[0], 253);
}

TEST (Ellipses, MaskWithinBoundsLeavesTheRestAlone)
{
    auto e = makeEllipse (20, 15, 6, 3, 0.7);
    SxImageAlphaByte mask (40, 30);
    std::fill (mask.pixels, mask.pixels + mask.getNumBytes(), (uint8_t) 77);
    // The third argument limits writing to the area around the ellipse, so the corners must keep
    // their 77.
    e.renderMask (mask, true, true);

    EXPECT_GE (mask.getRow (15)[20], 253);
    EXPECT_EQ (mask.getRow (0)[0], 77);
    EXPECT_EQ (mask.getRow (29)[39], 77);
    // Every pixel inside the ellipse was written.
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            if (e.containsPoint (SxPoint ((float) x, (float) y)))
            {
                // This works only while no inside pixel renders to exactly 77, so check that when
                // changing the ellipse's shape or the marker value.
                EXPECT_NE (mask.getRow (y)[x], 77) << x << ", " << y;
            }
        }

    // An ellipse off the mask writes nothing.
    auto away = makeEllipse (-100, -100, 5, 5);
    away.renderMask (mask, true, true);
    EXPECT_EQ (mask.getRow (0)[0], 77);
}

TEST (Ellipses, ZeroRadiusStaysUsable)
{
    EXPECT_FALSE (SxEllipse::hasUsableRadii (0.0f, 20.0f));
    EXPECT_FALSE (SxEllipse::hasUsableRadii (10.0f, -1.0f));
    // A NaN radius has to be refused as well, although it is neither zero nor negative.
    EXPECT_FALSE (SxEllipse::hasUsableRadii (std::nanf (""), 5.0f));
    EXPECT_TRUE (SxEllipse::hasUsableRadii (0.5f, 5.0f));

    auto e = makeEllipse (10, 10, 0, 5);
    EXPECT_GT (e.radii.x, 0.0f);
    EXPECT_TRUE (std::isfinite (e.inverseRadiusX));
    EXPECT_FALSE (e.containsPoint (SxPoint (12, 10)));

    // The radius is changed without updateRotation, so renderMask itself has to replace the zero
    // before it divides by it.
    e.radii.y = 0;
    SxImageAlphaByte mask (20, 20);
    e.renderMask (mask);
    EXPECT_GT (e.radii.y, 0.0f);
    EXPECT_LE (mask.getRow (10)[12], 1);
}

TEST (Ellipses, SeededDitherRepeatsAndLeavesTheOutsideAtZero)
{
    auto e = makeEllipse (20, 15, 10, 8);
    SxImageAlphaByte a (40, 30), b (40, 30);
    // Two sources with the same seed let both renders start from the same random state, so the
    // masks must agree in every byte.
    StrokeRandomSource first, second;
    first.setSeed (5);
    second.setSeed (5);
    e.renderMask (a, true, false, &first);
    e.renderMask (b, true, false, &second);
    EXPECT_TRUE (std::equal (a.pixels, a.pixels + a.getNumBytes(), b.pixels));

    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            const float rho = std::sqrt (sqr ((x - 20) / 10.0f) + sqr ((y - 15) / 8.0f));
            if (rho >= 1.0f)
            {
                // With a source passed in, the outside must be exactly 0, where the test without
                // one accepts 1.
                EXPECT_EQ (a.getRow (y)[x], 0) << x << ", " << y;
            }
        }
}
