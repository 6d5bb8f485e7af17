/*
 * Turns a seed into repeatable random numbers, smooth noise and a woven canvas height map, and
 * turns images into file bytes. Random carries state, so its results depend on the number and
 * order of draws, while the noise depends only on its arguments and can be sampled in any order.
 * The noise builds up from a hash of lattice points, through blended cells, to summed octaves. The
 * weave draws its thread thicknesses from Random first, then samples noise for each pixel. Both
 * encoders end in one helper, which gives an empty block on failure.
 */
#include "content/generator/PaintKit.h"

#include <algorithm>
#include <cmath>

namespace paintkit
{
// The added constant gives seed 0 a non-zero state; a xorshift state of zero would stay zero
// forever.
Random::Random (uint32_t seed) noexcept
    : state ((uint64_t) seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
{
    for (int i = 0; i < 4; ++i)
        nextInt();
}

uint32_t Random::nextInt() noexcept
{
    // xorshift64*: small, fast and the same on every platform.
    state ^= state >> 12;
    // The shifts and their order define the sequence: changing one changes everything drawn from a
    // given seed.
    state ^= state << 25;
    state ^= state >> 27;
    return (uint32_t) ((state * 0x2545F4914F6CDD1Dull) >> 32);
}

float Random::nextFloat() noexcept
{
    // 24 bits fit a float exactly, so the largest result is 16777215/16777216; converting all 32
    // bits could round up to 1.
    return (float) (nextInt() >> 8) * (1.0f / 16777216.0f);
}

float Random::nextRange (float low, float high) noexcept
{
    return low + (high - low) * nextFloat();
}

namespace
{
float latticeValue (uint32_t seed, int32_t x, int32_t y) noexcept
{
    // Unsigned arithmetic wraps, so negative coordinates hash as predictably as positive ones.
    uint32_t h = seed * 0x27D4EB2Du ^ (uint32_t) x * 0x85EBCA6Bu ^ (uint32_t) y * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Dividing by 2^24 - 1 lets the top value reach 1, unlike nextFloat.
    return (float) (h >> 8) * (1.0f / 16777215.0f);
}

// The slope is zero at 0 and 1, so neighbouring noise cells meet without a crease.
float fade (float t) noexcept
{
    return t * t * (3.0f - 2.0f * t);
}
}

float valueNoise (uint32_t seed, float x, float y, int periodX, int periodY) noexcept
{
    // Floor, not a plain cast, keeps cells even below zero: -0.25 lies in cell -1 at fraction
    // 0.75.
    const float fx = std::floor (x), fy = std::floor (y);
    auto ix = (int32_t) fx, iy = (int32_t) fy;
    const float tx = fade (x - fx), ty = fade (y - fy);
    // % keeps the sign of its left side, hence the second step: -1 with period 8 gives -1, then 7.
    // In cell 7 the right-hand corner wraps to 0, which closes the seam.
    const auto wrap = [] (int32_t i, int period) { return period > 0 ? ((i % period) + period) % period : i; };
    const int32_t x0 = wrap (ix, periodX), x1 = wrap (ix + 1, periodX);
    const int32_t y0 = wrap (iy, periodY), y1 = wrap (iy + 1, periodY);
    const float a = latticeValue (seed, x0, y0), b = latticeValue (seed, x1, y0);
    const float c = latticeValue (seed, x0, y1), d = latticeValue (seed, x1, y1);
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise (uint32_t seed, float x, float y, int octaves, int periodX, int periodY) noexcept
{
    float sum = 0.0f, amplitude = 1.0f, total = 0.0f;
    for (int o = 0; o < octaves; ++o)
    {
        // A separate seed per octave keeps the layers from repeating one another's lattice values.
        sum += amplitude * valueNoise (seed + (uint32_t) o * 7919u, x, y, periodX, periodY);
        total += amplitude;
        amplitude *= 0.5f;
        x *= 2.0f;
        y *= 2.0f;
        // Periods double with the coordinates, so each octave repeats over the same stretch of the
        // texture; 0 stays 0, meaning no repeat.
        periodX *= 2;
        periodY *= 2;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75. At least one octave is needed, or this is 0 / 0.
    return sum / total;
}

// The edges must differ. With edges 2 and 4, x = 2.5 gives t = 0.25 and a result of 0.15625.
float smoothStep (float edge0, float edge1, float x) noexcept
{
    const float t = std::clamp ((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Plane::Plane (int w, int h, float initial)
    : width (w), height (h), values ((size_t) w * (size_t) h, initial)
{
}

float Plane::clampedAt (int x, int y) const noexcept
{
    // Needs a plane of at least 1 x 1, since clamp requires its lower bound not to exceed the
    // upper.
    return at (std::clamp (x, 0, width - 1), std::clamp (y, 0, height - 1));
}

Plane drawCanvasWeave (int width, int height, float threadSpacing, uint32_t seed)
{
    constexpr float pi = 3.14159265358979f;
    Plane plane (width, height);

    // An even thread count each way keeps the over-under pattern continuous across the seam.
    const auto evenCount = [threadSpacing] (int size) { return std::max (2, 2 * (int) std::lround ((float) size / threadSpacing * 0.5f)); };
    // For 1024 pixels at spacing 7, half the count rounds from 73.14 to 73, giving 146 threads
    // about 7.01 pixels apart.
    const int warpCount = evenCount (width);
    const int weftCount = evenCount (height);
    const float cellsPerPixelX = (float) warpCount / (float) width;
    const float cellsPerPixelY = (float) weftCount / (float) height;

    // Per-thread thickness: real canvas threads are never even.
    Random random (seed);
    std::vector<float> warpThickness ((size_t) warpCount), weftThickness ((size_t) weftCount);
    // Warp before weft: both share one generator, so swapping the loops changes the canvas for a
    // given seed.
    for (auto& t : warpThickness)
        t = random.nextRange (0.8f, 1.1f);
    for (auto& t : weftThickness)
        t = random.nextRange (0.8f, 1.1f);

    // Noise lattices sized in whole periods of the image.
    const int wobbleCellsX = std::max (1, width / 256), wobbleCellsY = std::max (1, height / 256);
    const int slubCells = std::max (1, warpCount / 3);
    const int grainCellsX = std::max (1, width / 2), grainCellsY = std::max (1, height / 2);

    for (int y = 0; y < height; ++y)
    {
        const float ny = (float) y / (float) height;
        for (int x = 0; x < width; ++x)
        {
            const float nx = (float) x / (float) width;

            // The threads wander a little instead of running ruler-straight.
            const float wobbleX = 0.35f * (valueNoise (seed + 11u, nx * (float) wobbleCellsX, ny * (float) (wobbleCellsY * 5), wobbleCellsX, wobbleCellsY * 5) - 0.5f);
            const float wobbleY = 0.35f * (valueNoise (seed + 12u, nx * (float) (wobbleCellsX * 5), ny * (float) wobbleCellsY, wobbleCellsX * 5, wobbleCellsY) - 0.5f);
            // The wobble moves a thread by at most 0.175 of its spacing.
            const float u = (float) x * cellsPerPixelX + wobbleX;
            const float v = (float) y * cellsPerPixelY + wobbleY;

            // Wobble can carry a coordinate past either edge; wrapping keeps the thickness index
            // in range and picks the thread from the opposite side.
            const auto wrapIndex = [] (float c, int count) { const int i = (int) std::floor (c); return ((i % count) + count) % count; };
            const int warp = wrapIndex (u, warpCount);
            const int weft = wrapIndex (v, weftCount);
            const float acrossWarp = (u - std::floor (u)) * 2.0f - 1.0f;
            const float acrossWeft = (v - std::floor (v)) * 2.0f - 1.0f;

            // Round cross-sections, scaled by each thread's thickness.
            const float warpRadius = warpThickness[(size_t) warp] * 0.92f;
            const float weftRadius = weftThickness[(size_t) weft] * 0.92f;
            // Past the thread's radius the term under the root goes negative, so max flattens it
            // to zero, leaving a gap.
            const float warpProfile = std::sqrt (std::max (0.0f, 1.0f - (acrossWarp * acrossWarp) / (warpRadius * warpRadius)));
            const float weftProfile = std::sqrt (std::max (0.0f, 1.0f - (acrossWeft * acrossWeft) / (weftRadius * weftRadius)));

            // Over and under: the warp rises where the weft dips, alternating thread by thread.
            const float warpLift = 0.5f + 0.5f * std::cos (pi * (v - 0.5f - (float) (warp & 1)));
            // At u = v = 0.5 the warp lift is 1 and the weft lift 0; one thread along, at u = 1.5,
            // they swap.
            const float weftLift = 0.5f + 0.5f * std::cos (pi * (u - 1.5f - (float) (weft & 1)));

            // Slubs: thicker stretches along a thread.
            const float warpSlub = 0.85f + 0.3f * valueNoise (seed + 21u + (uint32_t) warp, ny * (float) slubCells, 0.5f, slubCells, 0);
            const float weftSlub = 0.85f + 0.3f * valueNoise (seed + 22u + (uint32_t) weft, nx * (float) slubCells, 0.5f, slubCells, 0);

            // A thread passing under keeps 0.45 of its height, so it still shows beside the upper
            // one.
            const float warpHeight = warpProfile * (0.45f + 0.55f * warpLift) * warpSlub;
            const float weftHeight = weftProfile * (0.45f + 0.55f * weftLift) * weftSlub;

            const float grain = fractalNoise (seed + 31u, nx * (float) grainCellsX, ny * (float) grainCellsY, 2, grainCellsX, grainCellsY) - 0.5f;
            // The higher thread hides the other. Thick slubs plus grain can exceed 1, hence the
            // clamp.
            plane.at (x, y) = std::clamp (std::max (warpHeight, weftHeight) * 0.9f + grain * 0.12f, 0.0f, 1.0f);
        }
    }
    return plane;
}

Colour3 mix (Colour3 a, Colour3 b, float t) noexcept
{
    // t is not clamped: values outside 0 to 1 run past the end colours.
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t };
}

Colour3 colourFromRgb (int r, int g, int b) noexcept
{
    return { (float) r / 255.0f, (float) g / 255.0f, (float) b / 255.0f };
}

namespace
{
juce::MemoryBlock encodeWith (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    // Validity is tested first, so an invalid image never reaches the writer.
    if (! image.isValid() || ! format.writeImageToStream (image, out))
        return {};
    return out.getMemoryBlock();
}
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    juce::PNGImageFormat png;
    return encodeWith (png, image);
}

juce::MemoryBlock encodeJpeg (const juce::Image& image, float quality)
{
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (quality);
    return encodeWith (jpeg, image);
}

juce::MemoryBlock drawPng (int w, int h, const std::function<void (juce::Graphics&, float, float)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        // The inner scope destroys the graphics context before encoding, so all drawing has
        // reached the image.
        juce::Graphics g (image);
        draw (g, (float) w, (float) h);
    }
    return encodePng (image);
}

void fillPlusMark (juce::Graphics& g, juce::Point<float> c, float arm, float thick, bool plus)
{
    // The bars are filled separately, so a translucent colour builds up where they cross.
    g.fillRoundedRectangle (c.x - arm, c.y - thick / 2.0f, 2.0f * arm, thick, 2.0f);
    if (plus)
        g.fillRoundedRectangle (c.x - thick / 2.0f, c.y - arm, thick, 2.0f * arm, 2.0f);
}
}
