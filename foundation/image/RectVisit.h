#pragma once

#include "foundation/geometry/SxRect.h"

#include <algorithm>
#include <cmath>

// How the pixel operations turn a float rectangle into the integer rows and columns they
// visit: from the truncated low edge while the position is at most the high edge, limited
// to the positions that exist in every image involved.

// Truncation toward zero (float or double) that stays defined for values no image could
// reach, and for NaN.
template <typename Real>
inline int truncToInt (Real v) noexcept
{
    const Real far = (Real) 1.0e9;
    if (! (v == v))
        return 0;
    if (v >= far)
        return 1000000000;
    if (v <= -far)
        return -1000000000;
    return (int) v;
}

// first..last (inclusive) of the positions trunc(lo), trunc(lo) + 1, ... that are at most
// hi and lie in 0..size - 1. False when there is none.
inline bool visitSpan (float lo, float hi, int size, int& first, int& last) noexcept
{
    first = truncToInt (lo);
    if (! ((float) first <= hi))
        return false;
    last = hi >= 1.0e9f ? 1000000000 : (int) std::floor (hi);
    first = std::max (first, 0);
    last = std::min (last, size - 1);
    return first <= last;
}

struct VisitBox
{
    int left = 0, top = 0, right = -1, bottom = -1;
    int columns() const noexcept { return right - left + 1; }
};

// The positions of r inside a width x height area.
inline bool visitRect (const SxRect& r, int width, int height, VisitBox& box) noexcept
{
    return visitSpan (r.left, r.right, width, box.left, box.right)
        && visitSpan (r.top, r.bottom, height, box.top, box.bottom);
}
