/*
 * Copies, resamples and resizes one-byte-per-pixel alpha images by pulling: destination pixels are
 * walked and each looks up the source position it came from. Rectangles are cut to whole pixels
 * with right and bottom inclusive, and writes are clipped to the destination. A scaled draw
 * between equal spans becomes a plain copy; otherwise one mode number picks nearest, bilinear,
 * cubic or area averaging for the whole draw. Resizing draws into a fresh image and then swaps
 * buffers with it. Drawing an image onto itself goes through a temporary copy, so written pixels
 * are not read back as source.
 */
#include "foundation/image/SxImageAlphaByte.h"

#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PixelArithmetic.h"

#include <algorithm>
#include <cstring>

namespace
{
// Keys' cubic convolution kernel with a = -0.5.
float keysKernel (float t) noexcept
{
    t = t < 0.0f ? -t : t;
    // The two cubic pieces meet at 0 for t = 1, and the outer one reaches 0 again at t = 2, so the
    // weight has no jumps.
    if (t < 1.0f)
        return 1.5f * t * t * t - 2.5f * t * t + 1.0f;
    if (t < 2.0f)
        return -0.5f * t * t * t + 2.5f * t * t - 4.0f * t + 2.0f;
    return 0.0f;
}

// An own copy, for operations whose source and destination are the same image.
void copyInto (SxImageAlphaByte& copy, const SxImageAlphaByte& image)
{
    copy.reallocate (image.width, image.height);
    // An empty image may have no buffer, and memcpy must not be given null even for zero bytes.
    if (copy.getNumBytes() > 0)
        std::memcpy (copy.pixels, image.pixels, copy.getNumBytes());
}
} // namespace

uint8_t SxImageAlphaByte::samplePixel (float x, float y) const noexcept
{
    // Besides the null read, this keeps the clamps below valid: std::clamp needs its upper bound,
    // width - 1, to be at least 0.
    if (pixels == nullptr || width <= 0 || height <= 0)
        return 0;

    const int ix = (int) x, iy = (int) y;
    const float fx = x - (float) ix, fy = y - (float) iy;
    // Weights for the columns ix - 1 to ix + 2. At fx = 0 they are 0, 1, 0, 0, which returns the
    // pixel itself; at fx = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
    const float wx[4] = { keysKernel (fx + 1.0f), keysKernel (fx), keysKernel (1.0f - fx), keysKernel (2.0f - fx) };
    const float wy[4] = { keysKernel (fy + 1.0f), keysKernel (fy), keysKernel (1.0f - fy), keysKernel (2.0f - fy) };

    int cols[4];
    // Neighbours beyond the border repeat the edge pixel.
    for (int i = 0; i < 4; ++i)
        cols[i] = std::clamp (ix - 1 + i, 0, width - 1);

    float sum = 0.0f;
    for (int j = 0; j < 4; ++j)
    {
        const uint8_t* row = getRow (std::clamp (iy - 1 + j, 0, height - 1));
        for (int i = 0; i < 4; ++i)
            sum += wy[j] * wx[i] * (float) row[cols[i]];
    }
    // The negative outer weights can push the sum below 0 or above 255 beside a hard edge, hence
    // the limit.
    return limitByte ((int) (sum + 0.5f));
}

void SxImageAlphaByte::copyImage (const SxImageAlphaByte& source, const SxRect& sourceRect,
                                  const SxPoint& position)
{
    if (pixels == nullptr || source.pixels == nullptr)
        return;

    const int sl = (int) sourceRect.left, st = (int) sourceRect.top;
    const int sr = (int) sourceRect.right, sb = (int) sourceRect.bottom;
    // Destination minus source offset: column u reads source column u - dx. With left 10, right 19
    // and position 5, dx is -5 and columns 5 to 14 read 10 to 19.
    const int dx = (int) (position.x - (float) sl);
    const int dy = (int) (position.y - (float) st);

    // Every pixel written reads a source pixel inside the source image.
    const int u0 = std::max ({ (int) position.x, 0, dx });
    const int u1 = std::min ({ sr + dx, width - 1, dx + source.width - 1 });
    const int v0 = std::max ({ (int) position.y, 0, dy });
    const int v1 = std::min ({ sb + dy, height - 1, dy + source.height - 1 });
    if (u0 > u1 || v0 > v1)
        return;

    if (&source == this)
    {
        // Without a shift each pixel would be copied onto itself.
        if (dx == 0 && dy == 0)
            return;
        SxImageAlphaByte copy;
        copyInto (copy, *this);
        copyImage (copy, sourceRect, position);
        return;
    }

    // These tests also force both offsets to 0: u0 == 0 needs dx <= 0 and u1 == width - 1 needs dx
    // >= 0, and likewise for rows. The whole buffer can then go at once.
    if (source.width == width && source.height == height && u0 == 0 && v0 == 0
        && u1 == width - 1 && v1 == height - 1 && position.x == 0.0f && position.y == 0.0f)
    {
        std::memcpy (pixels, source.pixels, getNumBytes());
        return;
    }

    for (int v = v0; v <= v1; ++v)
    {
        const uint8_t* src = source.getRow (v - dy);
        uint8_t* dst = getRow (v);
        for (int u = u0; u <= u1; ++u)
            dst[u] = src[u - dx];
    }
}

void SxImageAlphaByte::drawImageScaled (const SxImageAlphaByte& source, const SxRect& sourceRect,
                                        const SxRect& destRect, Resampling resampling)
{
    int mode = (int) resampling;
    const int sl = (int) sourceRect.left, st = (int) sourceRect.top;
    const int sr = (int) sourceRect.right, sb = (int) sourceRect.bottom;
    const int dl = (int) destRect.left, dt = (int) destRect.top;
    const int dr = (int) destRect.right, db = (int) destRect.bottom;

    // This comes before the mode check, so the mode has no effect on an unscaled draw.
    if (sr - sl == dr - dl && sb - st == db - dt)
    {
        copyImage (source, SxRect ((float) sl, (float) st, (float) sr, (float) sb),
                   SxPoint ((float) dl, (float) dt));
        return;
    }

    const int x0 = std::max (dl, 0), x1 = std::min (dr, width - 1);
    const int y0 = std::max (dt, 0), y1 = std::min (db, height - 1);
    if (x0 > x1 || y0 > y1 || mode < 0 || mode > 4)
        return;
    if (pixels == nullptr || source.pixels == nullptr || source.width <= 0 || source.height <= 0)
        return;

    if (&source == this)
    {
        SxImageAlphaByte copy;
        copyInto (copy, *this);
        drawImageScaled (copy, sourceRect, destRect, resampling);
        return;
    }

    // Only the widths decide: bilinear when the destination is wider, otherwise area averaging,
    // even if the height grows.
    if (mode == 4)
        mode = dr - dl > sr - sl ? 1 : 3;

    // Spans are right minus left, so the end pixels map onto each other: source 0 to 3 on
    // destination 0 to 6 puts column 2 at 1.0 and column 6 at 3.0. The minimum of 1 avoids
    // dividing by zero for a single column or row.
    const int Dw = std::max (dr - dl, 1), Dh = std::max (db - dt, 1);
    const float Sw = (float) (sr - sl), Sh = (float) (sb - st);
    const float rDw = 1.0f / (float) Dw, rDh = 1.0f / (float) Dh;
    const int lastCol = source.width - 1, lastRow = source.height - 1;

    // Source positions of destination column x and row y; mode 0 divides, the others
    // multiply by the reciprocal.
    auto sourceX = [&] (int x) { return mode == 0 ? (float) sl + Sw * (float) (x - dl) / (float) Dw
                                                  : (float) sl + Sw * (float) (x - dl) * rDw; };
    auto sourceY = [&] (int y) { return mode == 0 ? (float) st + Sh * (float) (y - dt) / (float) Dh
                                                  : (float) st + Sh * (float) (y - dt) * rDh; };

    for (int y = y0; y <= y1; ++y)
    {
        uint8_t* dst = getRow (y);
        const float fy = sourceY (y);

        if (mode == 0)
        {
            const uint8_t* row = source.getRow (std::clamp ((int) fy, 0, lastRow));
            for (int x = x0; x <= x1; ++x)
                dst[x] = row[std::clamp ((int) sourceX (x), 0, lastCol)];
        }
        else if (mode == 1)
        {
            const int r0 = std::clamp ((int) fy, 0, lastRow);
            const int r1 = r0 < lastRow ? r0 + 1 : r0;
            // Weights are in 256ths. The clamp gives 0 for positions before the first row, so the
            // edge value is used there.
            const int wy = std::clamp ((int) ((fy - (float) r0) * 256.0f), 0, 256);
            const uint8_t* row0 = source.getRow (r0);
            const uint8_t* row1 = source.getRow (r1);
            for (int x = x0; x <= x1; ++x)
            {
                const float fx = sourceX (x);
                const int c0 = std::clamp ((int) fx, 0, lastCol);
                const int c1 = c0 < lastCol ? c0 + 1 : c0;
                const int wx = std::clamp ((int) ((fx - (float) c0) * 256.0f), 0, 256);
                // For example 100 and 200 with wx = 64 give (19200 + 12800 + 127) >> 8 = 125.
                const int top = ((row0[c0] * (256 - wx) + row0[c1] * wx + 127) >> 8) & 255;
                const int bottom = ((row1[c0] * (256 - wx) + row1[c1] * wx + 127) >> 8) & 255;
                dst[x] = (uint8_t) (((top * (256 - wy) + bottom * wy + 127) >> 8) & 255);
            }
        }
        else if (mode == 2)
        {
            for (int x = x0; x <= x1; ++x)
                dst[x] = source.samplePixel (sourceX (x), fy);
        }
        else
        {
            const float e1 = sourceY (y + 1);
            // The span runs to where the next row starts. If the source span is zero or reversed,
            // that is no further on, and a length of 1 is used instead.
            const float rowEnd = std::min (e1 > fy ? e1 : fy + 1.0f, (float) source.height);
            const int rowStart = std::max ((int) fy, 0);
            // A row starting past the source's end leaves the destination as it was, while an
            // empty column span below writes 0.
            if (! ((float) rowStart < rowEnd))
                continue;

            for (int x = x0; x <= x1; ++x)
            {
                // Pixels count whole, without partial weights. Source 0 to 8 on destination 0 to 2
                // steps by 4, so column 0 averages source columns 0 to 3.
                const float c0 = sourceX (x), c1 = sourceX (x + 1);
                const float colEnd = std::min (c1 > c0 ? c1 : c0 + 1.0f, (float) source.width);
                const int colStart = std::max ((int) c0, 0);

                int sum = 0, count = 0;
                for (int r = rowStart; (float) r < rowEnd; ++r)
                {
                    const uint8_t* row = source.getRow (r);
                    for (int c = colStart; (float) c < colEnd; ++c)
                    {
                        sum += row[c];
                        ++count;
                    }
                }
                // The average is truncated, not rounded: 3 and 4 give 3.
                dst[x] = count == 0 ? 0 : (uint8_t) (int) ((float) sum * (1.0f / (float) count));
            }
        }
    }
}

void SxImageAlphaByte::resizeTo (int newWidth, int newHeight, int mode)
{
    SxImageAlphaByte scaled (newWidth, newHeight);
    // Mode 50 changes the size without drawing the old content into the new image.
    if (mode != 50 && scaled.pixels != nullptr && pixels != nullptr)
    {
        if (mode == (int) Resampling::bilinearWhenEnlarging && scaled.width != width)
            mode = (int) (scaled.width > width ? Resampling::areaAverage : Resampling::bilinear);
        scaled.drawImageScaled (*this, imageBoundsRect (width, height), imageBoundsRect (scaled.width, scaled.height),
                                (Resampling) mode);
    }
    // The swap must follow the drawing, which still reads the old pixels and size. It also runs
    // when nothing was drawn, so the image takes the new size either way.
    std::swap (pixels, scaled.pixels);
    std::swap (width, scaled.width);
    std::swap (height, scaled.height);
}
