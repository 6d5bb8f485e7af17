/*
 * Pins down the seeded stroke random sequence, the self-seeding of fresh sources and a 16-bit
 * noise hash with its four byte tables. Seeded draws are compared for exact equality with a second
 * implementation of the rule written out here. That helper path goes through shared generator
 * state, so a sequence must be reseeded before it is drawn. The hash is checked from the bottom
 * up: first its tables, then one value computed by hand, then its dependence on the XOR of both
 * arguments.
 */
#include "foundation/paint/NoiseHash.h"
#include "foundation/paint/StrokeRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// The 48-bit linear congruential rule of juce::Random (multiplier 0x5DEECE66D, increment 11)
// and its float: the upper 32 state bits over 2^32, kept below 1.
std::vector<float> referenceSequence (int32_t seed, int n)
{
    // Sign extension sets bits above bit 47 for a negative seed. They cannot reach the low 48 bits
    // of the product, so masking after the multiplication is enough.
    uint64_t state = (uint64_t) (int64_t) seed;
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
    {
        state = (state * 0x5deece66dULL + 11ULL) & 0xffffffffffffULL;
        const uint32_t bits = (uint32_t) (state >> 16);
        float f = (float) bits / 4294967296.0f;
        // The cast keeps 24 significant bits, so bits from 4294967168 upwards round to 2^32 and
        // the quotient becomes exactly 1.
        if (f == 1.0f)
            f = 1.0f - std::numeric_limits<float>::epsilon();
        out.push_back (f);
    }
    return out;
}

std::vector<float> strokeSequence (int32_t seed, int n)
{
    // Reseeding restarts the sequence, so earlier draws by other tests have no influence and two
    // calls with the same seed can be compared.
    setStrokeRandomSeed (seed);
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
        out.push_back (strokeRandomFloat());
    return out;
}
} // namespace

TEST (StrokeRandom, SeededSequenceFollowsTheGeneratorRule)
{
    // Upper state bits 16159453, 3013487599, 3954661394 over 2^32.
    const std::vector<float> golden = strokeSequence (42, 3);
    EXPECT_EQ (golden[0], 16159453.0f / 4294967296.0f);
    EXPECT_EQ (golden[1], 3013487599.0f / 4294967296.0f);
    EXPECT_EQ (golden[2], 3954661394.0f / 4294967296.0f);

    for (const int32_t seed : { 42, 0, 1, -7, std::numeric_limits<int32_t>::min() })
        EXPECT_EQ (strokeSequence (seed, 64), referenceSequence (seed, 64)) << seed;

    EXPECT_NE (strokeSequence (42, 8), strokeSequence (43, 8));
    EXPECT_EQ (strokeSequence (42, 8), strokeSequence (42, 8));
    EXPECT_TRUE (getStrokeRandomSource().isSeeded());
}

TEST (StrokeRandom, UnseededSourcesSeedThemselvesDifferently)
{
    StrokeRandomSource a, b;
    EXPECT_FALSE (a.isSeeded());
    std::array<float, 4> fromA {}, fromB {};
    for (size_t i = 0; i < fromA.size(); ++i)
    {
        // Seeding happens on the first draw, which is why isSeeded() is false before this loop and
        // true after it.
        fromA[i] = a.nextFloat();
        fromB[i] = b.nextFloat();
    }
    EXPECT_TRUE (a.isSeeded());
    EXPECT_NE (fromA, fromB);

    // Seed 0 is what an unseeded source would start from; drawing must not use it.
    StrokeRandomSource c;
    // From seed 0 the first state is 11 and 11 >> 16 is 0, so the value to avoid is 0.0f.
    EXPECT_NE (c.nextFloat(), referenceSequence (0, 1)[0]);

    for (int i = 0; i < 100; ++i)
    {
        const float r = randomFloat();
        EXPECT_GE (r, 0.0f);
        EXPECT_LT (r, 1.0f);
    }
}

TEST (NoiseHash, TablesArePermutationsWithTheirFixedHeads)
{
    struct Table { const uint8_t* values; std::array<int, 4> head; };
    const Table tables[] = {
        { noiseInnerLow,  { 14, 189, 160, 196 } },
        { noiseInnerHigh, { 211, 49, 87, 153 } },
        { noiseOuterHigh, { 88, 18, 93, 91 } },
        { noiseOuterLow,  { 142, 36, 229, 236 } },
    };
    for (const Table& t : tables)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (t.values[i], t.head[(size_t) i]);
        // With 256 entries, a count of 1 for each value means that none is missing and none
        // repeats.
        std::array<int, 256> seen {};
        for (int i = 0; i < 256; ++i)
            ++seen[t.values[i]];
        for (int v = 0; v < 256; ++v)
            EXPECT_EQ (seen[(size_t) v], 1) << v;
    }
}

TEST (NoiseHash, DependsOnlyOnTheLowBitsOfTheXor)
{
    // lo = 0x34, hi = 0x12: high byte from the low-byte inner table, low byte from the other.
    const uint32_t expected = noiseOuterLow[noiseInnerHigh[0x12] ^ 0x34]
                            + 256u * noiseOuterHigh[noiseInnerLow[0x34] ^ 0x12];
    EXPECT_EQ (hashNoise16 (0x1234, 0), expected);
    EXPECT_EQ (hashNoise16 (0xABCD1234u, 0), expected);

    for (uint32_t a = 0; a < 65536; a += 7)
    {
        // The product wraps modulo 2^32, which spreads b over all 32 bits, so the upper halves of
        // a and b differ too.
        const uint32_t b = (a * 2654435761u) ^ 0x5a5a0000u;
        const uint32_t h = hashNoise16 (a, b);
        EXPECT_EQ (h, hashNoise16 (a ^ b, 0));
        EXPECT_EQ (h, hashNoise16 ((a ^ b) & 0xffffu, 0));
        EXPECT_LT (h, 65536u);
    }

    NoiseSeed record;
    initNoiseOctaves (record, -12345);
    EXPECT_EQ (record.seed, -12345.0f);
}
