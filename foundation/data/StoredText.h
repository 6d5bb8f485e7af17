#pragma once

#include <juce_core/juce_core.h>

// Reads a text in the form MemoryBlock::toBase64Encoding writes: the size in decimal, a
// full stop, then exactly the characters that many bytes need in its 6-bit alphabet (each
// character carries the next six bits, lowest first). Anything else is refused, with the
// reason, before a byte is allocated; block is then left as it was or partly written.
juce::Result decodeStoredText (const juce::String& text, juce::MemoryBlock& block);
