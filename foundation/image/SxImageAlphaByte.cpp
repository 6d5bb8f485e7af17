/*
 * Owns a zero-initialised one-byte-per-pixel buffer and converts between it and JUCE or four-byte
 * images. Colour is reduced to grey by the integer mean of three bytes, and written back out as
 * opaque grey. An empty size has a null buffer, and the row loops then do nothing.
 */
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

SxImageAlphaByte::SxImageAlphaByte (int w, int h)
    : width (w > 0 ? w : 0), height (h > 0 ? h : 0)
{
    if (getNumBytes() > 0)
        pixels = new uint8_t[getNumBytes()]();
}

SxImageAlphaByte::SxImageAlphaByte (const juce::Image& image)
    : SxImageAlphaByte (image.getWidth(), image.getHeight())
{
    // An empty image stops here, before its bitmap data is opened.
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
                for (int x = 0; x < width; ++x, src += 3)
                    dst[x] = (uint8_t) (((unsigned) src[0] + src[1] + src[2]) / 3u);
                break;

            case juce::Image::ARGB:
                // JUCE stores these colours premultiplied, and the mean uses them as stored: bytes
                // 200, 100 and 50 give 116, whatever the non-zero alpha.
                for (int x = 0; x < width; ++x, src += 4)
                    dst[x] = src[3] == 0 ? 0 : (uint8_t) (((unsigned) src[0] + src[1] + src[2]) / 3u);
                break;

            case juce::Image::SingleChannel:
                for (int x = 0; x < width; ++x)
                    dst[x] = src[x];
                break;

            case juce::Image::UnknownFormat:
            default:
                // No known layout to read, so the mask stays zeroed.
                return;
        }
    }
}

SxImageAlphaByte::~SxImageAlphaByte()
{
    delete[] pixels;
}

void SxImageAlphaByte::toJuceImage (juce::Image& out) const
{
    out = juce::Image (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData bd (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = getRow (y);
        uint8_t* dst = bd.getLinePointer (y);
        for (int x = 0; x < width; ++x, dst += 4)
        {
            dst[0] = dst[1] = dst[2] = src[x];
            dst[3] = 255;
        }
    }
}

void SxImageAlphaByte::reallocate (int w, int h)
{
    delete[] pixels;
    // Cleared before the new allocation, so that if it throws, the destructor doesn't free the old
    // buffer twice.
    pixels = nullptr;
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    if (getNumBytes() > 0)
        pixels = new uint8_t[getNumBytes()]();
}

void SxImageAlphaByte::setFromRgbaAverage (const SxImageRgbaBytes& source)
{
    // A buffer of the right size is reused unzeroed, since the loop overwrites all its bytes.
    if (width != source.width || height != source.height || pixels == nullptr)
        reallocate (source.width, source.height);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* in = source.getRow (y);
        uint8_t* out = getRow (y);
        for (int x = 0; x < width; ++x, in += 4)
            out[x] = (uint8_t) (((int) in[1] + (int) in[2] + (int) in[3]) / 3);
    }
}
