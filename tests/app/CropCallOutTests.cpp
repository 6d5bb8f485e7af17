/*
 * Checks that a crop given as fractions of a photo is held to the photo's edges, cut at the right
 * pixels, and refused when it covers no area.
 */
#include "app/CropCallOut.h"

#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

TEST (CropCallOut, CutsTheClampedFractionsAndRefusesAnEmptyCrop)
{
    SxImageRgbaBytes photo (100, 50);
    // Every pixel carries its own column and row, so the cut's first pixel alone shows where the
    // cut began.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            photo.setPixel (packColour (255, (uint8_t) x, (uint8_t) y, 0), x, y);

    struct Case { SxRect fractions; int width, height, firstX, firstY; };
    const Case cases[] = {
        { { 0.25f, 0.2f, 0.75f, 0.8f }, 50, 30, 25, 10 },
        { { -0.1f, -0.5f, 1.2f, 1.0f }, 100, 50, 0, 0 },   // beyond the photo: clamped
    };
    // A copy rather than a reference, because cutPhoto writes the clamped fractions back into its
    // argument: -0.1 must come back as at least 0 and 1.2 as at most 1.
    for (auto c : cases)
    {
        auto cut = CropCallOut::cutPhoto (photo, c.fractions);
        ASSERT_NE (cut, nullptr);
        EXPECT_EQ (cut->width, c.width);
        EXPECT_EQ (cut->height, c.height);
        EXPECT_EQ (cut->getPixel (0, 0), photo.getPixel (c.firstX, c.firstY));
        EXPECT_GE (c.fractions.left, 0.0f);
        EXPECT_LE (c.fractions.right, 1.0f);
    }

    // Nothing of the photo left: no photo, rather than an empty one.
    SxRect nothing (0.5f, 0.5f, 0.5f, 0.9f);
    EXPECT_EQ (CropCallOut::cutPhoto (photo, nothing), nullptr);
}
