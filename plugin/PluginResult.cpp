/*
 * Takes a result record apart in one forward pass: three blocks, each a 4-byte length and its
 * bytes, must fill the buffer exactly. RecordReader never moves its position past the size, and
 * readPluginResult reports the first check that fails. The text is copied, but the pixels pointer
 * stays valid only as long as the caller's bytes.
 */
#include "plugin/PluginResult.h"

#include <cstring>

namespace
{
class RecordReader
{
public:
    RecordReader (const uint8_t* b, size_t n) : bytes (b), size (n) {}

    size_t left() const noexcept { return size - position; }

    bool readInt (int32_t& value)
    {
        if (left() < 4)
            return false;
        const uint8_t* p = bytes + position;
        // Little-endian on every machine, as writeInt in the steps writes it: E8 03 00 00 gives
        // 1000.
        value = (int32_t) ((uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24));
        position += 4;
        return true;
    }

    // A block's bytes: its length must be 0 or more and within what is left.
    bool readBlock (const uint8_t*& data, size_t& length)
    {
        int32_t n = 0;
        // Comparing n with left() instead of adding it to position keeps a huge length from
        // wrapping round.
        if (! readInt (n) || n < 0 || (size_t) n > left())
            return false;
        data = bytes + position;
        length = (size_t) n;
        position += length;
        return true;
    }

private:
    const uint8_t* bytes;
    size_t size;
    size_t position = 0;
};
}

bool readPluginResult (const uint8_t* bytes, size_t size, uint64_t expectedPixelBytes, PluginResult& result,
                       std::string& error)
{
    RecordReader reader (bytes, size);
    const uint8_t* name = nullptr;
    const uint8_t* text = nullptr;
    const uint8_t* pixels = nullptr;
    size_t nameLength = 0, textLength = 0, pixelLength = 0;

    if (! reader.readBlock (name, nameLength))
        return error = "the application's name is cut short", false;
    if (! reader.readBlock (text, textLength))
        return error = "the recorded parameters are cut short", false;
    if (! reader.readBlock (pixels, pixelLength))
        return error = "the painted pixels are cut short", false;
    if ((uint64_t) pixelLength != expectedPixelBytes)
        return error = "the painted pixels do not have the image's size", false;
    if (reader.left() != 0)
        return error = "the result goes on after its pixels", false;

    // The text may lack a NUL; then the whole block is taken.
    const auto* end = textLength > 0 ? static_cast<const uint8_t*> (std::memchr (text, 0, textLength)) : nullptr;
    result.actionText.assign (reinterpret_cast<const char*> (text), end != nullptr ? (size_t) (end - text) : textLength);
    result.pixels = pixels;
    return true;
}
