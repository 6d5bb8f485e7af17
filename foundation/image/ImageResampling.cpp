/*
 * Scales one image into a rectangle of another and builds the resizing operations on that draw.
 * drawImageScaled turns equal-sized rectangles into a plain copy; otherwise it clips the
 * destination, works out the source steps per destination pixel and hands them in a ScaledDraw to
 * a nearest, bilinear or box-average loop. Rectangles are inclusive, so a width is right - left +
 * 1. The resizing methods draw into a temporary image and take over its pixels afterwards, because
 * the draw still reads the old ones.
 */
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/PixelArithmetic.h"
#include "foundation/image/RectVisit.h"
#include "foundation/image/RowBands.h"
#include "foundation/geometry/ClipRect.h"

#include <algorithm>
#include <cstring>

namespace
{
// The destination area of a scaled draw and the source steps per destination pixel.
struct ScaledDraw
{
    // Clipped to the destination image; right and bottom are the last pixel drawn, not one past
    // it.
    VisitBox box;
    // Kept unclipped: the loops measure from destRect's own left and top, so clipping the box does
    // not shift the picture.
    SxRect sourceRect, destRect;
    float rx = 0.0f, ry = 0.0f;
};

// Maps a destination pixel back to a single source pixel and copies its four bytes; a position
// outside the source gives four zero bytes. Rows write separate destination rows and do not depend
// on one another.
void drawNearest (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const ScaledDraw& d)
{
    const SxRect& S = d.sourceRect;
    const SxRect& D = d.destRect;
    forEachRowInBands (d.box.top, d.box.bottom, (int64_t) d.box.columns() * 8, [&] (int y)
    {
        uint8_t* out = dst.getRow (y) + (size_t) d.box.left * 4;
        const int sy = truncToInt (((float) y - D.top) * d.ry + S.top);
        // A row above the source is cleared in one go; a row below it is cleared pixel by pixel
        // through the height test in the loop.
        if (sy < 0)
        {
            std::memset (out, 0, (size_t) d.box.columns() * 4);
            return;
        }
        for (int x = d.box.left; x <= d.box.right; ++x, out += 4)
        {
            const int sx = truncToInt (((float) x - D.left) * d.rx + S.left);
            if (sx >= 0 && sx < src.width && sy < src.height)
                std::memcpy (out, src.getRow (sy) + (size_t) sx * 4, 4);
            else
                std::memset (out, 0, 4);
        }
    });
}

// Unlike drawNearest, this does not clear positions outside the source: samplePixel limits them to
// the border, so edge pixels repeat.
void drawBilinear (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const ScaledDraw& d)
{
    const SxRect& S = d.sourceRect;
    const SxRect& D = d.destRect;
    forEachRowInBands (d.box.top, d.box.bottom, (int64_t) d.box.columns() * 24, [&] (int y)
    {
        const float fy = ((float) y - D.top) * d.ry + S.top;
        uint8_t* out = dst.getRow (y) + (size_t) d.box.left * 4;
        for (int x = d.box.left; x <= d.box.right; ++x, out += 4)
        {
            const uint32_t v = src.samplePixel (((float) x - D.left) * d.rx + S.left, fy);
            std::memcpy (out, &v, 4);
        }
    });
}

// The source positions one destination pixel covers on one axis: from trunc(start) while
// below the bound. False when the range is empty.
bool boxRange (float start, float end, int size, int& first, float& bound)
{
    // An interval from 1.5 to 3.5 gives positions 1, 2 and 3, which the caller weights equally.
    // When end is not above start, a length of one source pixel is used. A start at or past size
    // leaves nothing below the bound.
    first = truncToInt (start);
    bound = std::min ((float) size, end > start ? end : start + 1.0f);
    return bound > (float) first;
}

// Averages the four channels separately over the source box a destination pixel covers. A row
// without source positions keeps its old destination bytes, while a column without them is
// cleared.
void drawBoxAverage (SxImageRgbaBytes& dst, const SxImageRgbaBytes& src, const ScaledDraw& d)
{
    const SxRect& S = d.sourceRect;
    const SxRect& D = d.destRect;
    // With steps of 4 and 3, a pixel covers about 12 source pixels and costs 96; when enlarging,
    // the cost stays at 8.
    const int64_t rowCost = (int64_t) d.box.columns() * 8 * (int64_t) std::max (1.0f, d.rx * d.ry);
    forEachRowInBands (d.box.top, d.box.bottom, rowCost, [&] (int y)
    {
        int k0 = 0;
        float kBound = 0.0f;
        if (! boxRange (((float) y - D.top) * d.ry + S.top, ((float) (y + 1) - D.top) * d.ry + S.top,
                        src.height, k0, kBound))
            return;

        uint8_t* out = dst.getRow (y) + (size_t) d.box.left * 4;
        for (int x = d.box.left; x <= d.box.right; ++x, out += 4)
        {
            int l0 = 0;
            float lBound = 0.0f;
            if (! boxRange (((float) x - D.left) * d.rx + S.left, ((float) (x + 1) - D.left) * d.rx + S.left,
                            src.width, l0, lBound))
            {
                std::memset (out, 0, 4);
                continue;
            }

            uint32_t sum[4] = { 0, 0, 0, 0 };
            uint32_t count = 0;
            for (int k = k0; (float) k < kBound; ++k)
            {
                for (int l = l0; (float) l < lBound; ++l)
                {
                    ++count;
                    // Positions before the source's first row or column count as zeros.
                    if (l < 0 || k < 0)
                        continue;
                    const uint8_t* p = src.getRow (k) + (size_t) l * 4;
                    sum[0] += p[0]; sum[1] += p[1]; sum[2] += p[2]; sum[3] += p[3];
                }
            }
            // count is at least 1, because boxRange returned true for both axes and so both loops
            // ran.
            const float inv = 1.0f / (float) count;
            for (int c = 0; c < 4; ++c)
                out[c] = (uint8_t) (int) ((float) sum[c] * inv);
        }
    });
}

// Replaces the image by a new one of the target's size with the old picture scaled into it,
// centred: covering the target (the overflow cut equally on both sides) or fitted inside.
void resizeIntoTarget (SxImageRgbaBytes& image, const SxRect& target, SxImageRgbaBytes::Resampling mode, bool cover)
{
    const int nw = std::max (truncToInt (target.right - target.left + 1.0f), 0);
    const int nh = std::max (truncToInt (target.bottom - target.top + 1.0f), 0);
    const int w = image.width, h = image.height;

    SxRect dest ((float) 0, (float) 0, (float) (w - 1), (float) (h - 1));
    // An empty picture has no usable aspect ratio, as its height may be zero, so it skips the
    // fitting.
    if (w > 0 && h > 0)
    {
        const double aspect = (double) w / (double) h;
        const bool heightLimits = (double) nh > (double) nw / aspect;
        double dw = nw, dh = nw / aspect;
        // A 400 x 200 picture in a 100 x 100 target has aspect 2, and 100 > 50 sets heightLimits.
        // Covering then takes 200 x 100 and starts at x = -50; fitting keeps 100 x 50 and starts
        // at y = 25.
        if (heightLimits == cover)
        {
            dw = nh * aspect;
            dh = nh;
        }
        const double ox = (dw - nw) * -0.5 + target.left;
        const double oy = (dh - nh) * -0.5 + target.top;
        dest = SxRect ((float) ox, (float) oy, (float) (ox + dw - 1.0), (float) (oy + dh - 1.0));
    }

    SxImageRgbaBytes scaled (nw, nh);
    scaled.drawImageScaled (image, imageBoundsRect (w, h), dest, mode);
    image.takePixelsFrom (scaled);
}
}

// Blends the four pixels around a position, horizontally on two rows and then vertically. The
// result holds the bytes in memory order, so callers must copy it out with memcpy to keep the
// channels in place.
uint32_t SxImageRgbaBytes::samplePixel (float x, float y) const noexcept
{
    if (width <= 0 || height <= 0 || pixels == nullptr)
        return 0;

    // Written so that a NaN coordinate fails the comparison and becomes 0 before the conversion to
    // int.
    x = x >= 0.0f ? std::min (x, (float) (width - 1)) : 0.0f;
    y = y >= 0.0f ? std::min (y, (float) (height - 1)) : 0.0f;

    const int y0 = std::min (std::max ((int) y, 0), height - 1);
    const float wy = y - (float) y0;
    // On the last row, as on the last column below, the neighbour is the pixel itself, which keeps
    // the reads inside the buffer.
    const int y1 = y0 < height - 1 ? y0 + 1 : y0;
    const int x0 = (int) x;
    const float wx = x - (float) x0;
    const int x1 = x0 < width - 1 ? x0 + 1 : x0;

    const uint8_t* p00 = getRow (y0) + (size_t) x0 * 4;
    const uint8_t* p10 = getRow (y0) + (size_t) x1 * 4;
    const uint8_t* p01 = getRow (y1) + (size_t) x0 * 4;
    const uint8_t* p11 = getRow (y1) + (size_t) x1 * 4;

    uint8_t out[4];
    for (int c = 0; c < 4; ++c)
    {
        // Truncates after the horizontal step and again after the vertical one. Rows 10, 11 and
        // 11, 12 at the midpoint give 10 and 11, then 10, where a single blend would give 11.
        const float top = (float) limitByte ((int) ((float) p00[c] * (1.0f - wx) + (float) p10[c] * wx));
        const float bottom = (float) limitByte ((int) ((float) p01[c] * (1.0f - wx) + (float) p11[c] * wx));
        out[c] = limitByte ((int) ((1.0f - wy) * top + wy * bottom));
    }
    uint32_t v;
    std::memcpy (&v, out, 4);
    return v;
}

void SxImageRgbaBytes::drawImageScaled (const SxImageRgbaBytes& source, const SxRect& sourceRect,
                                        const SxRect& destRect, Resampling resampling) noexcept
{
    using R = Resampling;
    const int mode = (int) resampling;
    const int spanX = truncToInt (sourceRect.right - sourceRect.left);
    const int spanY = truncToInt (sourceRect.bottom - sourceRect.top);
    // Equal spans need no resampling, so this copy ignores the mode, even one the range test below
    // would reject.
    if (spanX == truncToInt (destRect.right - destRect.left) && spanY == truncToInt (destRect.bottom - destRect.top))
    {
        copyImage (source,
                   SxRect (sourceRect.left, sourceRect.top, sourceRect.left + (float) spanX, sourceRect.top + (float) spanY),
                   SxPoint (destRect.left, destRect.top));
        return;
    }

    if (mode < 0 || mode > 5)
        return;

    if (source.pixels == pixels && pixels != nullptr)
    {
        // Reading pixels that this draw has already written would smear them.
        const SxImageRgbaBytes original (source);
        drawImageScaled (original, sourceRect, destRect, resampling);
        return;
    }

    ScaledDraw d;
    d.sourceRect = sourceRect;
    d.destRect = destRect;
    // A destination partly outside the image is cut here, and one wholly outside leaves right
    // below left or bottom below top.
    d.box.left = std::max (truncToInt (destRect.left), 0);
    d.box.top = std::max (truncToInt (destRect.top), 0);
    d.box.right = std::min (truncToInt (destRect.right), width - 1);
    d.box.bottom = std::min (truncToInt (destRect.bottom), height - 1);

    const int sw = truncToInt (sourceRect.right - sourceRect.left + 1.0f);
    const int sh = truncToInt (sourceRect.bottom - sourceRect.top + 1.0f);
    const int dw = truncToInt (destRect.right - destRect.left + 1.0f);
    const int dh = truncToInt (destRect.bottom - destRect.top + 1.0f);
    // A destination without a whole pixel has no defined step.
    if (d.box.right < d.box.left || d.box.bottom < d.box.top || dw <= 0 || dh <= 0)
        return;
    // Steps come from the full sizes: 100 source columns over 50 destination columns give 2, so
    // the tenth column after the left edge reads 20 columns in.
    d.rx = (float) sw / (float) dw;
    d.ry = (float) sh / (float) dh;

    switch (resampling)
    {
        case R::nearest:
            drawNearest (*this, source, d);
            break;
        case R::boxAverage:
            drawBoxAverage (*this, source, d);
            break;
        case R::bilinearWhenEnlarging:
            // Width alone decides; a draw that widens the picture but lowers its height is still
            // bilinear.
            if (destRect.right - destRect.left > sourceRect.right - sourceRect.left)
                drawBilinear (*this, source, d);
            else
                drawBoxAverage (*this, source, d);
            break;
        default:
            drawBilinear (*this, source, d);
            break;
    }
}

void SxImageRgbaBytes::resize (int newWidth, int newHeight, Resampling mode)
{
    // Negative sizes count as 0.
    SxImageRgbaBytes scaled (std::max (newWidth, 0), std::max (newHeight, 0));
    if (mode != Resampling::transparent)
    {
        // Settled here because equal widths differ: 100 x 100 to 100 x 50 becomes bilinear,
        // whereas drawImageScaled would box-average it.
        if (mode == Resampling::bilinearWhenEnlarging)
            mode = width > scaled.width ? Resampling::boxAverage : Resampling::bilinear;
        scaled.drawImageScaled (*this, imageBoundsRect (width, height),
                                imageBoundsRect (scaled.width, scaled.height), mode);
    }
    takePixelsFrom (scaled);
}

// The picture's overhang falls outside the new image, where drawImageScaled clips it.
void SxImageRgbaBytes::resizeToFill (const SxRect& target, Resampling mode)
{
    resizeIntoTarget (*this, target, mode, true);
}

// The whole picture stays visible; the scaled draw does not write the strips left beside it or
// above and below it.
void SxImageRgbaBytes::resizeToFit (const SxRect& target, Resampling mode)
{
    resizeIntoTarget (*this, target, mode, false);
}
