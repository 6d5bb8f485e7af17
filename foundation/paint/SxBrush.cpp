/*
 * Builds a round brush mask and keeps one resized copy for stamping. getScaledMask builds a
 * missing mask, returns it directly when the requested size matches, and otherwise reuses or
 * replaces the resized copy. getScaledMaskValue reads only that copy, so it sees the size that was
 * cached last.
 */
#include "foundation/paint/SxBrush.h"

#include <algorithm>
#include <cmath>

void SxBrush::updateMask()
{
    mask.reset();

    // A size that is not a number would make every cast below undefined.
    const float diameter = std::isfinite (size) ? size : 0.0f;
    // Nearly a round-up: 5.0 gives 5 and 5.3 gives 6.
    const int w = std::max ((int) (diameter + 0.99f), 1);

    const SxImageAlphaByte* tex = texture.get();
    if (tex != nullptr && (tex->pixels == nullptr || tex->width <= 0 || tex->height <= 0))
        tex = nullptr;

    // A 200 x 100 texture makes a mask 10 wide 5 high.
    const int h = tex != nullptr ? std::max (w * tex->height / tex->width, 1) : w;
    mask = std::make_unique<SxImageAlphaByte> (w, h);

    const float cx = (float) w * 0.5f, cy = (float) h * 0.5f;
    const float R = 0.5f * diameter;
    const float Ri = R - hardness * R;

    // A one-pixel side would divide by zero; its only index is 0, so the tiny divisor still gives
    // texture column 0.
    const float texColDiv = w > 1 ? (float) (w - 1) : 0.0001f;
    const float texRowDiv = h > 1 ? (float) (h - 1) : 0.0001f;

    for (int i = 0; i < h; ++i)
    {
        uint8_t* row = mask->getRow (i);
        const uint8_t* texRow = nullptr;
        if (tex != nullptr)
        {
            const int ty = std::clamp ((int) ((float) (i * (tex->height - 1)) / texRowDiv), 0, tex->height - 1);
            texRow = tex->getRow (ty);
        }

        for (int j = 0; j < w; ++j)
        {
            const float d = std::sqrt (sqr ((float) j - cx) + sqr ((float) i - cy));
            float f = 0.0f;
            if (d < Ri)
            {
                f = peak;
            }
            else if (d < R)
            {
                // t runs from 0 at the rim to 1 at the inner radius. Hardness 0 makes Ri equal R,
                // so this branch is not entered and the division by zero never happens.
                const float t = (R - d) * (1.0f / (R - Ri));
                // Smooth at both ends: t = 0.25 gives 0.15625 of peak, t = 0.5 gives half.
                f = (3.0f - 2.0f * t) * t * t * peak;
            }

            if (texRow == nullptr)
            {
                row[j] = (uint8_t) (int) (f * 255.0f);
            }
            else
            {
                const int tx = std::clamp ((int) ((float) (j * (tex->width - 1)) / texColDiv), 0, tex->width - 1);
                row[j] = (uint8_t) (int) ((float) texRow[tx] * f);
            }
        }
    }
}

const SxImageAlphaByte& SxBrush::getScaledMask (float scaleX, float scaleY)
{
    if (mask == nullptr)
        updateMask();
    // An overriding updateMask may leave no mask, and the code below dereferences it.
    if (mask == nullptr)
        mask = std::make_unique<SxImageAlphaByte> (1, 1);

    const int sw = std::max ((int) ((float) mask->width * scaleX), 1);
    const int sh = std::max ((int) ((float) mask->height * scaleY), 1);

    if (mask->width == sw && mask->height == sh)
        return *mask;
    if (scaledMask != nullptr && scaledMask->width == sw && scaledMask->height == sh)
        return *scaledMask;

    scaledMask = std::make_unique<SxImageAlphaByte> (sw, sh);
    scaledMask->drawImageScaled (*mask, SxRect (0.0f, 0.0f, (float) (mask->width - 1), (float) (mask->height - 1)),
                                 SxRect (0.0f, 0.0f, (float) (sw - 1), (float) (sh - 1)),
                                 SxImageAlphaByte::Resampling::bilinear);
    return *scaledMask;
}

uint8_t SxBrush::getScaledMaskValue (float x, float y) const
{
    if (scaledMask == nullptr || scaledMask->pixels == nullptr)
        return 0;
    // Written as a negated test so that NaN coordinates also give 0.
    if (! (x >= 0.0f && x < (float) scaledMask->width && y >= 0.0f && y < (float) scaledMask->height))
        return 0;
    return scaledMask->getRow ((int) y)[(int) x];
}
