#pragma once

#include "foundation/image/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace platform
{
class ImageDecoder;
}

// An image file as loaded: the pixels and what the file carries beside them, which the
// shell keeps for working-size rules, colour conversion and export.
struct LoadedImage
{
    // Straight-alpha A, R, G, B, upright; null when loading failed.
    SxRef<SxImageRgbaBytes> image;
    // Dots per inch as the file states them; 0 when it gives none.
    float horizontalResolution = 0.0f;
    float verticalResolution = 0.0f;
    // The embedded colour profile (the pixels are in its colour space); empty when none.
    std::vector<uint8_t> iccProfile;
    // The Exif block as a TIFF-structured stream, its orientation upright; empty when none.
    std::vector<uint8_t> exif;
    // Ok, or why nothing was loaded.
    juce::Result status = juce::Result::ok();

    bool succeeded() const noexcept { return image != nullptr; }
};

// True when the path's extension is "NEF" or "CR2", letter case ignored.
bool isCameraRawFile (const juce::String& path);

// Decodes an image file (a camera-raw file, isCameraRawFile, through the raw path). On any
// failure the result holds no image and its status says why.
LoadedImage loadImageFile (const juce::String& path);
// The same through the given decoder.
LoadedImage loadImageFile (const juce::String& path, platform::ImageDecoder& decoder);

// PNG or JPEG bytes held in memory (archive entries, stored pictures) decoded by the
// project's decoder into a JUCE image; a null image when they do not decode, the reason
// (naming them by name) going to the system log.
juce::Image decodeImageBytes (const void* data, size_t size, const juce::String& name);
