#pragma once

#include <juce_graphics/juce_graphics.h>
#include <cstdint>

class SxImageRgbaBytes;

// Converts count A, R, G, B pixels to JUCE's ARGB memory layout (B, G, R, A, colour
// multiplied by alpha as trunc(c * (A / 255f))). src and dst may be the same buffer.
void convertToJucePremultiplied (const uint8_t* src, uint8_t* dst, size_t count) noexcept;

// JUCE pixel data holding its own converted copy of an SxImageRgbaBytes.
// The source is not a holder and must outlive this object.
class ImageRGBAPixelData : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelData (const SxImageRgbaBytes& sourceImage);

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData&, int x, int y, juce::Image::BitmapData::ReadWriteMode) override;

    const int pixelStride = 4;
    const int lineStride;

private:
    juce::HeapBlock<uint8_t> data;
    const SxImageRgbaBytes* source;

    JUCE_LEAK_DETECTOR (ImageRGBAPixelData)
};

// JUCE pixel data over an SxImageRgbaBytes's own buffer, which wrapAsJuceImage has
// converted to JUCE's layout. Made only by SxImageRgbaBytes::wrapAsJuceImage.
class ImageRGBAPixelDataNoCopy : public juce::ImagePixelData
{
public:
    explicit ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& sourceImage);

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData (juce::Image::BitmapData&, int x, int y, juce::Image::BitmapData::ReadWriteMode) override;

    const int pixelStride = 4;
    const int lineStride;

private:
    SxImageRgbaBytes* source;

    JUCE_LEAK_DETECTOR (ImageRGBAPixelDataNoCopy)
};
