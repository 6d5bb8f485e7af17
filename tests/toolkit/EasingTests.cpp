/*
 * Compares computeEasing with a table of reference values for curve types 0 to 17, then checks
 * exact end points, unknown types and falling changes. The arguments are the type, the time t, the
 * start b, the change c (not the end value) and the duration d, so a curve runs from b at t = 0 to
 * b + c at t = d.
 */
#include "toolkit/core/Easing.h"

#include <gtest/gtest.h>

namespace
{
// One curve sampled at five times. For type 3, t = 0.5 gives 10 + 20 x (0.5 / 2)^2 = 11.25. Values
// may leave the range 10 to 30, as type 9 does when it dips to 8.246, so results must not be
// clamped.
struct EasingRow
{
    int type;
    float values[5]; // at t = 0, 0.5, 1, 1.5, 2 for b = 10, c = 20, d = 2
};

// Reference values from the closed forms of the curves, evaluated in double precision.
const EasingRow easingTable[] = {
    {  0, { 10.000000f, 11.522409f, 15.857864f, 22.346331f, 30.000000f } },
    {  1, { 10.000000f, 17.653669f, 24.142136f, 28.477591f, 30.000000f } },
    {  2, { 10.000000f, 12.928932f, 20.000000f, 27.071068f, 30.000000f } },
    {  3, { 10.000000f, 11.250000f, 15.000000f, 21.250000f, 30.000000f } },
    {  4, { 10.000000f, 18.750000f, 25.000000f, 28.750000f, 30.000000f } },
    {  5, { 10.000000f, 12.500000f, 20.000000f, 27.500000f, 30.000000f } },
    {  6, { 10.000000f, 10.635083f, 12.679492f, 16.771243f, 30.000000f } },
    {  7, { 10.000000f, 23.228757f, 27.320508f, 29.364917f, 30.000000f } },
    {  8, { 10.000000f, 11.339746f, 20.000000f, 28.660254f, 30.000000f } },
    {  9, { 10.000000f, 8.717269f, 8.246050f, 13.651806f, 30.000000f } },
    { 10, { 10.000000f, 26.348194f, 31.753950f, 31.282731f, 30.000000f } },
    { 11, { 10.000000f, 8.006363f, 20.000000f, 31.993637f, 30.000000f } },
    { 12, { 10.000000f, 9.889515f, 9.687500f, 11.767767f, 30.000000f } },
    { 13, { 10.000000f, 28.232233f, 30.312500f, 30.110485f, 30.000000f } },
    { 14, { 10.000000f, 10.239389f, 20.000000f, 29.760611f, 30.000000f } },
    { 15, { 10.000000f, 10.546875f, 14.687500f, 20.546875f, 30.000000f } },
    { 16, { 10.000000f, 19.453125f, 25.312500f, 29.453125f, 30.000000f } },
    { 17, { 10.000000f, 12.343750f, 20.000000f, 27.656250f, 30.000000f } },
};
}

TEST (Easing, EveryCurveMatchesItsReferenceValues)
{
    const float times[5] = { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f };
    for (const auto& row : easingTable)
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR (computeEasing (row.type, times[i], 10.0f, 20.0f, 2.0f), row.values[i], 2.0e-4f)
                << "type " << row.type << " at t = " << times[i];
}

TEST (Easing, ElasticEndsAreExactAndUnknownTypesGiveZero)
{
    EXPECT_EQ (computeEasing (12, 0.0f, 3.25f, 7.5f, 300.0f), 3.25f);
    // 3.25, 7.5 and their sum 10.75 are exact in binary, so plain equality is a fair test here.
    EXPECT_EQ (computeEasing (13, 300.0f, 3.25f, 7.5f, 300.0f), 3.25f + 7.5f);
    EXPECT_EQ (computeEasing (14, 300.0f, 3.25f, 7.5f, 300.0f), 3.25f + 7.5f);
    EXPECT_EQ (computeEasing (14, 0.0f, 3.25f, 7.5f, 300.0f), 3.25f);

    // The result is 0 and not the start value 10, so a caller passing an unknown type would see
    // its value jump.
    for (int type : { 18, 19, -1, 1000 })
        EXPECT_EQ (computeEasing (type, 1.0f, 10.0f, 20.0f, 2.0f), 0.0f) << type;

    // A falling change ends on its target too.
    for (int type = 0; type < 18; ++type)
        EXPECT_NEAR (computeEasing (type, 150.0f, 500.0f, -480.0f, 150.0f), 20.0f, 1.0e-3f) << type;
}
