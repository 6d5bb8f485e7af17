#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

// The painted-edge masks: kinds 0 .. edgeKindCount - 1 in the order the manifest lists
// them. An edge and its thumbnail are drawn from the same seed, once.
constexpr int edgeKindCount = 7;

juce::MemoryBlock drawEdgePart (int kind, bool thumbnail, uint32_t seed);
// The chooser's picture for "no edge".
juce::MemoryBlock drawNoEdgeThumbnail (uint32_t seed);

template <int kind, bool thumbnail>
juce::MemoryBlock drawEdge (uint32_t seed)
{
    return drawEdgePart (kind, thumbnail, seed);
}
