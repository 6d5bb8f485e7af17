#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// Numbers read from storage, or worked out from them, before they become an int, a size, an
// index or a loop count. A float-to-int cast of NaN, an infinity or a value beyond int's range
// is undefined behaviour (x86 gives INT_MIN, which then indexes far outside any buffer).

// value held to lowest .. highest; NaN gives fallback (itself held to the range).
inline double limitNumber (double value, double lowest, double highest, double fallback) noexcept
{
    if (std::isnan (value))
        value = fallback;
    return std::clamp (value, lowest, highest);
}

// value truncated toward zero as an int in lowest .. highest; NaN gives fallback.
inline int checkedInt (double value, int lowest, int highest, int fallback) noexcept
{
    if (std::isnan (value))
        return std::clamp (fallback, lowest, highest);
    if (! (value > (double) lowest))
        return lowest;
    if (! (value < (double) highest))
        return highest;
    return (int) value;
}

// The same over all of int's range.
inline int checkedInt (double value, int fallback = 0) noexcept
{
    return checkedInt (value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), fallback);
}
