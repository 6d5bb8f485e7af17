#pragma once

#include <cstdint>

// Repeatable noise for the aged-paint layer: a table-driven hash of two integers.

// The four fixed byte permutations the hash is made of.
extern const uint8_t noiseInnerLow[256];
extern const uint8_t noiseInnerHigh[256];
extern const uint8_t noiseOuterHigh[256];
extern const uint8_t noiseOuterLow[256];

// A 16-bit value (0..65535) that depends only on the low 16 bits of a XOR b.
uint32_t hashNoise16 (uint32_t a, uint32_t b) noexcept;

// The seed of one noise source; the integer part of seed is what the hash is given.
struct NoiseSeed
{
    float seed = 0.0f;
};

// Stores the seed, as a float, in the record.
void initNoiseOctaves (NoiseSeed& record, int32_t seed) noexcept;
