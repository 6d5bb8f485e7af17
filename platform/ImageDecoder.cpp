#include "platform/ImageDecoder.h"
#include "platform/Utf8Text.h"

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>
#include <OpenImageIO/tiffutils.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// A sample on the 16-bit scale: an 8-bit sample v is v x 257, as the reader would widen it.
inline uint32_t as16 (uint16_t v) noexcept { return v; }
inline uint32_t as16 (uint8_t v) noexcept { return (uint32_t) v * 257u; }

// Samples of rows x width pixels, readChannels each, into A, R, G, B bytes.
template <typename Sample>
void convertRows (const Sample* source, size_t numPixels, const ChannelLayout& layout,
                  bool associated, uint8_t* destination) noexcept
{
    for (size_t i = 0; i < numPixels; ++i, source += layout.readChannels, destination += 4)
    {
        const uint32_t alpha = layout.alphaIndex >= 0 ? as16 (source[layout.alphaIndex]) : 65535u;
        uint32_t r = as16 (source[0]);
        uint32_t g = layout.colourChannels == 3 ? as16 (source[1]) : r;
        uint32_t b = layout.colourChannels == 3 ? as16 (source[2]) : r;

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

// A reader's message as one line, cut to a length an alert and a log line can show: a
// damaged file can make a reader repeat one complaint for every record it declares.
juce::String oneLine (const std::string& text)
{
    constexpr size_t longest = 300;
    // Cut at the start of a UTF-8 sequence; a message that is not UTF-8 keeps its ASCII.
    size_t n = std::min (text.size(), longest * 4);
    while (n > 0 && n < text.size() && ((uint8_t) text[n] & 0xc0) == 0x80)
        --n;
    std::string kept (text, 0, n);
    if (! isWellFormedUtf8 (kept.data(), kept.size()))
        for (auto& c : kept)
            c = ((uint8_t) c < 0x80 && c != 0) ? c : '?';
    const bool cut = n < text.size();
    auto line = juce::String::fromUTF8 (kept.data(), (int) kept.size()).trim().replaceCharacters ("\r\n", "  ");
    if (cut || line.length() > (int) longest)
        line = line.substring (0, (int) longest).trimEnd() + juce::String::fromUTF8 (" \xe2\x80\xa6");
    return line;
}

// Where the bytes come from: a file by its path, or memory through a proxy (the name then
// only tells OpenImageIO the format and the user which image failed).
struct Source
{
    juce::String displayName;
    std::string path;
    OIIO::Filesystem::IOProxy* proxy = nullptr;
    juce::int64 length = 0;
};

DecodedImage failure (const Source& source, const juce::String& why)
{
    DecodedImage result;
    result.error = "Could not open \"" + source.displayName + "\": " + why;
    return result;
}

juce::uint32 bigEndian32 (const uint8_t* p) noexcept
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

// OpenImageIO's PSD reader allocates each section at the length the file declares before
// reading it, so the lengths are walked here first: every section must end inside the file.
juce::String checkPsdSections (juce::InputStream& in, juce::int64 length)
{
    uint8_t header[26];
    if (in.read (header, 26) != 26)
        return "the Photoshop file is shorter than its header.";
    const int version = (header[4] << 8) | header[5];
    if (version != 1 && version != 2)
        return "the Photoshop file has an unknown version (" + juce::String (version) + ").";
    // OpenImageIO's reader takes as many channels as the colour mode has, whatever the
    // header's count: with fewer it reads through channel records that do not exist.
    const int channels = (header[12] << 8) | header[13];
    const int mode = (header[24] << 8) | header[25];
    static constexpr int modeChannels[] = { 1, 1, 1, 3, 4, 0, 0, 1, 1, 3 }; // 5 and 6 do not exist
    if (mode > 9 || modeChannels[mode] == 0)
        return "the Photoshop file has an unknown colour mode (" + juce::String (mode) + ").";
    if (channels < modeChannels[mode] || channels > 56)
        return "the Photoshop file has " + juce::String (channels) + " channels; its colour mode needs at least "
             + juce::String (modeChannels[mode]) + ".";

    juce::int64 position = 26;
    const auto skipSection = [&] (int lengthBytes, const char* what) -> juce::String
    {
        uint8_t field[8] = {};
        if (in.read (field, lengthBytes) != lengthBytes)
            return juce::String ("the Photoshop file ends before its ") + what + ".";
        juce::uint64 sectionLength = bigEndian32 (field + lengthBytes - 4);
        if (lengthBytes == 8)
            sectionLength |= (juce::uint64) bigEndian32 (field) << 32;
        position += lengthBytes;
        if (sectionLength > (juce::uint64) (length - position))
            return juce::String ("the Photoshop file declares ") + what + " of " + juce::String ((juce::int64) sectionLength)
                 + " bytes, but only " + juce::String (length - position) + " follow.";
        position += (juce::int64) sectionLength;
        if (! in.setPosition (position))
            return juce::String ("the Photoshop file cannot be read past its ") + what + ".";
        return {};
    };

    for (const auto& [bytes, what] : { std::pair<int, const char*> { 4, "colour data" },
                                       std::pair<int, const char*> { 4, "image resources" } })
        if (auto why = skipSection (bytes, what); why.isNotEmpty())
            return why;

    // The reader walks every layer record the count declares, reporting one error each when
    // they are not there (seconds and megabytes for a small damaged file): the count must fit
    // in the layer information's length, each record at least its fixed fields.
    const int lengthBytes = version == 2 ? 8 : 4;
    const auto layersStart = position;
    if (auto why = skipSection (lengthBytes, "layer and mask data"); why.isNotEmpty())
        return why;
    const auto sectionLength = position - layersStart - lengthBytes;
    if (sectionLength >= lengthBytes + 2 && in.setPosition (layersStart + lengthBytes))
    {
        uint8_t field[10] = {};
        if (in.read (field, lengthBytes + 2) != lengthBytes + 2)
            return "the Photoshop file ends inside its layer information.";
        juce::uint64 infoLength = bigEndian32 (field + lengthBytes - 4);
        if (lengthBytes == 8)
            infoLength |= (juce::uint64) bigEndian32 (field) << 32;
        const int count = std::abs ((int) (int16_t) ((field[lengthBytes] << 8) | field[lengthBytes + 1]));
        constexpr juce::uint64 recordBytes = 34; // a record without channels or extra data
        if (infoLength > (juce::uint64) (sectionLength - lengthBytes))
            return "the Photoshop file declares layer information of " + juce::String ((juce::int64) infoLength)
                 + " bytes in a layer section of " + juce::String (sectionLength) + ".";
        if (infoLength >= 2 && (juce::uint64) count * recordBytes > infoLength - 2)
            return "the Photoshop file declares " + juce::String (count) + " layers in " + juce::String ((juce::int64) infoLength)
                 + " bytes of layer information.";
    }
    return {};
}

// How many decoded bytes one file byte may stand for. Data that claims more pixels than
// its length could ever expand to is damaged or crafted, and is refused before a reader
// allocates the image its header declares. No real file of the formats read here comes
// near this ceiling; PNG has its own exact bound (checkPngHeader).
constexpr double maxDecodedBytesPerFileByte = 4096.0;

juce::String checkPixelsAgainstLength (int64_t w, int64_t h, int samples, juce::int64 length)
{
    if (w > ImageDecoder::maxPixels / std::max<int64_t> (h, 1))
        return "the image is too large (" + juce::String (w) + " x " + juce::String (h) + " pixels).";
    if ((double) w * (double) h * samples > maxDecodedBytesPerFileByte * (double) length + 65536.0)
        return "the file is too short (" + juce::String (length) + " bytes) for the " + juce::String (w) + " x "
             + juce::String (h) + " pixels it declares.";
    return {};
}

// libjpeg allocates its buffers for the frame's declared size when decoding starts (a
// progressive frame's coefficients for the whole image), which OpenImageIO does while it
// opens the file: the frame header is read here first.
juce::String checkJpegFrame (juce::InputStream& in, juce::int64 length)
{
    uint8_t byte = 0;
    if (! in.setPosition (2))
        return {};
    for (;;)
    {
        // Like libjpeg, bytes before a marker are skipped, and so are fill bytes.
        do
        {
            if (in.read (&byte, 1) != 1)
                return {}; // no frame header found: the reader says what is wrong
        } while (byte != 0xff);
        do
        {
            if (in.read (&byte, 1) != 1)
                return {};
        } while (byte == 0xff);

        const int code = byte;
        if (code == 0x00 || code == 0x01 || (code >= 0xd0 && code <= 0xd7))
            continue; // not a marker, or a marker without a length
        if (code == 0xd9 || code == 0xda)
            return {}; // the frame header comes before the first scan
        uint8_t lengthBytes[2];
        if (in.read (lengthBytes, 2) != 2)
            return {};
        const int segmentLength = (lengthBytes[0] << 8) | lengthBytes[1];
        const bool frameHeader = code >= 0xc0 && code <= 0xcf && code != 0xc4 && code != 0xc8 && code != 0xcc;
        if (frameHeader)
        {
            uint8_t frame[6];
            if (in.read (frame, 6) != 6)
                return "the JPEG file ends inside its frame header.";
            const int h = (frame[1] << 8) | frame[2], w = (frame[3] << 8) | frame[4];
            return checkPixelsAgainstLength (w, h, std::max<int> (1, frame[5]), length);
        }
        if (segmentLength < 2 || ! in.setPosition (in.getPosition() + segmentLength - 2))
            return {};
    }
}

// OpenImageIO's BMP reader trusts the header: it seeks to the pixel offset and indexes the
// palette as the file says. The header is checked against the file first.
juce::String checkBmpHeader (juce::InputStream& in, juce::int64 length)
{
    uint8_t header[54] = {};
    const int got = in.read (header, 54);
    const auto le32 = [&header] (int at) { return (juce::uint32) header[at] | ((juce::uint32) header[at + 1] << 8)
                                                | ((juce::uint32) header[at + 2] << 16) | ((juce::uint32) header[at + 3] << 24); };
    const auto le16 = [&header] (int at) { return (int) header[at] | ((int) header[at + 1] << 8); };
    if (got < 26)
        return "the BMP file is shorter than its header.";

    const juce::uint32 pixelOffset = le32 (10), infoSize = le32 (14);
    const bool core = infoSize == 12;
    if (! core && (infoSize < 40 || got < 54))
        return "the BMP file has an unknown header size (" + juce::String ((juce::int64) infoSize) + ").";
    if ((juce::int64) 14 + infoSize > length)
        return "the BMP file ends inside its header.";

    const int64_t w = core ? le16 (18) : (int32_t) le32 (18);
    const int64_t signedHeight = core ? (int16_t) le16 (20) : (int32_t) le32 (22);
    const int64_t h = signedHeight < 0 ? -signedHeight : signedHeight;
    const int planes = le16 (core ? 22 : 26), bits = le16 (core ? 24 : 28);
    const juce::uint32 compression = core ? 0 : le32 (30);
    const juce::uint32 coloursUsed = core ? 0 : le32 (46);

    if (w <= 0 || h <= 0 || planes != 1)
        return "the BMP file declares " + juce::String (w) + " x " + juce::String (h) + " pixels in " + juce::String (planes) + " planes.";
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "the BMP file has an unsupported depth (" + juce::String (bits) + " bits).";
    const bool compressionFits = compression == 0 || (compression == 1 && bits == 8) || (compression == 2 && bits == 4)
                              || (compression == 3 && (bits == 16 || bits == 32));
    if (! compressionFits)
        return "the BMP file's compression (" + juce::String ((juce::int64) compression) + ") does not suit its depth.";

    if (bits <= 8)
    {
        const juce::uint32 maxColours = 1u << bits;
        if (coloursUsed > maxColours)
            return "the BMP file's palette lists more colours (" + juce::String ((juce::int64) coloursUsed) + ") than its depth allows.";
        const juce::int64 paletteEnd = 14 + (juce::int64) infoSize + (juce::int64) (coloursUsed == 0 ? maxColours : coloursUsed) * (core ? 3 : 4);
        if (paletteEnd > length)
            return "the BMP file ends inside its palette.";
    }
    if (pixelOffset < 14 + infoSize || (juce::int64) pixelOffset >= length)
        return "the BMP file's pixel data offset (" + juce::String ((juce::int64) pixelOffset) + ") lies outside the file.";
    if (compression == 0 || compression == 3)
    {
        const juce::int64 rowBytes = ((w * bits + 31) / 32) * 4;
        if (h > (length - pixelOffset) / rowBytes)
            return "the BMP file is too short for the " + juce::String (w) + " x " + juce::String (h) + " pixels it declares.";
    }
    if (w > ImageDecoder::maxPixels / h)
        return "the BMP file declares " + juce::String (w) + " x " + juce::String (h) + " pixels, more than "
             + juce::String (ImageDecoder::maxPixels) + ".";
    return checkPixelsAgainstLength (w, h, std::max (1, bits / 8), length);
}

// OpenImageIO's PNG reader allocates the whole image before it inflates a row. Deflate
// cannot expand its input more than 1032 times, so the rows the header declares (each a
// filter byte and its packed samples) must fit in 1032 times the file's length.
juce::String checkPngHeader (juce::InputStream& in, juce::int64 length)
{
    uint8_t header[29];
    if (in.read (header, 29) != 29 || std::memcmp (header + 12, "IHDR", 4) != 0)
        return "the PNG file has no image header.";
    const juce::uint32 w = bigEndian32 (header + 16), h = bigEndian32 (header + 20);
    const int bitDepth = header[24];
    int samples = 0;
    switch (header[25])
    {
        case 0: case 3: samples = 1; break;
        case 4: samples = 2; break;
        case 2: samples = 3; break;
        case 6: samples = 4; break;
        default: return "the PNG file has an unknown colour type (" + juce::String (header[25]) + ").";
    }
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu)
        return "the PNG file declares " + juce::String (w) + " x " + juce::String (h) + " pixels.";
    if ((int64_t) w > ImageDecoder::maxPixels / (int64_t) h)
        return "the image is too large (" + juce::String (w) + " x " + juce::String (h) + " pixels).";

    const double rowBytes = 1.0 + std::ceil ((double) w * samples * std::max (1, bitDepth) / 8.0);
    if ((double) h * rowBytes > 1032.0 * (double) length + 65536.0)
        return "the file is too short (" + juce::String (length) + " bytes) for the " + juce::String (w) + " x "
             + juce::String (h) + " pixels it declares.";

    // Every chunk must lie whole inside the file up to the end chunk: libpng reading past
    // the end leaves OpenImageIO's reader through a long jump, which leaks and is the path
    // that crashed JUCE's loader. A cut-off file is refused here with its reason instead.
    juce::int64 position = 8;
    for (;;)
    {
        uint8_t chunk[8];
        if (! in.setPosition (position) || in.read (chunk, 8) != 8)
            return "the PNG file is cut off after " + juce::String (position) + " bytes.";
        const juce::int64 chunkLength = bigEndian32 (chunk);
        if (chunkLength > 0x7fffffff || chunkLength + 12 > length - position)
            return "the PNG file is cut off inside a chunk of " + juce::String (chunkLength) + " bytes.";
        if (std::memcmp (chunk + 4, "IEND", 4) == 0)
            break;
        position += chunkLength + 12;
    }
    return {};
}

// Checks that need the raw bytes, made before OpenImageIO sees the file.
juce::String checkBeforeOpening (juce::InputStream& in, juce::int64 length)
{
    uint8_t magic[4] = {};
    if (in.read (magic, 4) != 4 || ! in.setPosition (0))
        return {};
    if (std::memcmp (magic, "8BPS", 4) == 0)
        return checkPsdSections (in, length);
    if (std::memcmp (magic, "\x89PNG", 4) == 0)
        return checkPngHeader (in, length);
    if (magic[0] == 0xff && magic[1] == 0xd8)
        return checkJpegFrame (in, length);
    // OpenImageIO's BMP reader takes the OS/2 signatures as well as "BM".
    const bool bmp = (magic[0] == 'B' && (magic[1] == 'M' || magic[1] == 'A'))
                  || (magic[0] == 'C' && (magic[1] == 'I' || magic[1] == 'P'))
                  || (magic[0] == 'I' && magic[1] == 'C') || (magic[0] == 'P' && magic[1] == 'T');
    if (bmp)
        return checkBmpHeader (in, length);
    return {};
}


juce::String checkDeclaredSize (const OIIO::ImageInput& input, const OIIO::ImageSpec& spec, juce::int64 length)
{
    const int64_t w = spec.width, h = spec.height;
    if (w <= 0 || h <= 0 || spec.nchannels <= 0)
        return "the image has no pixels.";
    if (spec.depth > 1)
        return "volume images are not supported.";
    if (w > ImageDecoder::maxPixels / h)
        return "the image is too large (" + juce::String (w) + " x " + juce::String (h) + " pixels).";

    const int bits = spec.get_int_attribute ("oiio:BitsPerSample", (int) spec.format.size() * 8);
    const double decodedBytes = (double) w * (double) h * (double) spec.nchannels * std::max (1, bits) / 8.0;
    if (std::string (input.format_name()) != "png" && decodedBytes > maxDecodedBytesPerFileByte * (double) length + 65536.0)
        return "the file is too short (" + juce::String (length) + " bytes) for the " + juce::String (w) + " x "
             + juce::String (h) + " pixels it declares.";

    // Tiles may reach past the image's edge, but not by more than a common tile size.
    if (spec.tile_width > 0 && (spec.tile_width > std::max<int64_t> (w, 1024) || spec.tile_height > std::max<int64_t> (h, 1024)
                                || spec.tile_height <= 0))
        return "the file declares tiles of " + juce::String (spec.tile_width) + " x " + juce::String (spec.tile_height)
             + " pixels for an image of " + juce::String (w) + " x " + juce::String (h) + ".";
    return {};
}

OIIO::ImageInput::unique_ptr openInput (const Source& source, const OIIO::ImageSpec& config, juce::String& why)
{
    if (source.proxy == nullptr)
    {
        auto input = OIIO::ImageInput::open (source.path, &config);
        if (input == nullptr)
            why = oneLine (OIIO::geterror());
        return input;
    }

    // From memory the reader is chosen by the name's extension and reads through the proxy.
    auto input = OIIO::ImageInput::create (source.path, false, &config, source.proxy);
    if (input == nullptr)
    {
        why = oneLine (OIIO::geterror());
        return nullptr;
    }
    OIIO::ImageSpec opened;
    if (! input->set_ioproxy (source.proxy) || ! input->open (source.path, opened, config))
    {
        why = oneLine (input->geterror());
        return nullptr;
    }
    return input;
}

DecodedImage decode (const Source& source, const OIIO::ImageSpec& config)
{
    juce::String why;
    auto input = openInput (source, config, why);
    if (input == nullptr)
    {
        return failure (source, why.isNotEmpty() ? why : juce::String ("the image format is not recognised."));
    }

    const OIIO::ImageSpec spec = input->spec();
    if (const auto why = checkDeclaredSize (*input, spec, source.length); why.isNotEmpty())
        return failure (source, why);

    const int64_t w = spec.width;
    const int64_t h = spec.height;
    const auto layout = channelLayoutOf (spec);
    const bool associated = holdsAssociatedAlpha (*input, spec, layout);
    const bool tiled = spec.tile_width > 0;
    const int tileRows = std::max (1, spec.tile_height);
    // Scanlines are read in strips of about a million samples (at least 64 rows): some
    // readers cost as much per call as per row.
    const int64_t rowsForSamples = std::max<int64_t> (64, ((int64_t) 1 << 20) / (w * layout.readChannels));
    const int stripRows = (int) std::min<int64_t> (h, tiled ? tileRows * std::max (1, 64 / tileRows) : rowsForSamples);

    // The picture grows strip by strip, so a file that ends early costs no more memory
    // than the pixels it really holds. Files of 8-bit samples are read as they are stored
    // (the reader's conversion to 16 bits costs more than the decoding); every other file
    // on the 16-bit scale.
    std::vector<uint8_t> argb;
    const bool bytes = spec.format == OIIO::TypeDesc::UINT8 && spec.channelformats.empty();
    const OIIO::TypeDesc readFormat = bytes ? OIIO::TypeDesc::UINT8 : OIIO::TypeDesc::UINT16;
    const size_t stripSamples = (size_t) w * (size_t) stripRows * (size_t) layout.readChannels;
    std::vector<uint8_t> byteStrip (bytes ? stripSamples : 0);
    std::vector<uint16_t> strip (bytes ? 0 : stripSamples);
    void* const stripData = bytes ? (void*) byteStrip.data() : (void*) strip.data();

    for (int y = 0; y < (int) h; y += stripRows)
    {
        const int rows = std::min (stripRows, (int) h - y);
        const int top = spec.y + y;
        const bool read = tiled
            ? input->read_tiles (0, 0, spec.x, spec.x + (int) w, top, top + rows, spec.z, spec.z + 1,
                                 0, layout.readChannels, readFormat, stripData)
            : input->read_scanlines (0, 0, top, top + rows, spec.z, 0, layout.readChannels,
                                     readFormat, stripData);

        // Some readers report damaged data as an error yet still answer true.
        if (! read || input->has_error())
        {
            const auto why = oneLine (input->geterror());
            return failure (source, why.isNotEmpty() ? why : juce::String ("the pixel data could not be read."));
        }

        const size_t done = argb.size();
        argb.resize (done + (size_t) w * (size_t) rows * 4);
        if (bytes)
            convertRows (byteStrip.data(), (size_t) w * (size_t) rows, layout, associated, argb.data() + done);
        else
            convertRows (strip.data(), (size_t) w * (size_t) rows, layout, associated, argb.data() + done);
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

DecodedImage decodeGuarded (const Source& source, juce::InputStream& raw, const OIIO::ImageSpec& config)
{
    try
    {
        if (const auto why = checkBeforeOpening (raw, source.length); why.isNotEmpty())
            return failure (source, why);
        return decode (source, config);
    }
    catch (const std::bad_alloc&)
    {
        return failure (source, "there is not enough memory for the image.");
    }
    catch (const std::exception& e)
    {
        return failure (source, e.what());
    }
}

DecodedImage decodeFileGuarded (const juce::File& file, const OIIO::ImageSpec& config)
{
    Source source { file.getFileName(), file.getFullPathName().toStdString(), nullptr, file.getSize() };
    if (file.isDirectory())
        return failure (source, "it is a folder, not an image file.");
    if (! file.existsAsFile())
        return failure (source, "the file does not exist.");

    juce::FileInputStream raw (file);
    if (! raw.openedOk())
        return failure (source, "the file cannot be read.");
    return decodeGuarded (source, raw, config);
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
    return decodeFileGuarded (file, generalConfig());
}

DecodedImage ImageDecoder::decodeMemory (const void* data, size_t size, const juce::String& name)
{
    Source source { name, {}, nullptr, (juce::int64) size };
    const auto* bytes = static_cast<const uint8_t*> (data);
    static const uint8_t pngSignature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    if (data != nullptr && size >= 8 && std::memcmp (bytes, pngSignature, 8) == 0)
        source.path = "memory.png";
    else if (data != nullptr && size >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        source.path = "memory.jpg";
    else
        return failure (source, "the data is neither a PNG nor a JPEG image.");

    OIIO::Filesystem::IOMemReader proxy (data, size);
    source.proxy = &proxy;
    juce::MemoryInputStream raw (data, size, false);
    return decodeGuarded (source, raw, generalConfig());
}

DecodedImage ImageDecoder::decodeCameraRawFile (const juce::File& file)
{
    auto config = generalConfig();
    config.attribute ("raw:ColorSpace", "sRGB");
    config.attribute ("raw:use_camera_wb", 1);
    // The usual exposure of a developed photograph rather than the sensor's dark linear one.
    config.attribute ("raw:auto_bright", 1);
    return decodeFileGuarded (file, config);
}
}
