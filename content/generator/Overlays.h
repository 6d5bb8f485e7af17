#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

// The artistic finishes: kinds 0 .. overlayKindCount - 1 in list order. A finish and its
// thumbnail are drawn from the same seed, once.
constexpr int overlayKindCount = 5;

juce::MemoryBlock drawOverlayPart (int kind, bool thumbnail, uint32_t seed);

template <int kind, bool thumbnail>
juce::MemoryBlock drawOverlay (uint32_t seed)
{
    return drawOverlayPart (kind, thumbnail, seed);
}
