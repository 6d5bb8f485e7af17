/*
 * Fills a square mask by distance from a whole-pixel centre: peak inside the inner radius, then a
 * squared fall-off to the rim. The resized copy is dropped first, so getScaledMask cannot return
 * one made from the old mask.
 */
#include "foundation/paint/SxCrackBrush.h"

#include <algorithm>
#include <cmath>

void SxCrackBrush::updateMask()
{
    scaledMask.reset();
    // A size that is not a number would make the casts below undefined.
    const float diameter = std::isfinite (size) ? std::clamp (size, 0.0f, 1.0e6f) : 0.0f;
    const int side = std::max ((int) (diameter + 0.99f), 1);
    mask = std::make_unique<SxImageAlphaByte> (side, side);

    const float r = 0.5f * diameter;
    const float inner = r - hardness * r;
    const int centre = side / 2;
    for (int y = 0; y < side; ++y)
    {
        uint8_t* row = mask->getRow (y);
        for (int x = 0; x < side; ++x)
        {
            const float d = std::sqrt ((float) ((x - centre) * (x - centre) + (y - centre) * (y - centre)));
            float value = 0.0f;
            if (d < inner)
                value = peak;
            else if (d < r)
            {
                // Halfway between inner and r, f is 0.5 and the value a quarter of peak.
                const float f = (r - d) / (r - inner);
                value = f * f * peak;
            }
            row[x] = (uint8_t) (int) (value * 255.0f);
        }
    }
}
