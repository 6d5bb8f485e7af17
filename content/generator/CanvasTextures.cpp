// Height maps of the two grounds the painting layers press into their strokes: a cotton
// canvas and a finer, less regular linen whose threads thicken and thin (slubs). Both tile
// seamlessly. The layers show a map at the weave scale X x (0.25 x "Canvas Scale" + 0.125),
// X the resolution factor (long side / 1024): 0.49 at the 2000-pixel working size and the
// default scale, so a thread of 8 map pixels lands at about 4 image pixels, the thread of a
// 50 cm canvas seen 2000 pixels wide. Between the threads the ground stays at a middle
// height (primed canvas has no pits) and a thread top stands only a little above it: the
// coverage of a thin stroke takes the weave as a quiet tooth. The map's level is kept low
// (the light reads only its slopes): the stamps keep less coverage the higher the map stands
// under them, and a higher level cut a third of a strong stamp's paint off every thread top,
// so that a pixel under few stamps showed the white ground.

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
    const int along = 24, alongShort = 56;
    juce::Image image (juce::Image::RGB, size, size, false);
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
    {
        const float v = (float) y / (float) size;
        for (int x = 0; x < size; ++x)
        {
            const float u = (float) x / (float) size;
            const float cloud = fractalNoise (seed + 501u, u * 12.0f, v * 12.0f, 3, 12, 12);
            // Slubs of uneven lengths: a long swell and shorter knots along each thread.
            const float warpSlub = 0.7f * valueNoise (seed + 601u, u * (float) threads, v * (float) along, threads, along)
                                 + 0.3f * valueNoise (seed + 603u, u * (float) threads, v * (float) alongShort, threads, alongShort);
            const float weftSlub = 0.7f * valueNoise (seed + 602u, u * (float) along, v * (float) threads, along, threads)
                                 + 0.3f * valueNoise (seed + 604u, u * (float) alongShort, v * (float) threads, alongShort, threads);
            const float slub = slubs * (smoothStep (0.55f, 0.95f, warpSlub) + smoothStep (0.55f, 0.95f, weftSlub) - 0.25f);
            const float h = std::clamp (weave.at (x, y) * (1.0f - irregularity * 0.5f) + irregularity * (cloud - 0.5f)
                                        + irregularity * 0.25f + slub * weave.at (x, y), 0.0f, 1.0f);
            const float soft = 0.28f + 0.25f * std::pow (h, 0.85f);
            const auto level = (uint8_t) std::lround (soft * 255.0f);
            bits.setPixelColour (x, y, juce::Colour (level, level, level));
        }
    }
    return encodePng (image);
}
}

// Map pixels per thread: about 3.9 and 3.4 image pixels at the working size.
constexpr float largeThreadSpacing = 8.0f, mediumThreadSpacing = 7.0f;

juce::MemoryBlock drawCanvasLarge (uint32_t seed)
{
    return drawHeightMap (1024, largeThreadSpacing, 0.12f, 0.14f, seed);
}

juce::MemoryBlock drawCanvasMedium (uint32_t seed)
{
    return drawHeightMap (1024, mediumThreadSpacing, 0.14f, 0.3f, seed);
}
