#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// True when the bytes are well-formed UTF-8 as the standard defines it: no stray
// continuation or lead bytes, no sequence cut off at the end, no overlong forms (C0 80
// would read as a zero byte), no surrogates, nothing above U+10FFFF, no zero byte.
// juce::String takes such bytes as they come and then counts and converts them by other
// rules, so every text read from outside is checked with this first.
bool isWellFormedUtf8 (const char* bytes, size_t size) noexcept;

// The text's bytes as well-formed UTF-8: unchanged when they already are, otherwise each
// ill-formed sequence replaced by U+FFFD.
std::string toWellFormedUtf8 (const juce::String& text);

namespace platform
{
// Text that arrives from outside as bytes (a record from another process, a downloaded
// feed) and must arrive unchanged: true, with text set, when the bytes are well-formed
// UTF-8 (text left empty otherwise). JUCE's own decoder would drop or shorten ill-formed
// bytes silently, and reads past the end of a cut-off sequence.
bool textFromExactUtf8 (const void* bytes, size_t size, juce::String& text);
}
