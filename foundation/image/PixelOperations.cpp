/*
 * Fills, blends, fades and copies pixels stored as four bytes in the order alpha, red, green,
 * blue, and moves single channels to and from one-byte masks. The usual path starts with an
 * optional clip, falls back to an image's own bounds, and has visitRect turn the rectangle into
 * inclusive rows and columns limited to the smallest image involved. Row pointers then advance
 * four bytes a pixel, and one byte a mask pixel. The four compositing draws hand their rows to
 * forEachRowInBands, so a row may read only the same row of source, mask and destination. The
 * block copies instead run their rows in a chosen order, because source and destination can be one
 * buffer.
 */
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/PixelArithmetic.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/RectVisit.h"
#include "foundation/image/RowBands.h"
#include "foundation/geometry/ClipRect.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <cstring>

namespace
{
SxRect boundsOf (const SxImageRgbaBytes& image)
{
    return imageBoundsRect (image.width, image.height);
}

// The caller's rectangle, or the default one when there is none.
SxRect rectOrDefault (const SxRect* clip, const SxRect& fallback)
{
    return clip != nullptr ? *clip : fallback;
}

// A copy of the rectangle (or the default) limited to bounds; false when nothing is left.
bool clippedCopy (const SxRect* clip, const SxRect& bounds, SxRect& out)
{
    // The clipping alters its argument, so it works on a copy and the caller's const clip stays as
    // it was.
    out = rectOrDefault (clip, bounds);
    return clipRectToBounds (out, bounds);
}

// Low 8 bits of trunc(opacity x 255), the opacity's coverage step.
uint32_t opacityByte (float opacity) noexcept
{
    // An opacity of 0.5 gives 127 (127.5 cut), and 0.003 gives 0 (0.765 cut).
    return (uint32_t) truncToInt (opacity * 255.0f) & 255u;
}

int channelOffset (int channel) noexcept
{
    // Anything outside 0..2, such as -1 or 7, selects byte 3, so the offset stays within one
    // pixel.
    return (channel >= 0 && channel <= 2) ? channel : 3;
}

// The integer source-over of the source over rect, with the coverage that
// coverage (source alpha) gives.
template <typename Coverage>
void composeSourceOver (SxImageRgbaBytes& dst, const SxImageRgbaBytes& source, const SxRect& rect,
                        Coverage coverage) noexcept
{
    VisitBox box;
    // On false the box may be only half filled, because visitRect stops at the first span that
    // fails; it must not be used then.
    if (! visitRect (rect, std::min (dst.width, source.width), std::min (dst.height, source.height), box))
        return;
    // Eight bytes a column: four of the source and four of the destination. The masked version
    // below counts a ninth for the mask byte.
    forEachRowInBands (box.top, box.bottom, (int64_t) box.columns() * 8, [&] (int y)
    {
        uint8_t* d = dst.getRow (y) + (size_t) box.left * 4;
        const uint8_t* s = source.getRow (y) + (size_t) box.left * 4;
        for (int x = box.left; x <= box.right; ++x, d += 4, s += 4)
            sourceOverInt (d, coverage ((uint32_t) s[0]), s[1], s[2], s[3]);
    });
}

// The double source-over of the source through the mask over rect, with the coverage that
// coverage (mask byte, source alpha) gives; a coverage of 0 or less skips the pixel.
template <typename Coverage>
void composeThroughMask (SxImageRgbaBytes& dst, const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                         const SxRect& rect, Coverage coverage) noexcept
{
    VisitBox box;
    if (! visitRect (rect, std::min ({ dst.width, source.width, mask.width }),
                     std::min ({ dst.height, source.height, mask.height }), box))
        return;
    forEachRowInBands (box.top, box.bottom, (int64_t) box.columns() * 9, [&] (int y)
    {
        uint8_t* d = dst.getRow (y) + (size_t) box.left * 4;
        const uint8_t* s = source.getRow (y) + (size_t) box.left * 4;
        const uint8_t* m = mask.getRow (y) + box.left;
        for (int x = box.left; x <= box.right; ++x, d += 4, s += 4, ++m)
        {
            const int a = coverage ((uint32_t) *m, (uint32_t) s[0]);
            // Zero must be skipped here, since the destination pixel is then meant to stay exactly
            // as it is; a negative product, possible with a negative opacity, is dropped by the
            // same test.
            if (a > 0)
                sourceOverDouble (d, (double) a, s[1], s[2], s[3]);
        }
    });
}
}

// The rectangle is both input and result: the caller gets it back limited to the image and cut to
// whole numbers. The value is copied byte for byte, so it must already be packed in the pixel's
// memory order.
void SxImageRgbaBytes::fillRect (SxRect& rect, uint32_t value) noexcept
{
    if (! clipRectToBounds (rect, boundsOf (*this)))
        return;
    // For edges of 0 or more this doesn't change which pixels are filled, since visitSpan ends at
    // the floor anyway: a right edge of 7.9 fills through column 7 either way. What it changes is
    // the rectangle handed back.
    rect = SxRect ((float) truncToInt (rect.left), (float) truncToInt (rect.top),
                   (float) truncToInt (rect.right), (float) truncToInt (rect.bottom));

    VisitBox box;
    if (! visitRect (rect, width, height, box))
        return;
    for (int y = box.top; y <= box.bottom; ++y)
    {
        uint8_t* d = getRow (y) + (size_t) box.left * 4;
        for (int x = box.left; x <= box.right; ++x, d += 4)
            std::memcpy (d, &value, 4);
    }
}

// Walks a row as runs of equal treatment, decided by the source's alpha byte: 0 leaves the
// destination alone, 255 replaces it, and 1..254 goes to sourceOverRun. Pixels outside the clip or
// outside either image keep their values.
void SxImageRgbaBytes::drawImage (const SxImageRgbaBytes& source, const SxRect* clip) noexcept
{
    VisitBox box;
    if (! visitRect (rectOrDefault (clip, boundsOf (*this)), std::min (width, source.width),
                     std::min (height, source.height), box))
        return;
    // Painted layers are mostly runs of untouched and fully covered pixels: those runs are
    // skipped or copied whole, and only partly covered pixels are mixed.
    forEachRowInBands (box.top, box.bottom, (int64_t) box.columns() * 8, [&] (int y)
    {
        // Both pointers stay at column 0, so x and end index the two rows directly.
        uint8_t* const d = getRow (y);
        const uint8_t* const s = source.getRow (y);
        int x = box.left;
        while (x <= box.right)
        {
            const uint8_t a = s[(size_t) x * 4];
            // A run holds at least the pixel at x, so the outer loop advances even when the next
            // pixel differs.
            int end = x + 1;
            if (a == 0 || a == 255)
            {
                while (end <= box.right && s[(size_t) end * 4] == a)
                    ++end;
                // When the image is drawn onto itself both row pointers are equal. The pixels are
                // then already right, and memcpy must not be given overlapping ranges.
                if (a == 255 && d != s)
                    std::memcpy (d + (size_t) x * 4, s + (size_t) x * 4, (size_t) (end - x) * 4);
            }
            else
            {
                // One unsigned comparison tests for 1..254: 0 wraps to 255 and 255 becomes 254,
                // which both end the run, while 1 becomes 0 and 254 becomes 253.
                while (end <= box.right && (uint8_t) (s[(size_t) end * 4] - 1) < 254)
                    ++end;
                sourceOverRun (d + (size_t) x * 4, s + (size_t) x * 4, end - x);
            }
            x = end;
        }
    });
}

void SxImageRgbaBytes::drawImageWithOpacity (const SxImageRgbaBytes& source, const SxRect* clip, float opacity) noexcept
{
    // The opacity is reduced to a byte once, before the rows are cut into bands. A step of 0
    // returns without visiting a pixel.
    const uint32_t o = opacityByte (opacity);
    if (o == 0)
        return;
    composeSourceOver (*this, source, rectOrDefault (clip, boundsOf (*this)),
                       [o] (uint32_t sourceAlpha) { return div255 (sourceAlpha * o); });
}

// Coverage is a whole-number product cut down: mask 128 over alpha 255 gives 32640 / 255 = 128,
// while mask 1 over alpha 254 gives 0 and the pixel is left alone.
void SxImageRgbaBytes::drawImageThroughMask (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                             const SxRect* clip) noexcept
{
    // floor(mask x alpha / 255) is 0 exactly when the product is below 255: those are skipped.
    composeThroughMask (*this, source, mask, rectOrDefault (clip, boundsOf (*this)),
                        [] (uint32_t m, uint32_t sourceAlpha) { return (int) ((m * sourceAlpha) / 255u); });
}

// Unlike the version without opacity, the clip is first limited to the source's bounds, and no
// clip means the whole source. composeThroughMask still cuts the area to the destination and the
// mask.
void SxImageRgbaBytes::drawImageThroughMaskWithOpacity (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                                        const SxRect* clip, float opacity) noexcept
{
    SxRect r;
    if (! clippedCopy (clip, boundsOf (source), r))
        return;
    composeThroughMask (*this, source, mask, r, [opacity] (uint32_t m, uint32_t sourceAlpha)
    {
        // The opacity enters as a float here, not as the byte opacityByte makes, and the product
        // is cut only once at the end: mask 128, opacity 0.5 and alpha 255 give 64.
        return truncToInt ((float) m * opacity * (float) sourceAlpha / 255.0f);
    });
}

void SxImageRgbaBytes::fillColourThroughMask (uint32_t colour, const SxImageAlphaByte& mask, const SxRect* clip) noexcept
{
    // The colour's alpha is turned into a factor once for the whole fill. With alpha 128 it is
    // about 0.502, so a mask byte of 100 gives a coverage of 50.
    const float k = (float) packedAlpha (colour) / 255.0f;
    const uint32_t r = packedRed (colour), g = packedGreen (colour), b = packedBlue (colour);
    VisitBox box;
    if (! visitRect (rectOrDefault (clip, boundsOf (*this)),
                     std::min (width, mask.width), std::min (height, mask.height), box))
        return;
    // Rows and columns past the mask's edge were already cut from the box, so the image keeps its
    // pixels there.
    for (int y = box.top; y <= box.bottom; ++y)
    {
        uint8_t* d = getRow (y) + (size_t) box.left * 4;
        const uint8_t* m = mask.getRow (y) + box.left;
        for (int x = box.left; x <= box.right; ++x, d += 4, ++m)
            sourceOverInt (d, (uint32_t) (int) ((float) *m * k) & 255u, r, g, b);
    }
}

void SxImageRgbaBytes::flattenOntoColour (uint32_t colour, const SxRect* clip) noexcept
{
    SxRect r;
    VisitBox box;
    if (! clippedCopy (clip, boundsOf (*this), r) || ! visitRect (r, width, height, box))
        return;
    for (int y = box.top; y <= box.bottom; ++y)
    {
        uint8_t* d = getRow (y) + (size_t) box.left * 4;
        for (int x = box.left; x <= box.right; ++x, d += 4)
        {
            // The pixel is laid over the colour: the colour plays the destination.
            uint8_t under[4];
            // The scratch pixel has to be loaded afresh inside the loop, because sourceOverInt
            // writes its result into it; otherwise the next pixel would be laid over the previous
            // result.
            std::memcpy (under, &colour, 4);
            sourceOverInt (under, d[0], d[1], d[2], d[3]);
            std::memcpy (d, under, 4);
        }
    }
}

// Scales the alpha byte by the other image's alpha at the same position and cuts the fraction: 200
// under 128 gives 100. The colour bytes stay as they are because they are not premultiplied. Where
// the other image doesn't reach, alpha is unchanged.
void SxImageRgbaBytes::multiplyAlpha (const SxImageRgbaBytes& other, const SxRect* clip) noexcept
{
    SxRect r;
    VisitBox box;
    if (! clippedCopy (clip, boundsOf (*this), r)
        || ! visitRect (r, std::min (width, other.width), std::min (height, other.height), box))
        return;
    for (int y = box.top; y <= box.bottom; ++y)
    {
        uint8_t* d = getRow (y) + (size_t) box.left * 4;
        const uint8_t* o = other.getRow (y) + (size_t) box.left * 4;
        for (int x = box.left; x <= box.right; ++x, d += 4, o += 4)
            d[0] = (uint8_t) (int) ((float) d[0] * ((float) o[0] / 255.0f));
    }
}

void SxImageRgbaBytes::fadeAlpha (const SxRect* clip, float amount) noexcept
{
    // An amount of 0.25 keeps 0.75, so alpha 200 becomes 150. A negative amount makes the factor
    // larger than 1, and the product can then pass 255 (200 x 1.5 = 300), hence limitByte on the
    // result.
    const float keep = 1.0f - amount;
    VisitBox box;
    if (! visitRect (rectOrDefault (clip, boundsOf (*this)), width, height, box))
        return;
    for (int y = box.top; y <= box.bottom; ++y)
    {
        uint8_t* d = getRow (y) + (size_t) box.left * 4;
        for (int x = box.left; x <= box.right; ++x, d += 4)
            d[0] = limitByte (truncToInt ((float) d[0] * keep));
    }
}

// Writes the mask as opaque grey into the area both images share, counted from the top-left
// corner. The rest of a larger image keeps its old pixels.
void SxImageRgbaBytes::setFromAlphaImage (const SxImageAlphaByte& mask) noexcept
{
    const int w = std::min (width, mask.width);
    const int h = std::min (height, mask.height);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* d = getRow (y);
        const uint8_t* m = mask.getRow (y);
        for (int x = 0; x < w; ++x, d += 4)
        {
            d[0] = 255;
            d[1] = d[2] = d[3] = m[x];
        }
    }
}

namespace
{
void logChannelSizeMismatch (const SxImageAlphaByte& mask, int width, int height) noexcept
{
    // Building the strings can throw, and an exception leaving this noexcept function would end
    // the program; losing the log line is the lesser harm.
    try
    {
        platform::writeToSystemLog ("channel copy refused: a " + juce::String (mask.width) + " x "
                                    + juce::String (mask.height) + " mask for a " + juce::String (width) + " x "
                                    + juce::String (height) + " image");
    }
    catch (...) {}
}
}

void SxImageRgbaBytes::extractChannel (SxImageAlphaByte& mask, int channel) const noexcept
{
    // One running index serves both buffers, which is right only when the sizes match: with
    // different widths the rows would slide against one another. On a mismatch the mask is left
    // unwritten.
    if (mask.width != width || mask.height != height)
    {
        logChannelSizeMismatch (mask, width, height);
        return;
    }
    // Widened before multiplying, since a count such as 50000 x 50000 doesn't fit an int.
    const size_t n = (size_t) width * (size_t) height;
    const uint8_t* s = pixels + channelOffset (channel);
    for (size_t i = 0; i < n; ++i, s += 4)
        mask.pixels[i] = *s;
}

// The reverse of extractChannel, under the same rule of equal sizes. Only the chosen byte of a
// pixel is written; the other three keep their values.
void SxImageRgbaBytes::insertChannel (const SxImageAlphaByte& mask, int channel) noexcept
{
    if (mask.width != width || mask.height != height)
    {
        logChannelSizeMismatch (mask, width, height);
        return;
    }
    const size_t n = (size_t) width * (size_t) height;
    uint8_t* d = pixels + channelOffset (channel);
    for (size_t i = 0; i < n; ++i, d += 4)
        *d = mask.pixels[i];
}

void SxImageRgbaBytes::copyImage (const SxImageRgbaBytes& source, const SxRect& sourceRect,
                                  const SxPoint& destination) noexcept
{
    const int px = truncToInt (destination.x);
    const int py = truncToInt (destination.y);
    // dx and dy are the shift from a source position to its destination. A source left edge of 2
    // placed at column 10 gives dx = 8, so source column 6 lands on column 14.
    const int dx = truncToInt ((float) px - sourceRect.left);
    const int dy = truncToInt ((float) py - sourceRect.top);
    // Edges are inclusive and in destination columns. The three limits are the shifted rectangle,
    // this image's last column, and the column where the source's last one lands.
    const int right = std::min ({ truncToInt ((float) dx + sourceRect.right), width - 1, dx + source.width - 1 });
    const int bottom = std::min ({ truncToInt ((float) dy + sourceRect.bottom), height - 1, dy + source.height - 1 });
    // dx is also where source column 0 lands, so nothing before the source is read. A rectangle
    // starting at 0 and placed at -3 has dx = -3 and left = 0, and reading starts at source column
    // 0 + 3.
    const int left = std::max ({ px, 0, dx });
    const int top = std::max ({ py, 0, dy });

    if (right < left || bottom < top)
        return;

    // These tests also force dx and dy to 0: left == 0 rules out a positive shift, and reaching
    // the last column with equal widths rules out a negative one. Rows have no padding, so one
    // block copy covers the image.
    if (source.width == width && source.height == height && left == 0 && top == 0
        && right == width - 1 && bottom == height - 1 && px == 0 && py == 0)
    {
        if (source.pixels != pixels)
            std::memcpy (pixels, source.pixels, getNumBytes());
        return;
    }

    const size_t bytes = (size_t) (right - left + 1) * 4;
    // Within one image a downward shift must copy the lowest rows first.
    const bool upwards = source.pixels == pixels && dy > 0;
    for (int i = 0; i <= bottom - top; ++i)
    {
        const int y = upwards ? bottom - i : top + i;
        // Within one image a purely sideways shift makes the two ranges overlap in the same row,
        // which memmove allows and memcpy does not.
        std::memmove (getRow (y) + (size_t) left * 4, source.getRow (y - dy) + (size_t) (left - dx) * 4, bytes);
    }
}

void SxImageRgbaBytes::copyImage (const SxImageRgbaBytes& source, const SxRect* rect) noexcept
{
    // Copies to the same position, as the rectangle's own corner is the destination. A fractional
    // corner still gives no shift: for 2.5, the truncated 2 minus 2.5 is -0.5, which cuts to 0.
    const SxRect r = rectOrDefault (rect, boundsOf (source));
    copyImage (source, r, SxPoint (r.left, r.top));
}

void SxImageRgbaBytes::copyRectFrom (const SxImageRgbaBytes& source, const SxRect& sourceRect,
                                     const SxPoint& destination) noexcept
{
    // Rows outside the source are skipped, so the span may as well stop at its edges.
    int first = 0, last = -1;
    if (! visitSpan (sourceRect.top, sourceRect.bottom, source.height, first, last))
        return;

    // Horizontal positions are byte offsets from here on, four a pixel, in a type wide enough for
    // truncToInt's largest result times four.
    const long long sx = (long long) truncToInt (sourceRect.left) * 4;
    const long long dxp = (long long) truncToInt (destination.x) * 4;
    const long long count = truncToInt ((sourceRect.right - sourceRect.left + 1.0f) * 4.0f);
    // Whatever would fall outside either image is left out, from the front and the back.
    const long long skip = std::max ({ -sx, -dxp, 0LL });
    // With source left -2, right 5 and destination column 1, sx is -8, dxp is 4 and count is 32.
    // skip becomes 8, so at most 24 bytes go from source column 0 to column 3.
    const long long n = std::min ({ count - skip, (long long) source.width * 4 - (sx + skip),
                                    (long long) width * 4 - (dxp + skip) });
    if (n <= 0)
        return;

    auto destRow = [&] (int y) { return truncToInt ((float) y - sourceRect.top + destination.y); };
    const bool upwards = source.pixels == pixels && destRow (first) > first;
    for (int i = 0; i <= last - first; ++i)
    {
        const int y = upwards ? last - i : first + i;
        const int ty = destRow (y);
        // visitSpan limited the rows to the source only, so the destination row has to be checked
        // here, before its pointer is formed.
        if (ty < 0 || ty >= height)
            continue;
        std::memmove (getRow (ty) + dxp + skip, source.getRow (y) + sx + skip, (size_t) n);
    }
}

// Overwrites the juce::Image's pixels, without blending, in JUCE's premultiplied layout of blue,
// green, red, alpha. The rectangle is limited to this image for the caller even when the target
// turns out to be invalid.
void SxImageRgbaBytes::copyToJuceImage (juce::Image& image, SxRect& rect, bool notify) const
{
    clipRectToBounds (rect, boundsOf (*this));
    if (! image.isValid())
        return;

    {
        juce::Image::BitmapData bd (image, juce::Image::BitmapData::readWrite);
        VisitBox box;
        // A target in another format is left unwritten, because the loop below assumes four bytes
        // a pixel. The notification after it doesn't depend on this test.
        if (bd.pixelFormat == juce::Image::ARGB
            && visitRect (rect, std::min (width, image.getWidth()), std::min (height, image.getHeight()), box))
        {
            for (int y = box.top; y <= box.bottom; ++y)
            {
                const uint8_t* s = getRow (y) + (size_t) box.left * 4;
                // JUCE rows may be padded, so the step between them is the bitmap's own stride and
                // not the width times four.
                uint8_t* d = bd.data + (size_t) box.left * 4 + (size_t) y * (size_t) bd.lineStride;
                for (int x = box.left; x <= box.right; ++x, s += 4, d += 4)
                {
                    // Colour 200 at alpha 128 is stored as (25600 + 127) >> 8 = 100.
                    const uint32_t a = s[0];
                    if (a == 0)
                    {
                        d[0] = d[1] = d[2] = d[3] = 0;
                        continue;
                    }
                    // A shift, not a division: an opaque 255 is stored as 254.
                    d[0] = (uint8_t) ((s[3] * a + 127u) >> 8);
                    d[1] = (uint8_t) ((s[2] * a + 127u) >> 8);
                    d[2] = (uint8_t) ((s[1] * a + 127u) >> 8);
                    d[3] = (uint8_t) a;
                }
            }
        }

        if (notify)
            image.getPixelData()->sendDataChangeMessage();
    }
}

void SxImageAlphaByte::fillRect (const SxRect& rect, uint8_t value) noexcept
{
    // Both edges are filled: left 1.8 and right 4.2 cut to 1 and 4 and set four bytes a row. The
    // caller's rectangle is not changed, unlike in the four-byte fillRect.
    const int top = std::max (truncToInt (rect.top), 0);
    const int bottom = std::min (truncToInt (rect.bottom), height - 1);
    const int left = std::max (truncToInt (rect.left), 0);
    const int right = std::min (truncToInt (rect.right), width - 1);
    if (bottom < top || right < left)
        return;
    for (int y = top; y <= bottom; ++y)
        std::memset (getRow (y) + left, value, (size_t) (right - left + 1));
}
