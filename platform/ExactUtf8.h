#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace platform
{
// Text that arrives from outside as bytes (a record from another process, a downloaded
// feed) and must arrive unchanged: true, with text set, when the bytes are UTF-8 whose
// text encodes back to the very same bytes. Zero bytes, overlong forms, sequences cut off
// at the end and stray bytes are refused (text left empty): JUCE's own decoder would drop
// or shorten them silently, and reads past the end of a cut-off sequence.
bool textFromExactUtf8 (const void* bytes, size_t size, juce::String& text);
}
