#include "platform/ImageDecoder.h"

#include <OpenImageIO/imageio.h>
#include <OpenImageIO/tiffutils.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace platform
{
namespace
{
// Where the colour and the alpha of a pixel lie among the channels a file gives.
struct ChannelLayout
{
    int colourChannels = 3; // 3 for RGB, 1 for grey
    int alphaIndex = -1;    // -1: opaque
    int readChannels = 3;   // channels 0 .. readChannels - 1 are read
};

ChannelLayout channelLayoutOf (const OIIO::ImageSpec& spec)
{
    ChannelLayout layout;
    layout.colourChannels = spec.nchannels >= 3 ? 3 : 1;

    int alpha = spec.alpha_channel;
    if (alpha < 0 && spec.nchannels == 2)
        alpha = 1; // grey and alpha

    // An alpha flag on a colour channel, or far beyond the colours, is not trusted.
    if (alpha >= layout.colourChannels && alpha < std::min (spec.nchannels, 16))
        layout.alphaIndex = alpha;

    layout.readChannels = layout.alphaIndex >= 0 ? layout.alphaIndex + 1 : layout.colourChannels;
    return layout;
}

// Asked for unassociated alpha, every reader used here hands colour as the file stores it.
// TIFF is the one listed format that may store colour already multiplied by alpha; its
// reader then leaves the data so and does not mark it as unassociated.
bool holdsAssociatedAlpha (const OIIO::ImageInput& input, const OIIO::ImageSpec& spec, const ChannelLayout& layout)
{
    return layout.alphaIndex >= 0
        && std::string (input.format_name()) == "tiff"
        && spec.get_int_attribute ("oiio:UnassociatedAlpha", 0) == 0;
}

float dotsPerInch (const OIIO::ImageSpec& spec, const char* name)
{
    const float value = spec.get_float_attribute (name, 0.0f);
    if (! std::isfinite (value) || value <= 0.0f)
        return 0.0f;

    const auto unit = spec.get_string_attribute ("ResolutionUnit");
    if (unit == "cm")
        return value * 2.54f;
    // TIFF's default unit is the inch; "none" marks an aspect ratio only.
    if (unit.empty() || unit == "in" || unit == "inch")
        return value;
    return 0.0f;
}

std::vector<uint8_t> iccProfileOf (const OIIO::ImageSpec& spec)
{
    const auto* profile = spec.find_attribute ("ICCProfile");
    if (profile == nullptr || profile->type().basetype != OIIO::TypeDesc::UINT8 || profile->datasize() == 0)
        return {};
    const auto* bytes = static_cast<const uint8_t*> (profile->data());
    return std::vector<uint8_t> (bytes, bytes + profile->datasize());
}

bool hasExifData (const OIIO::ImageSpec& spec)
{
    for (const auto& attribute : spec.extra_attribs)
    {
        const auto name = attribute.name().string();
        if (name.rfind ("Exif:", 0) == 0 || name.rfind ("GPS:", 0) == 0)
            return true;
    }
    return false;
}

// The pixels come out upright, so the block says so too: written back unchanged into an
// exported file it must not turn the picture a second time.
std::vector<uint8_t> exifBlockOf (const OIIO::ImageSpec& spec, bool sidesSwapped)
{
    if (! hasExifData (spec))
        return {};

    OIIO::ImageSpec metadata;
    metadata.extra_attribs = spec.extra_attribs;
    metadata.attribute ("Orientation", 1);
    if (sidesSwapped)
    {
        const float x = spec.get_float_attribute ("XResolution", 0.0f);
        const float y = spec.get_float_attribute ("YResolution", 0.0f);
        if (x > 0.0f && y > 0.0f)
        {
            metadata.attribute ("XResolution", y);
            metadata.attribute ("YResolution", x);
        }
    }

    std::vector<char> blob;
    OIIO::encode_exif (metadata, blob, OIIO::endian::little);
    return std::vector<uint8_t> (blob.begin(), blob.end());
}

inline uint8_t toByte (uint32_t v16) noexcept
{
    return (uint8_t) ((v16 * 255u + 32767u) / 65535u);
}

inline uint32_t unpremultiplied (uint32_t colour, uint32_t alpha) noexcept
{
    if (alpha == 0)
        return 0;
    const auto v = ((uint64_t) colour * 65535u + alpha / 2) / alpha;
    return (uint32_t) std::min<uint64_t> (v, 65535u);
}

// 16-bit samples of rows x width pixels, readChannels each, into A, R, G, B bytes.
void convertRows (const uint16_t* source, size_t numPixels, const ChannelLayout& layout,
                  bool associated, uint8_t* destination) noexcept
{
    for (size_t i = 0; i < numPixels; ++i, source += layout.readChannels, destination += 4)
    {
        const uint32_t alpha = layout.alphaIndex >= 0 ? source[layout.alphaIndex] : 65535u;
        uint32_t r = source[0];
        uint32_t g = layout.colourChannels == 3 ? source[1] : r;
        uint32_t b = layout.colourChannels == 3 ? source[2] : r;

        if (associated && alpha < 65535u)
        {
            r = unpremultiplied (r, alpha);
            g = unpremultiplied (g, alpha);
            b = unpremultiplied (b, alpha);
        }

        destination[0] = toByte (alpha);
        destination[1] = toByte (r);
        destination[2] = toByte (g);
        destination[3] = toByte (b);
    }
}

// The stored picture turned upright by its Exif orientation (1 .. 8).
std::vector<uint8_t> reoriented (const std::vector<uint8_t>& stored, int w, int h, int orientation)
{
    const bool swapped = orientation >= 5;
    const int outW = swapped ? h : w;
    const int outH = swapped ? w : h;
    std::vector<uint8_t> upright (stored.size());

    for (int dy = 0; dy < outH; ++dy)
    {
        uint8_t* out = upright.data() + (size_t) dy * (size_t) outW * 4;
        for (int dx = 0; dx < outW; ++dx, out += 4)
        {
            int sx = dx, sy = dy;
            switch (orientation)
            {
                case 2: sx = w - 1 - dx; sy = dy; break;
                case 3: sx = w - 1 - dx; sy = h - 1 - dy; break;
                case 4: sx = dx; sy = h - 1 - dy; break;
                case 5: sx = dy; sy = dx; break;
                case 6: sx = dy; sy = h - 1 - dx; break;
                case 7: sx = w - 1 - dy; sy = h - 1 - dx; break;
                case 8: sx = w - 1 - dy; sy = dx; break;
                default: break;
            }
            std::copy_n (stored.data() + ((size_t) sy * (size_t) w + (size_t) sx) * 4, 4, out);
        }
    }
    return upright;
}

juce::String oneLine (const std::string& text)
{
    return juce::String (text).trim().replaceCharacters ("\r\n", "  ");
}

DecodedImage failure (const juce::File& file, const juce::String& why)
{
    DecodedImage result;
    result.error = "Could not open \"" + file.getFileName() + "\": " + why;
    return result;
}

DecodedImage decode (const juce::File& file, const OIIO::ImageSpec& config)
{
    if (file.isDirectory())
        return failure (file, "it is a folder, not an image file.");
    if (! file.existsAsFile())
        return failure (file, "the file does not exist.");

    auto input = OIIO::ImageInput::open (file.getFullPathName().toStdString(), &config);
    if (input == nullptr)
    {
        const auto why = oneLine (OIIO::geterror());
        return failure (file, why.isNotEmpty() ? why : juce::String ("the image format is not recognised."));
    }

    const OIIO::ImageSpec spec = input->spec();
    const int64_t w = spec.width;
    const int64_t h = spec.height;

    if (w <= 0 || h <= 0 || spec.nchannels <= 0)
        return failure (file, "the image has no pixels.");
    if (spec.depth > 1)
        return failure (file, "volume images are not supported.");
    if (w > ImageDecoder::maxPixels / h)
        return failure (file, "the image is too large (" + juce::String (w) + " x " + juce::String (h) + " pixels).");

    const auto layout = channelLayoutOf (spec);
    const bool associated = holdsAssociatedAlpha (*input, spec, layout);
    const bool tiled = spec.tile_width > 0;
    const int tileRows = std::max (1, spec.tile_height);
    const int stripRows = tiled ? tileRows * std::max (1, 64 / tileRows) : 64;

    std::vector<uint8_t> argb ((size_t) (w * h * 4));
    std::vector<uint16_t> strip ((size_t) w * (size_t) stripRows * (size_t) layout.readChannels);

    for (int y = 0; y < (int) h; y += stripRows)
    {
        const int rows = std::min (stripRows, (int) h - y);
        const int top = spec.y + y;
        const bool read = tiled
            ? input->read_tiles (0, 0, spec.x, spec.x + (int) w, top, top + rows, spec.z, spec.z + 1,
                                 0, layout.readChannels, OIIO::TypeDesc::UINT16, strip.data())
            : input->read_scanlines (0, 0, top, top + rows, spec.z, 0, layout.readChannels,
                                     OIIO::TypeDesc::UINT16, strip.data());

        // Some readers report damaged data as an error yet still answer true.
        if (! read || input->has_error())
        {
            const auto why = oneLine (input->geterror());
            return failure (file, why.isNotEmpty() ? why : juce::String ("the pixel data could not be read."));
        }

        convertRows (strip.data(), (size_t) w * (size_t) rows, layout, associated,
                     argb.data() + (size_t) y * (size_t) w * 4);
    }

    int orientation = spec.get_int_attribute ("Orientation", 1);
    if (orientation < 1 || orientation > 8)
        orientation = 1;
    const bool swapped = orientation >= 5;

    DecodedImage result;
    if (orientation != 1)
        argb = reoriented (argb, (int) w, (int) h, orientation);
    result.image = PlatformImage (swapped ? (int) h : (int) w, swapped ? (int) w : (int) h, std::move (argb));

    result.horizontalResolution = dotsPerInch (spec, swapped ? "YResolution" : "XResolution");
    result.verticalResolution = dotsPerInch (spec, swapped ? "XResolution" : "YResolution");
    result.iccProfile = iccProfileOf (spec);
    result.exif = exifBlockOf (spec, swapped);
    return result;
}

DecodedImage decodeGuarded (const juce::File& file, const OIIO::ImageSpec& config)
{
    try
    {
        return decode (file, config);
    }
    catch (const std::bad_alloc&)
    {
        return failure (file, "there is not enough memory for the image.");
    }
    catch (const std::exception& e)
    {
        return failure (file, e.what());
    }
}

OIIO::ImageSpec generalConfig()
{
    OIIO::ImageSpec config;
    config.attribute ("oiio:UnassociatedAlpha", 1);
    return config;
}
}

DecodedImage ImageDecoder::decodeFile (const juce::File& file)
{
    return decodeGuarded (file, generalConfig());
}

DecodedImage ImageDecoder::decodeCameraRawFile (const juce::File& file)
{
    auto config = generalConfig();
    config.attribute ("raw:ColorSpace", "sRGB");
    config.attribute ("raw:use_camera_wb", 1);
    // The usual exposure of a developed photograph rather than the sensor's dark linear one.
    config.attribute ("raw:auto_bright", 1);
    return decodeGuarded (file, config);
}
}
