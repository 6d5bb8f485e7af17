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
// The line a x + b y + c = 0 through two points.
struct Line
{
    int64_t a, b, c;

    Line (int64_t x1, int64_t y1, int64_t x2, int64_t y2)
        : a (y2 - y1), b (x1 - x2), c (x2 * y1 - x1 * y2) {}

    // Both points strictly on the same side; a point on the line is on neither.
    bool bothOnOneSide (int64_t px, int64_t py, int64_t qx, int64_t qy) const
    {
        const int64_t rp = a * px + b * py + c;
        const int64_t rq = a * qx + b * qy + c;
        return rp != 0 && rq != 0 && (rp < 0) == (rq < 0);
    }
};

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

    const Line l1 (x1, y1, x2, y2);
    if (l1.bothOnOneSide (x3, y3, x4, y4))
        return false;

    const Line l2 (x3, y3, x4, y4);
    if (l2.bothOnOneSide (x1, y1, x2, y2))
        return false;

    const int64_t denom = l1.a * l2.b - l2.a * l1.b;
    if (denom == 0)
        return false;

    const int64_t half = (denom < 0 ? -denom : denom) / 2;
    out = SxPoint ((float) roundedQuotient (l1.b * l2.c - l2.b * l1.c, denom, half),
                   (float) roundedQuotient (l2.a * l1.c - l1.a * l2.c, denom, half));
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
