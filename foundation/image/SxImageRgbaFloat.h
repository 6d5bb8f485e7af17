#pragma once

#include "foundation/image/SxSmartPtr.h"
#include "foundation/geometry/SxPoint.h"
#include "foundation/geometry/SxRect.h"

#include <juce_core/juce_core.h>
#include <cstdint>

// Four floats a pixel, rows top to bottom without padding; the floats of a pixel stay in
// the order the caller stores them. Carries tensor data to the graphics processor.
class SxImageRgbaFloat : public SxSmartPtr
{
public:
    float* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool ownsPixels = false;

    SxImageRgbaFloat() = default;
    // A zero-filled image.
    SxImageRgbaFloat (int w, int h);
    ~SxImageRgbaFloat() override;

    SxImageRgbaFloat (const SxImageRgbaFloat&) = delete;
    SxImageRgbaFloat& operator= (const SxImageRgbaFloat&) = delete;

    size_t getNumFloats() const noexcept { return (size_t) width * (size_t) height * 4; }
    float* getRow (int y) const noexcept { return pixels + (size_t) y * (size_t) width * 4; }

    // Stores four floats at (x, y); no bounds test.
    void setPixel (int x, int y, float a, float b, float c, float d) noexcept;

    // Copies the source rectangle (inclusive edges) so that its top-left lands on the
    // destination point. No clipping: the caller keeps both inside their images.
    void copyRectFrom (const SxImageRgbaFloat& source, const SxRect& rect, const SxPoint& destination) noexcept;

private:
    JUCE_LEAK_DETECTOR (SxImageRgbaFloat)
};
