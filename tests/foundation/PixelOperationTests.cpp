/*
 * Checks the pixel operations of the image and mask classes, mostly on images of a few pixels
 * whose results can be worked out by hand. Small builders make flat images, flat masks, a checker
 * and an image whose colours spell out coordinates; the tests run operations on them and compare
 * packed pixels. Two kinds of blending are told apart: an integer one that cuts colour fractions
 * off and a floating-point one that rounds them. Rectangles include their right and bottom edges,
 * so (0, 0, 3, 3) covers 4 x 4 pixels. Drawing an image into itself must give what a separate copy
 * would give.
 */
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/PixelArithmetic.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace
{
SxImageRgbaBytes filled (int w, int h, uint32_t value)
{
    SxImageRgbaBytes img (w, h);
    img.fill (value);
    return img;
}

// Returns a mask the caller owns; the tests hand it to a unique_ptr at once. Rows are packed
// without gaps, so pixels is indexed as y * width + x.
SxImageAlphaByte* newMask (int w, int h, uint8_t value)
{
    auto* m = new SxImageAlphaByte (w, h);
    for (size_t i = 0; i < m->getNumBytes(); ++i)
        m->pixels[i] = value;
    return m;
}

uint32_t grey (int alpha, int v)
{
    return packColour ((uint8_t) alpha, (uint8_t) v, (uint8_t) v, (uint8_t) v);
}

// Every pixel different: A 255, R = x, G = y, B = 7.
SxImageRgbaBytes coordinates (int w, int h)
{
    // Colours hold the coordinates in one byte each, so up to 256 columns or rows stay distinct;
    // the largest use is 200 x 100.
    SxImageRgbaBytes img (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel (packColour (255, (uint8_t) x, (uint8_t) y, 7), x, y);
    return img;
}

// 4 x 4 opaque black and white squares, black where x + y is even.
SxImageRgbaBytes checker4x4()
{
    SxImageRgbaBytes img (4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            img.setPixel (grey (255, (x + y) % 2 == 0 ? 0 : 255), x, y);
    return img;
}

struct OverCase
{
    uint32_t destination, source, expected;
};

// The integer source-over step on single pixels.
const std::vector<OverCase> integerOverCases = {
    { packColour (200, 10, 20, 30), packColour (0, 9, 9, 9), packColour (200, 10, 20, 30) },
    { packColour (200, 10, 20, 30), packColour (255, 1, 2, 3), packColour (255, 1, 2, 3) },
    { packColour (255, 0, 0, 255), packColour (128, 255, 0, 0), packColour (255, 128, 0, 127) },
    { 0u, packColour (100, 200, 100, 50), packColour (100, 200, 100, 50) },
    { packColour (200, 10, 20, 30), packColour (100, 200, 100, 50), packColour (222, 95, 56, 39) },
};
}

TEST (PixelOperations, DrawImageAndOpacityFollowTheIntegerSourceOver)
{
    // The last case traced: alpha is 100 + 200 x 155 / 255, where the second part rounds to 122,
    // so 222. Red is (200 x 100 + 10 x 122) / 222 = 95.6, cut to 95, because the two colours are
    // weighted by their share of the new alpha.
    for (const auto& c : integerOverCases)
    {
        SxImageRgbaBytes plain = filled (1, 1, c.destination);
        SxImageRgbaBytes full = filled (1, 1, c.destination);
        SxImageRgbaBytes none = filled (1, 1, c.destination);
        const SxImageRgbaBytes src = filled (1, 1, c.source);
        plain.drawImage (src);
        full.drawImageWithOpacity (src, nullptr, 1.0f);
        none.drawImageWithOpacity (src, nullptr, 0.0f);
        EXPECT_EQ (plain.getPixel (0, 0), c.expected) << std::hex << c.source;
        EXPECT_EQ (full.getPixel (0, 0), c.expected) << std::hex << c.source;
        EXPECT_EQ (none.getPixel (0, 0), c.destination);
    }

    // Opacity 0.5 is the coverage step 127.
    SxImageRgbaBytes half = filled (1, 1, grey (255, 0));
    half.drawImageWithOpacity (filled (1, 1, packColour (255, 200, 100, 50)), nullptr, 0.5f);
    // 127 / 255 of 200, 100 and 50 is 99.6, 49.8 and 24.9; each is cut off, not rounded.
    EXPECT_EQ (half.getPixel (0, 0), packColour (255, 99, 49, 24));

    // The same image as source and destination gives what a separate copy gives.
    SxImageRgbaBytes self = filled (2, 2, packColour (100, 200, 100, 50));
    SxImageRgbaBytes reference = filled (2, 2, packColour (100, 200, 100, 50));
    reference.drawImage (SxImageRgbaBytes (self));
    self.drawImage (self);
    EXPECT_EQ (self.getPixel (1, 1), reference.getPixel (1, 1));
    // Guards against both calls doing nothing: the alpha must grow, from 100 to 161.
    EXPECT_NE (self.getPixel (1, 1), packColour (100, 200, 100, 50));
}

TEST (PixelOperations, DrawImageMatchesThePerPixelSourceOverForEveryAlphaPair)
{
    // Every partly covered layer alpha (rows) over every base alpha (columns, and one more so
    // each row ends in a part of a group of four), the colours scrambled and including 0 and
    // 255; the whole-row path must give the single-pixel step's bytes.
    const int w = 257, h = 254;
    // 257 columns are 64 groups of four and one pixel left over. Layer alphas run from 1 to 254,
    // leaving out 0 and 255, which the single-pixel cases cover.
    SxImageRgbaBytes base (w, h), layer (w, h);
    uint32_t state = 99u;
    // A fixed-seed generator whose unsigned overflow wraps by definition. The top byte is used
    // because the low bits of such a generator repeat after short cycles.
    auto next = [&state] { state = state * 1664525u + 1013904223u; return (uint8_t) (state >> 24); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t c = (x + y) % 5 == 0 ? 0 : ((x + y) % 5 == 1 ? 255 : next());
            base.setPixel (packColour ((uint8_t) (x % 256), next(), c, next()), x, y);
            layer.setPixel (packColour ((uint8_t) (y + 1), c, next(), next()), x, y);
        }

    SxImageRgbaBytes expected (base);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = layer.getRow (y) + (size_t) x * 4;
            sourceOverInt (expected.getRow (y) + (size_t) x * 4, p[0], p[1], p[2], p[3]);
        }
    base.drawImage (layer);
    // Mismatches are counted so that a broken row path gives one failure instead of up to 65278.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            wrong += base.getPixel (x, y) != expected.getPixel (x, y) ? 1 : 0;
    EXPECT_EQ (wrong, 0);
}

TEST (PixelOperations, MaskedCompositesFollowTheDoubleSourceOver)
{
    // Coverage is mask x source alpha / 255, cut to a whole number: 128 x 200 / 255 = 100.4 gives
    // 100. Blue is then 50 x 100 / 255 = 19.6, which rounds to 20, where cutting off would give
    // 19.
    struct Case { uint8_t mask; int sourceAlpha; uint32_t destination, expected; };
    const Case cases[] = {
        { 1, 200, grey (255, 0), grey (255, 0) },                           // 1 x 200 < 255: skipped
        { 255, 255, grey (255, 0), packColour (255, 200, 100, 50) },
        { 128, 200, grey (255, 0), packColour (255, 78, 39, 20) },          // coverage 100
        { 128, 200, 0u, packColour (100, 200, 100, 50) },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes dst = filled (1, 1, c.destination);
        const SxImageRgbaBytes src = filled (1, 1, packColour ((uint8_t) c.sourceAlpha, 200, 100, 50));
        std::unique_ptr<SxImageAlphaByte> mask (newMask (1, 1, c.mask));
        dst.drawImageThroughMask (src, *mask);
        EXPECT_EQ (dst.getPixel (0, 0), c.expected) << (int) c.mask << " " << c.sourceAlpha;
    }

    // Mask 255 at opacity 0.5 under alpha 200 is coverage 100 again; opacity 0 skips.
    std::unique_ptr<SxImageAlphaByte> fullMask (newMask (3, 3, 255));
    const SxImageRgbaBytes src = filled (2, 2, packColour (200, 200, 100, 50));
    SxImageRgbaBytes dst = filled (3, 3, grey (255, 0));
    // The 2 x 2 source is smaller than the 3 x 3 mask and destination, so the corner at (2, 2)
    // shows how far a call without a clip reaches.
    dst.drawImageThroughMaskWithOpacity (src, *fullMask, nullptr, 0.5f);
    EXPECT_EQ (dst.getPixel (1, 1), packColour (255, 78, 39, 20));
    // No clip means the source's bounds, not the destination's.
    EXPECT_EQ (dst.getPixel (2, 2), grey (255, 0));
    SxImageRgbaBytes still = filled (2, 2, grey (255, 0));
    still.drawImageThroughMaskWithOpacity (src, *fullMask, nullptr, 0.0f);
    EXPECT_EQ (still.getPixel (0, 0), grey (255, 0));
}

TEST (PixelOperations, ColourThroughMaskAndFlattening)
{
    std::unique_ptr<SxImageAlphaByte> mask (newMask (2, 1, 255));
    mask->pixels[1] = 0;
    SxImageRgbaBytes dst = filled (2, 1, packColour (255, 0, 0, 255));
    dst.fillColourThroughMask (packColour (128, 255, 0, 0), *mask);
    EXPECT_EQ (dst.getPixel (0, 0), packColour (255, 128, 0, 127));
    EXPECT_EQ (dst.getPixel (1, 0), packColour (255, 0, 0, 255));

    SxImageRgbaBytes img (3, 1);
    img.setPixel (packColour (0, 5, 5, 5), 0, 0);
    img.setPixel (packColour (255, 1, 2, 3), 1, 0);
    img.setPixel (packColour (128, 0, 0, 0), 2, 0);
    img.flattenOntoColour (grey (255, 255));
    EXPECT_EQ (img.getPixel (0, 0), grey (255, 255));
    EXPECT_EQ (img.getPixel (1, 0), packColour (255, 1, 2, 3));
    // Half-covering black on white: 255 x (255 - 128) / 255 leaves 127, and the result is opaque.
    EXPECT_EQ (img.getPixel (2, 0), grey (255, 127));
}

TEST (PixelOperations, AlphaScalingChannelsAndGreyFromMask)
{
    SxImageRgbaBytes img = filled (2, 1, packColour (200, 1, 2, 3));
    // The other image's alpha is what counts: 200 x 128 / 255 = 100.4 gives 100, while its black
    // leaves the colours at 1, 2, 3.
    img.multiplyAlpha (filled (2, 1, grey (128, 0)));
    EXPECT_EQ (img.getPixel (0, 0), packColour (100, 1, 2, 3));

    SxImageRgbaBytes faded = filled (2, 1, packColour (200, 1, 2, 3));
    // The value is the part taken away, not kept: 0.25 of 200 leaves 150, and 1.0 leaves alpha 0
    // with the colours intact.
    faded.fadeAlpha (nullptr, 0.25f);
    EXPECT_EQ (packedAlpha (faded.getPixel (1, 0)), 150);
    faded.fadeAlpha (nullptr, 1.0f);
    EXPECT_EQ (faded.getPixel (1, 0), packColour (0, 1, 2, 3));

    // Channel numbers: 0 alpha, 1 red, 2 green, anything else blue.
    const int channels[] = { 0, 1, 2, 3, 7, -1 };
    const uint8_t bytes[] = { 10, 20, 30, 40, 40, 40 };
    for (int i = 0; i < 6; ++i)
    {
        SxImageRgbaBytes px = filled (2, 2, packColour (10, 20, 30, 40));
        SxImageAlphaByte mask (2, 2);
        px.extractChannel (mask, channels[i]);
        EXPECT_EQ (mask.pixels[3], bytes[i]) << channels[i];

        mask.pixels[3] = 99;
        px.insertChannel (mask, channels[i]);
        uint8_t out[4];
        px.readPixel (out, 1, 1);
        // Repeats the channel rule as a byte offset, so 7 and -1 both land on blue at offset 3.
        const int offset = channels[i] >= 0 && channels[i] <= 2 ? channels[i] : 3;
        EXPECT_EQ (out[offset], 99) << channels[i];
    }

    // A mask of another size is neither read nor written.
    SxImageRgbaBytes px = filled (2, 2, packColour (10, 20, 30, 40));
    SxImageAlphaByte wrong (3, 1);
    px.extractChannel (wrong, 1);
    px.insertChannel (wrong, 1);
    EXPECT_EQ (wrong.pixels[0], 0);
    EXPECT_EQ (px.getPixel (0, 0), packColour (10, 20, 30, 40));

    // Only the overlap of a 3 x 2 image and a 2 x 3 mask becomes grey.
    SxImageRgbaBytes target = filled (3, 2, packColour (7, 7, 7, 7));
    SxImageAlphaByte tall (2, 3);
    // The mask is 2 wide, so index 3 with value 53 is pixel (1, 1); column 2 of the target lies
    // outside it and keeps its colour.
    for (int i = 0; i < 6; ++i)
        tall.pixels[i] = (uint8_t) (50 + i);
    target.setFromAlphaImage (tall);
    EXPECT_EQ (target.getPixel (0, 0), grey (255, 50));
    EXPECT_EQ (target.getPixel (1, 1), grey (255, 53));
    EXPECT_EQ (target.getPixel (2, 0), packColour (7, 7, 7, 7));
}

TEST (PixelOperations, FillRectClipsTheCallersRectangle)
{
    SxImageRgbaBytes img (4, 3);
    // Edges are cut to whole numbers and clamped to the image, and the caller's rectangle is
    // changed to match: columns -2.5 to 10 become 0 to 3, rows 1.5 to 1.9 both become 1.
    SxRect r (-2.5f, 1.5f, 10.0f, 1.9f);
    img.fillRect (r, 0x01020304u);
    EXPECT_EQ (r, SxRect (0, 1, 3, 1));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ (img.getPixel (x, y), y == 1 ? 0x01020304u : 0u) << x << "," << y;

    SxRect miss (5.0f, 5.0f, 6.0f, 6.0f);
    img.fillRect (miss, 0xffffffffu);
    // A rectangle that misses comes back with right below left, which a caller can read as empty.
    EXPECT_LT (miss.right, miss.left);
    EXPECT_EQ (img.getPixel (3, 2), 0u);

    SxImageAlphaByte mask (4, 3);
    // Columns 1.7 to 2.9 are cut to 1 and 2, rows 0.2 to 1.0 to 0 and 1, with both ends filled.
    mask.fillRect (SxRect (1.7f, 0.2f, 2.9f, 1.0f), 9);
    const uint8_t expected[12] = { 0, 9, 9, 0, 0, 9, 9, 0, 0, 0, 0, 0 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (mask.pixels[i], expected[i]) << i;
}

TEST (PixelOperations, ClippedOperationsTouchOnlyTheClip)
{
    // Rows from trunc(1.2) while at most 2.0, columns from trunc(0.5) while at most 2.7.
    const SxRect clip (0.5f, 1.2f, 2.7f, 2.0f);
    const uint32_t before = packColour (200, 10, 20, 30);
    const SxImageRgbaBytes src = filled (4, 4, packColour (150, 250, 150, 50));
    std::unique_ptr<SxImageAlphaByte> mask (newMask (4, 4, 255));

    using Op = std::function<void (SxImageRgbaBytes&, const SxRect&)>;
    // Each entry is given arguments that change every pixel it reaches, since the check below
    // treats an unchanged pixel as not reached. fillRect gets a copy because it alters its
    // rectangle.
    const std::vector<std::pair<const char*, Op>> ops = {
        { "drawImage", [&] (SxImageRgbaBytes& d, const SxRect& c) { d.drawImage (src, &c); } },
        { "drawImageWithOpacity", [&] (SxImageRgbaBytes& d, const SxRect& c) { d.drawImageWithOpacity (src, &c, 0.5f); } },
        { "drawImageThroughMask", [&] (SxImageRgbaBytes& d, const SxRect& c) { d.drawImageThroughMask (src, *mask, &c); } },
        { "drawImageThroughMaskWithOpacity",
          [&] (SxImageRgbaBytes& d, const SxRect& c) { d.drawImageThroughMaskWithOpacity (src, *mask, &c, 0.5f); } },
        { "fillColourThroughMask",
          [&] (SxImageRgbaBytes& d, const SxRect& c) { d.fillColourThroughMask (packColour (150, 1, 2, 3), *mask, &c); } },
        { "flattenOntoColour", [&] (SxImageRgbaBytes& d, const SxRect& c) { d.flattenOntoColour (grey (255, 255), &c); } },
        { "multiplyAlpha", [&] (SxImageRgbaBytes& d, const SxRect& c) { d.multiplyAlpha (filled (4, 4, grey (128, 0)), &c); } },
        { "fadeAlpha", [&] (SxImageRgbaBytes& d, const SxRect& c) { d.fadeAlpha (&c, 0.5f); } },
        { "fillRect", [&] (SxImageRgbaBytes& d, const SxRect& c) { SxRect r = c; d.fillRect (r, 0u); } },
    };

    for (const auto& op : ops)
    {
        SxImageRgbaBytes dst = filled (4, 4, before);
        op.second (dst, clip);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const bool inside = x <= 2 && (y == 1 || y == 2);
                // Compares two truth values, so it fails for a missed pixel inside the clip as
                // well as for a changed one outside.
                EXPECT_EQ (dst.getPixel (x, y) != before, inside) << op.first << " at " << x << "," << y;
            }

        // A rectangle that misses the image changes nothing (and touches no memory beyond it).
        SxImageRgbaBytes untouched = filled (4, 4, before);
        op.second (untouched, SxRect (7.0f, 7.0f, 9.0f, 9.0f));
        op.second (untouched, SxRect (-9.0f, -9.0f, -7.0f, -7.0f));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (untouched.getPixel (i % 4, i / 4), before) << op.first << " " << i;
    }
}

TEST (PixelOperations, CopiesClipShiftAndOverlapWithinOneImage)
{
    const SxImageRgbaBytes src = coordinates (4, 4);

    SxImageRgbaBytes moved (4, 4);
    // The point is where the rectangle's top left corner goes: (1, 1) moves to (2, 0) and (2, 2)
    // to (3, 1).
    moved.copyImage (src, SxRect (1, 1, 2, 2), SxPoint (2, 0));
    EXPECT_EQ (moved.getPixel (2, 0), src.getPixel (1, 1));
    EXPECT_EQ (moved.getPixel (3, 1), src.getPixel (2, 2));
    EXPECT_EQ (moved.getPixel (1, 0), 0u);
    EXPECT_EQ (moved.getPixel (2, 2), 0u);

    SxImageRgbaBytes clipped (4, 4);
    // A negative target drops the source's first row and column, and the rest keeps its alignment:
    // (1, 1) lands on (0, 0).
    clipped.copyImage (src, SxRect (0, 0, 3, 3), SxPoint (-1, -1));
    EXPECT_EQ (clipped.getPixel (0, 0), src.getPixel (1, 1));
    EXPECT_EQ (clipped.getPixel (2, 2), src.getPixel (3, 3));
    EXPECT_EQ (clipped.getPixel (3, 3), 0u);

    SxImageRgbaBytes beyond (4, 4);
    beyond.copyImage (src, SxRect (0, 0, 3, 3), SxPoint (4, 0));
    EXPECT_EQ (beyond.getPixel (3, 0), 0u);

    SxImageRgbaBytes whole (4, 4);
    whole.copyImage (src);
    EXPECT_EQ (whole.getPixel (3, 3), src.getPixel (3, 3));

    // Within one image a shift down and right copies from the picture as it was.
    SxImageRgbaBytes self = coordinates (4, 4);
    // Copying in plain forward order would overwrite pixels before they are read; (0, 0) would
    // spread along the diagonal.
    self.copyImage (self, SxRect (0, 0, 2, 2), SxPoint (1, 1));
    for (int y = 1; y < 4; ++y)
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ (self.getPixel (x, y), src.getPixel (x - 1, y - 1)) << x << "," << y;

    SxImageRgbaBytes rows (4, 4);
    rows.copyRectFrom (src, SxRect (1, 0, 2, 1), SxPoint (0, 2));
    EXPECT_EQ (rows.getPixel (0, 2), src.getPixel (1, 0));
    EXPECT_EQ (rows.getPixel (1, 3), src.getPixel (2, 1));
    EXPECT_EQ (rows.getPixel (2, 2), 0u);

    SxImageRgbaBytes down = coordinates (4, 4);
    // Whole rows move down by one. Copied one by one from the top, row 0 would overwrite row 1
    // before row 1 is read, and end up in all rows.
    down.copyRectFrom (down, SxRect (0, 0, 3, 2), SxPoint (0, 1));
    for (int y = 1; y < 4; ++y)
        EXPECT_EQ (down.getPixel (3, y), src.getPixel (3, y - 1)) << y;
}

TEST (PixelOperations, BilinearSampleInterpolatesAndClamps)
{
    SxImageRgbaBytes img (2, 2);
    img.setPixel (grey (255, 0), 0, 0);
    img.setPixel (grey (255, 100), 1, 0);
    img.setPixel (grey (255, 200), 0, 1);
    img.setPixel (grey (255, 255), 1, 1);
    // Rows 50 and 227 (both truncated), then their middle 138.
    EXPECT_EQ (img.samplePixel (0.5f, 0.5f), grey (255, 138));
    // Positions outside are moved to the nearest edge: (-3, 7) reads pixel (0, 1) and (5, 0) reads
    // pixel (1, 0).
    EXPECT_EQ (img.samplePixel (-3.0f, 7.0f), grey (255, 200));
    EXPECT_EQ (img.samplePixel (5.0f, 0.0f), grey (255, 100));
    EXPECT_EQ (SxImageRgbaBytes().samplePixel (0.0f, 0.0f), 0u);
}

TEST (PixelOperations, ScaledDrawingOfACheckerInEachMode)
{
    const SxImageRgbaBytes checker = checker4x4();
    // A value no mode can produce from opaque black and white, so a pixel still holding it was not
    // drawn.
    const uint32_t sentinel = packColour (1, 2, 3, 4);
    const uint32_t black = grey (255, 0), mid = grey (255, 127);

    // Down to 2 x 2 the sampling methods land on black squares and the box average mixes;
    // up to 8 x 8 the pixel at column 1 lies halfway between a black and a white square.
    struct Case { int mode; uint32_t down, up; };
    // Modes are plain numbers here so that 6 and -1, which draw nothing, can be passed too.
    // Halving steps by two source pixels and lands where x + y is even; doubling puts column 1 at
    // source position 0.5.
    const Case cases[] = {
        { 0, black, black }, { 1, black, mid }, { 2, black, mid }, { 3, mid, black },
        { 4, mid, mid }, { 5, black, mid }, { 6, sentinel, sentinel }, { -1, sentinel, sentinel },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes down = filled (2, 2, sentinel);
        down.drawImageScaled (checker, SxRect (0, 0, 3, 3), SxRect (0, 0, 1, 1), (SxImageRgbaBytes::Resampling) c.mode);
        SxImageRgbaBytes up = filled (8, 8, sentinel);
        up.drawImageScaled (checker, SxRect (0, 0, 3, 3), SxRect (0, 0, 7, 7), (SxImageRgbaBytes::Resampling) c.mode);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ (down.getPixel (x, y), c.down) << "mode " << c.mode << " at " << x << "," << y;
        EXPECT_EQ (up.getPixel (1, 0), c.up) << "mode " << c.mode;
    }

    // Equal spans copy exactly in every mode, 6 included, and the destination is clipped.
    for (int mode : { 0, 3, 6 })
    {
        SxImageRgbaBytes dst = filled (5, 5, sentinel);
        // The target reaches column and row 5 of a 5 x 5 image, one past its end. Pixel (4, 3)
        // comes from (2, 1), a white square, so a slip by one would show.
        dst.drawImageScaled (checker, SxRect (0, 0, 3, 3), SxRect (2, 2, 5, 5), (SxImageRgbaBytes::Resampling) mode);
        EXPECT_EQ (dst.getPixel (2, 2), checker.getPixel (0, 0)) << mode;
        EXPECT_EQ (dst.getPixel (4, 3), checker.getPixel (2, 1)) << mode;
        EXPECT_EQ (dst.getPixel (1, 1), sentinel) << mode;
    }

    // A 3-wide row into 2 columns: columns 0 and 1, then 1 and 2.
    SxImageRgbaBytes row (3, 1);
    for (int x = 0; x < 3; ++x)
        row.setPixel (packColour (255, (uint8_t) (90 * x), 0, 0), x, 0);
    SxImageRgbaBytes two (2, 1);
    // Whole source columns count equally: (0 + 90) / 2 = 45 and (90 + 180) / 2 = 135. Weighting
    // column 1 by its half share would give 30 and 150 instead.
    two.drawImageScaled (row, SxRect (0, 0, 2, 0), SxRect (0, 0, 1, 0), SxImageRgbaBytes::Resampling::boxAverage);
    EXPECT_EQ (two.getPixel (0, 0), packColour (255, 45, 0, 0));
    EXPECT_EQ (two.getPixel (1, 0), packColour (255, 135, 0, 0));

    // Nearest from a source row above the image writes transparent black.
    SxImageRgbaBytes above = filled (2, 2, sentinel);
    // Four source rows starting at -2 go into two, so target row 0 reads row -2 and row 1 reads
    // row 0.
    above.drawImageScaled (checker, SxRect (0, -2, 3, 1), SxRect (0, 0, 1, 1), SxImageRgbaBytes::Resampling::nearest);
    EXPECT_EQ (above.getPixel (1, 0), 0u);
    EXPECT_EQ (above.getPixel (0, 1), black);

    // Drawing an image into itself reads the picture as it was.
    SxImageRgbaBytes self = checker4x4();
    // Target (1, 0) is written from (0, 0), a black square, and target (3, 0) is read from (1, 0).
    // Without a snapshot that white square could already be gone.
    self.drawImageScaled (self, SxRect (0, 0, 1, 1), SxRect (0, 0, 3, 3), SxImageRgbaBytes::Resampling::nearest);
    EXPECT_EQ (self.getPixel (3, 0), grey (255, 255));
    EXPECT_EQ (self.getPixel (3, 3), black);
}

TEST (PixelOperations, ResizeFillAndFitGeometry)
{
    SxImageRgbaBytes img = checker4x4();
    SxImageRgbaBytes* const same = &img;
    img.resize (5, 3, SxImageRgbaBytes::Resampling::transparent);
    EXPECT_EQ (img.width, 5);
    EXPECT_EQ (img.height, 3);
    EXPECT_EQ (img.getPixel (2, 1), 0u);
    EXPECT_EQ (same, &img);

    SxImageRgbaBytes boxed = checker4x4();
    // When shrinking, this mode averages the squares to 127, where plain bilinear below lands on a
    // black one.
    boxed.resize (2, 2, SxImageRgbaBytes::Resampling::bilinearWhenEnlarging);
    EXPECT_EQ (boxed.getPixel (1, 1), grey (255, 127));
    SxImageRgbaBytes sampled = checker4x4();
    sampled.resize (2, 2, SxImageRgbaBytes::Resampling::bilinear);
    EXPECT_EQ (sampled.getPixel (1, 1), grey (255, 0));

    // 200 x 100 into 100 x 100: drawn at column -50, the middle half remains.
    SxImageRgbaBytes wide = coordinates (200, 100);
    // Filling takes the larger of the two scales, 0.5 and 1, so nothing is stretched here. Column
    // 0 shows source column 50 and column 99 shows 149.
    wide.resizeToFill (SxRect (0, 0, 99, 99), SxImageRgbaBytes::Resampling::bilinear);
    ASSERT_EQ (wide.width, 100);
    ASSERT_EQ (wide.height, 100);
    EXPECT_EQ (packedRed (wide.getPixel (0, 40)), 50);
    EXPECT_EQ (packedRed (wide.getPixel (99, 40)), 149);
    EXPECT_EQ (packedGreen (wide.getPixel (99, 40)), 40);

    // 200 x 100 fitted into 300 x 300: 300 x 150 in the middle, transparent above and below.
    SxImageRgbaBytes fit = coordinates (200, 100);
    // Fitting takes the smaller scale, 1.5 rather than 3. The margin is (300 - 150) / 2 = 75, so
    // the picture fills rows 75 to 224.
    fit.resizeToFit (SxRect (0, 0, 299, 299), SxImageRgbaBytes::Resampling::bilinear);
    ASSERT_EQ (fit.width, 300);
    ASSERT_EQ (fit.height, 300);
    EXPECT_EQ (packedAlpha (fit.getPixel (150, 74)), 0);
    EXPECT_EQ (packedAlpha (fit.getPixel (150, 75)), 255);
    EXPECT_EQ (packedAlpha (fit.getPixel (150, 224)), 255);
    EXPECT_EQ (packedAlpha (fit.getPixel (150, 225)), 0);
    EXPECT_EQ (packedRed (fit.getPixel (0, 150)), 0);
    EXPECT_EQ (packedRed (fit.getPixel (299, 150)), 199);

    // A tall picture fits by its height, with margins left and right.
    SxImageRgbaBytes tall = filled (10, 20, grey (255, 9));
    // Scaled by half to 5 x 10, leaving 2.5 columns on each side; the columns tested stay clear of
    // that fraction.
    tall.resizeToFit (SxRect (0, 0, 9, 9), SxImageRgbaBytes::Resampling::boxAverage);
    EXPECT_EQ (packedAlpha (tall.getPixel (1, 5)), 0);
    EXPECT_EQ (tall.getPixel (5, 5), grey (255, 9));
    EXPECT_EQ (packedAlpha (tall.getPixel (8, 5)), 0);

    SxImageRgbaBytes empty;
    // With no pixels to scale, the image still takes the size asked for and is transparent.
    empty.resizeToFill (SxRect (0, 0, 9, 9), SxImageRgbaBytes::Resampling::bilinear);
    EXPECT_EQ (empty.width, 10);
    EXPECT_EQ (empty.getPixel (5, 5), 0u);
}

TEST (PixelOperations, CopyToJuceImagePremultipliesByShiftAndNotifies)
{
    // Counts change notices from JUCE's shared pixel data. The second callback is pure virtual in
    // the base and so needs a body too.
    struct Counter : juce::ImagePixelData::Listener
    {
        int changes = 0;
        void imageDataChanged (juce::ImagePixelData*) override { ++changes; }
        void imageDataBeingDeleted (juce::ImagePixelData*) override {}
    };

    SxImageRgbaBytes img (3, 1);
    img.setPixel (grey (255, 255), 0, 0);
    img.setPixel (packColour (0, 50, 50, 50), 1, 0);
    img.setPixel (packColour (128, 200, 100, 50), 2, 0);

    const SxImageRgbaBytes backing = filled (3, 1, grey (255, 9));
    juce::Image target;
    backing.toJuceImage (target);
    ASSERT_EQ (target.getFormat(), juce::Image::ARGB);
    Counter counter;
    target.getPixelData()->listeners.add (&counter);

    SxRect r (1.0f, -4.0f, 9.0f, 4.0f);
    img.copyToJuceImage (target, r, false);
    EXPECT_EQ (r, SxRect (1, 0, 2, 0));
    EXPECT_EQ (counter.changes, 0);
    SxRect all (0, 0, 2, 0);
    img.copyToJuceImage (target, all, true);
    EXPECT_EQ (counter.changes, 1);
    // The counter is destroyed before target, whose pixel data tells its listeners when it goes,
    // so the listener has to be taken off first.
    target.getPixelData()->listeners.remove (&counter);

    const juce::Image::BitmapData bd (target, juce::Image::BitmapData::readOnly);
    // Bytes are blue, green, red, alpha. Each colour is multiplied by alpha and shifted right by
    // 8: 255 x 255 >> 8 = 254, and 200 x 128 >> 8 = 100. Alpha is copied as it is.
    const uint8_t expected[12] = { 254, 254, 254, 255, 0, 0, 0, 0, 25, 50, 100, 128 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (bd.data[i], expected[i]) << i;
}
