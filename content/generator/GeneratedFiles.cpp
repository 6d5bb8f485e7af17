/*
 * Writes generated files only when their bytes differ, comparing size first and contents second,
 * and turns binary data into C++ string literals in a memory stream that a caller can then write
 * out.
 */
#include "content/generator/GeneratedFiles.h"

#include <cstring>

bool writeIfChanged (const juce::File& file, const void* data, size_t size, bool& changed)
{
    changed = false;
    if (file.existsAsFile() && file.getSize() == (juce::int64) size)
    {
        juce::MemoryBlock existing;
        if (file.loadFileAsData (existing) && existing.getSize() == size
            && (size == 0 || std::memcmp (existing.getData(), data, size) == 0))
            return true;
    }
    // Set before writing, so it is true even when the write fails; the return value tells success.
    changed = true;
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data, size);
}

bool writeIfChanged (const juce::File& file, const juce::String& text, bool& changed)
{
    const juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return writeIfChanged (file, bytes.getData(), bytes.getSize(), changed);
}

// Octal escapes always have three digits, so a following digit is never taken into the
// escape.
void appendStringLiteral (juce::MemoryOutputStream& out, const juce::MemoryBlock& bytes)
{
    const auto* p = static_cast<const uint8_t*> (bytes.getData());
    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        // Wraps by input bytes, not characters: 80 escaped bytes make 320 characters.
        if (i % 80 == 0)
            out << (i == 0 ? "\n    \"" : "\"\n    \"");
        const uint8_t b = p[i];
        // Question marks are escaped too, since two in a row could begin a trigraph.
        if (b >= 32 && b < 127 && b != '\\' && b != '"' && b != '?')
            out.writeByte ((char) b);
        else
        {
            const char digits[5] = { '\\', (char) ('0' + (b >> 6)), (char) ('0' + ((b >> 3) & 7)), (char) ('0' + (b & 7)), 0 };
            out << digits;
        }
    }
    out << "\"";
}
