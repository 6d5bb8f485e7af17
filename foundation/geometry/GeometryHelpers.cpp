#include "foundation/geometry/GeometryHelpers.h"

#include <algorithm>
#include <cstdint>

SxPoint scaleToFit (const SxPoint& point, SxTargetSize target, SxSourceSize source, int mode)
{
    const float rx = target.size.width / source.size.width;
    const float ry = target.size.height / source.size.height;
    SxPoint result = point;

    switch (mode)
    {
        case 1:
            result.x = point.x * rx;
            result.y = point.y * ry;
            break;

        case 2:
        case 3:
        {
            const float m = mode == 2 ? std::max (rx, ry) : std::min (rx, ry);
            result.x = point.x * m;
            result.y = point.y * m;
            break;
        }

        case 4:
        {
            const float m = std::min (rx, ry);
            result.x = (float) ((double) (point.x * m)
                                + ((double) target.size.width - (double) (m * source.size.width)) / 2.0);
            result.y = (float) ((double) (point.y * m)
                                + ((double) target.size.height - (double) (m * source.size.height)) / 2.0);
            break;
        }

        default:
            break;
    }

    return result;
}

namespace
{
bool sameSigns (int64_t a, int64_t b) { return (a < 0) == (b < 0); }

// Truncation toward zero. Coordinates are limited to a million pixels either way so that
// the products below cannot overflow, whatever a loaded placement holds.
int64_t truncateToInt64 (float v)
{
    constexpr float limit = 1.0e6f;
    if (! (v == v))
        return 0;
    return (int64_t) std::min (std::max (v, -limit), limit);
}

// The rounded quotient: the numerator is first moved away from zero by half the
// denominator so that the truncating division rounds to nearest.
int64_t roundedQuotient (int64_t num, int64_t denom, int64_t halfDenom)
{
    return (num < 0 ? num - halfDenom : num + halfDenom) / denom;
}
}

bool intersectSegments (const SxSegment& s1, const SxSegment& s2, SxPoint& out)
{
    const int64_t x1 = truncateToInt64 (s1.mPt1.x), y1 = truncateToInt64 (s1.mPt1.y);
    const int64_t x2 = truncateToInt64 (s1.mPt2.x), y2 = truncateToInt64 (s1.mPt2.y);
    const int64_t x3 = truncateToInt64 (s2.mPt1.x), y3 = truncateToInt64 (s2.mPt1.y);
    const int64_t x4 = truncateToInt64 (s2.mPt2.x), y4 = truncateToInt64 (s2.mPt2.y);

    // The line through s1: a1 x + b1 y + c1 = 0.
    const int64_t a1 = y2 - y1;
    const int64_t b1 = x1 - x2;
    const int64_t c1 = x2 * y1 - x1 * y2;

    const int64_t r3 = a1 * x3 + b1 * y3 + c1;
    const int64_t r4 = a1 * x4 + b1 * y4 + c1;
    if (r3 != 0 && r4 != 0 && sameSigns (r3, r4))
        return false;

    const int64_t a2 = y4 - y3;
    const int64_t b2 = x3 - x4;
    const int64_t c2 = x4 * y3 - x3 * y4;

    const int64_t r1 = a2 * x1 + b2 * y1 + c2;
    const int64_t r2 = a2 * x2 + b2 * y2 + c2;
    if (r1 != 0 && r2 != 0 && sameSigns (r1, r2))
        return false;

    const int64_t denom = a1 * b2 - a2 * b1;
    if (denom == 0)
        return false;

    const int64_t half = (denom < 0 ? -denom : denom) / 2;
    out = SxPoint ((float) roundedQuotient (b1 * c2 - b2 * c1, denom, half),
                   (float) roundedQuotient (a2 * c1 - a1 * c2, denom, half));
    return true;
}

void smoothPolyline (std::vector<SxPoint>& points, float factor)
{
    const size_t n = points.size();
    if (n < 3)
        return;

    const float keep = 1.0f - factor;
    for (size_t i = 1; i + 1 < n; ++i)
    {
        const SxPoint& prev = points[i - 1];
        const SxPoint& next = points[i + 1];
        SxPoint& p = points[i];

        p.x = p.x * keep + (prev.x + next.x) * 0.5f * factor;
        p.y = p.y * keep + (prev.y + next.y) * 0.5f * factor;
        p.z = prev.z;
        p.extra1 = prev.extra1;
        p.extra2 = prev.extra2;
        p.extra3 = prev.extra3;
    }
}
