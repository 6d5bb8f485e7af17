// Height maps of the two grounds the painting layers press into their strokes: a coarse
// cotton canvas and a finer, less regular linen whose threads thicken and thin (slubs).
// Both tile seamlessly.

#include "content/generator/PaintKit.h"

#include <algorithm>
#include <cmath>

using namespace paintkit;

namespace
{
// threadSpacing: pixels between threads. irregularity: large soft unevenness of the
// ground. slubs: thick and thin stretches along every thread, the mark of linen.
juce::MemoryBlock drawHeightMap (int size, float threadSpacing, float irregularity, float slubs, uint32_t seed)
{
    const Plane weave = drawCanvasWeave (size, size, threadSpacing, seed);
    // One noise cell per thread across, a few per image along, so each thread thickens and
    // thins on its own; whole periods keep the map seamless.
    const int threads = std::max (2, 2 * (int) std::lround ((float) size / threadSpacing * 0.5f));
    const int along = 24;
    juce::Image image (juce::Image::RGB, size, size, false);
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
    {
        const float v = (float) y / (float) size;
        for (int x = 0; x < size; ++x)
        {
            const float u = (float) x / (float) size;
            const float cloud = fractalNoise (seed + 501u, u * 12.0f, v * 12.0f, 3, 12, 12);
            const float warpSlub = valueNoise (seed + 601u, u * (float) threads, v * (float) along, threads, along);
            const float weftSlub = valueNoise (seed + 602u, u * (float) along, v * (float) threads, along, threads);
            const float slub = slubs * (smoothStep (0.55f, 0.95f, warpSlub) + smoothStep (0.55f, 0.95f, weftSlub) - 0.25f);
            const float h = std::clamp (weave.at (x, y) * (1.0f - irregularity * 0.5f) + irregularity * (cloud - 0.5f)
                                        + irregularity * 0.25f + slub * weave.at (x, y), 0.0f, 1.0f);
            const auto level = (uint8_t) std::lround (h * 255.0f);
            bits.setPixelColour (x, y, juce::Colour (level, level, level));
        }
    }
    return encodePng (image);
}
}

juce::MemoryBlock drawCanvasLarge (uint32_t seed)
{
    return drawHeightMap (1024, 12.0f, 0.1f, 0.05f, seed);
}

juce::MemoryBlock drawCanvasMedium (uint32_t seed)
{
    return drawHeightMap (1024, 6.0f, 0.12f, 0.28f, seed);
}
