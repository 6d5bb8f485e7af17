/*
 * Paints one brush dab at a point into a colour image, a byte mask or a float mask, and can also
 * erase from a byte mask. Every stamp goes through forEachDabPixel, which takes the dab mask from
 * the brush, clips it to the destination and passes each non-zero dab byte to a lambda holding
 * that target's blending rule. The point's x and y place the dab; its z multiplies the strength
 * for colour and byte masks, while the float mask ignores it. Destinations are changed in place,
 * so overlapping dabs build on each other's results.
 */
#include "foundation/paint/BrushStamping.h"

#include "foundation/data/CheckedNumbers.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/PixelArithmetic.h"

#include <algorithm>
#include <cmath>

namespace
{
// Calls fn (u, v, d) for every destination pixel (u, v) under the dab whose (modulated) dab
// byte d is not 0. The dab's corners are trunc(centre -/+ half its size).
template <typename PixelFn>
void forEachDabPixel (int destWidth, int destHeight, const SxPoint& point, SxBrush& brush,
                      float scale, const SxImageAlphaByte* modulation, PixelFn&& fn)
{
    // Beyond this no dab can touch an image, and the truncations below would overflow.
    constexpr float farAway = 1.0e8f;
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (! (point.x > -farAway && point.x < farAway && point.y > -farAway && point.y < farAway))
        return;

    const SxImageAlphaByte& dab = brush.getScaledMask (scale);
    const int dw = dab.width, dh = dab.height;
    if (dab.pixels == nullptr || destWidth <= 0 || destHeight <= 0)
        return;

    // An infinite, NaN or huge size counts as 0 and so has no effect on the limits below, where
    // the size can only raise them.
    const int brushSize = std::isfinite (brush.size) && brush.size < farAway ? (int) brush.size : 0;
    const int limitX = std::min (std::max ((int) (point.x + (float) dw + 1.0f), brushSize), destWidth);
    const int limitY = std::min (std::max ((int) (point.y + (float) dh + 1.0f), brushSize), destHeight);

    // The casts truncate toward zero, so with x = 1 and a dab 5 wide, left is -1 and right is 3;
    // columns 0 to 3 are then painted from dab columns 1 to 4.
    const int left = (int) (point.x - (float) dw * 0.5f);
    const int right = (int) (point.x + (float) dw * 0.5f);
    const int top = (int) (point.y - (float) dh * 0.5f);
    const int bottom = (int) (point.y + (float) dh * 0.5f);

    auto clampX = [limitX] (int v) { return v < 0 ? 0 : std::min (v, limitX - 1); };
    auto clampY = [limitY] (int v) { return v < 0 ? 0 : std::min (v, limitY - 1); };

    // Every pixel of the range lies inside both the destination and the dab.
    const int u0 = std::max (clampX (left), left);
    // right is usually left + dw, one column past the dab, so left + dw - 1 trims it: x = 10 and
    // width 5 give 7 to 11. The same term empties the range for a dab wholly off the left side,
    // whose right edge clampX has raised to 0.
    const int u1 = std::min ({ clampX (right), left + dw - 1, destWidth - 1 });
    const int v0 = std::max (clampY (top), top);
    const int v1 = std::min ({ clampY (bottom), top + dh - 1, destHeight - 1 });
    if (u0 > u1 || v0 > v1)
        return;

    const SxImageAlphaByte* mod = modulation != nullptr && modulation->pixels != nullptr ? modulation : nullptr;

    for (int v = v0; v <= v1; ++v)
    {
        const uint8_t* dabRow = dab.getRow (v - top);
        // Modulation is read at destination coordinates, not dab coordinates. Pixels beyond its
        // width or height keep the plain dab byte.
        const uint8_t* modRow = mod != nullptr && v < mod->height ? mod->getRow (v) : nullptr;

        for (int u = u0; u <= u1; ++u)
        {
            uint32_t d = dabRow[u - left];
            if (modRow != nullptr && u < mod->width)
                d = div255 (d * modRow[u]);
            if (d != 0)
                fn (u, v, d);
        }
    }
}
} // namespace

void stampBrushColour (SxImageRgbaBytes& destination, const SxImageAlphaByte* modulation,
                       const SxPoint& point, uint32_t colour, SxBrush& brush, float scale)
{
    if (destination.getPixels() == nullptr)
        return;

    const uint32_t ca = packedAlpha (colour), cr = packedRed (colour);
    const uint32_t cg = packedGreen (colour), cb = packedBlue (colour);
    const float z = point.z;

    forEachDabPixel (destination.width, destination.height, point, brush, scale, modulation,
                     [&] (int u, int v, uint32_t d)
                     {
                         // A stored pressure can be anything; the byte still wraps as it always has.
                         const uint32_t w = (uint32_t) checkedInt ((float) d * z) & 255u;
                         // The colour's own alpha scales the coverage here, after the wrap; red,
                         // green and blue are passed on unscaled.
                         sourceOverInt (destination.getRow (v) + (size_t) u * 4, div255 (w * ca), cr, cg, cb);
                     });
}

void stampBrushColour (SxImageRgbaBytes& destination, const SxPoint& point, uint32_t colour,
                       SxBrush& brush, float scale)
{
    stampBrushColour (destination, nullptr, point, colour, brush, scale);
}

void stampBrushAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte* modulation,
                      const SxPoint& point, int value, SxBrush& brush, float scale)
{
    if (destination.pixels == nullptr)
        return;

    const float z = point.z;
    const float fv = (float) value;

    forEachDabPixel (destination.width, destination.height, point, brush, scale, modulation,
                     [&] (int u, int v, uint32_t d)
                     {
                         // Both products are cut to whole numbers and wrap at 256: d = 128 with
                         // value 200 gives 100, and z = 0.5 makes that 50, but d = 255 with value
                         // 300 gives 44.
                         const int s1 = (int) ((float) d / 255.0f * fv) & 255;
                         const int s = checkedInt ((float) s1 * z) & 255;
                         uint8_t& b = destination.getRow (v)[u];
                         // Moves the byte toward 255 by the fraction s / 255, so it can neither
                         // fall nor overflow. The division truncates: s = 50 takes 100 to 130, but
                         // adds nothing from 250 upward, so repeated faint dabs stop short of 255.
                         b = (uint8_t) (b + (s * (255 - b)) / 255);
                     });
}

void stampBrushAlpha (SxImageAlphaByte& destination, const SxPoint& point, int value,
                      SxBrush& brush, float scale)
{
    stampBrushAlpha (destination, nullptr, point, value, brush, scale);
}

void eraseBrushAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte* modulation,
                      const SxPoint& point, SxBrush& brush, float strength)
{
    if (destination.pixels == nullptr)
        return;

    const float z = point.z;

    forEachDabPixel (destination.width, destination.height, point, brush, 1.0f, modulation,
                     [&] (int u, int v, uint32_t d)
                     {
                         uint8_t& b = destination.getRow (v)[u];
                         // Erasing subtracts a fixed amount instead of a share of what is left, so
                         // repeated dabs do reach 0: b = 200, d = 128, strength 0.5 and z = 1
                         // leave 136.
                         const float e = (float) b - (float) d * strength * z;
                         // Limiting before the truncation keeps huge strengths defined.
                         b = e <= 0.0f ? 0 : (e >= 255.0f ? 255 : (uint8_t) (int) e);
                     });
}

void eraseBrushAlpha (SxImageAlphaByte& destination, const SxPoint& point, SxBrush& brush,
                      float strength)
{
    eraseBrushAlpha (destination, nullptr, point, brush, strength);
}

void stampBrushFloat (AgedPaintFloatMask& destination, const SxImageAlphaByte* modulation,
                      const SxPoint& point, SxBrush& brush, float strength)
{
    if (destination.data == nullptr)
        return;

    forEachDabPixel (destination.width, destination.height, point, brush, 1.0f, modulation,
                     [&] (int u, int v, uint32_t d)
                     {
                         const float k = (float) d / 255.0f * strength;
                         float& f = destination.getRow (v)[u];
                         // Closes the fraction k of the gap to 1, so 0.5 with k = 0.5 becomes
                         // 0.75. Nothing is clamped: f stays within 0 to 1 only if it starts there
                         // and strength is within 0 to 1.
                         f = f + (1.0f - f) * k;
                     });
}

void stampBrushFloat (AgedPaintFloatMask& destination, const SxPoint& point, SxBrush& brush,
                      float strength)
{
    stampBrushFloat (destination, nullptr, point, brush, strength);
}
