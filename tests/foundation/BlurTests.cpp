/*
 * Compares box blurs, smooth mask blurs, mask edge growth and the Gaussian unsharp step with slow,
 * direct reference versions, mostly asking for identical bytes. Seeded random bytes or drawn
 * shapes are copied into an image, the function under test runs, and its bytes are copied out and
 * set against the reference. Several tests repeat the call with one image as source and
 * destination, after the separate-output call because it overwrites the source. Other checks cover
 * borders, images of unequal size, thin images and extreme radii or amounts, where windows leave
 * the image or values must be limited.
 */
#include "foundation/paint/Blurs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// The standard fixes the sequence mt19937 yields for a seed, and taking the low byte avoids
// library distributions, whose results may differ between platforms. A failing case can therefore
// be repeated exactly.
std::vector<uint8_t> randomBytes (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::vector<uint8_t> out (n);
    for (auto& b : out)
        b = (uint8_t) (rng() & 255u);
    return out;
}

// The vector must hold at least getNumBytes() bytes, since the copy length comes from the mask.
// The references then index by y x w + x, so rows have to follow one another without padding.
void fillMask (SxImageAlphaByte& mask, const std::vector<uint8_t>& bytes)
{
    std::memcpy (mask.pixels, bytes.data(), mask.getNumBytes());
}

// These return copies, so a result taken before an in-place call is not changed by it.
std::vector<uint8_t> bytesOf (const SxImageAlphaByte& m) { return { m.pixels, m.pixels + m.getNumBytes() }; }
std::vector<uint8_t> bytesOf (const SxImageRgbaBytes& m) { return { m.getPixels(), m.getPixels() + m.getNumBytes() }; }

// Direct box average of a packed image of C bytes a pixel: every window summed from scratch.
std::vector<uint8_t> bruteBox (const std::vector<uint8_t>& in, int w, int h, int channels, float radius)
{
    // Radii below 1 mean a plain copy, even 0.6, which would otherwise round up to 1.
    if (radius < 1.0f)
        return in;
    // The radius is rounded to whole pixels, halves upward: 1.5 gives 2 and so a window five
    // pixels wide, and 2.6 gives 3.
    const int r = (int) (radius + 0.5f);
    std::vector<uint8_t> out (in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
            {
                // Only pixels inside the image are counted, so windows shrink at the borders
                // instead of taking in zeros: at radius 1 a corner averages four pixels. The
                // centre pixel is inside its own window, so count is at least 1.
                long sum = 0, count = 0;
                for (int yy = std::max (0, y - r); yy <= std::min (h - 1, y + r); ++yy)
                    for (int xx = std::max (0, x - r); xx <= std::min (w - 1, x + r); ++xx, ++count)
                        sum += in[((size_t) yy * (size_t) w + (size_t) xx) * (size_t) channels + (size_t) c];
                // The average is truncated, so a blur that rounded to nearest would not match.
                out[((size_t) y * (size_t) w + (size_t) x) * (size_t) channels + (size_t) c] = (uint8_t) (sum / count);
            }
    return out;
}

struct BoxCase { int w, h; float radius; };

// The radii cover the copy below 1, the rounding of fractions, and 40 on a 6 x 6 image, where
// every window is the whole image. The one-pixel-wide and one-pixel-high sizes leave one direction
// with nothing to average.
const BoxCase boxCases[] = {
    { 9, 7, 0.0f }, { 9, 7, 0.49f }, { 9, 7, 1.0f }, { 9, 7, 1.5f }, { 12, 5, 2.6f },
    { 6, 6, 40.0f }, { 1, 8, 2.0f }, { 8, 1, 3.0f }, { 1, 1, 5.0f }, { 31, 17, 4.0f },
};
}

TEST (Blurs, BoxBlursEqualDirectAverageAlsoInPlace)
{
    unsigned seed = 1;
    for (const BoxCase& bc : boxCases)
    {
        SCOPED_TRACE (testing::Message() << bc.w << "x" << bc.h << " radius " << bc.radius);

        SxImageAlphaByte mask (bc.w, bc.h), maskOut (bc.w, bc.h);
        // Each image takes a new seed, so the mask and the colour image of one case do not share
        // their bytes.
        const auto maskBytes = randomBytes (mask.getNumBytes(), seed++);
        fillMask (mask, maskBytes);
        const auto maskExpected = bruteBox (maskBytes, bc.w, bc.h, 1, bc.radius);
        blurAlphaImage (mask, maskOut, bc.radius);
        EXPECT_EQ (bytesOf (maskOut), maskExpected);
        // The in-place call comes last because it destroys the source; the expected bytes were
        // worked out from the saved vector, not from the mask.
        blurAlphaImage (mask, mask, bc.radius);
        EXPECT_EQ (bytesOf (mask), maskExpected);

        SxImageRgbaBytes img (bc.w, bc.h), imgOut (bc.w, bc.h);
        const auto imgBytes = randomBytes (img.getNumBytes(), seed++);
        std::memcpy (img.getPixels(), imgBytes.data(), img.getNumBytes());
        const auto imgExpected = bruteBox (imgBytes, bc.w, bc.h, 4, bc.radius);
        blurRgbaImage (img, imgOut, bc.radius);
        EXPECT_EQ (bytesOf (imgOut), imgExpected);
        blurRgbaImage (img, img, bc.radius);
        EXPECT_EQ (bytesOf (img), imgExpected);
    }
}

TEST (Blurs, DifferentSizesWorkOnTheCommonPartOnly)
{
    SxImageRgbaBytes big (10, 8), small (4, 3);
    const auto bigBytes = randomBytes (big.getNumBytes(), 77);
    std::memcpy (big.getPixels(), bigBytes.data(), big.getNumBytes());

    // A copy into a smaller destination takes only the overlap.
    blurRgbaImage (big, small, 0.0f);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ (0, std::memcmp (small.getRow (y), big.getRow (y), 4 * 4));

    // A blur into a larger destination leaves the rest of it alone.
    SxImageRgbaBytes wide (10, 8);
    // The fill is a marker: pixel (4, 0) is the first one right of the 4 x 3 source and (0, 3) the
    // first one below it, so a blur writing one pixel too far in either direction changes it.
    wide.fill (0x01020304u);
    blurRgbaImage (small, wide, 1.0f);
    EXPECT_EQ (wide.getPixel (4, 0), 0x01020304u);
    EXPECT_EQ (wide.getPixel (0, 3), 0x01020304u);
    const auto expected = bruteBox (bytesOf (small), 4, 3, 4, 1.0f);
    // A row of the small image is 4 pixels of 4 bytes, so its packed rows start 16 bytes apart.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ (0, std::memcmp (wide.getRow (y), expected.data() + y * 16, 16));

    SxImageAlphaByte mask (6, 6), tiny (2, 2);
    fillMask (mask, randomBytes (36, 5));
    // The result of this call is overwritten by the next one; it only has to cope with a
    // destination smaller than its source.
    findMaskEdges (mask, tiny, 0);
    blurAlphaImageSmooth (mask, tiny, 0.0f);
    // Both indices are pixel (1, 1): 1 x 2 + 1 = 3 in the small mask and 1 x 6 + 1 = 7 in the
    // large one. Copying bytes without regard to row width would fail here.
    EXPECT_EQ (tiny.pixels[3], mask.pixels[7]);
}

TEST (Blurs, SmoothMaskBlurBlendsTheWholeRadiiAroundAFraction)
{
    const int w = 13, h = 11;
    SxImageAlphaByte mask (w, h), out (w, h);
    const auto bytes = randomBytes (mask.getNumBytes(), 42);
    fillMask (mask, bytes);

    // The weight is in 256ths and belongs to the second image. With 100, 200 and weight 64 the sum
    // is 32000, and adding 127 before the shift gives 125.
    auto blend = [&] (const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int weight) {
        std::vector<uint8_t> r (a.size());
        for (size_t i = 0; i < a.size(); ++i)
            r[i] = (uint8_t) ((b[i] * weight + a[i] * (256 - weight) + 127) >> 8);
        return r;
    };
    const auto box1 = bruteBox (bytes, w, h, 1, 1.0f);
    const auto box2 = bruteBox (bytes, w, h, 1, 2.0f);

    // A small fractional radius mixes its two whole neighbours, so 0.25 is a quarter of the way
    // from the source to radius 1, and zero or negative radii copy. The larger ones here run two
    // box passes of half the radius: 4 is radius 2 twice, and 7 is 3.5 twice, each rounded to 4.
    struct { float radius; std::vector<uint8_t> expected; } cases[] = {
        { 0.0f, bytes },
        { -2.0f, bytes },
        { 0.25f, blend (bytes, box1, 64) },
        { 1.5f, blend (box1, box2, 128) },
        { 2.0f, box2 },
        { 4.0f, bruteBox (box2, w, h, 1, 2.0f) },
        { 7.0f, bruteBox (bruteBox (bytes, w, h, 1, 3.5f), w, h, 1, 3.5f) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.radius);
        blurAlphaImageSmooth (mask, out, c.radius);
        EXPECT_EQ (bytesOf (out), c.expected);

        // keepHigher never lowers a source byte and otherwise gives the same blur.
        blurAlphaImageSmooth (mask, out, true, c.radius);
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ (out.pixels[i], std::max (bytes[i], c.expected[i]));
    }

    SxImageAlphaByte inPlace (w, h);
    fillMask (inPlace, bytes);
    // Working in place must still mix two blurs of the original bytes; taking the second from
    // already blurred pixels would change the result.
    blurAlphaImageSmooth (inPlace, inPlace, 1.5f);
    EXPECT_EQ (bytesOf (inPlace), blend (box1, box2, 128));
}

// An average of equal bytes is that byte, also where a window is cut off at the border. A blur
// that counted outside pixels as zero, or did not renormalise its weights, would darken the edges
// here.
TEST (Blurs, UniformImagesStayUnchangedUnderEveryBlur)
{
    SxImageRgbaBytes img (17, 9), out (17, 9);
    img.fill (0x80406020u);
    SxImageAlphaByte mask (17, 9), maskOut (17, 9);
    std::memset (mask.pixels, 173, mask.getNumBytes());

    for (float radius : { 1.0f, 2.5f, 6.0f, 30.0f })
    {
        blurRgbaImage (img, out, radius);
        EXPECT_EQ (bytesOf (out), bytesOf (img)) << radius;
        blurAlphaImage (mask, maskOut, radius);
        EXPECT_EQ (bytesOf (maskOut), bytesOf (mask)) << radius;
        blurAlphaImageSmooth (mask, maskOut, radius);
        EXPECT_EQ (bytesOf (maskOut), bytesOf (mask)) << radius;
    }
    // The unsharp step scales the difference between image and blur, which is zero here, so the
    // amount must not matter.
    for (double amount : { -1.0, 0.65, 3.0 })
    {
        gaussianBlur (out, img, 0.65, amount);
        EXPECT_EQ (bytesOf (out), bytesOf (img)) << amount;
    }
}

// A pixel is marked 255 when it reaches the threshold and one of its up to eight existing
// neighbours does not; all others get 0. The cases with 128 and 127 pin the default threshold: 128
// counts as set, 127 does not.
TEST (Blurs, MarkMaskEdgeRowComparesOnlyExistingNeighbours)
{
    struct Case { const char* name; std::vector<uint8_t> above, row, below; bool hasAbove, hasBelow; std::vector<uint8_t> expected; };
    const Case cases[] = {
        { "interior set pixels", { 200, 200, 200, 200 }, { 200, 200, 200, 127 }, { 200, 200, 200, 200 }, true, true, { 0, 0, 255, 0 } },
        { "no wrap at the ends", { 0, 255, 255, 255 }, { 255, 255, 255, 255 }, { 255, 255, 255, 255 }, true, true, { 255, 255, 0, 0 } },
        { "diagonal neighbour", { 255, 255, 255 }, { 255, 255, 255 }, { 255, 255, 0 }, true, true, { 0, 255, 255 } },
        { "one pixel row", { 255 }, { 128 }, { 127 }, true, true, { 255 } },
        { "one pixel row, all set", { 255 }, { 128 }, { 255 }, true, true, { 0 } },
        { "missing rows do not count", {}, { 255, 255 }, {}, false, false, { 0, 0 } },
    };
    for (const Case& c : cases)
    {
        // The start value 7 is neither 0 nor 255, so a byte the function skipped would show.
        std::vector<uint8_t> out (c.row.size(), 7);
        markMaskEdgeRow (out.data(), c.hasAbove ? c.above.data() : nullptr, c.row.data(),
                         c.hasBelow ? c.below.data() : nullptr, (int) c.row.size());
        EXPECT_EQ (out, c.expected) << c.name;
    }

    std::vector<uint8_t> row { 100, 100, 100 }, out (3);
    // With threshold 100 a value of exactly 100 is set, so nothing is marked. Once the middle
    // drops to 99 it is unset: its two neighbours become edges and it stays 0 itself.
    markMaskEdgeRow (out.data(), row.data(), row.data(), nullptr, 3, 100);
    EXPECT_EQ (out, (std::vector<uint8_t> { 0, 0, 0 }));
    row[1] = 99;
    markMaskEdgeRow (out.data(), row.data(), row.data(), nullptr, 3, 100);
    EXPECT_EQ (out, (std::vector<uint8_t> { 255, 0, 255 }));
}

namespace
{
// The growth done the slow way: edge flags from the rules for each row triple, then for
// every pixel the largest cone value over all edge pixels within r columns and rows.
std::vector<uint8_t> bruteGrowth (const std::vector<uint8_t>& in, int w, int h, int r, int threshold)
{
    auto set = [&] (int x, int y) { return in[(size_t) y * (size_t) w + (size_t) x] >= threshold; };
    // The rows above and below are passed in, because at the image's border the caller names a row
    // that exists instead. The pixel itself must be set; an unset pixel beside a set one is not an
    // edge.
    auto isEdgeOf = [&] (int x, int rowAbove, int y, int rowBelow) {
        if (! set (x, y))
            return false;
        for (int xx = std::max (0, x - 1); xx <= std::min (w - 1, x + 1); ++xx)
            if (! set (xx, rowAbove) || ! set (xx, rowBelow) || (xx != x && ! set (xx, y)))
                return true;
        return false;
    };
    std::vector<bool> edge ((size_t) w * (size_t) h);
    for (int y = 0; y < h; ++y)
    {
        // The last row of an image with two or more rows reuses the flags of the row before it:
        // with h 27, row 26 takes those of row 25. The flags are then placed at y, so they act at
        // the last row's own position.
        const int flagsRow = h == 1 ? 0 : std::min (y, h - 2);
        for (int x = 0; x < w; ++x)
            edge[(size_t) y * (size_t) w + (size_t) x] =
                isEdgeOf (x, std::max (flagsRow - 1, 0), flagsRow, std::min (flagsRow + 1, h - 1));
    }

    std::vector<uint8_t> out (in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int g = 0;
            for (int ey = std::max (0, y - r); ey <= std::min (h - 1, y + r); ++ey)
                for (int ex = std::max (0, x - r); ex <= std::min (w - 1, x + r); ++ex)
                {
                    if (! edge[(size_t) ey * (size_t) w + (size_t) ex])
                        continue;
                    // Distances run to the near side of the edge pixel, half a pixel less than
                    // between centres, and are zero in the same row or column. With r 4, a direct
                    // neighbour has j = 0.25 / 16, its root is 0.125, and 255 x 0.875 gives 223.
                    const double a = ex == x ? 0.0 : std::abs (ex - x) - 0.5;
                    const double b = ey == y ? 0.0 : std::abs (ey - y) - 0.5;
                    const double j = (a * a + b * b) / ((double) r * r);
                    // From distance r outward an edge pixel adds nothing. Taking the largest value
                    // rather than a sum means overlapping cones do not add up, and the order of
                    // visiting does not matter.
                    if (j < 1.0)
                        g = std::max (g, (int) (255.0 * (1.0 - std::sqrt (j))));
                }
            out[(size_t) y * (size_t) w + (size_t) x] = (uint8_t) g;
        }
    return out;
}

// A disc, a bar touching the right border and a hole, in mixed grey levels.
std::vector<uint8_t> drawShapes (int w, int h)
{
    // The positions are fixed, so the image must be wide enough to keep the disc, of radius 9
    // around (14, 12), clear of the bar. The disc's centre is 40, below both thresholds used
    // later, which makes it a hole with edges of its own.
    std::vector<uint8_t> m ((size_t) w * (size_t) h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t& v = m[(size_t) y * (size_t) w + (size_t) x];
            const double dx = x - 14.0, dy = y - 12.0;
            if (dx * dx + dy * dy < 81.0)
                v = (uint8_t) (dx * dx + dy * dy < 9.0 ? 40 : 200);
            // The bar's levels are 128 to 130: set at threshold 128, unset at 150. It stops one
            // row above the bottom.
            if (x >= w - 9 && y >= 3 && y < h - 1)
                v = (uint8_t) (128 + (x + y) % 3);
            if (x == 3 && y == 20)
                v = 255;
        }
    return m;
}
}

TEST (Blurs, FindMaskEdgesGrowsADrawnShapeAlongTheCone)
{
    const int w = 37, h = 27;
    const auto shape = drawShapes (w, h);
    SxImageAlphaByte mask (w, h), out (w, h);
    fillMask (mask, shape);

    // Radius 60 is larger than the 37 x 27 image, so the search reaches past all four borders.
    for (int r : { 1, 2, 5, 12, 60 })
    {
        SCOPED_TRACE (r);
        const auto cone = bruteGrowth (shape, w, h, r, 128);
        std::vector<uint8_t> expected (shape.size());
        // Growth only raises bytes: grey pixels brighter than the cone keep their value.
        for (size_t i = 0; i < shape.size(); ++i)
            expected[i] = std::max (shape[i], cone[i]);

        findMaskEdges (mask, out, r);
        EXPECT_EQ (bytesOf (out), expected);

        // With the last flag true the output is the cone alone, without the source's own bytes
        // mixed in.
        findMaskEdges (mask, out, r, 1, true);
        EXPECT_EQ (bytesOf (out), cone);

        SxImageAlphaByte twice (w, h), second (w, h);
        // Two passes must equal two single calls, the second of which finds new edges in the grown
        // mask. That second call also runs in place.
        findMaskEdges (mask, twice, r, 2);
        findMaskEdges (mask, second, r);
        findMaskEdges (second, second, r);
        EXPECT_EQ (bytesOf (twice), bytesOf (second));
    }

    // A higher threshold sees fewer set pixels, so the grey bar no longer counts.
    findMaskEdges (mask, out, 3, 1, false, 150);
    const auto cone = bruteGrowth (shape, w, h, 3, 150);
    for (size_t i = 0; i < shape.size(); ++i)
        ASSERT_EQ (out.pixels[i], std::max (shape[i], cone[i]));

    findMaskEdges (mask, out, 0);
    EXPECT_EQ (bytesOf (out), shape);
}

TEST (Blurs, FindMaskEdgesSinglePixelFullMaskAndThinImages)
{
    const int r = 4;
    SxImageAlphaByte dot (9, 9), out (9, 9);
    dot.pixels[4 * 9 + 4] = 200;
    findMaskEdges (dot, out, r);
    // The set pixel holds 200 but is its own edge at distance 0, where the cone is 255. Its direct
    // neighbours get 223, and the corner, 3.5 away in both directions, lies beyond radius 4.
    EXPECT_EQ (out.pixels[4 * 9 + 4], 255);
    EXPECT_EQ (out.pixels[4 * 9 + 5], (int) (255.0 * (1.0 - 0.5 / r)));
    EXPECT_EQ (out.pixels[3 * 9 + 4], (int) (255.0 * (1.0 - 0.5 / r)));
    EXPECT_EQ (out.pixels[0], 0);

    SxImageAlphaByte full (8, 6);
    std::memset (full.pixels, 255, full.getNumBytes());
    findMaskEdges (full, full, 3);
    EXPECT_EQ (bytesOf (full), std::vector<uint8_t> (48, 255));

    // These sizes reach the border rules: with one row the flags use that row as its own
    // neighbour, and with two rows both take the flags of row 0.
    for (auto [w, h] : { std::pair { 1, 1 }, { 9, 1 }, { 1, 9 }, { 11, 2 } })
    {
        SCOPED_TRACE (testing::Message() << w << "x" << h);
        SxImageAlphaByte thin (w, h), grown (w, h);
        const auto bytes = randomBytes (thin.getNumBytes(), (unsigned) (w * 31 + h));
        fillMask (thin, bytes);
        findMaskEdges (thin, grown, 3);
        const auto cone = bruteGrowth (bytes, w, h, 3, 128);
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ (grown.pixels[i], std::max (bytes[i], cone[i])) << i;
    }
}

TEST (Blurs, GaussianKernelAndUnsharpStep)
{
    // The seven weights are symmetric and add up to 1, so a flat area keeps its level. They reach
    // three pixels to each side, the span the loop below relies on.
    const auto kernel = makeGaussianBlurKernel (0.65);
    const double expected[] = { 0.04385, 0.12200, 0.20894, 0.25041, 0.20894, 0.12200, 0.04385 };
    ASSERT_EQ (kernel.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_NEAR (kernel[i], expected[i], 1e-5) << i;

    // One row: the column pass sees single pixels and leaves them alone, so the result is
    // the row filter, renormalised where the kernel leaves the row.
    const int w = 12;
    SxImageRgbaBytes row (w, 1), out (w, 1);
    const auto bytes = randomBytes (row.getNumBytes(), 9);
    std::memcpy (row.getPixels(), bytes.data(), bytes.size());
    // Amount -1 cancels the source, (in - blur) x -1 + in = blur, so the output is the plain blur
    // and can be checked without the sharpening.
    gaussianBlur (out, row, 0.65, -1.0);
    for (int x = 0; x < w; ++x)
        for (int c = 0; c < 4; ++c)
        {
            double sum = 0.0, weight = 0.0;
            for (int k = -3; k <= 3; ++k)
                if (x + k >= 0 && x + k < w)
                {
                    sum += bytes[(size_t) (x + k) * 4 + (size_t) c] * kernel[(size_t) (k + 3)];
                    weight += kernel[(size_t) (k + 3)];
                }
            EXPECT_EQ (out.getPixels()[x * 4 + c], (int) (sum / weight + 0.5)) << x << "," << c;
        }

    SxImageRgbaBytes one (1, 1), oneOut (1, 1);
    one.setPixel (0x11C8327Bu, 0, 0);
    gaussianBlur (oneOut, one, 0.65, -1.0);
    EXPECT_EQ (oneOut.getPixel (0, 0), 0x11C8327Bu);

    // A step from 50 to 200: amount 0 keeps it, a positive amount overshoots on both sides
    // (limited to 0..255), and in place gives the same as into another image.
    SxImageRgbaBytes step (16, 6), sharp (16, 6);
    // Each pixel has a constant byte of 255, expected at byte 0 below, and three bytes that step
    // from 0x32 (50) to 0xC8 (200) between columns 7 and 8. The checks read byte 1 of the columns
    // beside the step.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 16; ++x)
            step.setPixel (x < 8 ? 0x323232FFu : 0xC8C8C8FFu, x, y);
    gaussianBlur (sharp, step, 0.65, 0.0);
    EXPECT_EQ (bytesOf (sharp), bytesOf (step));
    gaussianBlur (sharp, step, 0.65, 2.0);
    EXPECT_LT (sharp.getRow (2)[7 * 4 + 1], 50);
    EXPECT_GT (sharp.getRow (2)[8 * 4 + 1], 200);
    EXPECT_EQ (sharp.getRow (2)[0], 255);
    // At amount 40 the overshoot passes far beyond a byte on both sides, so the results must stop
    // at 0 and 255 rather than wrap.
    gaussianBlur (sharp, step, 0.65, 40.0);
    EXPECT_EQ (sharp.getRow (2)[7 * 4 + 1], 0);
    EXPECT_EQ (sharp.getRow (2)[8 * 4 + 1], 255);
    SxImageRgbaBytes copy (step);
    gaussianBlur (sharp, step, 0.65, 0.65);
    gaussianBlur (copy, copy, 0.65, 0.65);
    EXPECT_EQ (bytesOf (copy), bytesOf (sharp));

    // A huge sigma stays bounded: every window is renormalised over the whole line.
    gaussianBlur (sharp, step, 1e12, -1.0);
    EXPECT_EQ (sharp.getRow (0)[4 * 4 + 1], 125);
    EXPECT_EQ (sharp.getRow (5)[12 * 4 + 1], 125);
}

namespace
{
// The unsharp mask worked out directly in double precision: each pass sums its window in
// tap order, renormalising where the window leaves the line, then each byte mixes with its
// blur.
std::vector<uint8_t> referenceUnsharp (const std::vector<uint8_t>& in, int w, int h, double sigma, double amount)
{
    const auto kernel = makeGaussianBlurKernel (sigma, std::max (w, h));
    // The kernel has an odd number of weights, and t is how many lie on each side of the middle
    // one.
    const int t = (int) kernel.size() / 2;
    // One routine serves both directions: step is the byte distance between neighbours on a line,
    // lineStep the distance between lines. It reads src and writes a new vector, so filtered bytes
    // never feed later windows.
    auto pass = [&] (const std::vector<uint8_t>& src, int n, int lines, size_t step, size_t lineStep)
    {
        std::vector<uint8_t> out (src.size());
        for (int line = 0; line < lines; ++line)
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 4; ++c)
                {
                    const size_t base = (size_t) line * lineStep + (size_t) c;
                    double sum = 0.0, weight = 0.0;
                    bool whole = true;
                    for (int k = -t; k <= t; ++k)
                    {
                        // Only a window cut off by the border is divided by its weight. A whole
                        // window's weights may add up to a hair off 1 in floating point, and
                        // dividing by that could tip a sum over a rounding step.
                        if (i + k < 0 || i + k >= n) { whole = false; continue; }
                        sum += (double) src[base + (size_t) (i + k) * step] * kernel[(size_t) (k + t)];
                        weight += kernel[(size_t) (k + t)];
                    }
                    out[base + (size_t) i * step] = (uint8_t) std::min (255, (int) ((whole ? sum : sum / weight) + 0.5));
                }
        return out;
    };
    const size_t rowBytes = (size_t) w * 4;
    // Rows are filtered first, then columns, and the first pass rounds to bytes before the second
    // reads them. Swapping the passes could therefore change results.
    const auto blurred = pass (pass (in, w, h, 4, rowBytes), h, w, rowBytes, 4);
    std::vector<uint8_t> out (in.size());
    for (size_t i = 0; i < in.size(); ++i)
    {
        const double v = ((double) in[i] - (double) blurred[i]) * amount + (double) in[i];
        // A NaN amount makes v NaN, for which v > 0.0 is false, so the byte becomes 0 without
        // converting NaN to an integer. Other values are limited to 255 first and then truncated.
        out[i] = v > 0.0 ? (uint8_t) (int) std::min (v, 255.0) : (uint8_t) 0;
    }
    return out;
}
}

// The blur sums in single precision and redoes in double precision only the sums that land
// near a rounding step: over a million random bytes per case some do, and every byte must
// still be the double form's (short and long kernels, small and large images, which also
// switch the mix to its table).
TEST (Blurs, GaussianBlurGivesTheDoublePrecisionBytes)
{
    struct Case { int w, h; double sigma, amount; };
    // The sizes include kernels longer than the image's lines, as with sigma 30 on 61 x 37, so
    // every window there is cut off. The amounts cover the plain blur, partial smoothing at -0.3,
    // strong sharpening at 40 and NaN.
    const Case cases[] = {
        { 512, 512, 0.65, 0.65 }, { 512, 512, 0.0, -1.0 }, { 300, 301, 1.5, 3.0 }, { 129, 77, 4.0, 0.65 },
        { 61, 37, 30.0, 0.65 }, { 17, 9, 0.65, 40.0 }, { 5, 300, 0.65, -0.3 }, { 600, 500, 0.65, std::nan ("") },
    };
    unsigned seed = 100;
    for (const Case& c : cases)
    {
        SxImageRgbaBytes image (c.w, c.h), out (c.w, c.h);
        const auto bytes = randomBytes (image.getNumBytes(), seed++);
        std::memcpy (image.getPixels(), bytes.data(), bytes.size());
        gaussianBlur (out, image, c.sigma, c.amount);
        const auto expected = referenceUnsharp (bytes, c.w, c.h, c.sigma, c.amount);
        // One count per case keeps a failure readable, as the largest image has over a million
        // bytes.
        size_t wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            wrong += out.getPixels()[i] != expected[i];
        EXPECT_EQ (wrong, 0u) << c.w << " x " << c.h << " sigma " << c.sigma << " amount " << c.amount;
    }
}
