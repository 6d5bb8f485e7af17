#pragma once

#include "platform/PlatformImage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform
{
// The file types the painting is exported in.
enum class ImageFileType
{
    jpeg,
    jpeg2000,
    png,
    tiff
};

// The extension written for a type: "jpg", "jp2", "png", "tiff".
juce::String extensionOf (ImageFileType type);

// The type an extension names, letter case ignored, with or without its dot: "jpg" and
// "jpeg" JPEG, "jp2" JPEG 2000, "png" PNG, "tif" and "tiff" TIFF; none for any other.
std::optional<ImageFileType> imageFileTypeForExtension (const juce::String& extension);
// The type a file's first bytes show (JPEG, PNG, TIFF either byte order, JPEG 2000 file or
// codestream); none for any other, or too few bytes.
std::optional<ImageFileType> imageFileTypeOfContent (const void* bytes, size_t size);
// What a file is written back as: the type of its extension, else of its content, else none.
std::optional<ImageFileType> imageFileTypeForWriteBack (const juce::File& file);

// A JPEG marker segment copied into a written file: its code (225 for APP1) and its
// payload, without the marker and length bytes.
struct JpegMarker
{
    int code = 0;
    std::vector<uint8_t> payload;
};

// What a written file carries besides its pixels.
struct ImageWriteProperties
{
    // Lossy quality 0 .. 1 for JPEG and JPEG 2000; 1 makes JPEG 2000 lossless.
    float quality = 0.8f;
    // Dots per inch; values a format cannot hold fall back to its default (72, or 2835
    // pixels per metre).
    double horizontalResolution = 72.0;
    double verticalResolution = 72.0;
    // The Exif block as a TIFF-structured stream (what follows "Exif\0\0" in a JPEG APP1
    // segment); empty for none.
    std::vector<uint8_t> exif;
    // The colour profile of the pixels; empty for none. Pixels are written as they are.
    std::vector<uint8_t> iccProfile;
    // JPEG only: further segments written after the file's own header segments.
    std::vector<JpegMarker> jpegMarkers;
};

// The writers take straight-alpha A, R, G, B pixels (PlatformImage) and write the whole
// file to the stream. JPEG has no transparency: its pixels are laid over opaque white. PNG,
// TIFF (LZW, unassociated alpha) and JPEG 2000 keep alpha. Each fails with a reason for an
// empty image, a library error or a failing stream; what the stream got then is not a file.
juce::Result writeJpegImage (const PlatformImage& image, const ImageWriteProperties& properties, juce::OutputStream& out);
juce::Result writePngImage (const PlatformImage& image, const ImageWriteProperties& properties, juce::OutputStream& out);
juce::Result writeTiffImage (const PlatformImage& image, const ImageWriteProperties& properties, juce::OutputStream& out);
juce::Result writeJpeg2000Image (const PlatformImage& image, const ImageWriteProperties& properties, juce::OutputStream& out);

juce::Result writeImageFile (ImageFileType type, const PlatformImage& image, const ImageWriteProperties& properties,
                             juce::OutputStream& out);

// The JFIF densities a JPEG gets for these resolutions: each rounded; both used when both
// lie in 1 .. 65535, else 72 and 72 (non-finite values count as invalid).
std::pair<int, int> jpegDensityFor (double resX, double resY);
// The PNG pHYs values (pixels per metre): resolution x 39.3701 + 0.5, truncated; 2835 for
// both when either is zero, negative or not finite.
std::pair<uint32_t, uint32_t> pngPixelsPerMetreFor (double resX, double resY);

// A JPEG marker's payload can hold at most this many bytes.
constexpr size_t maxJpegMarkerPayload = 65533;
}
