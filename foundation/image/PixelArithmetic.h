#pragma once

#include <cstdint>

// The exact per-pixel arithmetic shared by the composites, the blend modes and the colour
// dabs. Pixels are 4 bytes in memory order A, R, G, B, colour not multiplied by alpha.

// Rounded quotient of t by 255.
inline uint32_t div255 (uint32_t t) noexcept
{
    return (t + ((t + 128u) >> 8) + 128u) >> 8;
}

// Limits v to 0..255.
inline uint8_t limitByte (int v) noexcept
{
    return (uint8_t) (v < 0 ? 0 : (v > 255 ? 255 : v));
}

// (float) (1.0 / (double) n) for n = 0..511 (0 for n = 0): the reciprocal the integer
// source-over multiplies by, looked up instead of divided for every pixel.
struct SourceOverReciprocals
{
    float values[512];

    SourceOverReciprocals() noexcept
    {
        values[0] = 0.0f;
        for (int n = 1; n < 512; ++n)
            values[n] = (float) (1.0 / (double) n);
    }
};

inline const SourceOverReciprocals& getSourceOverReciprocals() noexcept
{
    static const SourceOverReciprocals table;
    return table;
}

// x / 255 in single precision for every byte x, as (float) x / 255.0f gives it.
struct ByteFractions
{
    float values[256];

    ByteFractions() noexcept
    {
        for (int i = 0; i < 256; ++i)
            values[i] = (float) i / 255.0f;
    }
};

inline const ByteFractions& getByteFractions() noexcept
{
    static const ByteFractions table;
    return table;
}

// Source-over, integer form: coverage a (0..255) of colour (r, g, b) laid over dst.
inline void sourceOverInt (uint8_t* dst, uint32_t a, uint32_t r, uint32_t g, uint32_t b) noexcept
{
    if (a == 0)
        return;
    if (a == 255)
    {
        dst[0] = 255; dst[1] = (uint8_t) r; dst[2] = (uint8_t) g; dst[3] = (uint8_t) b;
        return;
    }
    const uint32_t m = div255 ((uint32_t) dst[0] * (255u - a));
    const uint32_t sum = a + m; // at most 254 + 255
    const float k = getSourceOverReciprocals().values[sum];
    dst[0] = (uint8_t) sum;
    dst[1] = (uint8_t) (int) ((float) (r * a + (uint32_t) dst[1] * m) * k);
    dst[2] = (uint8_t) (int) ((float) (g * a + (uint32_t) dst[2] * m) * k);
    dst[3] = (uint8_t) (int) ((float) (b * a + (uint32_t) dst[3] * m) * k);
}

// Source-over, double form: coverage a (1..255) of colour (r, g, b) laid over dst.
inline void sourceOverDouble (uint8_t* dst, double a, double r, double g, double b) noexcept
{
    const double ad = dst[0];
    const double L = (255.0 - ad) * a / 255.0 + ad;
    const double w = L - a;
    const double q = 1.0 / L;
    dst[0] = limitByte ((int) L);
    dst[1] = limitByte ((int) (((double) dst[1] * w + r * a) * q + 0.5));
    dst[2] = limitByte ((int) (((double) dst[2] * w + g * a) * q + 0.5));
    dst[3] = limitByte ((int) (((double) dst[3] * w + b * a) * q + 0.5));
}
