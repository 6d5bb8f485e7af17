#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdint>

// A packed colour is an SxImageRgbaBytes pixel (memory order A, R, G, B) read as a
// little-endian 32-bit word: alpha in bits 0-7, red 8-15, green 16-23, blue 24-31.
// juce::Colour's own 32-bit form is 0xAARRGGBB; convert only through these helpers.

inline uint32_t packColour (uint8_t a, uint8_t r, uint8_t g, uint8_t b) noexcept
{
    return (uint32_t) a | ((uint32_t) r << 8) | ((uint32_t) g << 16) | ((uint32_t) b << 24);
}

inline uint8_t packedAlpha (uint32_t v) noexcept { return (uint8_t) (v & 255u); }
inline uint8_t packedRed (uint32_t v) noexcept   { return (uint8_t) ((v >> 8) & 255u); }
inline uint8_t packedGreen (uint32_t v) noexcept { return (uint8_t) ((v >> 16) & 255u); }
inline uint8_t packedBlue (uint32_t v) noexcept  { return (uint8_t) (v >> 24); }

inline juce::Colour juceColourFromPacked (uint32_t v) noexcept
{
    return juce::Colour (packedRed (v), packedGreen (v), packedBlue (v), packedAlpha (v));
}

inline uint32_t packedFromJuceColour (juce::Colour c) noexcept
{
    return packColour (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
}
