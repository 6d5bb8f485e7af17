#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <cstdio>

// One exchange file with the filter plug-in: little-endian int32s and length-prefixed blocks,
// nothing padded. It owns the C stream it is given ("r+b" to read, "w+b" to write) and knows
// how many bytes are left to read, so that no length read from the file can ask for more
// than the file holds. Every call answers whether it succeeded; after a failure the file
// stays failed.
class PluginExchangeFile
{
public:
    // Takes over the stream (null: an empty, failed file).
    explicit PluginExchangeFile (std::FILE* stream);
    ~PluginExchangeFile();

    PluginExchangeFile (const PluginExchangeFile&) = delete;
    PluginExchangeFile& operator= (const PluginExchangeFile&) = delete;

    // Opens a file in the given C mode; the result is not open when that fails.
    static std::unique_ptr<PluginExchangeFile> open (const juce::File& file, const char* mode);

    bool isOpen() const noexcept { return stream != nullptr; }
    bool hasFailed() const noexcept { return failed; }
    // Bytes between the read position and the end of the file.
    int64_t getBytesLeft() const noexcept { return bytesLeft; }

    // Flushes and closes; false when anything written did not reach the file.
    bool close();

    bool readInt (int32_t& value);
    // A block of n bytes (0 <= n <= bytes left); the text up to its first NUL, as UTF-8.
    bool readString (juce::String& text);
    // A block into memory: its int32 length, checked against the bytes left, then its bytes.
    bool readBlock (juce::MemoryBlock& block);
    bool readBytes (void* destination, size_t count);
    bool skipBytes (int64_t count);

    bool writeInt (int32_t value);
    // The text's UTF-8 bytes and a NUL, as a block.
    bool writeString (const juce::String& text);
    bool writeBlock (const void* data, size_t count);

private:
    bool fail() noexcept { failed = true; return false; }

    std::FILE* stream = nullptr;
    int64_t bytesLeft = 0;
    bool failed = false;

    JUCE_LEAK_DETECTOR (PluginExchangeFile)
};
