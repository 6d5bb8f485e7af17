#pragma once

#include "foundation/image/SxSmartPtr.h"
#include "foundation/geometry/SxRect.h"

#include <juce_graphics/juce_graphics.h>
#include <cstdint>

// An image of four 8-bit channels a pixel, stored row by row without padding, each pixel
// the bytes A, R, G, B in that order, colour not multiplied by alpha. The working image
// type of the whole system. Fields are public: pixel loops run over the raw buffer.
class SxImageRgbaBytes : public SxSmartPtr
{
public:
    uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool ownsPixels = false;

    // An empty image: no buffer, 0 x 0.
    SxImageRgbaBytes();
    // A zero-filled (transparent black) image.
    SxImageRgbaBytes (int w, int h);
    // An own copy of another image's pixels.
    SxImageRgbaBytes (const SxImageRgbaBytes& other);
    // Straight-alpha pixels of a JUCE image (RGB, ARGB or single channel).
    explicit SxImageRgbaBytes (const juce::Image& image);
    ~SxImageRgbaBytes() override;

    SxImageRgbaBytes& operator= (const SxImageRgbaBytes&) = delete;

    // A new copy with a reference count of 1.
    SxImageRgbaBytes* clone() const;

    size_t getNumBytes() const noexcept { return (size_t) width * (size_t) height * 4; }

    uint8_t* getRow (int y) const noexcept { return pixels + (size_t) y * (size_t) width * 4; }

    // Packed pixel at (x, y); 0 outside the image.
    uint32_t getPixel (int x, int y) const noexcept;
    // Copies the 4 bytes of (x, y) to out; leaves out unchanged outside the image.
    void readPixel (uint8_t* out, int x, int y) const noexcept;
    // Stores a packed value at (x, y); no bounds test.
    void setPixel (uint32_t value, int x, int y) noexcept;

    void setRow (const uint8_t* source, int y) noexcept;
    void readRow (uint8_t* destination, int y) const noexcept;
    void readColumn (uint32_t* values, int x) const noexcept;
    void writeColumn (const uint32_t* values, int x) noexcept;

    // 0, 0, width, height (not width - 1 and height - 1).
    SxRect getBounds() const noexcept;

    void clear() noexcept;
    void fill (uint32_t value) noexcept;

    // Same size: one block copy. Otherwise the other's pixels go to the same coordinates
    // here; this image must be at least as large as the other.
    void copyPixelsFrom (const SxImageRgbaBytes& other) noexcept;

    // A, R, G, B -> R, G, B, A in place (before a texture upload) and back (after read-back).
    void convertArgbToRgba() noexcept;
    void convertRgbaToArgb() noexcept;

    // A converted snapshot in JUCE's premultiplied layout.
    void toJuceImage (juce::Image& out) const;
    // Converts this buffer in place to JUCE's layout and shows it through out. Afterwards the
    // buffer may only be displayed; it no longer holds A, R, G, B.
    void wrapAsJuceImage (juce::Image& out);

    // Replaces the buffer with a zero-filled one of the given size (the object stays the same).
    void reallocate (int w, int h);

    // ---- pixel operations ----

    // ---- stored forms ----

    // Stores the image under prefix: prefix + "_width" and prefix + "_height" (decimal
    // text) and prefix + "_data", the base-64 text of a zlib stream of the payload (flag
    // byte 0, int16 width, int16 height, the pixels). Fails, storing nothing, for an image
    // without pixels or with a side above 32767.
    virtual juce::Result saveToPropertySet (class SxPropertySet& set, const juce::String& prefix) const;
    // A new image (reference count 1) from prefix + "_data"; the size is read from the
    // payload. Null when the key is missing or its content is damaged (status says why).
    static SxImageRgbaBytes* createFromPropertySet (const class SxPropertySet& set, const juce::String& prefix,
                                                    juce::Result* status = nullptr);
    // A new image from the older record at the stream's position: "IMAG", an int32 byte
    // count and a zlib stream of the payload, or a bare zlib stream of the payload. Null
    // when the record is damaged. The stream may be read past the record's end.
    static SxImageRgbaBytes* readFromStream (juce::InputStream& stream, juce::Result* status = nullptr);

    // Writes the image (int32 width, int32 height, the pixels) to the named file in the
    // product's folder, replacing it. True when every byte was written.
    bool writeToTempFile (const juce::String& fileName) const;
    // Replaces this image's content by the named file's. True only when the whole image
    // arrived; otherwise the image is left without pixels, 0 x 0.
    bool readFromTempFile (const juce::String& fileName);

    // ---- platform image bridges ----

private:
    JUCE_LEAK_DETECTOR (SxImageRgbaBytes)
};
