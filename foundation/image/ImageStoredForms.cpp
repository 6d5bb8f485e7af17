/*
 * Stores images as compressed text in a property set and reads them back, and also reads RGBA
 * images from a binary stream. Saving writes a five-byte header and the pixel rows through a zlib
 * compressor, then encodes the result as text. Loading runs the other way: decodeStoredText
 * restores the bytes, readPayload checks the header and collects the pixels in a Payload, and the
 * new image takes over that buffer. Failures travel as juce::Result; loaders return null and fill
 * the optional status.
 */
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/data/StoredText.h"
#include "foundation/image/StoredImageKeys.h"

#include <array>
#include <cstring>
#include <cstddef>
#include <limits>
#include <memory>
#include <type_traits>

// Decodes the text form of juce::MemoryBlock::toBase64Encoding: a decimal byte count, a dot, then
// six bits per character, lowest bits first. "1.AA" gives 1 | 1 << 6 = 65. The block's content
// counts only when the result is ok, since a bad character is found after earlier bytes were
// written.
juce::Result decodeStoredText (const juce::String& text, juce::MemoryBlock& block)
{
    static const char alphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    static const auto values = []
    {
        std::array<int8_t, 256> v;
        v.fill (-1);
        // A character's position is its value, and the dot is also the digit 0. The first dot
        // therefore ends the count, while later ones are data.
        for (int i = 0; i < 64; ++i)
            v[(uint8_t) alphabet[i]] = (int8_t) i;
        return v;
    }();

    const auto noCount = juce::Result::fail ("the stored text has no valid byte count");
    const char* utf8 = text.toRawUTF8();
    const size_t length = text.getNumBytesAsUTF8();
    const auto* dot = static_cast<const char*> (std::memchr (utf8, '.', length));
    const size_t digits = dot != nullptr ? (size_t) (dot - utf8) : 0;
    // Ten digits are enough for the largest int, and any ten-digit number fits the 64-bit size, so
    // the sum cannot overflow before the limit is tested.
    if (dot == nullptr || digits == 0 || digits > 10)
        return noCount;

    juce::int64 size = 0;
    for (size_t i = 0; i < digits; ++i)
    {
        if (utf8[i] < '0' || utf8[i] > '9')
            return noCount;
        size = size * 10 + (utf8[i] - '0');
    }
    if (size > std::numeric_limits<int>::max())
        return juce::Result::fail ("the stored text declares too many bytes");

    const size_t encoded = length - digits - 1;
    // Rounds the bits up to whole characters: 1 byte needs 2, 3 bytes need 4. Comparing before
    // setSize means that a large count with little text behind it allocates nothing.
    const size_t needed = ((size_t) size * 8 + 5) / 6;
    if (encoded != needed)
        return juce::Result::fail ("the stored text holds " + juce::String ((juce::int64) encoded)
                                   + " characters where " + juce::String (size) + " bytes need "
                                   + juce::String ((juce::int64) needed));

    block.setSize ((size_t) size, false);
    auto* out = static_cast<uint8_t*> (block.getData());
    size_t written = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    for (const char* c = dot + 1; c < utf8 + length; ++c)
    {
        // The cast keeps bytes above 127 from becoming negative indexes.
        const int v = values[(uint8_t) *c];
        if (v < 0)
            return juce::Result::fail ("the stored text holds a character outside its alphabet");
        bits |= (uint32_t) v << bitCount;
        bitCount += 6;
        // At most one byte is complete after a character, as fewer than 8 bits were waiting before
        // it. Bits left at the end are dropped.
        if (bitCount >= 8)
        {
            out[written++] = (uint8_t) bits;
            bits >>= 8;
            bitCount -= 8;
        }
    }
    // The character count above makes the loop write exactly size bytes.
    jassert (written == (size_t) size);
    return juce::Result::ok();
}


namespace
{
// The largest value of the int16 sides in the header; a larger one would read back negative and be
// refused.
constexpr int maxStoredSide = 32767;
constexpr int imageRecordTag = 0x47414D49; // "IMAG"
constexpr size_t firstReadChunk = (size_t) 1 << 20;

// Lets a loader set the optional status and return null in one statement.
std::nullptr_t refuse (juce::Result* status, const juce::String& why)
{
    if (status != nullptr)
        *status = juce::Result::fail (why);
    return nullptr;
}

// Reads exactly count bytes. The buffer grows only as the bytes arrive, so a size field
// that promises more than the stream holds costs no large allocation.
std::unique_ptr<uint8_t[]> readExactly (juce::InputStream& in, size_t count, size_t& got)
{
    // Reports how far the reading came, which the callers put in their messages when the result is
    // null.
    got = 0;
    size_t capacity = count < firstReadChunk ? count : firstReadChunk;
    std::unique_ptr<uint8_t[]> data (new uint8_t[capacity > 0 ? capacity : 1]);

    while (got < count)
    {
        if (got == capacity)
        {
            // Doubles up to the exact count: 3 MiB is read through buffers of 1, 2 and 3 MiB.
            const size_t grown = capacity * 2 < count ? capacity * 2 : count;
            std::unique_ptr<uint8_t[]> larger (new uint8_t[grown]);
            std::memcpy (larger.get(), data.get(), got);
            data = std::move (larger);
            capacity = grown;
        }
        // InputStream::read takes an int, while the pixels of a large image can exceed that range,
        // so one request is limited to 16 MiB.
        const size_t want = juce::jmin (capacity - got, (size_t) 1 << 24);
        const int n = in.read (data.get() + got, (int) want);
        if (n <= 0)
            return nullptr;
        got += (size_t) n;
    }
    return data;
}

// The decompressed image between reading and handover; pixels has the size that width, height and
// the caller's bytes per pixel give.
struct Payload
{
    uint8_t flag = 0;
    int width = 0;
    int height = 0;
    std::unique_ptr<uint8_t[]> pixels;
};

// Flag byte, int16 width, int16 height (sign-extended), then width x height x
// bytesPerPixel pixel bytes, all of which must arrive.
juce::Result readPayload (juce::InputStream& inflated, size_t bytesPerPixel, Payload& payload)
{
    uint8_t header[5];
    const int got = inflated.read (header, 5);
    if (got < 5)
        return juce::Result::fail ("the stored image ends inside its header (" + juce::String (got) + " of 5 bytes)");

    payload.flag = header[0];
    // Low byte first: 0x2C, 0x01 gives 300. A value of 0x8000 or more turns negative and fails the
    // size test below.
    payload.width = (int16_t) (uint16_t) (header[1] | (header[2] << 8));
    payload.height = (int16_t) (uint16_t) (header[3] | (header[4] << 8));
    if (payload.width <= 0 || payload.height <= 0)
        return juce::Result::fail ("the stored image has an invalid size of " + juce::String (payload.width)
                                   + " x " + juce::String (payload.height));

    // Sides of at most 32767 at 4 bytes per pixel keep this product below 2^32, so it fits even a
    // 32-bit size_t.
    const size_t expected = (size_t) payload.width * (size_t) payload.height * bytesPerPixel;
    size_t read = 0;
    payload.pixels = readExactly (inflated, expected, read);
    if (payload.pixels == nullptr)
        return juce::Result::fail ("the stored image ends after " + juce::String ((juce::int64) read) + " of "
                                   + juce::String ((juce::int64) expected) + " pixel bytes");
    return juce::Result::ok();
}

// Writes the layout readPayload expects, from rows packed without gaps. The set is changed after
// compression has succeeded, so a failure leaves it as it was.
juce::Result storePayload (SxPropertySet& set, const juce::String& prefix, const uint8_t* pixels,
                           int width, int height, size_t bytesPerPixel)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return juce::Result::fail ("an image without pixels cannot be stored");
    if (width > maxStoredSide || height > maxStoredSide)
        return juce::Result::fail ("an image of " + juce::String (width) + " x " + juce::String (height)
                                   + " pixels cannot be stored: its sides are limited to 32767 pixels");

    juce::MemoryBlock zipped;
    bool ok;
    {
        juce::MemoryOutputStream out (zipped, false);
        out.preallocate (256);
        juce::GZIPCompressorOutputStream z (out, 9);
        // The flag is written as 0, meaning the pixels are in their normal byte order.
        ok = z.writeByte (0) && z.writeShort ((short) width) && z.writeShort ((short) height);
        const size_t rowBytes = (size_t) width * bytesPerPixel;
        for (int y = 0; y < height && ok; ++y)
            ok = z.write (pixels + (size_t) y * rowBytes, rowBytes);
        z.flush();
    }
    if (! ok)
        return juce::Result::fail ("the image could not be compressed");

    // Loading does not read these two values; it takes the size from the header inside the data.
    set.setIntValue (prefix + storedImageKeys::widthSuffix, width);
    set.setIntValue (prefix + storedImageKeys::heightSuffix, height);
    set.setStringValue (prefix + storedImageKeys::dataSuffix, zipped.toBase64Encoding());
    return juce::Result::ok();
}

// Reads the payload stored under prefix; status, when given, receives the outcome.
bool readStoredPayload (const SxPropertySet& set, const juce::String& prefix, size_t bytesPerPixel,
                        Payload& payload, juce::Result* status)
{
    auto result = juce::Result::ok();
    const auto text = set.getValue (prefix + storedImageKeys::dataSuffix);
    juce::MemoryBlock zipped;
    if (text.isEmpty())
        result = juce::Result::fail ("no image is stored under " + prefix);
    else
        result = decodeStoredText (text, zipped);

    if (result)
    {
        juce::MemoryInputStream in (zipped, false);
        // false leaves ownership of in here, as it lives on the stack; it reads zipped without
        // copying, so zipped must stay alive.
        juce::GZIPDecompressorInputStream inflated (&in, false);
        result = readPayload (inflated, bytesPerPixel, payload);
    }

    if (status != nullptr)
        *status = result;
    return result.wasOk();
}

// A new image that owns the payload's pixels.
SxRef<SxImageRgbaBytes> adoptPayload (Payload& payload)
{
    auto image = makeSxRef<SxImageRgbaBytes>();
    image->adoptBuffer (std::move (payload.pixels), payload.width, payload.height);
    return image;
}

}

juce::Result SxImageRgbaBytes::saveToPropertySet (SxPropertySet& set, const juce::String& prefix) const
{
    return storePayload (set, prefix, pixels, width, height, 4);
}

juce::Result SxImageAlphaByte::saveToPropertySet (SxPropertySet& set, const juce::String& prefix) const
{
    return storePayload (set, prefix, pixels, width, height, 1);
}

SxRef<SxImageRgbaBytes> SxImageRgbaBytes::createFromPropertySet (const SxPropertySet& set, const juce::String& prefix,
                                                           juce::Result* status)
{
    Payload payload;
    if (! readStoredPayload (set, prefix, 4, payload, status))
        return nullptr;

    // A non-zero flag marks pixels written with their four bytes reversed.
    if (payload.flag != 0)
    {
        uint8_t* p = payload.pixels.get();
        for (size_t i = 0, n = (size_t) payload.width * (size_t) payload.height; i < n; ++i, p += 4)
        {
            // Bytes B, G, R, A become A, R, G, B.
            std::swap (p[0], p[3]);
            std::swap (p[1], p[2]);
        }
    }
    return adoptPayload (payload);
}

// The flag byte is ignored, since a pixel of one byte has no order to reverse.
SxRef<SxImageAlphaByte> SxImageAlphaByte::createFromPropertySet (const SxPropertySet& set, const juce::String& prefix,
                                                           juce::Result* status)
{
    Payload payload;
    if (! readStoredPayload (set, prefix, 1, payload, status))
        return nullptr;
    auto image = makeSxRef<SxImageAlphaByte>();
    image->width = payload.width;
    image->height = payload.height;
    // release() ends the payload's ownership, so the image now holds the new[] buffer.
    image->pixels = payload.pixels.release();
    return image;
}

// Accepts two forms: the tag, a byte count and compressed data, or the compressed data alone. The
// tagged form consumes exactly its own bytes on success; the other lets the decompressor read the
// caller's stream, so the position afterwards depends on how far it read ahead.
SxRef<SxImageRgbaBytes> SxImageRgbaBytes::readFromStream (juce::InputStream& stream, juce::Result* status)
{
    const auto start = stream.getPosition();
    char tagBytes[4];
    if (stream.read (tagBytes, 4) != 4)
        return refuse (status, "the stream holds no image record");

    Payload payload;
    juce::Result result = juce::Result::ok();

    if ((int) juce::ByteOrder::littleEndianInt (tagBytes) == imageRecordTag)
    {
        char countBytes[4];
        if (stream.read (countBytes, 4) != 4)
            return refuse (status, "the image record ends before its byte count");
        const int count = (int) juce::ByteOrder::littleEndianInt (countBytes);
        // A count of 2^31 or more turns negative as an int and is refused with zero.
        if (count <= 0)
            return refuse (status, "the image record declares " + juce::String (count) + " bytes");

        const auto remaining = stream.getNumBytesRemaining();
        // A negative total length means the stream does not know its size; then readExactly finds
        // a shortage.
        if (stream.getTotalLength() >= 0 && remaining < count)
            return refuse (status, "the image record declares " + juce::String (count) + " bytes but "
                                   + juce::String (remaining) + " remain");

        size_t got = 0;
        auto zipped = readExactly (stream, (size_t) count, got);
        if (zipped == nullptr)
            return refuse (status, "the image record ends after " + juce::String ((juce::int64) got) + " of "
                                   + juce::String (count) + " bytes");

        juce::MemoryInputStream in (zipped.get(), (size_t) count, false);
        juce::GZIPDecompressorInputStream inflated (&in, false);
        result = readPayload (inflated, 4, payload);
    }
    else
    {
        // The four bytes read as a tag belong to the compressed data, so they must be read again.
        if (! stream.setPosition (start))
            return refuse (status, "the stream cannot return to the start of the image");
        juce::GZIPDecompressorInputStream inflated (&stream, false);
        result = readPayload (inflated, 4, payload);
    }

    if (status != nullptr)
        *status = result;
    // This older record's flag byte never marked reversed pixels.
    return result ? adoptPayload (payload) : nullptr;
}
