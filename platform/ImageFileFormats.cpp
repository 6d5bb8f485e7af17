/*
 * Carries a JUCE image and its named properties over to the platform writers. Both
 * writeImageToStream methods take the same path: platformImageOf unpacks the pixels,
 * writePropertiesOf turns the properties into settings, and the writer's result becomes a bool,
 * its message going to the system log because the JUCE interface returns no text. Property values
 * are untyped input, so an unusable one turns into a default, NaN or an empty payload rather than
 * an error.
 */
#include "platform/ImageFileFormats.h"

#include "platform/SystemLog.h"

#include <cmath>

namespace platform
{
namespace
{
// A missing value or one of another type gives fallback. Text is parsed, so "300" gives 300. A
// non-finite number gives NaN, which the writers' own resolution checks replace with 72 dpi.
double numberOr (const juce::NamedValueSet& values, const char* name, double fallback)
{
    const juce::var* value = values.getVarPointer (name);
    if (value == nullptr || ! (value->isDouble() || value->isInt() || value->isInt64() || value->isString() || value->isBool()))
        return fallback;
    const double number = (double) *value;
    // Non-finite values are no resolution at all.
    return std::isfinite (number) ? number : std::numeric_limits<double>::quiet_NaN();
}

bool payloadOf (const juce::var& value, std::vector<uint8_t>& payload)
{
    juce::MemoryBlock block;
    if (const auto* binary = value.getBinaryData())
        block = *binary;
    else if (! value.isString() || ! block.fromBase64Encoding (value.toString()))
        return false;
    payload.assign (static_cast<const uint8_t*> (block.getData()), static_cast<const uint8_t*> (block.getData()) + block.getSize());
    return true;
}
}

ImageWriteProperties writePropertiesOf (const juce::Image& image)
{
    ImageWriteProperties properties;
    const juce::NamedValueSet* values = image.isValid() ? image.getProperties() : nullptr;
    if (values == nullptr)
        return properties;
    properties.horizontalResolution = numberOr (*values, "resX", 72.0);
    properties.verticalResolution = numberOr (*values, "resY", 72.0);

    // A count beyond what the set can hold is damaged; the entries that exist are used.
    const int count = juce::jmin ((int) (*values)["markerCount"], values->size());
    // A missing count reads as 0 and a negative one fails the first test, so neither adds a
    // marker.
    for (int n = 0; n < count; ++n)
    {
        const juce::String index (n);
        JpegMarker marker;
        // A missing code reads as 0, which jpegSegments later refuses as not writable.
        marker.code = (int) (*values)[juce::Identifier ("Marker" + index)];
        const juce::var* data = values->getVarPointer (juce::Identifier ("MarkerData" + index));
        if (data == nullptr || ! payloadOf (*data, marker.payload))
            marker.payload.clear();
        properties.jpegMarkers.push_back (std::move (marker));
    }
    return properties;
}

PlatformImage platformImageOf (const juce::Image& image)
{
    if (! image.isValid())
        return {};
    const int w = image.getWidth(), h = image.getHeight();
    std::vector<uint8_t> pixels ((size_t) w * (size_t) h * 4);
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // JUCE keeps ARGB pixels premultiplied; getPixelColour undoes that, which gives the
            // straight alpha PlatformImage holds.
            const juce::Colour c = bits.getPixelColour (x, y);
            uint8_t* p = pixels.data() + ((size_t) y * (size_t) w + (size_t) x) * 4;
            p[0] = c.getAlpha();
            p[1] = c.getRed();
            p[2] = c.getGreen();
            p[3] = c.getBlue();
        }
    return PlatformImage (w, h, std::move (pixels));
}

bool JpegImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& out)
{
    ImageWriteProperties properties = writePropertiesOf (image);
    // The image's properties carry no quality, so the format's own setting is filled in here.
    properties.quality = quality < 0.0f ? 0.85f : juce::jmin (quality, 1.0f);
    const auto result = writeJpegImage (platformImageOf (image), properties, out);
    if (result.failed())
        writeToSystemLog (result.getErrorMessage());
    return result.wasOk();
}

bool PngImageFormat::writeImageToStream (const juce::Image& image, juce::OutputStream& out)
{
    const auto result = writePngImage (platformImageOf (image), writePropertiesOf (image), out);
    if (result.failed())
        writeToSystemLog (result.getErrorMessage());
    return result.wasOk();
}
}
