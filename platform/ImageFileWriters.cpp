/*
 * Encodes straight-alpha A, R, G, B images as JPEG, PNG, TIFF or JPEG 2000 with their resolution,
 * colour profile and Exif data. writeImageFile picks the writer, which checks the pixels, has a
 * compress function encode into memory and hands the finished bytes to writeBytes, so a failed
 * encoding leaves the output stream untouched. JPEG, PNG and JPEG 2000 take the Exif data as one
 * block, while TIFF needs it parsed and set tag by tag. libjpeg and libpng report errors by
 * longjmp, so the buffers their compress functions use belong to the callers.
 */
#include "platform/ImageFileWriters.h"

#include "platform/SystemLog.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <limits>

#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>

namespace platform
{
namespace
{
// The encoders index the pixels by width and height without further checks, so the byte count has
// to match exactly: a 10 x 5 image must hold 200 bytes.
bool hasPixels (const PlatformImage& image)
{
    return ! image.isEmpty() && image.getWidth() > 0 && image.getHeight() > 0
        && image.getNumBytes() == (size_t) image.getWidth() * (size_t) image.getHeight() * 4;
}

juce::Result emptyImage()
{
    return juce::Result::fail ("There is no image to write.");
}

// The single place where the writers touch the output stream. It runs after encoding has
// succeeded, so a failure here concerns the stream and not the image.
juce::Result writeBytes (juce::OutputStream& out, const void* bytes, size_t size)
{
    if (! out.write (bytes, size))
        return juce::Result::fail ("The file could not be written (disk full or not writable?).");
    out.flush();
    return juce::Result::ok();
}

// Straight A, R, G, B rows as R, G, B, A for the libraries.
std::vector<uint8_t> rgbaRow (const PlatformImage& image, int y)
{
    const int w = image.getWidth();
    std::vector<uint8_t> row ((size_t) w * 4);
    const uint8_t* from = image.getPixels() + (size_t) y * (size_t) w * 4;
    for (int x = 0; x < w; ++x)
    {
        row[(size_t) x * 4 + 0] = from[x * 4 + 1];
        row[(size_t) x * 4 + 1] = from[x * 4 + 2];
        row[(size_t) x * 4 + 2] = from[x * 4 + 3];
        row[(size_t) x * 4 + 3] = from[x * 4 + 0];
    }
    return row;
}

//==============================================================================
// Exif blocks are outside bytes: every offset is checked against the block's length.
struct ExifReader
{
    const std::vector<uint8_t>& bytes;
    bool bigEndian = false;

    // Compares size with what is left after offset instead of adding the two, so large values from
    // the block cannot wrap around. In a 100-byte block, offset 98 with size 4 fails because 4 >
    // 2.
    bool has (size_t offset, size_t size) const { return offset <= bytes.size() && size <= bytes.size() - offset; }
    // u16 and u32 do no range check of their own: callers test the range with has first, or rely
    // on a size already checked.
    uint16_t u16 (size_t o) const { return bigEndian ? (uint16_t) (bytes[o] << 8 | bytes[o + 1]) : (uint16_t) (bytes[o + 1] << 8 | bytes[o]); }
    uint32_t u32 (size_t o) const
    {
        return bigEndian ? ((uint32_t) bytes[o] << 24 | (uint32_t) bytes[o + 1] << 16 | (uint32_t) bytes[o + 2] << 8 | bytes[o + 3])
                         : ((uint32_t) bytes[o + 3] << 24 | (uint32_t) bytes[o + 2] << 16 | (uint32_t) bytes[o + 1] << 8 | bytes[o]);
    }
};

struct ExifEntry
{
    // Type and count are kept as the block states them; readIfd lets an entry through after
    // checking that its type is 1 to 12 and its whole value lies inside the block.
    uint16_t tag = 0, type = 0;
    uint32_t count = 0;
    size_t valueOffset = 0; // where the value's bytes lie in the block
};

// The entries of the IFD at offset; empty when the block is damaged there.
std::vector<ExifEntry> readIfd (const ExifReader& r, size_t offset)
{
    // Bytes per value, indexed by the entry's type number; type 0 does not exist, and types above
    // 12 are refused before the lookup.
    static const int typeSizes[] = { 0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8 };
    std::vector<ExifEntry> entries;
    if (! r.has (offset, 2))
        return entries;
    const int count = r.u16 (offset);
    // A count above 1000 is taken as damage. Checking the whole table here lets the loop read its
    // entries without testing each one.
    if (count > 1000 || ! r.has (offset + 2, (size_t) count * 12))
        return entries;
    for (int i = 0; i < count; ++i)
    {
        const size_t e = offset + 2 + (size_t) i * 12;
        ExifEntry entry;
        entry.tag = r.u16 (e);
        entry.type = r.u16 (e + 2);
        entry.count = r.u32 (e + 4);
        if (entry.type == 0 || entry.type > 12)
            continue;
        // Computed in 64 bits, since 8 bytes times a 32-bit count can exceed 32 bits.
        const uint64_t size = (uint64_t) typeSizes[entry.type] * entry.count;
        if (size > (1u << 24))
            continue;
        // Values of up to four bytes sit in the entry itself, longer ones elsewhere in the block.
        // Two 16-bit numbers (2 x 2 = 4 bytes) are read at e + 8; one fraction (8 bytes) is read
        // where the number at e + 8 points.
        entry.valueOffset = size <= 4 ? e + 8 : (size_t) r.u32 (e + 8);
        if (! r.has (entry.valueOffset, (size_t) size))
            continue;
        entries.push_back (entry);
    }
    return entries;
}

// The reader refers to the block's bytes without owning them, so the vector given to it must
// outlive the parsed result. The entries hold offsets into that same vector.
struct ParsedExif
{
    ExifReader reader;
    std::vector<ExifEntry> main, exif, gps;
};

// Returns false when the header is not a TIFF one: "MM" or "II" for the byte order, then 42 and
// the offset of the main directory. A damaged directory is no failure; it just comes out empty.
// The caller must have set up the reader on the same block, with bigEndian still false.
bool parseExif (const std::vector<uint8_t>& block, ParsedExif& parsed)
{
    if (block.size() < 8)
        return false;
    if (block[0] == 'M' && block[1] == 'M')
        parsed.reader.bigEndian = true;
    else if (! (block[0] == 'I' && block[1] == 'I'))
        return false;
    if (parsed.reader.u16 (2) != 42)
        return false;
    parsed.main = readIfd (parsed.reader, parsed.reader.u32 (4));
    // Pointer tags must be a single 32-bit number (type 4). The offset then lies in the entry
    // itself, in four bytes readIfd has already checked.
    const auto pointer = [] (const std::vector<ExifEntry>& entries, uint16_t tag) -> const ExifEntry*
    {
        for (const auto& entry : entries)
            if (entry.tag == tag && entry.type == 4 && entry.count == 1)
                return &entry;
        return nullptr;
    };
    if (const auto* exif = pointer (parsed.main, 0x8769))
        parsed.exif = readIfd (parsed.reader, parsed.reader.u32 (exif->valueOffset));
    // Some writers (OpenImageIO among them) put the GPS pointer in the Exif directory.
    const auto* gps = pointer (parsed.main, 0x8825);
    if (gps == nullptr)
        gps = pointer (parsed.exif, 0x8825);
    if (gps != nullptr)
        parsed.gps = readIfd (parsed.reader, parsed.reader.u32 (gps->valueOffset));
    return true;
}

//==============================================================================
struct JpegErrors
{
    // The manager has to stay the first member: jpegErrorExit receives a pointer to it and casts
    // that back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg expects error_exit not to return: jump back to the writer instead.
void jpegErrorExit (j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*> (info->err);
    (*info->err->format_message) (info, errors->message);
    std::longjmp (errors->jump, 1);
}

// Takes the place of the library's handler for warnings and trace messages, which would print to
// stderr.
void jpegQuiet (j_common_ptr, int) {}

// Application segments 0 to 15 and comments are the segments a caller may add; other codes belong
// to the structure the encoder writes itself.
bool isWritableJpegMarker (int code)
{
    return (code >= JPEG_APP0 && code <= JPEG_APP0 + 15) || code == JPEG_COM;
}

// The library writes its own JFIF segment; a kept copy of one (or of an Adobe segment)
// would repeat it.
bool isHeaderCopy (const JpegMarker& marker)
{
    // The size test comes first, so both comparisons read five bytes that exist.
    const auto& p = marker.payload;
    return marker.code == JPEG_APP0 && p.size() >= 5
        && (std::memcmp (p.data(), "JFIF\0", 5) == 0 || std::memcmp (p.data(), "Adobe", 5) == 0);
}

// The segments to write after the header, in order: Exif, then the kept markers. Those
// a JPEG cannot hold are left out and logged.
std::vector<JpegMarker> jpegSegments (const ImageWriteProperties& properties)
{
    std::vector<JpegMarker> segments;
    if (! properties.exif.empty())
    {
        JpegMarker exif { JPEG_APP0 + 1, {} };
        // The array holds six bytes: the four letters, the written zero and the literal's own
        // terminator. Together they are the "Exif\0\0" prefix the segment needs.
        const char header[] = "Exif\0";
        exif.payload.assign (header, header + 6);
        exif.payload.insert (exif.payload.end(), properties.exif.begin(), properties.exif.end());
        // The limit applies to the payload with its six-byte prefix, so the Exif data itself has
        // six bytes less.
        if (exif.payload.size() <= maxJpegMarkerPayload)
            segments.push_back (std::move (exif));
        else
            writeToSystemLog ("JPEG export: Exif data of " + juce::String ((juce::int64) properties.exif.size())
                              + " bytes does not fit a marker and is left out");
    }
    // The order of the kept markers is preserved, since a payload that spans several segments
    // depends on it.
    for (const auto& marker : properties.jpegMarkers)
    {
        if (isHeaderCopy (marker))
            continue;
        if (! isWritableJpegMarker (marker.code) || marker.payload.size() > maxJpegMarkerPayload)
        {
            writeToSystemLog ("JPEG export: marker " + juce::String (marker.code) + " of "
                              + juce::String ((juce::int64) marker.payload.size()) + " bytes is left out");
            continue;
        }
        segments.push_back (marker);
    }
    return segments;
}

// Compresses into memory; false with the library's message on failure. Kept apart from
// anything with a destructor, since the library's errors jump out of it.
bool compressJpeg (const PlatformImage& image, const ImageWriteProperties& properties,
                   const std::vector<JpegMarker>& segments, std::vector<uint8_t>& row,
                   unsigned char** buffer, unsigned long* size, char* message)
{
    // The caller supplies row with three bytes a pixel and a message buffer of JMSG_LENGTH_MAX
    // bytes. On success buffer and size describe memory the library allocated, which the caller
    // then owns.
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error (&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegQuiet;
    // The jump target has to be set before the first library call that can fail. The handler jumps
    // back here with 1, so the block runs for errors raised anywhere below.
    if (setjmp (errors.jump) != 0)
    {
        std::memcpy (message, errors.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress (&info);
        return false;
    }

    jpeg_create_compress (&info);
    // The library allocates and enlarges the output itself and stores the final address and length
    // when compression finishes.
    jpeg_mem_dest (&info, buffer, size);
    info.image_width = (JDIMENSION) image.getWidth();
    info.image_height = (JDIMENSION) image.getHeight();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so in_color_space is set before this call;
    // settings made earlier for quality or density would be overwritten by it.
    jpeg_set_defaults (&info);
    // The 0 to 1 quality becomes the library's 1 to 100: 0.85 gives 85, and 0 gives 1. TRUE keeps
    // the quantisation tables within baseline range.
    jpeg_set_quality (&info, juce::jlimit (1, 100, (int) std::lround (properties.quality * 100.0f)), TRUE);
    const auto density = jpegDensityFor (properties.horizontalResolution, properties.verticalResolution);
    info.write_JFIF_header = TRUE;
    // Unit 1 means dots per inch, which is what jpegDensityFor returns.
    info.density_unit = 1;
    info.X_density = (UINT16) density.first;
    info.Y_density = (UINT16) density.second;

    jpeg_start_compress (&info, TRUE);
    // Extra segments can be written after jpeg_start_compress and before the first scanline, so
    // both the markers and the profile have to go here.
    for (const auto& segment : segments)
        jpeg_write_marker (&info, segment.code, segment.payload.data(), (unsigned int) segment.payload.size());
    // The library splits a large profile over as many APP2 segments as it needs.
    if (! properties.iccProfile.empty())
        jpeg_write_icc_profile (&info, properties.iccProfile.data(), (unsigned int) properties.iccProfile.size());

    const int w = image.getWidth();
    while (info.next_scanline < info.image_height)
    {
        // Over opaque white: JPEG has no transparency.
        const uint8_t* from = image.getPixels() + (size_t) info.next_scanline * (size_t) w * 4;
        // Blends each channel as (c * a + 255 * (255 - a) + 127) / 255, where 127 rounds to
        // nearest. Black at alpha 128 gives (0 + 32385 + 127) / 255 = 127; alpha 0 gives 255
        // whatever the colour.
        for (int x = 0; x < w; ++x)
        {
            const int a = from[x * 4];
            for (int c = 0; c < 3; ++c)
                row[(size_t) x * 3 + (size_t) c] = (uint8_t) ((from[x * 4 + 1 + c] * a + 255 * (255 - a) + 127) / 255);
        }
        JSAMPROW rows[] = { row.data() };
        // Advances next_scanline, which both ends the loop and selects the next source row.
        jpeg_write_scanlines (&info, rows, 1);
    }
    // Writes out what is still buffered and sets the caller's buffer and size, so it must come
    // before the destroy call.
    jpeg_finish_compress (&info);
    jpeg_destroy_compress (&info);
    return true;
}

//==============================================================================
struct PngWriteState
{
    // Serves libpng as both its output and its error pointer. It lives in writePngImage, so the
    // bytes and the message are still there after an error has jumped out of compressPng.
    std::vector<uint8_t> bytes;
    char message[256] = {};
};

void pngWrite (png_structp png, png_bytep data, png_size_t size)
{
    auto* state = static_cast<PngWriteState*> (png_get_io_ptr (png));
    state->bytes.insert (state->bytes.end(), data, data + size);
}

void pngFlush (png_structp) {}

// libpng requires that an error handler does not return. The text is copied into the fixed buffer,
// cut to 255 characters, before the jump to compressPng's setjmp.
void pngError (png_structp png, png_const_charp text)
{
    auto* state = static_cast<PngWriteState*> (png_get_error_ptr (png));
    std::snprintf (state->message, sizeof (state->message), "%s", text != nullptr ? text : "unknown error");
    png_longjmp (png, 1);
}

// Passing no handler would make libpng print its warnings to stderr, so an empty one is given.
void pngWarning (png_structp, png_const_charp) {}

// rowPointers must hold one pointer for each image row, at four bytes a pixel in R, G, B, A order.
// The vectors come from the caller because an error jumps out of this function without running
// destructors.
bool compressPng (const PlatformImage& image, const ImageWriteProperties& properties,
                  std::vector<std::vector<uint8_t>>& rows, std::vector<png_bytep>& rowPointers, PngWriteState& state)
{
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, &state, pngError, pngWarning);
    if (png == nullptr)
    {
        std::snprintf (state.message, sizeof (state.message), "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct (png);
    // The null test comes first, so setjmp is reached with both structures in place. Any later
    // libpng error returns here, and both structures are freed in one call.
    if (info == nullptr || setjmp (png_jmpbuf (png)) != 0)
    {
        png_destroy_write_struct (&png, &info);
        return false;
    }

    png_set_write_fn (png, &state, pngWrite, pngFlush);
    // A full-size painting is large and noisy: the default level spends several times as
    // long for a file only slightly smaller.
    png_set_compression_level (png, 3);
    // Allowing two filters lets libpng choose between them row by row; the others are not tried,
    // which saves time on large images.
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP | PNG_FILTER_PAETH);
    png_set_IHDR (png, info, (png_uint_32) image.getWidth(), (png_uint_32) image.getHeight(), 8,
                  PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto ppm = pngPixelsPerMetreFor (properties.horizontalResolution, properties.verticalResolution);
    // PNG states its resolution per metre, hence the conversion from dots per inch in
    // pngPixelsPerMetreFor.
    png_set_pHYs (png, info, ppm.first, ppm.second, PNG_RESOLUTION_METER);
    if (! properties.iccProfile.empty())
        png_set_iCCP (png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, properties.iccProfile.data(),
                      (png_uint_32) properties.iccProfile.size());
    if (! properties.exif.empty())
        png_set_eXIf_1 (png, info, (png_uint_32) properties.exif.size(), const_cast<png_bytep> (properties.exif.data()));
    // libpng keeps these pointers and does not copy the pixels, so the rows must stay alive until
    // png_write_png returns. That call writes the header, the rows and the end of the file in one
    // go.
    png_set_rows (png, info, rowPointers.data());
    png_write_png (png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct (&png, &info);
    // rows owns the bytes behind rowPointers; taking it as a parameter shows that it has to
    // outlive the encoding.
    juce::ignoreUnused (rows);
    return true;
}

//==============================================================================
// libtiff and libopenjp2 write through seekable streams: a growing buffer.
struct MemoryFile
{
    std::vector<uint8_t> bytes;
    uint64_t position = 0;

    // Writing at a position inside the buffer overwrites, and writing past its end grows it with
    // zeros in between: 4 bytes at position 10 of an 8-byte file give 14 bytes, with 8 and 9 zero.
    // Both libraries go back to fill in offsets and lengths, so overwriting must not shorten the
    // buffer.
    size_t write (const void* data, size_t size)
    {
        if (position + size > bytes.size())
            bytes.resize ((size_t) (position + size));
        std::memcpy (bytes.data() + position, data, size);
        position += size;
        return size;
    }

    // Returns fewer bytes than asked near the end and 0 from the end on. TIFF needs reading even
    // for an export, because the written directory is read back to add the Exif pointers.
    size_t read (void* data, size_t size)
    {
        if (position >= bytes.size())
            return 0;
        const size_t n = std::min (size, (size_t) (bytes.size() - position));
        std::memcpy (data, bytes.data() + position, n);
        position += n;
        return n;
    }
};

tmsize_t tiffRead (thandle_t h, void* data, tmsize_t size) { return (tmsize_t) static_cast<MemoryFile*> (h)->read (data, (size_t) size); }
tmsize_t tiffWrite (thandle_t h, void* data, tmsize_t size) { return (tmsize_t) static_cast<MemoryFile*> (h)->write (data, (size_t) size); }
// Nothing is released: the MemoryFile belongs to writeTiffImage, which reads its bytes after
// TIFFClose.
int tiffClose (thandle_t) { return 0; }
toff_t tiffSize (thandle_t h) { return (toff_t) static_cast<MemoryFile*> (h)->bytes.size(); }

// Offsets are unsigned, but a negative one passed by the library still works, since the addition
// wraps around to the earlier position. A position beyond the end is allowed and takes effect at
// the next write. SEEK_SET keeps a base of 0.
toff_t tiffSeek (thandle_t h, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*> (h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = file->position;
    else if (whence == SEEK_END)
        base = file->bytes.size();
    file->position = base + offset;
    return (toff_t) file->position;
}

// libtiff's error handler gets no user pointer, so the message travels through this variable. It
// is separate for each thread, and writeTiffImage clears it before encoding.
juce::String& tiffMessage()
{
    static thread_local juce::String message;
    return message;
}

void tiffError (const char* module, const char* format, va_list arguments)
{
    char text[512];
    std::vsnprintf (text, sizeof (text), format, arguments);
    // A later error replaces an earlier one, so the message reported is the last one the library
    // gave.
    tiffMessage() = juce::String (module != nullptr ? module : "TIFF") + ": " + juce::String (text);
}

// The ASCII tags of the Exif block's main directory that a TIFF's own directory holds.
void setMainExifTags (TIFF* tif, const ParsedExif& exif)
{
    for (const auto& entry : exif.main)
    {
        switch (entry.tag)
        {
            case TIFFTAG_IMAGEDESCRIPTION: case TIFFTAG_MAKE: case TIFFTAG_MODEL: case TIFFTAG_SOFTWARE:
            case TIFFTAG_DATETIME: case TIFFTAG_ARTIST: case TIFFTAG_COPYRIGHT:
                if (entry.type == 2 && entry.count > 0)
                {
                    // Text in the block need not end in a zero. strnlen stays within the entry's
                    // count, and the string supplies the terminator libtiff expects.
                    const std::string text (reinterpret_cast<const char*> (exif.reader.bytes.data() + entry.valueOffset),
                                            strnlen (reinterpret_cast<const char*> (exif.reader.bytes.data() + entry.valueOffset), entry.count));
                    TIFFSetField (tif, entry.tag, text.c_str());
                }
                break;
            default:
                break;
        }
    }
}

// What an Exif value is, for matching a block's entry with libtiff's field: bytes, whole
// numbers, fractions or text.
enum class ValueKind { none, bytes, integer, real, text };

// The case labels are the block's own type numbers. Type 7, undefined data, counts as bytes, so it
// is carried over byte by byte.
ValueKind kindOfExifType (int type)
{
    switch (type)
    {
        case 1: case 6: case 7: return ValueKind::bytes;
        case 3: case 4: case 8: case 9: return ValueKind::integer;
        case 5: case 10: case 11: case 12: return ValueKind::real;
        case 2: return ValueKind::text;
        default: return ValueKind::none;
    }
}

ValueKind kindOfField (TIFFDataType type)
{
    switch (type)
    {
        case TIFF_BYTE: case TIFF_SBYTE: case TIFF_UNDEFINED: return ValueKind::bytes;
        case TIFF_SHORT: case TIFF_SSHORT: case TIFF_LONG: case TIFF_SLONG: return ValueKind::integer;
        case TIFF_RATIONAL: case TIFF_SRATIONAL: case TIFF_FLOAT: case TIFF_DOUBLE: return ValueKind::real;
        case TIFF_ASCII: return ValueKind::text;
        default: return ValueKind::none;
    }
}

// Value i of an entry as a number; false for a fraction over zero.
bool exifNumber (const ExifReader& r, const ExifEntry& entry, uint32_t i, double& value)
{
    const size_t at = entry.valueOffset;
    switch (entry.type)
    {
        case 1: case 7: value = r.bytes[at + i]; return true;
        case 6: value = (int8_t) r.bytes[at + i]; return true;
        case 3: value = r.u16 (at + 2 * i); return true;
        case 8: value = (int16_t) r.u16 (at + 2 * i); return true;
        case 4: value = r.u32 (at + 4 * i); return true;
        case 9: value = (int32_t) r.u32 (at + 4 * i); return true;
        case 5: case 10:
        {
            const uint32_t n = r.u32 (at + 8 * i), d = r.u32 (at + 8 * i + 4);
            if (d == 0)
                return false;
            // Signed fractions reuse the unsigned reads: the bits FFFFFFFF over 2 give -0.5 for
            // type 10, but 2147483647.5 for type 5.
            value = entry.type == 5 ? (double) n / (double) d : (double) (int32_t) n / (double) (int32_t) d;
            return true;
        }
        case 11:
        {
            const uint32_t bits = r.u32 (at + 4 * i);
            float f;
            std::memcpy (&f, &bits, 4);
            value = f;
            return std::isfinite (value);
        }
        case 12:
        {
            // A double is read as two 32-bit halves. The byte order decides which half comes
            // first; u32 already handles the order inside each half.
            const uint64_t low = r.u32 (at + 8 * i + (r.bigEndian ? 4 : 0)), high = r.u32 (at + 8 * i + (r.bigEndian ? 0 : 4));
            const uint64_t bits = high << 32 | low;
            std::memcpy (&value, &bits, 8);
            return std::isfinite (value);
        }
        default: return false;
    }
}

// count values of entry in the form libtiff stores field's values (size bytes each), or
// false when one does not fit that form.
bool exifValuesAs (const ExifReader& r, const ExifEntry& entry, const TIFFField* field, uint32_t count, int size,
                   std::vector<uint8_t>& stored)
{
    const TIFFDataType type = TIFFFieldDataType (field);
    // Whole numbers are stored at their own width, fractions as float or double.
    const int wholeSize = TIFFDataWidth (type);
    // size is the width libtiff wants in memory, which for fractions can be that of a float or a
    // double whatever their width in the file. Other kinds must match the field type's own width,
    // or the copies below would misplace the values.
    if (kindOfField (type) == ValueKind::real ? (size != 4 && size != 8) : size != wholeSize)
        return false;
    stored.assign ((size_t) count * (size_t) size, 0);
    for (uint32_t i = 0; i < count; ++i)
    {
        double v = 0.0;
        if (! exifNumber (r, entry, i, v))
            return false;
        uint8_t* to = stored.data() + (size_t) i * (size_t) size;
        // Copies the bytes instead of assigning through a cast pointer, since the buffer is typed
        // as bytes.
        const auto put = [to] (auto typed) { std::memcpy (to, &typed, sizeof (typed)); };
        const auto inRange = [v] (double low, double high) { return v >= low && v <= high; };
        // The range test precedes the conversion, because converting a double that is out of range
        // is undefined. A 32-bit 70000 offered to a 16-bit field makes the whole entry fail; it is
        // not cut down to 4464.
        switch (type)
        {
            case TIFF_BYTE: case TIFF_UNDEFINED: if (! inRange (0, 255)) return false; put ((uint8_t) v); break;
            case TIFF_SBYTE: if (! inRange (-128, 127)) return false; put ((int8_t) v); break;
            case TIFF_SHORT: if (! inRange (0, 65535)) return false; put ((uint16_t) v); break;
            case TIFF_SSHORT: if (! inRange (-32768, 32767)) return false; put ((int16_t) v); break;
            case TIFF_LONG: if (! inRange (0, 4294967295.0)) return false; put ((uint32_t) v); break;
            case TIFF_SLONG: if (! inRange (-2147483648.0, 2147483647.0)) return false; put ((int32_t) v); break;
            case TIFF_RATIONAL: case TIFF_SRATIONAL: case TIFF_FLOAT: case TIFF_DOUBLE:
                // An unsigned fraction field cannot hold a negative number, which may arrive from
                // a signed fraction or a floating-point entry.
                if (type == TIFF_RATIONAL && v < 0.0)
                    return false;
                if (size == 8)
                    put (v);
                else if (std::abs (v) <= std::numeric_limits<float>::max())
                    put ((float) v);
                else
                    return false;
                break;
            default: return false;
        }
    }
    return true;
}

// Sets one entry in the current directory of tif the way libtiff's field table for the
// tag asks (its type, its count, whether the count is passed); false when it cannot be
// written as the table wants it.
bool setExifEntry (TIFF* tif, const ExifReader& r, const ExifEntry& entry)
{
    // Directory pointers are written by us; a maker note holds offsets into its own
    // file that mean nothing in ours.
    if (entry.tag == 0x8769 || entry.tag == 0x8825 || entry.tag == 0xA005 || entry.tag == 0x927C)
        return false;
    // The lookup uses the field table of the current directory, so the same code serves the Exif
    // and the GPS directory, and a tag the directory does not know is refused.
    const TIFFField* field = TIFFFindField (tif, entry.tag, TIFF_ANY);
    if (field == nullptr || entry.count == 0)
        return false;
    const ValueKind kind = kindOfField (TIFFFieldDataType (field));
    if (kind == ValueKind::none || kind != kindOfExifType (entry.type))
        return false;

    if (kind == ValueKind::text)
    {
        const char* from = reinterpret_cast<const char*> (r.bytes.data() + entry.valueOffset);
        const std::string text (from, strnlen (from, entry.count));
        return TIFFSetField (tif, entry.tag, text.c_str()) != 0;
    }

    const int writeCount = TIFFFieldWriteCount (field);
    const bool passCount = TIFFFieldPassCount (field) != 0;
    const bool variable = writeCount == TIFF_VARIABLE || writeCount == TIFF_VARIABLE2;
    // Refuses counts the call could not express: fields tied to the samples per pixel, a fixed
    // count that differs from the entry's, several values where no count is passed, and more than
    // 65535 where the count has 16 bits. A field with a fixed count of 4 thus rejects an entry of
    // 3 values.
    if (writeCount == TIFF_SPP || (! passCount && ! variable && entry.count != (uint32_t) writeCount)
        || (! passCount && variable && entry.count != 1)
        || (passCount && writeCount != TIFF_VARIABLE2 && entry.count > 65535))
        return false;
    const int size = TIFFFieldSetGetSize (field);
    std::vector<uint8_t> values;
    if (size <= 0 || size > 8 || ! exifValuesAs (r, entry, field, entry.count, size, values))
        return false;

    // The count's own type matters too: TIFF_VARIABLE2 fields read a 32-bit unsigned count, the
    // others an int.
    if (passCount)
        return (writeCount == TIFF_VARIABLE2 ? TIFFSetField (tif, entry.tag, (uint32_t) entry.count, values.data())
                                             : TIFFSetField (tif, entry.tag, (int) entry.count, values.data())) != 0;
    // Several values of a fixed count are passed as a pointer without a count, since the field
    // table already states how many there are.
    if (variable || entry.count > 1)
        return TIFFSetField (tif, entry.tag, values.data()) != 0;

    // One value, passed the way C passes it through "...".
    double v = 0.0;
    exifNumber (r, entry, 0, v);
    // Fractions are passed as double and small integers as int, the types C promotes them to.
    // exifValuesAs has already checked the value's range, so these casts keep it.
    switch (TIFFFieldDataType (field))
    {
        case TIFF_LONG: return TIFFSetField (tif, entry.tag, (uint32_t) v) != 0;
        case TIFF_SLONG: return TIFFSetField (tif, entry.tag, (int32_t) v) != 0;
        case TIFF_RATIONAL: case TIFF_SRATIONAL: case TIFF_FLOAT: case TIFF_DOUBLE: return TIFFSetField (tif, entry.tag, v) != 0;
        default: return TIFFSetField (tif, entry.tag, (int) v) != 0;
    }
}

// Writes entries as a custom directory (made by create) after the image; offset stays 0
// when none of them can be written, and no directory is written then.
bool writeExifDirectory (TIFF* tif, int (*create) (TIFF*), const ExifReader& r, const std::vector<ExifEntry>& entries,
                         uint64_t& offset)
{
    offset = 0;
    if (entries.empty())
        return true;
    // The create functions return 0 on success, unlike most libtiff calls. From here on the new
    // directory is the current one in tif, so setExifEntry fills that and not the image's.
    if (create (tif) != 0)
        return false;
    int set = 0;
    for (const auto& entry : entries)
        set += setExifEntry (tif, r, entry) ? 1 : 0;
    // With no entry set, writing is skipped and counts as success.
    const bool written = set == 0 || TIFFWriteCustomDirectory (tif, &offset) != 0;
    // Making the next custom directory does not free this one's values (libtiff 4.5).
    TIFFFreeDirectory (tif);
    return written;
}

// The Exif and GPS directories of the block, after the image; the main directory is then
// rewritten to point at those that were written.
bool appendExifDirectories (TIFF* tif, const ParsedExif& exif)
{
    // Beside a block's Exif directory, the Exif tags some writers leave in the main one
    // (OpenImageIO puts LensSpecification there) go into ours; the main directory's own
    // tags are not in the Exif field table and are passed over. The Exif directory's
    // entries come last and win.
    std::vector<ExifEntry> exifEntries;
    if (! exif.exif.empty())
    {
        // Later settings of a tag replace earlier ones, so appending the Exif directory last gives
        // its values precedence over the main directory's.
        exifEntries = exif.main;
        exifEntries.insert (exifEntries.end(), exif.exif.begin(), exif.exif.end());
    }
    uint64_t exifOffset = 0, gpsOffset = 0;
    if (! writeExifDirectory (tif, TIFFCreateEXIFDirectory, exif.reader, exifEntries, exifOffset)
        || ! writeExifDirectory (tif, TIFFCreateGPSDirectory, exif.reader, exif.gps, gpsOffset))
        return false;
    if (exif.exif.empty() && exif.gps.empty())
        return true;
    // Loads the image's directory from the file again; the pointer tags would otherwise be set in
    // the custom directory last made. This also happens when neither directory was written, so
    // that tif is left on the image's directory.
    if (TIFFSetDirectory (tif, 0) == 0)
        return false;
    if (exifOffset == 0 && gpsOffset == 0)
        return true;
    if (exifOffset != 0 && TIFFSetField (tif, TIFFTAG_EXIFIFD, exifOffset) == 0)
        return false;
    if (gpsOffset != 0 && TIFFSetField (tif, TIFFTAG_GPSIFD, gpsOffset) == 0)
        return false;
    // The image's directory was already in the file without these pointers, so it is written once
    // more with them.
    return TIFFRewriteDirectory (tif) != 0;
}

// The steps follow libtiff's order: tags, rows, the image's directory, then the Exif directories
// that need it in place. A failed step skips those after it, but the handle is closed on either
// path.
bool compressTiff (const PlatformImage& image, const ImageWriteProperties& properties, MemoryFile& file)
{
    TIFF* tif = TIFFClientOpen ("export", "w", &file, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize, nullptr, nullptr);
    if (tif == nullptr)
        return false;
    const int w = image.getWidth(), h = image.getHeight();
    // Declares the fourth sample as unassociated alpha, so that readers do not take the colours as
    // premultiplied.
    const uint16_t extra[] = { EXTRASAMPLE_UNASSALPHA };
    TIFFSetField (tif, TIFFTAG_IMAGEWIDTH, (uint32_t) w);
    TIFFSetField (tif, TIFFTAG_IMAGELENGTH, (uint32_t) h);
    TIFFSetField (tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField (tif, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField (tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField (tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField (tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField (tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The predictor belongs to the LZW codec, so libtiff knows the tag once the compression has
    // been set.
    TIFFSetField (tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // The suggested strip size follows from the width, sample count and bit depth, so those tags
    // have to be set first.
    TIFFSetField (tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize (tif, 0));
    // Each axis falls back to 72 on its own: 300 by NaN is written as 300 by 72.
    const auto validResolution = [] (double v) { return std::isfinite (v) && v > 0.0 && v < 1.0e6 ? v : 72.0; };
    TIFFSetField (tif, TIFFTAG_XRESOLUTION, validResolution (properties.horizontalResolution));
    TIFFSetField (tif, TIFFTAG_YRESOLUTION, validResolution (properties.verticalResolution));
    TIFFSetField (tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    if (! properties.iccProfile.empty())
        TIFFSetField (tif, TIFFTAG_ICCPROFILE, (uint32_t) properties.iccProfile.size(), properties.iccProfile.data());

    // The parser refers to properties.exif, which outlives this call, and the entries stay in use
    // until the Exif directories have been appended.
    ParsedExif exif { ExifReader { properties.exif }, {}, {}, {} };
    const bool withExif = ! properties.exif.empty() && parseExif (properties.exif, exif);
    // Unreadable Exif data does not stop the export: the picture is written without it.
    if (! properties.exif.empty() && ! withExif)
        writeToSystemLog ("TIFF export: the Exif data could not be read and is left out");
    if (withExif)
        setMainExifTags (tif, exif);

    bool ok = true;
    for (int y = 0; y < h && ok; ++y)
    {
        // Each row is a fresh copy because the predictor may change the buffer it is given.
        auto row = rgbaRow (image, y);
        ok = TIFFWriteScanline (tif, row.data(), (uint32_t) y, 0) >= 0;
    }
    // Writes the image's directory and makes it number 0, which appendExifDirectories later
    // returns to.
    ok = ok && TIFFWriteDirectory (tif) != 0;
    ok = ok && (! withExif || appendExifDirectories (tif, exif));
    // Also runs after a failure, so the handle is freed; file keeps the bytes, as tiffClose does
    // nothing.
    TIFFClose (tif);
    return ok;
}

//==============================================================================
OPJ_SIZE_T opjWrite (void* data, OPJ_SIZE_T size, void* user) { return static_cast<MemoryFile*> (user)->write (data, size); }
// Moves relative to the current position, using signed arithmetic so that a negative size moves
// back. Skipped bytes come into being as zeros at the next write beyond the end.
OPJ_OFF_T opjSkip (OPJ_OFF_T size, void* user)
{
    auto* file = static_cast<MemoryFile*> (user);
    file->position = (uint64_t) ((OPJ_OFF_T) file->position + size);
    return size;
}
OPJ_BOOL opjSeek (OPJ_OFF_T position, void* user)
{
    static_cast<MemoryFile*> (user)->position = (uint64_t) position;
    return OPJ_TRUE;
}

// Keeps the first message, since later ones tend to be consequences of it. The library ends its
// messages with a line break, which trim removes.
void opjError (const char* text, void* user)
{
    if (user != nullptr && static_cast<juce::String*> (user)->isEmpty())
        *static_cast<juce::String*> (user) = juce::String (text).trim();
}

void opjQuiet (const char*, void*) {}

// JPEG 2000 boxes store their numbers with the highest byte first: 0x01020304 becomes 01 02 03 04.
void appendU32 (std::vector<uint8_t>& to, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        to.push_back ((uint8_t) (v >> shift));
}

void appendU16 (std::vector<uint8_t>& to, uint16_t v)
{
    to.push_back ((uint8_t) (v >> 8));
    to.push_back ((uint8_t) v);
}

// type must have four characters, and the length counts the eight header bytes as well: ten bytes
// of content give a box length of 18.
void appendBox (std::vector<uint8_t>& to, const char* type, const std::vector<uint8_t>& content)
{
    appendU32 (to, (uint32_t) (content.size() + 8));
    to.insert (to.end(), type, type + 4);
    to.insert (to.end(), content.begin(), content.end());
}

// Positions in the whole encoded file: start is at the length field, contentStart after the header
// (8 or 16 bytes), and end is one past the last byte.
struct Box
{
    std::string type;
    size_t start = 0, contentStart = 0, end = 0;
};

// The boxes in bytes [begin, end): false when a length does not fit.
bool readBoxes (const std::vector<uint8_t>& bytes, size_t begin, size_t end, std::vector<Box>& boxes)
{
    size_t at = begin;
    while (at < end)
    {
        if (end - at < 8)
            return false;
        const uint64_t length32 = (uint64_t) bytes[at] << 24 | (uint64_t) bytes[at + 1] << 16 | (uint64_t) bytes[at + 2] << 8 | bytes[at + 3];
        Box box { std::string (reinterpret_cast<const char*> (bytes.data() + at + 4), 4), at, at + 8, 0 };
        uint64_t length = length32;
        // Length 1 announces a 64-bit length after the type, and length 0 means the box runs to
        // the end of the range.
        if (length32 == 1)
        {
            if (end - at < 16)
                return false;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = length << 8 | bytes[at + 8 + (size_t) i];
            box.contentStart = at + 16;
        }
        else if (length32 == 0)
            length = end - at;
        // A box must at least cover its own header, which also guarantees that the loop moves
        // forward, and it must not reach beyond the range.
        if (length < box.contentStart - at || length > end - at)
            return false;
        box.end = at + (size_t) length;
        boxes.push_back (box);
        at = box.end;
    }
    return true;
}

// A resolution in pixels per metre as the box stores it: numerator, denominator 1 and a
// decimal exponent, so that large values keep their precision.
void appendResolution (std::vector<uint8_t>& to, double dotsPerInch)
{
    double ppm = dotsPerInch * 39.3701;
    if (! std::isfinite (ppm) || ppm <= 0.0)
        ppm = 72.0 * 39.3701;
    int exponent = 0;
    while (ppm > 65535.0 && exponent < 100)
    {
        ppm /= 10.0;
        ++exponent;
    }
    appendU16 (to, (uint16_t) std::lround (ppm));
    appendU16 (to, 1);
    to.push_back ((uint8_t) (int8_t) exponent);
}

// libopenjp2 writes neither a resolution, nor Exif, nor (reliably) a profile: the header
// box gets a colour box with the profile and a resolution box, and an Exif box follows.
bool finishJp2 (const std::vector<uint8_t>& encoded, const ImageWriteProperties& properties, std::vector<uint8_t>& out)
{
    std::vector<Box> top;
    if (! readBoxes (encoded, 0, encoded.size(), top))
        return false;
    out.clear();
    bool sawHeader = false;
    for (const auto& box : top)
    {
        // Boxes other than the header go over byte for byte and in their order, so the compressed
        // picture itself is not touched.
        if (box.type != "jp2h")
        {
            out.insert (out.end(), encoded.begin() + (ptrdiff_t) box.start, encoded.begin() + (ptrdiff_t) box.end);
            continue;
        }
        sawHeader = true;
        std::vector<Box> children;
        if (! readBoxes (encoded, box.contentStart, box.end, children))
            return false;
        std::vector<uint8_t> header;
        for (const auto& child : children)
        {
            if (child.type == "colr" && ! properties.iccProfile.empty())
            {
                // The three bytes are the colour box's method (2, an ICC profile), precedence and
                // approximation; the profile's bytes follow.
                std::vector<uint8_t> colour { 2, 0, 0 };
                colour.insert (colour.end(), properties.iccProfile.begin(), properties.iccProfile.end());
                appendBox (header, "colr", colour);
            }
            else if (child.type != "res ")
            {
                header.insert (header.end(), encoded.begin() + (ptrdiff_t) child.start, encoded.begin() + (ptrdiff_t) child.end);
            }
        }
        // Vertical first, as the box stores them; capture and display alike.
        std::vector<uint8_t> resolution;
        appendResolution (resolution, properties.verticalResolution);
        appendResolution (resolution, properties.horizontalResolution);
        std::vector<uint8_t> ordered;
        // VR_N, VR_D, HR_N, HR_D, VR_E, HR_E.
        ordered.insert (ordered.end(), resolution.begin(), resolution.begin() + 4);
        ordered.insert (ordered.end(), resolution.begin() + 5, resolution.begin() + 9);
        ordered.push_back (resolution[4]);
        ordered.push_back (resolution[9]);
        std::vector<uint8_t> resolutionBoxes;
        appendBox (resolutionBoxes, "resc", ordered);
        appendBox (resolutionBoxes, "resd", ordered);
        appendBox (header, "res ", resolutionBoxes);
        appendBox (out, "jp2h", header);

        if (! properties.exif.empty())
        {
            // The 16 characters serve as the box's identifier; the array's terminating zero is
            // left out by taking exactly 16 bytes.
            const char id[] = "JpgTiffExif->JP2";
            std::vector<uint8_t> exif (id, id + 16);
            exif.insert (exif.end(), properties.exif.begin(), properties.exif.end());
            appendBox (out, "uuid", exif);
        }
    }
    return sawHeader;
}

// Encodes into file, which still needs finishJp2 for the metadata. From the creation of the image
// on there is one way out, so the stream, codec and image are freed whether or not encoding
// worked.
bool compressJpeg2000 (const PlatformImage& image, const ImageWriteProperties& properties, MemoryFile& file, juce::String& message)
{
    const int w = image.getWidth(), h = image.getHeight();
    opj_image_cmptparm_t parameters[4];
    std::memset (parameters, 0, sizeof (parameters));
    for (auto& p : parameters)
    {
        // All four components have full resolution: a step of 1 both ways, and unsigned 8-bit
        // samples.
        p.dx = p.dy = 1;
        p.w = (OPJ_UINT32) w;
        p.h = (OPJ_UINT32) h;
        p.prec = 8;
        p.sgnd = 0;
    }
    opj_image_t* encoded = opj_image_create (4, parameters, OPJ_CLRSPC_SRGB);
    if (encoded == nullptr)
    {
        message = "out of memory";
        return false;
    }
    encoded->x0 = encoded->y0 = 0;
    // With the origin at 0, these are the image's width and height on the reference grid; they
    // have to agree with the component sizes above.
    encoded->x1 = (OPJ_UINT32) w;
    encoded->y1 = (OPJ_UINT32) h;
    // Marks the fourth component as opacity, so that readers do not take it for a colour.
    encoded->comps[3].alpha = 1;
    const uint8_t* from = image.getPixels();
    // The library keeps a separate plane of 32-bit samples for each component, so the interleaved
    // A, R, G, B bytes are spread over four planes with alpha last.
    for (size_t i = 0, n = (size_t) w * (size_t) h; i < n; ++i)
    {
        encoded->comps[0].data[i] = from[i * 4 + 1];
        encoded->comps[1].data[i] = from[i * 4 + 2];
        encoded->comps[2].data[i] = from[i * 4 + 3];
        encoded->comps[3].data[i] = from[i * 4 + 0];
    }

    opj_cparameters_t settings;
    opj_set_default_encoder_parameters (&settings);
    settings.tcp_numlayers = 1;
    // Turns on the colour transform, which works on the first three components and leaves alpha as
    // it is.
    settings.tcp_mct = 1;
    // Full quality is the reversible transform, which is exact. Below it the irreversible
    // one aims at a fidelity that falls with the quality: 20 dB PSNR at 0, 60 dB near 1. A
    // fidelity rather than a compression ratio, since how far a picture compresses depends
    // on the picture (a fixed ratio can make a smooth one larger than its lossless file).
    const float quality = juce::jlimit (0.0f, 1.0f, properties.quality);
    if (quality >= 1.0f)
    {
        settings.irreversible = 0;
        settings.cp_disto_alloc = 1;
        // A rate of 0 asks for no size limit, which lossless coding needs.
        settings.tcp_rates[0] = 0.0f;
    }
    else
    {
        settings.irreversible = 1;
        settings.cp_fixed_quality = 1;
        // Quality 0.5 gives 20 + 40 * 0.5 = 40 dB, and 0.85 gives 54 dB.
        settings.tcp_distoratio[0] = 20.0f + 40.0f * quality;
    }
    // Each resolution level halves the image: small images get fewer.
    int levels = 1;
    // numresolution counts the full size as well, so it starts at 1. A shorter side of 10 pixels
    // gives 5, 2 and 1 on halving, hence 4; from 32 pixels on the limit of 6 applies.
    while (levels < 6 && (std::min (w, h) >> levels) >= 1)
        ++levels;
    settings.numresolution = levels;

    opj_codec_t* codec = opj_create_compress (OPJ_CODEC_JP2);
    opj_set_error_handler (codec, opjError, &message);
    opj_set_warning_handler (codec, opjQuiet, nullptr);
    opj_set_info_handler (codec, opjQuiet, nullptr);
    // OPJ_FALSE makes this an output stream.
    opj_stream_t* stream = opj_stream_create (OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    bool ok = codec != nullptr && stream != nullptr;
    if (ok)
    {
        // No release function is given, since file belongs to the caller.
        opj_stream_set_user_data (stream, &file, nullptr);
        opj_stream_set_write_function (stream, opjWrite);
        opj_stream_set_skip_function (stream, opjSkip);
        opj_stream_set_seek_function (stream, opjSeek);
        // The calls depend on one another, and the first that fails skips the rest; opjError has
        // then stored the reason in message.
        ok = opj_setup_encoder (codec, &settings, encoded) && opj_start_compress (codec, encoded, stream)
          && opj_encode (codec, stream) && opj_end_compress (codec, stream);
    }
    if (stream != nullptr)
        opj_stream_destroy (stream);
    if (codec != nullptr)
        opj_destroy_codec (codec);
    opj_image_destroy (encoded);
    return ok;
}
}

//==============================================================================
juce::String extensionOf (ImageFileType type)
{
    switch (type)
    {
        case ImageFileType::jpeg: return "jpg";
        case ImageFileType::jpeg2000: return "jp2";
        case ImageFileType::png: return "png";
        case ImageFileType::tiff: return "tiff";
    }
    // Reached by a value outside the enumeration, since the four cases return.
    return "jpg";
}

// Accepts the extension with or without its dot and in any case, so ".TIF" and "tif" both give
// tiff. Unknown or empty extensions give no type.
std::optional<ImageFileType> imageFileTypeForExtension (const juce::String& extension)
{
    const auto e = extension.trimCharactersAtStart (".").toLowerCase();
    if (e == "jpg" || e == "jpeg")
        return ImageFileType::jpeg;
    if (e == "jp2")
        return ImageFileType::jpeg2000;
    if (e == "png")
        return ImageFileType::png;
    if (e == "tif" || e == "tiff")
        return ImageFileType::tiff;
    return std::nullopt;
}

std::optional<ImageFileType> imageFileTypeOfContent (const void* bytes, size_t size)
{
    const auto* b = static_cast<const uint8_t*> (bytes);
    // The length is checked before comparing, so a null pointer or a file shorter than the
    // signature simply does not match.
    const auto starts = [&] (std::initializer_list<uint8_t> magic)
    {
        return b != nullptr && size >= magic.size() && std::equal (magic.begin(), magic.end(), b);
    };
    if (starts ({ 0xFF, 0xD8, 0xFF }))
        return ImageFileType::jpeg;
    if (starts ({ 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A }))
        return ImageFileType::png;
    // TIFF signatures depend on the byte order: the number 42 follows "II" with its low byte first
    // and "MM" with its high byte first.
    if (starts ({ 'I', 'I', 42, 0 }) || starts ({ 'M', 'M', 0, 42 }))
        return ImageFileType::tiff;
    // Either the signature box of a JP2 file or a bare codestream, which begins with its start and
    // size markers.
    if (starts ({ 0, 0, 0, 0x0C, 'j', 'P', ' ', ' ' }) || starts ({ 0xFF, 0x4F, 0xFF, 0x51 }))
        return ImageFileType::jpeg2000;
    return std::nullopt;
}

// The name decides where its extension is known, so a PNG file named .jpg gives jpeg. The content
// is looked at for other names, and a file that cannot be opened gives no type.
std::optional<ImageFileType> imageFileTypeForWriteBack (const juce::File& file)
{
    if (const auto named = imageFileTypeForExtension (file.getFileExtension()))
        return named;
    // Twelve bytes cover the longest signature tested, which has eight.
    uint8_t head[12] = {};
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return std::nullopt;
    const auto n = in.read (head, (int) sizeof (head));
    // A failed read can return a negative number, which must not be turned into a huge size.
    return imageFileTypeOfContent (head, n > 0 ? (size_t) n : 0);
}

// JFIF stores densities as 16-bit whole numbers. If either axis does not fit after rounding, both
// become 72, so the pair is never a mixture: 299.6 by 300 gives 300 by 300, but 0.4 by 300 gives
// 72 by 72.
std::pair<int, int> jpegDensityFor (double resX, double resY)
{
    // The bound keeps the rounded value within a 32-bit long; anything beyond it becomes 0, which
    // the test below rejects.
    const auto rounded = [] (double v) { return std::isfinite (v) && std::abs (v) < 1.0e9 ? (long) std::lround (v) : 0L; };
    const long x = rounded (resX), y = rounded (resY);
    if (x >= 1 && x <= 65535 && y >= 1 && y <= 65535)
        return { (int) x, (int) y };
    return { 72, 72 };
}

// Converts dots per inch with 39.3701 inches to the metre, rounding to nearest: 300 gives 11811.
// An invalid axis makes both 2835, which is 72 dpi. The upper bound of 1e8 keeps the result within
// 32 bits.
std::pair<uint32_t, uint32_t> pngPixelsPerMetreFor (double resX, double resY)
{
    const auto valid = [] (double v) { return std::isfinite (v) && v > 0.0 && v < 1.0e8; };
    if (! valid (resX) || ! valid (resY))
        return { 2835u, 2835u };
    return { (uint32_t) (resX * 39.3701 + 0.5), (uint32_t) (resY * 39.3701 + 0.5) };
}

juce::Result writeJpegImage (const PlatformImage& image, const ImageWriteProperties& properties, juce::OutputStream& out)
{
    if (! hasPixels (image))
        return emptyImage();
    // The segments and the row buffer are made here, outside the function that libjpeg's errors
    // jump out of.
    const auto segments = jpegSegments (properties);
    std::vector<uint8_t> row ((size_t) image.getWidth() * 3);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = compressJpeg (image, properties, segments, row, &buffer, &size, message);
    juce::Result result = ok ? writeBytes (out, buffer, (size_t) size)
                             : juce::Result::fail (juce::String ("The JPEG encoder failed: ") + juce::String (message));
    // libjpeg obtained the memory with malloc, so it is returned with free, after writeBytes has
    // read from it.
    std::free (buffer);
    return result;
}

juce::Result writePngImage (const PlatformImage& image, const ImageWriteProperties& properties, juce::OutputStream& out)
{
    if (! hasPixels (image))
        return emptyImage();
    // Holds a converted copy of the whole image, since png_write_png wants all the rows at once.
    // The outer vector has its final size from the start, so the row pointers stay valid.
    std::vector<std::vector<uint8_t>> rows ((size_t) image.getHeight());
    std::vector<png_bytep> rowPointers (rows.size());
    for (int y = 0; y < image.getHeight(); ++y)
    {
        rows[(size_t) y] = rgbaRow (image, y);
        rowPointers[(size_t) y] = rows[(size_t) y].data();
    }
    PngWriteState state;
    if (! compressPng (image, properties, rows, rowPointers, state))
        return juce::Result::fail (juce::String ("The PNG encoder failed: ") + juce::String (state.message));
    return writeBytes (out, state.bytes.data(), state.bytes.size());
}

juce::Result writeTiffImage (const PlatformImage& image, const ImageWriteProperties& properties, juce::OutputStream& out)
{
    if (! hasPixels (image))
        return emptyImage();
    MemoryFile file;
    // Clears what an earlier export on this thread may have left, so that the message reported
    // below belongs to this one.
    tiffMessage() = {};
    // The handlers are the library's own globals; the export queue writes one file at a time.
    const TIFFErrorHandler previous = TIFFSetErrorHandler (tiffError);
    const TIFFErrorHandler previousWarning = TIFFSetWarningHandler (nullptr);
    const bool ok = compressTiff (image, properties, file);
    // The previous handlers are put back before the result is examined, so the failure path
    // restores them too.
    TIFFSetErrorHandler (previous);
    TIFFSetWarningHandler (previousWarning);
    if (! ok)
        return juce::Result::fail (juce::String ("The TIFF encoder failed: ") + (tiffMessage().isNotEmpty() ? tiffMessage() : juce::String ("unknown error")));
    return writeBytes (out, file.bytes.data(), file.bytes.size());
}

juce::Result writeJpeg2000Image (const PlatformImage& image, const ImageWriteProperties& properties, juce::OutputStream& out)
{
    if (! hasPixels (image))
        return emptyImage();
    // Two buffers are needed: the encoder fills file, and finishJp2 builds the final file from it
    // with the metadata added.
    MemoryFile file;
    juce::String message;
    if (! compressJpeg2000 (image, properties, file, message))
        return juce::Result::fail (juce::String ("The JPEG 2000 encoder failed: ") + (message.isNotEmpty() ? message : juce::String ("unknown error")));
    std::vector<uint8_t> finished;
    if (! finishJp2 (file.bytes, properties, finished))
        return juce::Result::fail ("The JPEG 2000 encoder wrote a file without a valid header.");
    return writeBytes (out, finished.data(), finished.size());
}

juce::Result writeImageFile (ImageFileType type, const PlatformImage& image, const ImageWriteProperties& properties,
                             juce::OutputStream& out)
{
    switch (type)
    {
        case ImageFileType::jpeg: return writeJpegImage (image, properties, out);
        case ImageFileType::jpeg2000: return writeJpeg2000Image (image, properties, out);
        case ImageFileType::png: return writePngImage (image, properties, out);
        case ImageFileType::tiff: return writeTiffImage (image, properties, out);
    }
    // Reached by a value outside the enumeration; nothing has been written to out then.
    return juce::Result::fail ("Unknown image type.");
}
}
