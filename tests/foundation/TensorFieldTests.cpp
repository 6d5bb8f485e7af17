/*
 * Checks the tensor fields that describe the local direction of an image, computed from colour or
 * alpha, at full or reduced size. Each pixel holds three values, xx, xy and yy, of a symmetric
 * tensor. Uniform images must give the same multiple of the identity everywhere, and stripes at a
 * known angle must give that angle back. A last test rebuilds the reduced field step by step with
 * CImg and requires equal values.
 */
#include "foundation/paint/TensorField.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Sine stripes whose crests run at angleDegrees (x right, y down), period 14 pixels.
double stripeValue (int x, int y, double angleDegrees)
{
    const double a = angleDegrees * kPi / 180.0;
    // The distance across the stripes: at 0 degrees it is simply y, so the crests are horizontal.
    // The values stay between 27.5 and 227.5 and fit into a byte.
    const double across = -x * std::sin (a) + y * std::cos (a);
    return 127.5 + 100.0 * std::sin (2.0 * kPi * across / 14.0);
}

SxImageRgbaBytes stripesImage (int w, int h, double angle, unsigned alphaSeed)
{
    std::mt19937 rng (alphaSeed);
    SxImageRgbaBytes img (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = img.getRow (y) + x * 4;
            // All three colour channels follow the same stripes with different contrast, so they
            // agree on the direction. The seed changes alpha alone.
            const int v = (int) stripeValue (x, y, angle);
            p[0] = (uint8_t) (rng() & 255u); // alpha plays no part
            p[1] = (uint8_t) v;
            p[2] = (uint8_t) (v / 2 + 20);
            p[3] = (uint8_t) (255 - v);
        }
    return img;
}

void stripesMask (SxImageAlphaByte& mask, double angle)
{
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            mask.getRow (y)[x] = (uint8_t) (int) stripeValue (x, y, angle);
}

// Largest angle, in degrees modulo 180, between the field's principal direction and the
// stripes, over the pixels at least margin from the border.
double worstOrientationError (const SxTensorField& f, double angle, int margin)
{
    double worst = 0.0;
    // The unsigned sizes are cast first, as subtracting a margin larger than the field would
    // otherwise wrap around.
    for (int y = margin; y < (int) f.height() - margin; ++y)
        for (int x = margin; x < (int) f.width() - margin; ++x)
        {
            const double xx = f (x, y, 0, 0), xy = f (x, y, 0, 1), yy = f (x, y, 0, 2);
            // Half the atan2 gives the axis of the larger eigenvalue: xx = 1, yy = 0 gives 0
            // degrees, and xx = 0, yy = 1 gives 180 / 2 = 90.
            const double direction = 0.5 * std::atan2 (2.0 * xy, xx - yy) * 180.0 / kPi;
            double d = std::fmod (std::abs (direction - angle), 180.0);
            // An axis has no sign, so directions wrap at 180: -89 against 90 differs by 179, which
            // counts as 1 degree.
            d = std::min (d, 180.0 - d);
            worst = std::max (worst, d);
        }
    return worst;
}

// Equal diagonal values with a zero between them favour no direction.
void expectUniformTensor (const SxTensorField& f, float diagonal)
{
    ASSERT_EQ (f.spectrum(), 3);
    for (int y = 0; y < (int) f.height(); ++y)
        for (int x = 0; x < (int) f.width(); ++x)
        {
            ASSERT_FLOAT_EQ (f (x, y, 0, 0), diagonal) << x << "," << y;
            ASSERT_FLOAT_EQ (f (x, y, 0, 1), 0.0f) << x << "," << y;
            ASSERT_FLOAT_EQ (f (x, y, 0, 2), diagonal) << x << "," << y;
        }
}
}

TEST (TensorField, WorkingSizeFitsIntoAThousandPlusOne)
{
    // The longer side becomes 1001 and the other is scaled by the same factor, cut to an integer
    // and raised by one: 3000 * 1000 / 4000 + 1 = 751. Smaller images are enlarged, a very thin
    // one keeps one pixel, and a zero side makes both zero.
    struct { int w, h, fieldW, fieldH; } cases[] = {
        { 4000, 3000, 1001, 751 }, { 3000, 4000, 751, 1001 }, { 1200, 1200, 1001, 1001 },
        { 500, 300, 1001, 601 }, { 3, 7000, 1, 1001 }, { 7000, 3, 1001, 1 }, { 0, 50, 0, 0 },
    };
    for (const auto& c : cases)
    {
        int w = -1, h = -1;
        getTensorFieldWorkingSize (c.w, c.h, w, h);
        EXPECT_EQ (w, c.fieldW) << c.w << "x" << c.h;
        EXPECT_EQ (h, c.fieldH) << c.w << "x" << c.h;
    }
}

TEST (TensorField, UniformImagesGiveTheScaledIdentityEverywhere)
{
    SxImageRgbaBytes wide (2048, 6), small (512, 4), reduced (500, 300);
    wide.fill (0xFF806040u);
    small.fill (0x00102030u);
    reduced.fill (0xFF333333u);

    SxTensorField f;
    // The true keeps the image's own size. The tensors are scaled by the longer side over 1024,
    // here 2048 / 1024 = 2.
    computeTensorField (f, wide, true, 1.75f, 0.0f);
    EXPECT_EQ (f.width(), 2048u);
    EXPECT_EQ (f.height(), 6u);
    expectUniformTensor (f, 2.0f);

    expectUniformTensor (computeTensorField (small, true, 1.75f, 1.0f), 0.5f);

    // The false selects the working size, but the scale still comes from the image's 500 pixels,
    // not the field's 1001.
    f = computeTensorField (reduced, false, 1.75f, 1.0f);
    EXPECT_EQ (f.width(), 1001u);
    EXPECT_EQ (f.height(), 601u);
    EXPECT_EQ (f.depth(), 1u);
    expectUniformTensor (f, 500.0f / 1024.0f);

    SxImageAlphaByte mask (300, 200);
    std::memset (mask.pixels, 90, mask.getNumBytes());
    f = computeTensorFieldFromAlpha (mask, 1.75f, 1.0f);
    EXPECT_EQ (f.width(), 1001u);
    EXPECT_EQ (f.height(), 667u);
    expectUniformTensor (f, 300.0f / 1024.0f);

    // The full-resolution mask field is not scaled.
    f = computeAlphaTensors (mask);
    EXPECT_EQ (f.width(), 300u);
    EXPECT_EQ (f.height(), 200u);
    expectUniformTensor (f, 1.0f);

    SxImageRgbaBytes empty;
    SxImageAlphaByte emptyMask;
    // f still holds the mask's field, so an empty result shows that the old one was dropped.
    EXPECT_TRUE (computeTensorField (f, empty, false, 1.75f, 1.0f).is_empty());
    EXPECT_TRUE (computeTensorFieldFromAlpha (emptyMask, 1.75f, 1.0f).is_empty());
    EXPECT_TRUE (computeAlphaTensors (emptyMask).is_empty());
}

TEST (TensorField, PrincipalDirectionFollowsStripes)
{
    for (double angle : { 0.0, 30.0, 45.0, 75.0, 90.0, 120.0, 160.0 })
    {
        SCOPED_TRACE (angle);

        const SxImageRgbaBytes img = stripesImage (120, 90, angle, 3);
        const SxTensorField colour = computeTensorField (img, true, 1.75f, 0.0f);
        EXPECT_LT (worstOrientationError (colour, angle, 8), 1.5);

        // Alpha is not read: another alpha gives the same field.
        const SxTensorField otherAlpha = computeTensorField (stripesImage (120, 90, angle, 4), true, 1.75f, 0.0f);
        EXPECT_TRUE (colour == otherAlpha);

        // This field's blurs grow with the image (max side / 1024), so it needs a wider one.
        SxImageAlphaByte mask (1024, 120);
        stripesMask (mask, angle);
        EXPECT_LT (worstOrientationError (computeAlphaTensors (mask), angle, 8), 1.5);
    }

    // The reduced field of a large image keeps the image's angles; the nearest-neighbour
    // reduction steps the stripes a little.
    SxImageAlphaByte large (1100, 800);
    stripesMask (large, 30.0);
    const SxTensorField reduced = computeTensorFieldFromAlpha (large, 1.75f, 1.0f);
    EXPECT_EQ (reduced.width(), 1001u);
    // 800 * 1000 / 1100 is 727.27, cut to 727, plus one.
    EXPECT_EQ (reduced.height(), 728u);
    EXPECT_LT (worstOrientationError (reduced, 30.0, 10), 5.0);
}

TEST (TensorField, ReducedFieldIsTheFieldOfTheNearestNeighbourResize)
{
    std::mt19937 rng (8);
    // One image is shrunk, to 1001 by 70, and the other enlarged, to 693 by 1001.
    for (auto [w, h] : { std::pair { 1300, 90 }, { 90, 130 } })
    {
        SCOPED_TRACE (testing::Message() << w << "x" << h);
        SxImageRgbaBytes img (w, h);
        for (size_t i = 0; i < img.getNumBytes(); ++i)
            img.getPixels()[i] = (uint8_t) (rng() & 255u);

        cimg_library::CImg<unsigned char> planes ((unsigned) w, (unsigned) h, 1, 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    planes (x, y, 0, c) = img.getRow (y)[x * 4 + 1 + c];
        int fw = 0, fh = 0;
        getTensorFieldWorkingSize (w, h, fw, fh);
        // Negative sizes are percentages in CImg, so depth and channels stay as they are. The
        // final 1 selects nearest neighbour.
        planes.resize (fw, fh, -100, -100, 1);
        SxTensorField expected (planes);
        // The 1.75 passed to computeTensorField below corresponds to 2.75 here, one more.
        expected.diffusion_tensors (0.0f, 1.0f, 1.0f, 2.75f, false);
        expected *= (float) std::max (w, h) / 1024.0f;

        // The comparison allows no tolerance, so even a changed order of float operations in
        // computeTensorField can fail it.
        EXPECT_TRUE (computeTensorField (img, false, 1.75f, 1.0f) == expected);
    }
}
