#pragma once

#include "foundation/image/SxSmartPtr.h"
#include "foundation/geometry/SxRect.h"

#include <juce_graphics/juce_graphics.h>
#include <cstdint>

// A one-channel 8-bit image: masks, brush tips and height maps. Rows top to bottom, no
// padding. The destructor frees a non-null buffer.
class SxImageAlphaByte : public SxSmartPtr
{
public:
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    SxImageAlphaByte() = default;
    // A zero-filled mask.
    SxImageAlphaByte (int w, int h);
    // A mask from a JUCE image: the mean of the colour bytes, or the single channel.
    explicit SxImageAlphaByte (const juce::Image& image);
    ~SxImageAlphaByte() override;

    SxImageAlphaByte (const SxImageAlphaByte&) = delete;
    SxImageAlphaByte& operator= (const SxImageAlphaByte&) = delete;

    size_t getNumBytes() const noexcept { return (size_t) width * (size_t) height; }
    uint8_t* getRow (int y) const noexcept { return pixels + (size_t) y * (size_t) width; }

    // An opaque grey ARGB image (v, v, v, 255) of the same size.
    void toJuceImage (juce::Image& out) const;

    // Replaces the buffer with a zero-filled one of the given size (the object stays the same).
    void reallocate (int w, int h);

    // ---- pixel operations ----
    // Sets every byte of rect (inclusive edges, truncated) to value. The caller keeps rect
    // inside the image; whatever lies outside is left out.
    void fillRect (const SxRect& rect, uint8_t value) noexcept;

    // ---- brush tips ----

    // ---- stored forms ----

    // As SxImageRgbaBytes::saveToPropertySet, with one byte a pixel.
    juce::Result saveToPropertySet (class SxPropertySet& set, const juce::String& prefix) const;
    // As SxImageRgbaBytes::createFromPropertySet; the payload's flag byte has no effect.
    static SxImageAlphaByte* createFromPropertySet (const class SxPropertySet& set, const juce::String& prefix,
                                                    juce::Result* status = nullptr);

private:
    JUCE_LEAK_DETECTOR (SxImageAlphaByte)
};
