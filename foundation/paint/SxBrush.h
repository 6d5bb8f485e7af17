#pragma once

#include "foundation/image/SxImageAlphaByte.h"

#include <memory>

// A brush tip: a one-channel mask of a diameter with a radial fall-off, optionally multiplied
// by a texture, and one cached copy of it scaled for stamping at another zoom. Users make a
// new brush whenever size, hardness or peak change: the scaled copy is cached by size alone.
class SxBrush
{
public:
    // The tip's diameter in pixels.
    float size = 0.0f;
    // Share of the radius over which the edge falls off: 1.0 falls off smoothly from the
    // centre to the rim, 0 is a hard disc.
    float hardness = 1.0f;
    // The mask's value inside the inner radius, 0..1.
    float peak = 1.0f;
    // Multiplies the mask when set; its aspect sets the mask's height.
    std::unique_ptr<SxImageAlphaByte> texture;

    SxBrush() = default;
    SxBrush (float diameter, float hardnessValue = 1.0f, float peakValue = 1.0f)
        : size (diameter), hardness (hardnessValue), peak (peakValue) {}
    virtual ~SxBrush() = default;

    SxBrush (const SxBrush&) = delete;
    SxBrush& operator= (const SxBrush&) = delete;

    // Builds the mask anew from size, hardness, peak and texture.
    virtual void updateMask();

    // The mask scaled by the factors (bilinear), owned by the brush; builds the mask first
    // when there is none. Each side is at least 1 pixel. Factors 1, 1 give the mask itself.
    virtual const SxImageAlphaByte& getScaledMask (float scaleX, float scaleY);
    const SxImageAlphaByte& getScaledMask (float scale) { return getScaledMask (scale, scale); }

    // The byte of the cached scaled copy at (trunc(x), trunc(y)): 0 when no scaled copy has
    // been made or the position lies outside it.
    virtual uint8_t getScaledMaskValue (float x, float y) const;

    // The mask, or null before the first updateMask.
    const SxImageAlphaByte* getMask() const noexcept { return mask.get(); }

protected:
    std::unique_ptr<SxImageAlphaByte> mask;
    std::unique_ptr<SxImageAlphaByte> scaledMask;

private:
    JUCE_LEAK_DETECTOR (SxBrush)
};
