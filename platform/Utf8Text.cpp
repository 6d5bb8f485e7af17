/*
 * Walks text one UTF-8 sequence at a time, with a single function deciding how long a well-formed
 * sequence is. The plain check stops at the first bad sequence, the repair replaces bad bytes and
 * goes on, and the exact reader refuses the whole text before JUCE decodes it.
 */
#include "platform/Utf8Text.h"

#include <cstring>
#include <limits>

namespace
{
// The length of the well-formed sequence starting at p (at most end - p bytes), or 0.
size_t sequenceLength (const unsigned char* p, const unsigned char* end) noexcept
{
    const unsigned c = p[0];
    if (c >= 0x01 && c <= 0x7f)
        return 1;

    size_t length = 0;
    // Narrowing the second byte shuts out overlong forms: E0 80 80 fails because 80 is below A0.
    unsigned low = 0x80, high = 0xbf; // allowed range of the second byte
    if (c >= 0xc2 && c <= 0xdf)      { length = 2; }
    else if (c == 0xe0)              { length = 3; low = 0xa0; }
    else if (c >= 0xe1 && c <= 0xec) { length = 3; }
    else if (c == 0xed)              { length = 3; high = 0x9f; } // no surrogates
    else if (c >= 0xee && c <= 0xef) { length = 3; }
    else if (c == 0xf0)              { length = 4; low = 0x90; }
    else if (c >= 0xf1 && c <= 0xf3) { length = 4; }
    else if (c == 0xf4)              { length = 4; high = 0x8f; }  // nothing above U+10FFFF
    else                             return 0;

    // The length is tested first, so p[1] and later bytes are read only when they exist.
    if ((size_t) (end - p) < length || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((p[i] & 0xc0) != 0x80)
            return 0;
    return length;
}
}

bool isWellFormedUtf8 (const char* bytes, size_t size) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const auto* end = p + size;
    while (p < end)
    {
        const size_t n = sequenceLength (p, end);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

std::string toWellFormedUtf8 (const juce::String& text)
{
    const char* raw = text.toRawUTF8();
    const size_t size = std::strlen (raw);
    if (isWellFormedUtf8 (raw, size))
        return std::string (raw, size);

    std::string out;
    out.reserve (size + 8);
    const auto* p = reinterpret_cast<const unsigned char*> (raw);
    const auto* end = p + size;
    while (p < end)
    {
        const size_t n = sequenceLength (p, end);
        if (n == 0)
        {
            // One U+FFFD stands for one rejected byte: a cut-off E2 82 becomes two, because 82 is
            // tried again on its own and fails too.
            out += "\xef\xbf\xbd";
            ++p;
            continue;
        }
        out.append (reinterpret_cast<const char*> (p), n);
        p += n;
    }
    return out;
}

namespace platform
{
bool textFromExactUtf8 (const void* bytes, size_t size, juce::String& text)
{
    text.clear();
    // Tested before the pointer, so an empty text may come with a null pointer.
    if (size == 0)
        return true;
    // fromUTF8 takes its length as an int, so a larger size is refused before the cast below.
    if (bytes == nullptr || size > (size_t) std::numeric_limits<int>::max())
        return false;
    const auto* chars = static_cast<const char*> (bytes);
    if (! isWellFormedUtf8 (chars, size))
        return false;
    text = juce::String::fromUTF8 (chars, (int) size);
    return true;
}
}
