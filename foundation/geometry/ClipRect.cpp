#include "foundation/geometry/ClipRect.h"

#include <algorithm>

bool clipRectToBounds (SxRect& r, const SxRect& b)
{
    if (isUnsetRect (r))
    {
        r = b;
        return b.left <= b.right && b.top <= b.bottom;
    }

    const bool meets = std::max (r.left, b.left) <= std::min (r.right, b.right)
                    && std::max (r.top, b.top) <= std::min (r.bottom, b.bottom);
    if (! meets)
    {
        // Collapsing onto the nearest edge would make the caller touch an edge row or
        // column it was never asked to change.
        r = SxRect (0.0f, 0.0f, -1.0f, -1.0f);
        return false;
    }

    r.left = std::min (std::max (r.left, b.left), b.right);
    r.right = std::max (std::min (r.right, b.right), b.left);
    r.top = std::min (std::max (r.top, b.top), b.bottom);
    r.bottom = std::max (std::min (r.bottom, b.bottom), b.top);
    return true;
}
