#pragma once

#include "platform/PlatformImage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace platform
{
// What decoding one image file hands back: the pixels and the properties the document
// keeps beside them.
struct DecodedImage
{
    // Straight-alpha A, R, G, B, upright (the file's orientation tag already applied);
    // empty when decoding failed.
    PlatformImage image;
    // Dots per inch as the file states them (after the orientation is applied); 0 when
    // the file gives none or gives only an aspect ratio.
    float horizontalResolution = 0.0f;
    float verticalResolution = 0.0f;
    // The Exif block as a TIFF-structured stream (what follows "Exif\0\0" in a JPEG APP1
    // segment), its orientation set to upright; empty when the file carries no Exif data.
    std::vector<uint8_t> exif;
    // The embedded colour profile's bytes; empty when there is none. The pixels are not
    // converted: they are in the profile's colour space.
    std::vector<uint8_t> iccProfile;
    // Why decoding failed; empty on success.
    juce::String error;

    bool succeeded() const noexcept { return error.isEmpty(); }
};

// Decodes image files into 8-bit straight-alpha pixels, whatever their bit depth, channel
// count and alpha convention: JPEG, PNG, TIFF, PSD, BMP, JPEG 2000 and camera raw among
// them. Only the first image of a file is read. Stateless; any thread may use it.
// Tests replace it to see which path a caller takes.
class ImageDecoder
{
public:
    virtual ~ImageDecoder() = default;

    // Any file the decoder knows, recognised by its content when its extension misleads.
    virtual DecodedImage decodeFile (const juce::File& file);
    // PNG or JPEG bytes held in memory (archive entries, downloads); name stands for them
    // in the error. Any other format is refused.
    virtual DecodedImage decodeMemory (const void* data, size_t size, const juce::String& name);
    // A camera-raw file, developed into an sRGB picture with the camera's white balance.
    virtual DecodedImage decodeCameraRawFile (const juce::File& file);

    // Images above this many pixels are refused rather than allocated. A file must also be
    // long enough for the pixels it declares (PNG: its rows within 1032 times the file's
    // length, deflate's limit; other formats: at most 4096 decoded bytes a file byte), and tiles may exceed the image only up to 1024 x 1024.
    static constexpr int64_t maxPixels = (int64_t) 1 << 28;
};
}
