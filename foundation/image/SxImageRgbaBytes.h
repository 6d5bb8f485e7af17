#pragma once

#include "foundation/image/SxSmartPtr.h"
#include "foundation/geometry/SxRect.h"
#include "foundation/geometry/SxPoint.h"

#include <juce_graphics/juce_graphics.h>
#include <cstdint>
#include <memory>

class SxImageAlphaByte;

// An image of four 8-bit channels a pixel, stored row by row without padding, each pixel
// the bytes A, R, G, B in that order, colour not multiplied by alpha. The working image
// type of the whole system. Shared copies travel as SxRef<SxImageRgbaBytes>; the buffer
// belongs to the image and pixel loops reach it through getPixels() and getRow().
class SxImageRgbaBytes : public SxSmartPtr
{
public:
    int32_t width = 0;
    int32_t height = 0;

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

    // A new copy, held by its handle.
    SxRef<SxImageRgbaBytes> clone() const;
    // The same size and the same bytes in every pixel.
    bool hasSamePixels (const SxImageRgbaBytes& other) const;

    // The first byte of the buffer (row 0, alpha of pixel 0); null for an empty image.
    uint8_t* getPixels() const noexcept { return pixels; }
    // True when the image frees its buffer itself (every image that has one).
    bool getOwnsPixels() const noexcept { return ownsPixels; }
    // Takes over the other image's buffer and size; the other is left empty, 0 x 0.
    void takePixelsFrom (SxImageRgbaBytes& other) noexcept;
    // Replaces the buffer by one the image takes over (w x h x 4 bytes, or null for 0 x 0).
    void adoptBuffer (std::unique_ptr<uint8_t[]> buffer, int w, int h) noexcept;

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
    // here, as far as both images reach (a larger other is logged: its rest is left out).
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
    // Rectangles have inclusive edges; a visited rectangle runs over rows from the truncated
    // top while the row is at most bottom, and columns likewise. An optional clip of null
    // stands for the whole image named in each comment. Positions outside the images
    // involved are never touched. Source and destination may be the same image.

    // Sets every pixel of rect to the packed value. rect is clipped in place to this image
    // and its edges truncated; a rect that misses the image changes nothing.
    void fillRect (SxRect& rect, uint32_t value) noexcept;

    // Source-over of the source's pixels at the same positions (null: this image).
    void drawImage (const SxImageRgbaBytes& source, const SxRect* clip = nullptr) noexcept;
    // As drawImage with the source alpha scaled by opacity (0..1).
    void drawImageWithOpacity (const SxImageRgbaBytes& source, const SxRect* clip, float opacity) noexcept;
    // Source-over with the source alpha scaled by the mask byte at the same position
    // (null: this image). Coverage below one full step is skipped.
    void drawImageThroughMask (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                               const SxRect* clip = nullptr) noexcept;
    // As drawImageThroughMask with an extra opacity factor; the clip (null: the source) is
    // limited to the source's bounds.
    void drawImageThroughMaskWithOpacity (const SxImageRgbaBytes& source, const SxImageAlphaByte& mask,
                                          const SxRect* clip, float opacity) noexcept;
    // Source-over of one packed colour whose alpha is scaled by the mask (null: this image).
    void fillColourThroughMask (uint32_t colour, const SxImageAlphaByte& mask,
                                const SxRect* clip = nullptr) noexcept;
    // Lays every pixel over the packed colour: transparent parts become the colour
    // (null: the whole image; a clip is limited to this image).
    void flattenOntoColour (uint32_t colour, const SxRect* clip = nullptr) noexcept;

    // alpha *= other's alpha / 255 at the same positions (null: this image; a clip is
    // limited to this image).
    void multiplyAlpha (const SxImageRgbaBytes& other, const SxRect* clip = nullptr) noexcept;
    // alpha *= 1 - amount (null: this image); amount 1 leaves alpha 0.
    void fadeAlpha (const SxRect* clip, float amount) noexcept;

    // Opaque grey pixels (255, v, v, v) from the mask bytes over the overlap of both images.
    void setFromAlphaImage (const SxImageAlphaByte& mask) noexcept;
    // Channel 0 alpha, 1 red, 2 green, any other blue. The mask must have this image's size;
    // a mask of another size is left as it is (extract) or not read (insert).
    void extractChannel (SxImageAlphaByte& mask, int channel) const noexcept;
    void insertChannel (const SxImageAlphaByte& mask, int channel) noexcept;

    // Copies the source rectangle unchanged so that its top-left lands on destination,
    // clipped to both images.
    void copyImage (const SxImageRgbaBytes& source, const SxRect& sourceRect, const SxPoint& destination) noexcept;
    // Copies the rectangle (null: the whole source) to the same place in this image.
    void copyImage (const SxImageRgbaBytes& source, const SxRect* rect = nullptr) noexcept;
    // Copies the source rectangle row by row to destination; meant for rectangles inside
    // both images (whatever lies outside is left out).
    void copyRectFrom (const SxImageRgbaBytes& source, const SxRect& sourceRect, const SxPoint& destination) noexcept;

    // Packed pixel interpolated bilinearly at a fractional position, clamped to the image;
    // 0 for an empty image.
    uint32_t samplePixel (float x, float y) const noexcept;

    // How drawImageScaled and resize sample. The values are the mode numbers callers use;
    // 2 and 5 are older numbers of bilinear and sample the same way.
    enum class Resampling : int
    {
        nearest = 0,
        bilinear = 1,
        boxAverage = 3,
        bilinearWhenEnlarging = 4,  // bilinear when the destination is wider, else box average
        transparent = 50            // resize only: the new image is left transparent
    };

    // Draws sourceRect of the source scaled into destRect of this image (clipped to it).
    // A value outside 0..5 draws nothing unless the spans are equal, in which case every
    // mode copies.
    void drawImageScaled (const SxImageRgbaBytes& source, const SxRect& sourceRect,
                          const SxRect& destRect, Resampling mode) noexcept;

    // Replaces this image by a scaled copy of the new size (bilinearWhenEnlarging picks box
    // average when narrowing).
    void resize (int newWidth, int newHeight, Resampling mode);
    // Replaces this image by one of the target's size that the old picture covers, centred,
    // its overflow cut equally on both sides.
    void resizeToFill (const SxRect& target, Resampling mode);
    // Replaces this image by one of the target's size that holds the whole old picture,
    // centred, with transparent margins on one axis.
    void resizeToFit (const SxRect& target, Resampling mode);

    // Writes rect of this image premultiplied into the same positions of an ARGB JUCE image
    // (other formats are left alone). rect is clipped in place to this image. With notify
    // set the JUCE image's listeners hear of the change.
    void copyToJuceImage (juce::Image& image, SxRect& rect, bool notify) const;

    // ---- stored forms ----

    // Stores the image under prefix: prefix + "_width" and prefix + "_height" (decimal
    // text) and prefix + "_data", the base-64 text of a zlib stream of the payload (flag
    // byte 0, int16 width, int16 height, the pixels). Fails, storing nothing, for an image
    // without pixels or with a side above 32767.
    virtual juce::Result saveToPropertySet (class SxPropertySet& set, const juce::String& prefix) const;
    // A new image from prefix + "_data"; the size is read from the payload. Null when the
    // key is missing or its content is damaged (status says why).
    static SxRef<SxImageRgbaBytes> createFromPropertySet (const class SxPropertySet& set, const juce::String& prefix,
                                                    juce::Result* status = nullptr);
    // A new image from the older record at the stream's position: "IMAG", an int32 byte
    // count and a zlib stream of the payload, or a bare zlib stream of the payload. Null
    // when the record is damaged. The stream may be read past the record's end.
    static SxRef<SxImageRgbaBytes> readFromStream (juce::InputStream& stream, juce::Result* status = nullptr);

    // Writes the image (int32 width, int32 height, the pixels) to the named file in the
    // product's folder, replacing it. True when every byte was written.
    bool writeToTempFile (const juce::String& fileName) const;
    // Replaces this image's content by the named file's. True only when the whole image
    // arrived; otherwise the image is left without pixels, 0 x 0.
    bool readFromTempFile (const juce::String& fileName);

    // ---- platform image bridges ----
    // The platform's images hold their own straight-alpha copy, so nothing made here shares
    // memory with this image, and a round trip through them keeps every byte.

    // A new image over a copy of the platform image's pixels (copyCGImagePixels), its
    // width and height; it owns its pixels. An empty platform image gives 0 x 0.
    explicit SxImageRgbaBytes (const class PlatformImage& image);
    // A new zero-filled block of width x height x 4 bytes holding the platform image's
    // pixels, or null for an empty image.
    static std::unique_ptr<uint8_t[]> copyCGImagePixels (const class PlatformImage& image);
    // A platform image over a copy of the pixels, for saving or applying.
    class PlatformImage createCGImage() const;
    // The same, standing for a bitmap representation.
    class PlatformImage createBitmapImageRep() const;
    // The same, standing for a width x height image with one representation, for printing.
    class PlatformImage createNSImage() const;

private:
    uint8_t* pixels = nullptr;
    bool ownsPixels = false;

    JUCE_LEAK_DETECTOR (SxImageRgbaBytes)
};
