#pragma once

#include "platform/ImageFileWriters.h"

#include <juce_graphics/juce_graphics.h>

namespace platform
{
// The writers' settings from an image's named properties: "resX" and "resY" (dots per
// inch, 72 when missing), "markerCount" saved JPEG segments with their codes "Marker" + n
// and payloads "MarkerData" + n (a binary value, or its text in the memory block's base-64
// form), n from 0. Missing or damaged segment entries are left out.
ImageWriteProperties writePropertiesOf (const juce::Image& image);

// The image's pixels as straight-alpha A, R, G, B.
PlatformImage platformImageOf (const juce::Image& image);

// JPEG files through our own writer (resolution and saved markers from the image's
// properties); reading is JUCE's.
class JpegImageFormat : public juce::ImageFileFormat
{
public:
    // 0 .. 1; below 0 means 0.85, as JUCE's own format.
    void setQuality (float newQuality) { quality = newQuality; }

    juce::String getFormatName() override { return "JPEG"; }
    bool canUnderstand (juce::InputStream& input) override { return reader.canUnderstand (input); }
    bool usesFileExtension (const juce::File& file) override { return file.hasFileExtension ("jpeg;jpg"); }
    juce::Image decodeImage (juce::InputStream& input) override { return reader.decodeImage (input); }
    bool writeImageToStream (const juce::Image& image, juce::OutputStream& out) override;

private:
    juce::JPEGImageFormat reader;
    float quality = -1.0f;
};

// PNG files through our own writer (the pHYs resolution from the image's properties).
class PngImageFormat : public juce::ImageFileFormat
{
public:
    juce::String getFormatName() override { return "PNG"; }
    bool canUnderstand (juce::InputStream& input) override { return reader.canUnderstand (input); }
    bool usesFileExtension (const juce::File& file) override { return file.hasFileExtension ("png"); }
    juce::Image decodeImage (juce::InputStream& input) override { return reader.decodeImage (input); }
    bool writeImageToStream (const juce::Image& image, juce::OutputStream& out) override;

private:
    juce::PNGImageFormat reader;
};
}
