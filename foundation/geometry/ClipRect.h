#pragma once

#include "foundation/geometry/SxRect.h"

// Limits r to the bounds b (both with inclusive edges), in place.
// An unset or all-zero r becomes b. A rectangle that does not meet b at all becomes an
// empty rectangle (right < left, bottom < top) so that a pixel loop over it touches
// nothing; the result tells whether anything is left.
bool clipRectToBounds (SxRect& r, const SxRect& b);

// The inclusive bounds of an image of the given size: 0, 0, width - 1, height - 1.
inline SxRect imageBoundsRect (int width, int height)
{
    return SxRect (0.0f, 0.0f, (float) (width - 1), (float) (height - 1));
}
