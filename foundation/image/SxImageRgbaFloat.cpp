/*
 * Allocates and frees the float buffer behind an image and copies pixels into it, trusting the
 * caller's coordinates throughout.
 */
#include "foundation/image/SxImageRgbaFloat.h"

#include <cstring>

SxImageRgbaFloat::SxImageRgbaFloat (int w, int h)
    : width (w > 0 ? w : 0), height (h > 0 ? h : 0), ownsPixels (true)
{
    // A side of zero or less was set to 0 above, so pixels stays null and the destructor's
    // delete[] does nothing.
    if (getNumFloats() > 0)
        pixels = new float[getNumFloats()]();
}

SxImageRgbaFloat::~SxImageRgbaFloat()
{
    if (ownsPixels)
        delete[] pixels;
}

void SxImageRgbaFloat::setPixel (int x, int y, float a, float b, float c, float d) noexcept
{
    float* p = getRow (y) + (size_t) x * 4;
    p[0] = a; p[1] = b; p[2] = c; p[3] = d;
}

void SxImageRgbaFloat::copyRectFrom (const SxImageRgbaFloat& source, const SxRect& rect,
                                     const SxPoint& destination) noexcept
{
    const int left = (int) rect.left;
    const int destX = (int) destination.x;
    for (int y = (int) rect.top; (float) y <= rect.bottom; ++y)
    {
        // With top 2, bottom 4 and destination y 10, rows 2, 3 and 4 land on 10, 11 and 12.
        const int destY = (int) (((float) y - rect.top) + destination.y);
        const float* src = source.getRow (y);
        float* dst = getRow (destY);
        for (int x = left; (float) x <= rect.right; ++x)
            std::memcpy (dst + (size_t) (destX + (x - left)) * 4, src + (size_t) x * 4, 4 * sizeof (float));
    }
}
