/*
 * Manages the buffer behind a four-byte image: allocation, copying, handing over, single-pixel and
 * row access, and conversion from and to juce::Image. Pixels are kept as alpha, red, green, blue
 * with unmultiplied colour and no row padding. The flag ownsPixels travels with the pointer and
 * decides who frees it, so code that replaces pixels must update pointer, flag, width and height
 * together.
 */
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/ImageRGBAPixelData.h"
#include "platform/SystemLog.h"

#include <algorithm>

#include <cstring>
#include <utility>

namespace
{
uint8_t* allocateZeroed (size_t bytes)
{
    return bytes > 0 ? new uint8_t[bytes]() : nullptr;
}
}

SxImageRgbaBytes::SxImageRgbaBytes() = default;

SxImageRgbaBytes::SxImageRgbaBytes (int w, int h)
    : SxSmartPtr(), width (w), height (h), ownsPixels (true)
{
    pixels = allocateZeroed (getNumBytes());
}

// The copy gets its own buffer even when the other image only borrows one. The base is constructed
// afresh, so the other object's base state is not carried over. clone() relies on this
// constructor.
SxImageRgbaBytes::SxImageRgbaBytes (const SxImageRgbaBytes& other)
    : SxSmartPtr(), width (other.width), height (other.height), ownsPixels (true)
{
    pixels = allocateZeroed (getNumBytes());
    if (pixels != nullptr && other.pixels != nullptr)
        std::memcpy (pixels, other.pixels, getNumBytes());
}

// Reorders JUCE's blue, green, red bytes and undoes the premultiplication of ARGB images. Formats
// without alpha become opaque.
SxImageRgbaBytes::SxImageRgbaBytes (const juce::Image& image)
    : SxSmartPtr(), width (image.getWidth()), height (image.getHeight()), ownsPixels (true)
{
    pixels = allocateZeroed (getNumBytes());
    if (pixels == nullptr)
        return;

    const juce::Image::BitmapData bd (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = bd.getLinePointer (y);
        uint8_t* dst = getRow (y);

        switch (bd.pixelFormat)
        {
            case juce::Image::RGB:
                for (int x = 0; x < width; ++x, src += 3, dst += 4)
                {
                    dst[0] = 255;
                    dst[1] = src[2];
                    dst[2] = src[1];
                    dst[3] = src[0];
                }
                break;

            case juce::Image::ARGB:
                for (int x = 0; x < width; ++x, src += 4, dst += 4)
                {
                    const unsigned a = src[3];
                    if (a == 255)
                    {
                        dst[0] = 255; dst[1] = src[2]; dst[2] = src[1]; dst[3] = src[0];
                    }
                    else if (a == 0)
                    {
                        dst[0] = dst[1] = dst[2] = dst[3] = 0;
                    }
                    else
                    {
                        // Colour 100 at alpha 128 gives 25500 / 128 = 199. The limit matters when
                        // a colour byte is larger than its alpha: 200 at 128 would give 398.
                        auto unmul = [a] (unsigned c) { const unsigned v = c * 255u / a; return (uint8_t) (v > 255u ? 255u : v); };
                        dst[0] = (uint8_t) a;
                        dst[1] = unmul (src[2]);
                        dst[2] = unmul (src[1]);
                        dst[3] = unmul (src[0]);
                    }
                }
                break;

            case juce::Image::SingleChannel:
                for (int x = 0; x < width; ++x, ++src, dst += 4)
                {
                    dst[0] = 255;
                    dst[1] = dst[2] = dst[3] = *src;
                }
                break;

            case juce::Image::UnknownFormat:
            default:
                // An unreadable format leaves the image at its size with zeroed pixels.
                return;
        }
    }
}

SxImageRgbaBytes::~SxImageRgbaBytes()
{
    // A borrowed buffer is left for its owner to free.
    if (ownsPixels)
        delete[] pixels;
    pixels = nullptr;
}

SxRef<SxImageRgbaBytes> SxImageRgbaBytes::clone() const
{
    return makeSxRef<SxImageRgbaBytes> (*this);
}

bool SxImageRgbaBytes::hasSamePixels (const SxImageRgbaBytes& other) const
{
    if (width != other.width || height != other.height)
        return false;
    // All four bytes count, so two fully transparent pixels with different colour bytes make the
    // images differ.
    for (int row = 0; row < height; ++row)
        if (std::memcmp (getRow (row), other.getRow (row), (size_t) width * 4) != 0)
            return false;
    return true;
}

// Takes over the buffer, which must hold w x h x 4 bytes. A null buffer turns this into an empty 0
// x 0 image, whatever w and h say.
void SxImageRgbaBytes::adoptBuffer (std::unique_ptr<uint8_t[]> buffer, int w, int h) noexcept
{
    if (ownsPixels)
        delete[] pixels;
    pixels = buffer.release();
    ownsPixels = pixels != nullptr;
    width = pixels != nullptr ? w : 0;
    height = pixels != nullptr ? h : 0;
}

void SxImageRgbaBytes::takePixelsFrom (SxImageRgbaBytes& other) noexcept
{
    // Without this test the image would free its own buffer and then keep pointing to it.
    if (&other == this)
        return;
    if (ownsPixels)
        delete[] pixels;
    pixels = std::exchange (other.pixels, nullptr);
    // Ownership moves as it was: if the other image borrowed its pixels, this one borrows them
    // too. The other ends up empty and frees nothing.
    ownsPixels = std::exchange (other.ownsPixels, false);
    width = std::exchange (other.width, 0);
    height = std::exchange (other.height, 0);
}

// Outside the image the result is 0, the same value as a transparent black pixel, so a caller
// can't tell them apart. readPixel instead leaves its output untouched there.
uint32_t SxImageRgbaBytes::getPixel (int x, int y) const noexcept
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    uint32_t v;
    std::memcpy (&v, getRow (y) + (size_t) x * 4, 4);
    return v;
}

void SxImageRgbaBytes::readPixel (uint8_t* out, int x, int y) const noexcept
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::memcpy (out, getRow (y) + (size_t) x * 4, 4);
}

// Has no range check, unlike getPixel: x and y must lie inside the image.
void SxImageRgbaBytes::setPixel (uint32_t value, int x, int y) noexcept
{
    std::memcpy (getRow (y) + (size_t) x * 4, &value, 4);
}

void SxImageRgbaBytes::setRow (const uint8_t* source, int y) noexcept
{
    std::memcpy (getRow (y), source, (size_t) width * 4);
}

void SxImageRgbaBytes::readRow (uint8_t* destination, int y) const noexcept
{
    std::memcpy (destination, getRow (y), (size_t) width * 4);
}

// The array needs height entries. A column outside the image reads as zeros through getPixel, but
// writeColumn goes through setPixel and needs a valid x.
void SxImageRgbaBytes::readColumn (uint32_t* values, int x) const noexcept
{
    for (int y = 0; y < height; ++y)
        values[y] = getPixel (x, y);
}

void SxImageRgbaBytes::writeColumn (const uint32_t* values, int x) noexcept
{
    for (int y = 0; y < height; ++y)
        setPixel (values[y], x, y);
}

// Right and bottom are one past the last pixel, while visitSpan treats edges as inclusive; its
// limit of size - 1 removes the extra column and row.
SxRect SxImageRgbaBytes::getBounds() const noexcept
{
    return SxRect (0.0f, 0.0f, (float) width, (float) height);
}

void SxImageRgbaBytes::clear() noexcept
{
    for (int y = 0; y < height; ++y)
        std::memset (getRow (y), 0, (size_t) width * 4);
}

void SxImageRgbaBytes::fill (uint32_t value) noexcept
{
    const size_t n = (size_t) width * (size_t) height;
    for (size_t i = 0; i < n; ++i)
        std::memcpy (pixels + i * 4, &value, 4);
}

void SxImageRgbaBytes::copyPixelsFrom (const SxImageRgbaBytes& other) noexcept
{
    if (other.width == width && other.height == height)
    {
        // memmove, because the other image may share this buffer.
        if (getNumBytes() > 0)
            std::memmove (pixels, other.pixels, getNumBytes());
        return;
    }

    // A larger source would write past this buffer: only the overlap is copied.
    if (other.width > width || other.height > height)
    {
        try
        {
            platform::writeToSystemLog ("image copy: a " + juce::String (other.width) + " x "
                                        + juce::String (other.height) + " image does not fit into "
                                        + juce::String (width) + " x " + juce::String (height)
                                        + "; only the overlap is copied");
        }
        catch (...) {}
    }
    // Rows are copied separately since the two widths, and so the row lengths, can differ. Pixels
    // beyond a smaller source keep their values.
    const int rows = std::min (other.height, height);
    const size_t rowBytes = (size_t) std::min (other.width, width) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy (getRow (y), other.getRow (y), rowBytes);
}

void SxImageRgbaBytes::convertArgbToRgba() noexcept
{
    const size_t n = (size_t) width * (size_t) height;
    for (size_t i = 0; i < n; ++i)
    {
        uint8_t* p = pixels + i * 4;
        // Saved first, because the shift towards the front overwrites byte 0 at once.
        // convertRgbaToArgb undoes this and must shift from the other end for the same reason.
        const uint8_t a = p[0];
        p[0] = p[1]; p[1] = p[2]; p[2] = p[3]; p[3] = a;
    }
}

void SxImageRgbaBytes::convertRgbaToArgb() noexcept
{
    const size_t n = (size_t) width * (size_t) height;
    for (size_t i = 0; i < n; ++i)
    {
        uint8_t* p = pixels + i * 4;
        const uint8_t a = p[3];
        p[3] = p[2]; p[2] = p[1]; p[1] = p[0]; p[0] = a;
    }
}

void SxImageRgbaBytes::toJuceImage (juce::Image& out) const
{
    out = juce::Image (new ImageRGBAPixelData (*this));
}

void SxImageRgbaBytes::wrapAsJuceImage (juce::Image& out)
{
    // The image's own buffer is both input and output, so its pixels are converted in place and no
    // longer hold the unmultiplied form the other methods work with.
    if (width > 0 && height > 0)
        convertToJucePremultiplied (pixels, pixels, (size_t) width * (size_t) height);
    out = juce::Image (new ImageRGBAPixelDataNoCopy (*this));
}

// The old pixels are dropped, not scaled or kept. Afterwards the image owns its buffer even if it
// borrowed the previous one, and negative sizes count as 0.
void SxImageRgbaBytes::reallocate (int w, int h)
{
    if (ownsPixels)
        delete[] pixels;
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    pixels = allocateZeroed (getNumBytes());
    ownsPixels = true;
}
