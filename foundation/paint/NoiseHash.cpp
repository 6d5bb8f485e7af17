/*
 * Hashes two integers by XORing them and sending the two low bytes crosswise through four byte
 * tables, so swapping a and b changes nothing.
 */
#include "foundation/paint/NoiseHash.h"

uint32_t hashNoise16 (uint32_t a, uint32_t b) noexcept
{
    const uint32_t x = a ^ b;
    const uint32_t lo = x & 255u;
    const uint32_t hi = (x >> 8) & 255u;
    const uint32_t high = noiseOuterHigh[noiseInnerLow[lo] ^ hi];
    const uint32_t low = noiseOuterLow[noiseInnerHigh[hi] ^ lo];
    return low + 256u * high;
}

void initNoiseOctaves (NoiseSeed& record, int32_t seed) noexcept
{
    record.seed = (float) seed;
}
