// Height maps of the two grounds the painting layers press into their strokes: a coarse
// cotton canvas and a finer, less regular linen. Both tile seamlessly.

#include "content/generator/PaintKit.h"

#include <algorithm>
#include <cmath>

using namespace paintkit;

namespace
{
juce::MemoryBlock drawHeightMap (int size, float threadSpacing, float irregularity, uint32_t seed)
{
    const Plane weave = drawCanvasWeave (size, size, threadSpacing, seed);
    juce::Image image (juce::Image::RGB, size, size, false);
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            const float cloud = fractalNoise (seed + 501u, (float) x / (float) size * 8.0f, (float) y / (float) size * 8.0f, 3, 8, 8);
            const float h = std::clamp (weave.at (x, y) * (1.0f - irregularity * 0.5f) + irregularity * (cloud - 0.5f) + irregularity * 0.25f, 0.0f, 1.0f);
            const auto v = (uint8_t) std::lround (h * 255.0f);
            bits.setPixelColour (x, y, juce::Colour (v, v, v));
        }
    }
    return encodePng (image);
}
}

juce::MemoryBlock drawCanvasLarge (uint32_t seed)
{
    return drawHeightMap (1024, 12.0f, 0.1f, seed);
}

juce::MemoryBlock drawCanvasMedium (uint32_t seed)
{
    return drawHeightMap (1024, 7.0f, 0.3f, seed);
}
