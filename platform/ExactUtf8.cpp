#include "platform/ExactUtf8.h"

#include <cstring>
#include <limits>

namespace platform
{
bool textFromExactUtf8 (const void* bytes, size_t size, juce::String& text)
{
    text.clear();
    if (size == 0)
        return true;
    if (bytes == nullptr || size > (size_t) std::numeric_limits<int>::max())
        return false;
    const auto* chars = static_cast<const char*> (bytes);
    // JUCE's check stops at a zero byte, and stays inside the bytes only up to there.
    if (std::memchr (chars, 0, size) != nullptr)
        return false;
    if (! juce::CharPointer_UTF8::isValidString (chars, (int) size))
        return false;
    auto decoded = juce::String::fromUTF8 (chars, (int) size);
    // Overlong forms decode to other characters (C0 80 to a zero that ends the text).
    if (decoded.getNumBytesAsUTF8() != size || std::memcmp (decoded.toRawUTF8(), chars, size) != 0)
        return false;
    text = std::move (decoded);
    return true;
}
}
