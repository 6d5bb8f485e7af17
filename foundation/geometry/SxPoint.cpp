/*
 * Small vector operations on x and y, with z taking part only in normalize3; points returned as
 * results start with z 1 and zero extras.
 */
#include "foundation/geometry/SxPoint.h"

#include <cmath>

float distanceBetween (const SxPoint& p, const SxPoint& q)
{
    const float dx = p.x - q.x;
    const float dy = p.y - q.y;
    return std::sqrt (dx * dx + dy * dy);
}

SxPoint midPoint (const SxPoint& p, const SxPoint& q)
{
    return SxPoint ((p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f);
}

SxPoint perpendicular (const SxPoint& v, bool sense)
{
    return sense ? SxPoint (v.y, -v.x) : SxPoint (-v.y, v.x);
}

void rotateVector (SxPoint& v, float angle)
{
    const float c = std::cos (angle);
    const float s = std::sin (angle);
    // Both results are computed before v is written, because y still needs the old x.
    const float x = v.x * c - v.y * s;
    const float y = v.x * s + v.y * c;
    v.x = x;
    v.y = y;
}

void normalize3 (SxPoint& v)
{
    const float len = std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z);
    v.x /= len;
    v.y /= len;
    v.z /= len;
}
