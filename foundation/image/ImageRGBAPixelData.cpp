/*
 * Lets JUCE draw with and into SxImageRgbaBytes images through two pixel data classes.
 * ImageRGBAPixelData converts the source once into its own premultiplied buffer, so drawing leaves
 * the source alone. ImageRGBAPixelDataNoCopy hands out the source's own memory, so whatever is
 * drawn lands in the source directly. In both, JUCE reaches the pixels through
 * initialiseBitmapData.
 */
#include "foundation/image/ImageRGBAPixelData.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <algorithm>
#include <cstring>

void convertToJucePremultiplied (const uint8_t* src, uint8_t* dst, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4)
    {
        // Reads A, R, G, B and writes B, G, R, A, with the colours scaled by alpha and truncated:
        // red 200 at alpha 128 becomes 100. All four bytes are read before any is written.
        const uint8_t a = src[0], r = src[1], g = src[2], b = src[3];
        const float t = (float) a / 255.0f;
        dst[0] = (uint8_t) ((float) b * t);
        dst[1] = (uint8_t) ((float) g * t);
        dst[2] = (uint8_t) ((float) r * t);
        dst[3] = a;
    }
}

ImageRGBAPixelData::ImageRGBAPixelData (const SxImageRgbaBytes& sourceImage)
    : juce::ImagePixelData (juce::Image::ARGB, sourceImage.width, sourceImage.height),
      lineStride (sourceImage.width * 4),
      source (&sourceImage)
{
    // The buffer starts zeroed; the conversion is skipped for an image without area, whose source
    // may have no pixels to read.
    data.allocate ((size_t) std::max (1, height) * (size_t) std::max (0, lineStride), true);
    if (width > 0 && height > 0)
        convertToJucePremultiplied (source->getPixels(), data.get(), (size_t) width * (size_t) height);
}

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelData::createLowLevelContext()
{
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
}

juce::ImagePixelData::Ptr ImageRGBAPixelData::clone()
{
    return *new ImageRGBAPixelData (*source);
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelData::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelData::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                               juce::Image::BitmapData::ReadWriteMode)
{
    // Position (10, 2) in an image 100 pixels wide starts at 2 x 400 + 40 = 840 bytes; the size is
    // what remains of the buffer from there.
    const size_t offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
    bitmap.data = data.get() + offset;
    bitmap.size = (size_t) height * (size_t) lineStride - offset;
    bitmap.pixelFormat = pixelFormat;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = pixelStride;
}

ImageRGBAPixelDataNoCopy::ImageRGBAPixelDataNoCopy (SxImageRgbaBytes& sourceImage)
    : juce::ImagePixelData (juce::Image::ARGB, sourceImage.width, sourceImage.height),
      lineStride (sourceImage.width * 4),
      source (&sourceImage)
{
}

std::unique_ptr<juce::LowLevelGraphicsContext> ImageRGBAPixelDataNoCopy::createLowLevelContext()
{
    // Listeners are told of the change before the renderer exists, since drawing through it will
    // alter the pixels.
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
}

juce::ImagePixelData::Ptr ImageRGBAPixelDataNoCopy::clone()
{
    // A copy must not share the wrapped buffer: drawing into it would change the original.
    juce::Image copy (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData out (copy, juce::Image::BitmapData::writeOnly);
    // Copied row by row because the JUCE image chooses its own line stride, which may differ from
    // width x 4.
    for (int y = 0; y < height; ++y)
        std::memcpy (out.getLinePointer (y), source->getRow (y), (size_t) width * 4);
    return copy.getPixelData();
}

std::unique_ptr<juce::ImageType> ImageRGBAPixelDataNoCopy::createType() const
{
    return std::make_unique<juce::SoftwareImageType>();
}

void ImageRGBAPixelDataNoCopy::initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                                     juce::Image::BitmapData::ReadWriteMode)
{
    const size_t offset = (size_t) x * 4 + (size_t) y * (size_t) source->width * 4;
    // Points into the source itself, so the pointer is valid only while the source keeps this
    // pixel buffer.
    bitmap.data = source->getPixels() + offset;
    bitmap.size = source->getNumBytes() - offset;
    bitmap.pixelFormat = pixelFormat;
    bitmap.lineStride = lineStride;
    bitmap.pixelStride = pixelStride;
}
