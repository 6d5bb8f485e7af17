/*
 * Reads and writes int32s and length-prefixed blocks over one C stream. Reads end in readBytes or
 * skipBytes, which lower bytesLeft and never take it below zero; writes leave it alone. A failure
 * is remembered: later reads and writes are refused, and close reports it.
 */
#include "integration/PluginExchangeFile.h"

#include <limits>

PluginExchangeFile::PluginExchangeFile (std::FILE* s) : stream (s)
{
    if (stream == nullptr)
    {
        failed = true;
        return;
    }
    // The length of what is there to read; a stream opened to write starts empty.
    const auto start = std::ftell (stream);
    // If the position or the end cannot be found, bytesLeft stays 0 and a read of even one byte
    // fails.
    if (start >= 0 && std::fseek (stream, 0, SEEK_END) == 0)
    {
        const auto end = std::ftell (stream);
        bytesLeft = end >= start ? (int64_t) (end - start) : 0;
        std::fseek (stream, start, SEEK_SET);
    }
}

// The outcome is not reported here, so a writer has to call close() to learn whether its bytes
// arrived.
PluginExchangeFile::~PluginExchangeFile()
{
    if (stream != nullptr)
        std::fclose (stream);
}

// The pointer is never null: a failed fopen gives an object whose isOpen() is false.
std::unique_ptr<PluginExchangeFile> PluginExchangeFile::open (const juce::File& file, const char* mode)
{
    return std::make_unique<PluginExchangeFile> (std::fopen (file.getFullPathName().toRawUTF8(), mode));
}

bool PluginExchangeFile::close()
{
    if (stream == nullptr)
        return false;
    const bool flushed = std::fflush (stream) == 0;
    // Closed even when the flush failed, then set to null so that the destructor does not close it
    // a second time.
    const bool closed = std::fclose (stream) == 0;
    stream = nullptr;
    if (! (flushed && closed))
        failed = true;
    return ! failed;
}

bool PluginExchangeFile::readBytes (void* destination, size_t count)
{
    if (failed || stream == nullptr || (uint64_t) count > (uint64_t) bytesLeft)
        return fail();
    if (count > 0 && std::fread (destination, 1, count, stream) != count)
        return fail();
    bytesLeft -= (int64_t) count;
    return true;
}

bool PluginExchangeFile::skipBytes (int64_t count)
{
    // fseek can move past the end without an error, so the bound has to come from bytesLeft. It
    // also takes a long, which has only 32 bits on some platforms.
    if (failed || stream == nullptr || count < 0 || count > bytesLeft
        || count > (int64_t) std::numeric_limits<long>::max())
        return fail();
    if (count > 0 && std::fseek (stream, (long) count, SEEK_CUR) != 0)
        return fail();
    bytesLeft -= count;
    return true;
}

bool PluginExchangeFile::readInt (int32_t& value)
{
    uint8_t b[4];
    if (! readBytes (b, 4))
        return false;
    // The bytes 20 01 00 00 (hex) give 288. Widening to unsigned first keeps a top byte of 128 or
    // more from overflowing a signed shift.
    value = (int32_t) ((uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24));
    return true;
}

bool PluginExchangeFile::readBlock (juce::MemoryBlock& block)
{
    int32_t n = 0;
    if (! readInt (n))
        return false;
    // Tested before setSize, so a huge damaged length in a small file allocates nothing.
    if (n < 0 || (int64_t) n > bytesLeft)
        return fail();
    block.setSize ((size_t) n, false);
    return readBytes (block.getData(), (size_t) n);
}

bool PluginExchangeFile::readString (juce::String& text)
{
    juce::MemoryBlock block;
    if (! readBlock (block))
        return false;
    const auto* bytes = static_cast<const char*> (block.getData());
    size_t length = 0;
    // The whole block is already consumed, whatever follows the NUL; without a NUL all its bytes
    // are text.
    while (length < block.getSize() && bytes[length] != 0)
        ++length;
    text = juce::String::fromUTF8 (bytes, (int) length);
    return true;
}

bool PluginExchangeFile::writeInt (int32_t value)
{
    const auto u = (uint32_t) value;
    const uint8_t b[4] { (uint8_t) u, (uint8_t) (u >> 8), (uint8_t) (u >> 16), (uint8_t) (u >> 24) };
    if (failed || stream == nullptr || std::fwrite (b, 1, 4, stream) != 4)
        return fail();
    return true;
}

bool PluginExchangeFile::writeString (const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    const auto length = (size_t) utf8.sizeInBytes(); // counts the NUL
    return writeBlock (utf8.getAddress(), length);
}

bool PluginExchangeFile::writeBlock (const void* data, size_t count)
{
    // The length prefix is a signed int32 and could not describe a larger block.
    if (count > (size_t) std::numeric_limits<int32_t>::max())
        return fail();
    if (! writeInt ((int32_t) count))
        return false;
    if (count > 0 && std::fwrite (data, 1, count, stream) != count)
        return fail();
    return true;
}
