/*
 * Tells unfilled rectangles from real ones by exact comparison with two marker values.
 */
#include "foundation/geometry/SxRect.h"

bool isUnsetRect (const SxRect& r)
{
    if (r.left == 50000.0f && r.top == 50000.0f && r.right == -50000.0f && r.bottom == -50000.0f)
        return true;
    return r.left == 0.0f && r.top == 0.0f && r.right == 0.0f && r.bottom == 0.0f;
}
