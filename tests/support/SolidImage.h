/*
 * Builds a counted image filled with a single colour; callers that pass none share one fixed
 * default, and the returned reference keeps the image alive.
 */
#pragma once

#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/SxSmartPtr.h"

namespace test_support
{
// A w x h picture of one packed colour.
inline SxRef<SxImageRgbaBytes> solidImage (int w, int h, uint32_t colour = packColour (255, 90, 120, 200))
{
    auto image = makeSxRef<SxImageRgbaBytes> (w, h);
    SxRect all = imageBoundsRect (w, h);
    image->fillRect (all, colour);
    return image;
}
}
