/*
 * Checks rounded division by 255 and the single-pixel source-over steps at their end points.
 */
#include "foundation/image/PixelArithmetic.h"

#include <gtest/gtest.h>

TEST (PixelArithmetic, Div255RoundsAndSourceOverEnds)
{
    EXPECT_EQ (div255 (0), 0u);
    EXPECT_EQ (div255 (255 * 255), 255u);
    EXPECT_EQ (div255 (127), 0u);
    EXPECT_EQ (div255 (128), 1u);
    // Adding 127 before dividing rounds to nearest: 127 gives 254 / 255 = 0 and 128 gives 255 /
    // 255 = 1.
    for (uint32_t t = 0; t <= 255u * 255u; t += 97)
        EXPECT_EQ (div255 (t), (t + 127) / 255) << t;

    uint8_t px[4] = { 200, 10, 20, 30 };
    sourceOverInt (px, 0, 99, 99, 99);
    EXPECT_EQ (px[1], 10);
    sourceOverInt (px, 255, 1, 2, 3);
    EXPECT_EQ (px[0], 255);
    EXPECT_EQ (px[3], 3);

    uint8_t clear[4] = { 0, 0, 0, 0 };
    sourceOverInt (clear, 100, 200, 100, 50);
    EXPECT_EQ (clear[0], 100);
    EXPECT_EQ (clear[1], 200);

    uint8_t d[4] = { 0, 0, 0, 0 };
    sourceOverDouble (d, 255.0, 40, 50, 60);
    EXPECT_EQ (d[0], 255);
    EXPECT_EQ (d[2], 50);
}
