#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <functional>
#include <vector>

// Small drawing kit shared by the content generators: a seeded generator of its own (the
// content must not change when a library's random distributions change), lattice noise,
// float planes and the encoders that turn a drawing into file bytes.
namespace paintkit
{
class Random
{
public:
    explicit Random (uint32_t seed) noexcept;
    uint32_t nextInt() noexcept;
    // Uniform in [0, 1).
    float nextFloat() noexcept;
    // Uniform in [low, high).
    float nextRange (float low, float high) noexcept;

private:
    uint64_t state;
};

// Smooth lattice noise in [0, 1]; the lattice step is 1 unit. A period above 0 repeats the
// noise every that many units along its axis, so textures made of it tile.
float valueNoise (uint32_t seed, float x, float y, int periodX = 0, int periodY = 0) noexcept;
// Sum of octaves of valueNoise (each twice the frequency, periods doubled), in [0, 1].
float fractalNoise (uint32_t seed, float x, float y, int octaves, int periodX = 0, int periodY = 0) noexcept;

float smoothStep (float edge0, float edge1, float x) noexcept;

// One float channel of w x h values, rows top to bottom.
struct Plane
{
    int width = 0;
    int height = 0;
    std::vector<float> values;

    Plane (int w, int h, float initial = 0.0f);
    float& at (int x, int y) noexcept { return values[(size_t) y * (size_t) width + (size_t) x]; }
    float at (int x, int y) const noexcept { return values[(size_t) y * (size_t) width + (size_t) x]; }
    // Clamped to the edges.
    float clampedAt (int x, int y) const noexcept;
};

// Height of a plain-woven canvas in [0, 1]: round threads going over and under each other,
// about threadSpacing pixels apart, with uneven thickness, slubs and fibre grain. The
// spacing is adjusted to an even number of threads each way so that the texture tiles.
Plane drawCanvasWeave (int width, int height, float threadSpacing, uint32_t seed);

// A straight-alpha colour with float channels in [0, 1].
struct Colour3
{
    float r, g, b;
};

Colour3 mix (Colour3 a, Colour3 b, float t) noexcept;
Colour3 colourFromRgb (int r, int g, int b) noexcept;

// Complete file bytes of an image; empty when encoding failed.
juce::MemoryBlock encodePng (const juce::Image& image);
juce::MemoryBlock encodeJpeg (const juce::Image& image, float quality);

// A w by h picture, transparent until draw paints it (given the width and height), as PNG
// bytes.
juce::MemoryBlock drawPng (int w, int h, const std::function<void (juce::Graphics&, float, float)>& draw);

// A plus (or, without the upright bar, a minus) of two rounded bars, 2 x arm long and
// thick wide, centred on centre, in the current colour.
void fillPlusMark (juce::Graphics& g, juce::Point<float> centre, float arm, float thick, bool plus);
}
