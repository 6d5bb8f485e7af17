/*
 * Serves stroke randomness from one shared generator, created on first use, and non-repeating
 * randomness from the system generator. A seed set beforehand keeps the first draw from seeding at
 * random.
 */
#include "foundation/paint/StrokeRandom.h"

void StrokeRandomSource::setSeed (int32_t seed) noexcept
{
    random.setSeed ((juce::int64) seed);
    seeded = true;
}

float StrokeRandomSource::nextFloat()
{
    // Strokes drawn before any render seeds the generator must not repeat between runs.
    if (! seeded)
    {
        random.setSeedRandomly();
        // Set once, so later draws continue the sequence instead of reseeding.
        seeded = true;
    }
    return random.nextFloat();
}

StrokeRandomSource& getStrokeRandomSource()
{
    static StrokeRandomSource source;
    return source;
}

void setStrokeRandomSeed (int32_t seed) noexcept
{
    getStrokeRandomSource().setSeed (seed);
}

float strokeRandomFloat()
{
    return getStrokeRandomSource().nextFloat();
}

float randomFloat()
{
    return juce::Random::getSystemRandom().nextFloat();
}
