#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

// Stroke randomness must repeat: a render reseeds the one shared stroke generator from its
// layer's seed setting and every stroke draws from it in a fixed order. The generator is
// juce::Random itself, because stored paintings depend on its exact sequence.

// A generator that seeds itself randomly on the first draw unless a seed was set before.
class StrokeRandomSource
{
public:
    // Seeds the generator with the value sign-extended to 64 bits.
    void setSeed (int32_t seed) noexcept;
    // The next float in [0, 1).
    float nextFloat();
    bool isSeeded() const noexcept { return seeded; }

private:
    juce::Random random { 0 };
    bool seeded = false;
};

// The process-wide stroke generator. It has no lock: one render at a time seeds and draws.
StrokeRandomSource& getStrokeRandomSource();

void setStrokeRandomSeed (int32_t seed) noexcept;
// The next float of the stroke generator, in [0, 1).
float strokeRandomFloat();

// The next float in [0, 1) of the system generator, for choices that need not repeat.
float randomFloat();
