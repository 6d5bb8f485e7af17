/*
 * Stamps single dabs into byte masks, packed-colour images and float fields and compares the
 * pixels with values worked out by hand. Each test uses a FixedBrush, whose updateMask copies
 * given bytes into the mask, so the coverage under every pixel is known; two also stamp an
 * ordinary SxBrush disc. No test calls updateMask itself, so the stamping calls have to get the
 * mask built. A point's x and y give the dab's centre and its z the pressure.
 */
#include "foundation/image/PackedColour.h"
#include "foundation/paint/BrushStamping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A tip with a given mask, so that dab bytes are known exactly.
struct FixedBrush : SxBrush
{
    FixedBrush (int w, int h, std::vector<int> bytes) : SxBrush ((float) w), side (w), rows (h), values (std::move (bytes)) {}
    // Copies the list row by row. It must hold at most side x rows entries, because the loop is
    // bounded by the list and not by the mask. The size set on the brush plays no part here.
    void updateMask() override
    {
        mask = std::make_unique<SxImageAlphaByte> (side, rows);
        for (size_t i = 0; i < values.size(); ++i)
            mask->pixels[i] = (uint8_t) values[i];
    }
    int side, rows;
    std::vector<int> values;
};

FixedBrush flatBrush (int side, int value)
{
    return FixedBrush (side, side, std::vector<int> ((size_t) (side * side), value));
}

uint8_t at (const SxImageAlphaByte& image, int x, int y) { return image.getRow (y)[x]; }

// Points made with two arguments stamp at full strength in these tests, so only cases about
// pressure need this helper.
SxPoint pressed (float x, float y, float z)
{
    SxPoint p (x, y);
    p.z = z;
    return p;
}
} // namespace

// The dab's left column is trunc(x - width / 2): a 1-pixel dab at x = 1.5 lands on column 1.
TEST (BrushStamping, AlphaRisesAndEraseFalls)
{
    // The mask moves from start toward value by the dab's share, truncated: with z = 0.5, 100 +
    // 127 x 155 / 255 = 177.19 is stored as 177.
    struct Case { int dab, start, value; float z; int expected; };
    const Case stamps[] = {
        { 255, 0, 255, 1.0f, 255 },
        { 128, 0, 255, 1.0f, 128 },
        { 128, 128, 255, 1.0f, 191 },  // 128 + 128 x 127 / 255
        { 255, 100, 255, 0.5f, 177 },  // s = 127
        { 200, 0, 100, 1.0f, 78 },     // trunc(200 / 255 x 100)
        { 255, 250, 0, 1.0f, 250 },    // never lowers
    };
    for (const Case& c : stamps)
    {
        FixedBrush brush = flatBrush (1, c.dab);
        SxImageAlphaByte mask (3, 3);
        // Index 4 is row 1, column 1 of the 3 x 3 mask, the one pixel this dab covers.
        mask.pixels[4] = (uint8_t) c.start;
        stampBrushAlpha (mask, pressed (1.5f, 1.5f, c.z), c.value, brush);
        EXPECT_EQ (at (mask, 1, 1), c.expected) << c.dab << " on " << c.start;
        EXPECT_EQ (at (mask, 0, 1), 0);
    }

    // Erasing subtracts dab x strength x z and limits the result to 0..255: 200 - 100 x 0.35 =
    // 165, while 60 - 100 ends at 0. A negative strength adds, so 200 + 100 ends at 255. The
    // 1.0e30 row needs the limit applied before conversion to an integer.
    struct Erase { int dab, start; float strength, z; int expected; };
    const Erase erases[] = {
        { 255, 255, 1.0f, 1.0f, 0 },
        { 100, 60, 1.0f, 1.0f, 0 },
        { 100, 200, 0.35f, 1.0f, 165 },
        { 100, 200, 1.0f, 0.5f, 150 },
        { 100, 200, -1.0f, 1.0f, 255 },
        { 100, 200, 1.0e30f, 1.0f, 0 },
    };
    for (const Erase& c : erases)
    {
        FixedBrush brush = flatBrush (1, c.dab);
        SxImageAlphaByte mask (3, 3);
        mask.pixels[4] = (uint8_t) c.start;
        eraseBrushAlpha (mask, pressed (1.5f, 1.5f, c.z), brush, c.strength);
        EXPECT_EQ (at (mask, 1, 1), c.expected) << c.dab << " on " << c.start;
    }
}

TEST (BrushStamping, ColourDabsUseSourceOver)
{
    // Pressure lowers the coverage before blending: z = 0.5 turns 255 into 127, and 127 x 200 /
    // 255 = 99.6 is stored as 99. In the last row the pixel is fully transparent, so its old
    // colour 9, 9, 9 has no weight in the result.
    struct Case { uint32_t pixel, colour; int dab; float z; uint32_t expected; };
    const Case cases[] = {
        { packColour (255, 1, 2, 3), packColour (255, 200, 100, 50), 255, 1.0f, packColour (255, 200, 100, 50) },
        // Coverage 1 x 127 rounds to 0: the pixel stays.
        { packColour (90, 1, 2, 3), packColour (1, 200, 100, 50), 127, 1.0f, packColour (90, 1, 2, 3) },
        // a = 128, r = 127, k = 1 / 255: 128 x 200 / 255 = 100.39.
        { packColour (255, 0, 0, 0), packColour (255, 200, 100, 50), 128, 1.0f, packColour (255, 100, 50, 25) },
        { packColour (255, 0, 0, 0), packColour (255, 200, 100, 50), 255, 0.5f, packColour (255, 99, 49, 24) },
        { packColour (0, 9, 9, 9), packColour (128, 200, 100, 50), 255, 1.0f, packColour (128, 200, 100, 50) },
    };
    for (const Case& c : cases)
    {
        FixedBrush brush = flatBrush (1, c.dab);
        SxImageRgbaBytes image (2, 2);
        image.setPixel (c.pixel, 1, 1);
        stampBrushColour (image, pressed (1.5f, 1.5f, c.z), c.colour, brush);
        EXPECT_EQ (image.getPixel (1, 1), c.expected) << c.dab << " " << c.z;
        EXPECT_EQ (image.getPixel (0, 0), 0u);
    }
}

TEST (BrushStamping, FloatFieldsMoveTowardOne)
{
    FixedBrush brush = flatBrush (1, 255);
    AgedPaintFloatMask field (2, 2);
    stampBrushFloat (field, SxPoint (1.5f, 1.5f), brush, 1.0f);
    EXPECT_EQ (field.getRow (1)[1], 1.0f);

    AgedPaintFloatMask half (2, 2);
    // Float fields ignore pressure: z = 0.1 still gives 0.5. The second dab adds 0.5 x (1 - 0.5),
    // which makes 0.75.
    stampBrushFloat (half, pressed (1.5f, 1.5f, 0.1f), brush, 0.5f);
    EXPECT_EQ (half.getRow (1)[1], 0.5f);
    stampBrushFloat (half, SxPoint (1.5f, 1.5f), brush, 0.5f);
    EXPECT_EQ (half.getRow (1)[1], 0.75f);
    EXPECT_EQ (half.getRow (0)[0], 0.0f);

    // A negative strength lowers the field, without a limit.
    AgedPaintFloatMask recess (2, 2);
    // The first dab gives -0.25 x (1 - 0) = -0.25, the second adds -0.25 x 1.25 = -0.3125, so each
    // dab digs deeper than the last.
    stampBrushFloat (recess, SxPoint (1.5f, 1.5f), brush, -0.25f);
    stampBrushFloat (recess, SxPoint (1.5f, 1.5f), brush, -0.25f);
    EXPECT_FLOAT_EQ (recess.getRow (1)[1], -0.5625f);
}

TEST (BrushStamping, DabsAtTheBordersStayInBounds)
{
    // 5 x 5 dab of distinct bytes 1..25 (row by row).
    std::vector<int> bytes;
    for (int i = 1; i <= 25; ++i)
        bytes.push_back (i);
    FixedBrush brush (5, 5, bytes);
    auto dabAt = [&] (int col, int row) { return bytes[(size_t) (row * 5 + col)]; };

    // Centre (0, 0): left = top = trunc(-2.5) = -2, so pixel (u, v) takes dab byte (u + 2, v + 2).
    SxImageAlphaByte corner (6, 6);
    // Rounding down would start the dab at -3 instead of -2. Pixel (0, 0) takes byte 13 from the
    // dab's middle and pixel (2, 2) its last byte, 25.
    stampBrushAlpha (corner, SxPoint (0.0f, 0.0f), 255, brush);
    for (int v = 0; v < 6; ++v)
        for (int u = 0; u < 6; ++u)
            EXPECT_EQ (at (corner, u, v), u <= 2 && v <= 2 ? dabAt (u + 2, v + 2) : 0) << u << "," << v;

    // Centre (5.5, 5.5): left = top = 3; the dab's last two rows and columns fall outside.
    SxImageAlphaByte far (6, 6);
    stampBrushAlpha (far, SxPoint (5.5f, 5.5f), 255, brush);
    for (int v = 0; v < 6; ++v)
        for (int u = 0; u < 6; ++u)
            EXPECT_EQ (at (far, u, v), u >= 3 && v >= 3 ? dabAt (u - 3, v - 3) : 0) << u << "," << v;

    // A dab larger than the destination, centred on its corner, fills the part inside.
    SxBrush disc (10.0f, 0.0f);
    SxImageAlphaByte small (5, 5);
    stampBrushAlpha (small, SxPoint (0.0f, 0.0f), 255, disc);
    // The 10 x 10 dab starts at -5, so (0, 0) reads the disc's centre and (4, 0) reads dab pixel
    // (9, 5), 4 from the centre and inside the radius of 5. (4, 4) reads (9, 9) at distance 5.66,
    // which is outside.
    EXPECT_EQ (at (small, 0, 0), 255);
    EXPECT_EQ (at (small, 4, 0), 255);
    EXPECT_EQ (at (small, 0, 4), 255);
    EXPECT_EQ (at (small, 4, 4), 0);

    // Dabs wholly outside, or at positions no image can reach, stamp nothing.
    SxImageRgbaBytes rgba (4, 4);
    // NaN, infinity and 1.0e30 have no int value and converting them is undefined in C++, so they
    // have to be turned away while still floats.
    for (const SxPoint& p : { SxPoint (-10.0f, 2.0f), SxPoint (2.0f, 40.0f), SxPoint (NAN, 1.0f),
                              SxPoint (1.0e30f, 1.0f), SxPoint (-INFINITY, -INFINITY) })
    {
        SxImageAlphaByte mask (4, 4);
        stampBrushAlpha (mask, p, 255, brush);
        eraseBrushAlpha (mask, p, brush, 1.0f);
        stampBrushColour (rgba, p, packColour (255, 1, 2, 3), brush);
        EXPECT_EQ (std::vector<int> (mask.pixels, mask.pixels + 16), std::vector<int> (16, 0));
    }
    EXPECT_EQ (rgba.getPixel (0, 0), 0u);

    // There are no pixels to compare; the call only has to return.
    SxImageAlphaByte empty;
    stampBrushAlpha (empty, SxPoint (0.0f, 0.0f), 255, brush);
}

TEST (BrushStamping, ModulationScalesTheDab)
{
    FixedBrush brush = flatBrush (3, 255);
    SxImageAlphaByte paper (2, 3);
    std::fill (paper.pixels, paper.pixels + 6, (uint8_t) 128);

    // Without modulation the plain call; with it the dab is round (255 x 128 / 255) = 128;
    // beyond the modulation mask's width the dab is unmodulated.
    SxImageAlphaByte plain (3, 3), modulated (3, 3), viaNull (3, 3);
    stampBrushAlpha (plain, SxPoint (1.5f, 1.5f), 255, brush);
    stampBrushAlpha (viaNull, nullptr, SxPoint (1.5f, 1.5f), 255, brush);
    stampBrushAlpha (modulated, &paper, SxPoint (1.5f, 1.5f), 255, brush);
    EXPECT_EQ (std::vector<int> (plain.pixels, plain.pixels + 9), std::vector<int> (9, 255));
    EXPECT_EQ (std::vector<int> (viaNull.pixels, viaNull.pixels + 9), std::vector<int> (9, 255));
    EXPECT_EQ (at (modulated, 0, 0), 128);
    EXPECT_EQ (at (modulated, 1, 2), 128);
    EXPECT_EQ (at (modulated, 2, 1), 255);

    // The erasing dab is modulated too: 128 - 128 x 0.5 = 64. An unmodulated dab would leave
    // almost nothing.
    eraseBrushAlpha (modulated, &paper, SxPoint (1.5f, 1.5f), brush, 0.5f);
    EXPECT_EQ (at (modulated, 0, 0), 64);

    // The dab follows the requested scale.
    SxBrush disc (4.0f, 0.0f);
    SxImageAlphaByte scaled (20, 20);
    stampBrushAlpha (scaled, SxPoint (10.0f, 10.0f), 255, disc, 2.0f);
    int covered = 0;
    for (int i = 0; i < 400; ++i)
        covered += scaled.pixels[i] != 0;
    // At scale 1 the dab could cover at most 16 pixels, so a count above 30 shows that the 8 x 8
    // mask was used. It spans columns 6 to 13, which leaves (2, 10) clear.
    EXPECT_GT (covered, 30);
    EXPECT_EQ (at (scaled, 10, 10), 255);
    EXPECT_EQ (at (scaled, 2, 10), 0);
}
