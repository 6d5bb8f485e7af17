#pragma once

#include <cstdint>
#include <cstring>

#if defined (__SSE2__)
#include <emmintrin.h>
#endif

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

// sourceOverInt for n pixels of s (each its own coverage and colour) laid over d, four at a
// time where the instruction set allows. Each lane takes the scalar steps exactly: the
// integer products and quotient by 255, the same reciprocal from the table, one
// single-precision multiply and a truncation; lanes of alpha 0 keep d and lanes of alpha 255
// take s, as the scalar form's early returns do. So the bytes are the scalar form's.
inline void sourceOverRun (uint8_t* d, const uint8_t* s, int n) noexcept
{
    int i = 0;
#if defined (__SSE2__)
    const float* reciprocals = getSourceOverReciprocals().values;
    const __m128i bytes = _mm_set1_epi32 (255);
    for (; i + 4 <= n; i += 4)
    {
        const __m128i src = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (s + (size_t) i * 4));
        const __m128i dst = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (d + (size_t) i * 4));
        const __m128i a = _mm_and_si128 (src, bytes);
        const __m128i t = _mm_madd_epi16 (_mm_and_si128 (dst, bytes), _mm_sub_epi32 (bytes, a));
        const __m128i m = _mm_srli_epi32 (_mm_add_epi32 (_mm_add_epi32 (t, _mm_srli_epi32 (_mm_add_epi32 (t, _mm_set1_epi32 (128)), 8)),
                                                         _mm_set1_epi32 (128)), 8);
        const __m128i sum = _mm_add_epi32 (a, m);
        alignas (16) int32_t sums[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (sums), sum);
        const __m128 k = _mm_set_ps (reciprocals[sums[3]], reciprocals[sums[2]], reciprocals[sums[1]], reciprocals[sums[0]]);
        // Each 32-bit lane holds the pair (weight a, weight m) as two 16-bit halves, so one
        // multiply-add gives colour * a + under * m for every pixel.
        const __m128i weights = _mm_or_si128 (a, _mm_slli_epi32 (m, 16));
        __m128i out = _mm_and_si128 (sum, bytes);
        for (int shift = 8; shift < 32; shift += 8)
        {
            const __m128i colour = _mm_and_si128 (_mm_srli_epi32 (src, shift), bytes);
            const __m128i under = _mm_and_si128 (_mm_srli_epi32 (dst, shift), bytes);
            const __m128i mixed = _mm_madd_epi16 (_mm_or_si128 (colour, _mm_slli_epi32 (under, 16)), weights);
            const __m128i whole = _mm_and_si128 (_mm_cvttps_epi32 (_mm_mul_ps (_mm_cvtepi32_ps (mixed), k)), bytes);
            out = _mm_or_si128 (out, shift == 8 ? _mm_slli_epi32 (whole, 8)
                                                : (shift == 16 ? _mm_slli_epi32 (whole, 16) : _mm_slli_epi32 (whole, 24)));
        }
        const __m128i none = _mm_cmpeq_epi32 (a, _mm_setzero_si128());
        const __m128i full = _mm_cmpeq_epi32 (a, bytes);
        out = _mm_or_si128 (_mm_andnot_si128 (full, out), _mm_and_si128 (full, src));
        out = _mm_or_si128 (_mm_andnot_si128 (none, out), _mm_and_si128 (none, dst));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (d + (size_t) i * 4), out);
    }
#endif
    for (; i < n; ++i)
    {
        const uint8_t* p = s + (size_t) i * 4;
        sourceOverInt (d + (size_t) i * 4, p[0], p[1], p[2], p[3]);
    }
}
