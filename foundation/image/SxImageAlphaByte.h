#pragma once

#include "foundation/image/SxSmartPtr.h"
#include "foundation/geometry/SxPoint.h"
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
    uint8_t* getPixels() const noexcept { return pixels; }
    uint8_t* getRow (int y) const noexcept { return pixels + (size_t) y * (size_t) width; }

    // An opaque grey ARGB image (v, v, v, 255) of the same size.
    void toJuceImage (juce::Image& out) const;

    // Replaces the buffer with a zero-filled one of the given size (the object stays the same).
    void reallocate (int w, int h);

    // ---- pixel operations ----
    // Becomes an image of the source's size whose every byte is (R + G + B) / 3 (integer
    // division) of the source pixel, reading the bytes in positions 1, 2 and 3.
    void setFromRgbaAverage (const class SxImageRgbaBytes& source);

    // Sets every byte of rect (inclusive edges, truncated) to value. The caller keeps rect
    // inside the image; whatever lies outside is left out.
    void fillRect (const SxRect& rect, uint8_t value) noexcept;

    // ---- brush tips ----

    // How drawImageScaled samples a mask. The values are the mode numbers callers use.
    enum class Resampling : int
    {
        nearest = 0,
        bilinear = 1,
        bicubic = 2,
        areaAverage = 3,
        bilinearWhenEnlarging = 4   // bilinear when the destination is wider, else area average
    };

    // Fills destRect of this image from sourceRect of source, scaled so that the edges of
    // the two rectangles meet (inclusive edges, cut to whole numbers). A value outside the
    // enumeration draws nothing. Rectangles of equal size copy unscaled.
    void drawImageScaled (const SxImageAlphaByte& source, const SxRect& sourceRect,
                          const SxRect& destRect, Resampling mode);

    // Becomes a width x height image holding the old one scaled to fit it, in mode
    // (bilinearWhenEnlarging takes area average when growing and bilinear when shrinking;
    // 50 leaves the new image zeroed). The object stays the same.
    void resizeTo (int newWidth, int newHeight, int mode);

    // Copies sourceRect of source (cut to whole numbers) unscaled with its top-left corner
    // at position, clipped to both images.
    void copyImage (const SxImageAlphaByte& source, const SxRect& sourceRect, const SxPoint& position);
    // The same with the corner at the destination rectangle's left and top.
    void copyImage (const SxImageAlphaByte& source, const SxRect& sourceRect, const SxRect& destRect)
    {
        copyImage (source, sourceRect, SxPoint (destRect.left, destRect.top));
    }

    // The bicubic (Keys, a = -0.5) value at a fractional position; edge bytes repeat.
    // An empty image gives 0.
    uint8_t samplePixel (float x, float y) const noexcept;

    // ---- stored forms ----

    // As SxImageRgbaBytes::saveToPropertySet, with one byte a pixel.
    juce::Result saveToPropertySet (class SxPropertySet& set, const juce::String& prefix) const;
    // As SxImageRgbaBytes::createFromPropertySet; the payload's flag byte has no effect.
    static SxRef<SxImageAlphaByte> createFromPropertySet (const class SxPropertySet& set, const juce::String& prefix,
                                                    juce::Result* status = nullptr);

private:
    JUCE_LEAK_DETECTOR (SxImageAlphaByte)
};
