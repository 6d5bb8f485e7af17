/*
 * Checks how a brush builds its coverage mask from size, hardness, peak and an optional texture,
 * how scaled masks are cached, and how alpha images are resampled and copied. Small literal images
 * pass through one call, and the resulting bytes are compared whole or at chosen pixels. The tests
 * run updateMask or getScaledMask before they read a mask. Rectangles passed to the image calls
 * include both corners, so SxRect (0, 0, 2, 2) covers 3 x 3 pixels.
 */
#include "foundation/paint/SxBrush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The bytes are listed row by row and must number at most w x h, as the loop ends with the list.
// Returning a unique_ptr lets the result be moved straight into a brush's texture.
std::unique_ptr<SxImageAlphaByte> imageOfRows (int w, int h, std::initializer_list<int> bytes)
{
    auto image = std::make_unique<SxImageAlphaByte> (w, h);
    int i = 0;
    for (const int b : bytes)
        image->pixels[i++] = (uint8_t) b;
    return image;
}

std::vector<int> bytesOf (const SxImageAlphaByte& image)
{
    return std::vector<int> (image.pixels, image.pixels + image.getNumBytes());
}

uint8_t at (const SxImageAlphaByte& image, int x, int y) { return image.getRow (y)[x]; }

// A tip whose mask is a flat square, to show that the scaled getters use a subclass's builder.
struct FlatBrush : SxBrush
{
    explicit FlatBrush (int side) : SxBrush ((float) side) {}
    // Reads size at the time of the call, so a build at another size gives a square of that size.
    void updateMask() override
    {
        mask = std::make_unique<SxImageAlphaByte> ((int) size, (int) size);
        std::fill (mask->pixels, mask->pixels + mask->getNumBytes(), (uint8_t) 200);
    }
};
} // namespace

TEST (BrushTip, MaskSizes)
{
    // The width is the size rounded up with a small excess ignored: 10.005 stays at 10 while 10.02
    // needs 11. It never falls below 1, and NaN, for which ordered comparisons are false, has to
    // end at 1 as well.
    struct Case { float size; int width; };
    const Case cases[] = { { 10.0f, 10 }, { 10.005f, 10 }, { 10.02f, 11 }, { 0.3f, 1 }, { 0.0f, 1 },
                           { -4.0f, 1 }, { NAN, 1 } };
    for (const Case& c : cases)
    {
        SxBrush brush (c.size);
        brush.updateMask();
        // ASSERT stops the test here, because the next lines dereference the pointer.
        ASSERT_NE (brush.getMask(), nullptr);
        EXPECT_EQ (brush.getMask()->width, c.width) << c.size;
        EXPECT_EQ (brush.getMask()->height, c.width) << c.size;
    }

    SxBrush textured (40.0f);
    textured.texture = std::make_unique<SxImageAlphaByte> (100, 50);
    textured.updateMask();
    // The width follows the size and the height keeps the texture's proportions: 40 x 50 / 100 =
    // 20.
    EXPECT_EQ (textured.getMask()->width, 40);
    EXPECT_EQ (textured.getMask()->height, 20);

    // A texture without pixels is ignored rather than divided by.
    SxBrush empty (8.0f);
    empty.texture = std::make_unique<SxImageAlphaByte> (0, 0);
    empty.updateMask();
    EXPECT_EQ (empty.getMask()->height, 8);
}

TEST (BrushTip, HardDiscAndSoftFalloff)
{
    SxBrush hard (10.0f, 0.0f, 1.0f);
    hard.updateMask();
    const SxImageAlphaByte& m = *hard.getMask();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ (at (m, x, y), std::hypot (x - 5.0f, y - 5.0f) < 5.0f ? 255 : 0) << x << "," << y;
    // The centre lies on index 5, so (0, 5) is exactly on the radius and the strict comparison
    // leaves it out, while (9, 5) at distance 4 is covered.
    EXPECT_EQ (at (m, 0, 5), 0);

    // The centre byte is peak x 255, truncated: 127.5 gives 127. Size 7.5 makes a mask 8 pixels
    // wide.
    struct Case { float size, hardness, peak; int centre; };
    const Case cases[] = { { 10.0f, 1.0f, 0.5f, 127 }, { 12.0f, 1.0f, 1.0f, 255 }, { 32.0f, 0.5f, 0.8f, 204 },
                           { 7.5f, 0.25f, 1.0f, 255 } };
    for (const Case& c : cases)
    {
        SxBrush brush (c.size, c.hardness, c.peak);
        brush.updateMask();
        const SxImageAlphaByte& mask = *brush.getMask();
        const int w = mask.width, cx = w / 2;
        EXPECT_EQ (at (mask, cx, cx), c.centre) << c.size;
        EXPECT_EQ (at (mask, 0, 0), 0);
        EXPECT_LE (at (mask, 0, cx), at (mask, 1, cx));

        // Falls off monotonically from the centre to the rim.
        for (int x = cx; x + 1 < w; ++x)
            EXPECT_GE (at (mask, x, cx), at (mask, x + 1, cx)) << c.size << " x " << x;

        // Symmetric about the centre (pixel indices, so about w / 2 when w is even) and the
        // diagonal.
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < w; ++x)
            {
                EXPECT_EQ (at (mask, x, y), at (mask, y, x));
                // Column x mirrors to w - x about the centre w / 2, so x = 0 would look past the
                // end of the row.
                if (w % 2 == 0 && x > 0)
                {
                    EXPECT_EQ (at (mask, x, y), at (mask, w - x, y)) << c.size << " " << x << "," << y;
                }
            }
    }

    // At distance 3 of radius 5, t is (5 - 3) / 5 and the falloff t x t x (3 - 2t); 0.352 x 255 =
    // 89.76 is stored as 89.
    SxBrush soft (10.0f, 1.0f, 1.0f);
    soft.updateMask();
    // t = 0.4 at distance 3: (3 - 0.8) x 0.16 = 0.352.
    EXPECT_EQ (at (*soft.getMask(), 8, 5), (int) (0.352f * 255.0f));
}

TEST (BrushTip, TextureMultipliesTheFalloff)
{
    // Hardness 0 and peak 1 make the falloff 255 inside the radius, so the texture bytes come
    // through unchanged.
    SxBrush brush (4.0f, 0.0f, 1.0f);
    brush.texture = imageOfRows (3, 3, { 10, 20, 30, 40, 50, 60, 70, 80, 90 });
    brush.updateMask();
    const SxImageAlphaByte& m = *brush.getMask();
    ASSERT_EQ (m.width, 4);
    // Column j reads texture column trunc(j x 2 / 3), row i likewise; outside the radius the
    // mask is 0.
    EXPECT_EQ (at (m, 2, 2), 50);
    // The ratio 2 / 3 is (3 - 1) / (4 - 1), which maps first to first and last to last: columns 0
    // to 3 read texture columns 0, 0, 1, 2. This pixel therefore reads column 0, row 1.
    EXPECT_EQ (at (m, 1, 2), 40);
    EXPECT_EQ (at (m, 2, 1), 20);
    EXPECT_EQ (at (m, 3, 3), 90);
    EXPECT_EQ (at (m, 0, 0), 0);
}

TEST (BrushTip, ScaledMaskIsCachedBySize)
{
    SxBrush brush (20.0f, 0.5f);
    // Nothing has built the mask yet, so the getter has to; at scale 1 it returns the brush's own
    // mask and not a copy.
    const SxImageAlphaByte& same = brush.getScaledMask (1.0f);
    EXPECT_EQ (&same, brush.getMask());
    EXPECT_EQ (brush.getScaledMaskValue (3.0f, 3.0f), 0);

    const SxImageAlphaByte& half = brush.getScaledMask (0.5f);
    EXPECT_EQ (half.width, 10);
    EXPECT_EQ (half.height, 10);
    // The same address shows that the cached mask came back. half is not used after another shape
    // is requested below, so the test promises nothing about how long the reference lives.
    EXPECT_EQ (&brush.getScaledMask (0.5f), &half);
    // Coordinates are truncated, so this reads (5, 5). Column 10 is one past the last and -1 one
    // before the first; both read as 0.
    EXPECT_EQ (brush.getScaledMaskValue (5.9f, 5.2f), at (half, 5, 5));
    EXPECT_EQ (brush.getScaledMaskValue (10.0f, 0.0f), 0);
    EXPECT_EQ (brush.getScaledMaskValue (-1.0f, 0.0f), 0);

    // The second factor sets the height alone: 20 x 0.5 = 10 wide and 20 x 1.5 = 30 high.
    const SxImageAlphaByte& wide = brush.getScaledMask (0.5f, 1.5f);
    EXPECT_EQ (wide.width, 10);
    EXPECT_EQ (wide.height, 30);
    EXPECT_EQ (brush.getScaledMask (0.001f).width, 1);

    FlatBrush flat (4);
    const SxImageAlphaByte& big = flat.getScaledMask (2.0f);
    EXPECT_EQ (big.width, 8);
    EXPECT_EQ (bytesOf (big), std::vector<int> (64, 200));
}

TEST (AlphaScaling, CopyNearestAndBilinear)
{
    const auto threeImage = imageOfRows (3, 3, { 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    const SxImageAlphaByte& three = *threeImage;
    // With equal source and destination sizes each of these modes must copy exactly. Mode 5, used
    // at the end of the test, writes nothing.
    for (int mode = 0; mode <= 4; ++mode)
    {
        SxImageAlphaByte copy (3, 3);
        copy.drawImageScaled (three, SxRect (0, 0, 2, 2), SxRect (0, 0, 2, 2), (SxImageAlphaByte::Resampling) mode);
        EXPECT_EQ (bytesOf (copy), bytesOf (three)) << mode;
    }

    const auto twoImage = imageOfRows (2, 2, { 10, 20, 30, 40 });
    const SxImageAlphaByte& two = *twoImage;
    SxImageAlphaByte nearest (4, 4);
    // The source column is trunc(x / 3), so x = 0, 1 and 2 read column 0 and only x = 3 reaches
    // column 1.
    nearest.drawImageScaled (two, SxRect (0, 0, 1, 1), SxRect (0, 0, 3, 3), SxImageAlphaByte::Resampling::nearest);
    EXPECT_EQ (bytesOf (nearest), (std::vector<int> { 10, 10, 10, 20, 10, 10, 10, 20,
                                                      10, 10, 10, 20, 30, 30, 30, 40 }));

    const auto rampImage = imageOfRows (2, 1, { 0, 255 });
    const SxImageAlphaByte& ramp = *rampImage;
    SxImageAlphaByte bilinear (3, 1);
    bilinear.drawImageScaled (ramp, SxRect (0, 0, 1, 0), SxRect (0, 0, 2, 0), SxImageAlphaByte::Resampling::bilinear);
    EXPECT_EQ (bytesOf (bilinear), (std::vector<int> { 0, 127, 255 }));

    // Only the part of the destination rectangle inside the image is written.
    SxImageAlphaByte clipped (3, 3);
    // The rectangle is 6 pixels wide, a step of 1 / 5. Pixel 2 is its last and reads source 1;
    // pixel 0 is at offset 3, and 0.6 truncates to source 0.
    clipped.drawImageScaled (two, SxRect (0, 0, 1, 1), SxRect (-3, -3, 2, 2), SxImageAlphaByte::Resampling::nearest);
    EXPECT_EQ (at (clipped, 2, 2), 40);
    EXPECT_EQ (at (clipped, 0, 0), 10);

    SxImageAlphaByte untouched (4, 4);
    untouched.drawImageScaled (two, SxRect (0, 0, 1, 1), SxRect (0, 0, 3, 3), (SxImageAlphaByte::Resampling) 5);
    EXPECT_EQ (bytesOf (untouched), std::vector<int> (16, 0));
}

TEST (AlphaScaling, AreaAverageAndModeFour)
{
    const auto fourImage = imageOfRows (4, 4, { 0, 10, 20, 30,
                                                       40, 50, 60, 70,
                                                       80, 90, 100, 110,
                                                       120, 130, 140, 150 });
    const SxImageAlphaByte& four = *fourImage;
    SxImageAlphaByte area (2, 2);
    // The step is 3 source pixels. The first mean is 450 / 9 = 50 and the second, from column 3,
    // (30 + 70 + 110) / 3 = 70.
    area.drawImageScaled (four, SxRect (0, 0, 3, 3), SxRect (0, 0, 1, 1), SxImageAlphaByte::Resampling::areaAverage);
    // Rows 0-2 and columns 0-2 for the first pixel; row 3 and column 3 alone for the last.
    EXPECT_EQ (bytesOf (area), (std::vector<int> { 50, 70, 130, 150 }));

    SxImageAlphaByte viaFour (2, 2);
    // This mode depends on direction: shrinking must equal the area average, and enlarging,
    // checked below, must equal bilinear.
    viaFour.drawImageScaled (four, SxRect (0, 0, 3, 3), SxRect (0, 0, 1, 1), SxImageAlphaByte::Resampling::bilinearWhenEnlarging);
    EXPECT_EQ (bytesOf (viaFour), bytesOf (area));

    const auto twoImage = imageOfRows (2, 2, { 0, 100, 200, 40 });
    const SxImageAlphaByte& two = *twoImage;
    SxImageAlphaByte up1 (5, 5), up4 (5, 5);
    up1.drawImageScaled (two, SxRect (0, 0, 1, 1), SxRect (0, 0, 4, 4), SxImageAlphaByte::Resampling::bilinear);
    up4.drawImageScaled (two, SxRect (0, 0, 1, 1), SxRect (0, 0, 4, 4), SxImageAlphaByte::Resampling::bilinearWhenEnlarging);
    EXPECT_EQ (bytesOf (up4), bytesOf (up1));
    EXPECT_EQ (at (up1, 4, 4), 40);
}

TEST (AlphaScaling, BicubicSampling)
{
    const auto rowImage = imageOfRows (4, 1, { 0, 0, 255, 255 });
    const SxImageAlphaByte& row = *rowImage;
    // At a whole position the neighbours have no weight, so the byte returns exactly. Halfway the
    // sum is 127.5 and rounds to 128, whereas bilinear truncates it to 127.
    EXPECT_EQ (row.samplePixel (2.0f, 0.0f), 255);
    EXPECT_EQ (row.samplePixel (1.0f, 0.0f), 0);
    // Weights -1/16, 9/16, 9/16, -1/16 halfway.
    EXPECT_EQ (row.samplePixel (1.5f, 0.0f), 128);
    // Past the edges the edge bytes repeat.
    EXPECT_EQ (row.samplePixel (3.7f, 0.0f), 255);

    // Overshoot below 0 is limited.
    const auto dipImage = imageOfRows (4, 1, { 255, 0, 0, 255 });
    const SxImageAlphaByte& dip = *dipImage;
    // The two outer weights give -2 x 255 / 16 = -31.9, and the peak row below gives 18 x 255 / 16
    // = 286.9; both must be limited before they are stored in a byte.
    EXPECT_EQ (dip.samplePixel (1.5f, 0.0f), 0);
    const auto peakImage = imageOfRows (4, 1, { 0, 255, 255, 0 });
    const SxImageAlphaByte& peak = *peakImage;
    EXPECT_EQ (peak.samplePixel (1.5f, 0.0f), 255);

    SxImageAlphaByte flat (3, 3);
    std::fill (flat.pixels, flat.pixels + 9, (uint8_t) 77);
    SxImageAlphaByte out (7, 7);
    // The weights sum to 1 and edge bytes repeat, so a flat image stays flat right up to its
    // border.
    out.drawImageScaled (flat, SxRect (0, 0, 2, 2), SxRect (0, 0, 6, 6), SxImageAlphaByte::Resampling::bicubic);
    EXPECT_EQ (bytesOf (out), std::vector<int> (49, 77));

    EXPECT_EQ (SxImageAlphaByte().samplePixel (0.0f, 0.0f), 0);
}

TEST (AlphaScaling, CopyImageOffsetsAndClips)
{
    const auto srcImage = imageOfRows (3, 3, { 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    const SxImageAlphaByte& src = *srcImage;

    SxImageAlphaByte dst (3, 3);
    // Source pixel (1, 1), value 5, lands on (2, 2); the other three fall outside and are dropped.
    dst.copyImage (src, SxRect (1, 1, 2, 2), SxPoint (2, 2));
    EXPECT_EQ (bytesOf (dst), (std::vector<int> { 0, 0, 0, 0, 0, 0, 0, 0, 5 }));

    SxImageAlphaByte neg (3, 3);
    neg.copyImage (src, SxRect (0, 0, 2, 2), SxPoint (-1, -1));
    EXPECT_EQ (bytesOf (neg), (std::vector<int> { 5, 6, 0, 8, 9, 0, 0, 0, 0 }));

    SxImageAlphaByte big (5, 2);
    // Nothing is stretched: the 3 x 3 source rectangle limits the copy although the destination
    // rectangle is larger, and the third row falls below the image.
    big.copyImage (src, SxRect (0, 0, 2, 2), SxRect (1, 0, 9, 9));
    EXPECT_EQ (bytesOf (big), (std::vector<int> { 0, 1, 2, 3, 0, 0, 4, 5, 6, 0 }));

    // Source and destination may be the same image.
    auto selfImage = imageOfRows (3, 3, { 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    SxImageAlphaByte& self = *selfImage;
    // The two areas overlap at (1, 1). A plain top-down copy would write 1 there and then read it
    // back as source, ending the last row with 4, 1 instead of 4, 5.
    self.copyImage (self, SxRect (0, 0, 1, 1), SxPoint (1, 1));
    EXPECT_EQ (bytesOf (self), (std::vector<int> { 1, 2, 3, 4, 1, 2, 7, 4, 5 }));
}
