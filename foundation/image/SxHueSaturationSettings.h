#pragma once

#include <cstdint>

// The six-range hue, lightness and saturation adjustment. Hues live on a 0..255 circle
// split into six ranges; range i ends at rangeEnds[i], and hues from the last end upwards
// belong to range 0 again. Changes are in degrees (hue) and percent (lightness, saturation),
// each the master value plus the range's own.
struct SxHueSaturationSettings
{
    static constexpr int numRanges = 6;
    static constexpr int rangeEnds[numRanges] = { 21, 64, 106, 149, 192, 234 };

    double hue = 0.0;
    double rangeHue[numRanges] = {};
    double lightness = 0.0;
    double rangeLightness[numRanges] = {};
    double saturation = 0.0;
    double rangeSaturation[numRanges] = {};
    // Width of the blend between neighbouring ranges, percent.
    double overlap = 0.0;

    int32_t hueTable[numRanges][256] = {};
    int32_t lightnessTable[numRanges][256] = {};
    int32_t saturationTable[numRanges][256] = {};

    // Fills the three tables from the settings above.
    void buildTables();
};
