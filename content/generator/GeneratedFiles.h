#pragma once

#include <juce_core/juce_core.h>

// File helpers of the build's generators: the build reruns whatever depends on a file whose
// time changed, so files whose bytes are unchanged are left alone.

// True when the file now holds data; changed tells whether it was (re)written.
bool writeIfChanged (const juce::File& file, const void* data, size_t size, bool& changed);
bool writeIfChanged (const juce::File& file, const juce::String& text, bool& changed);

// The bytes as adjacent string literals, indented and wrapped: fast to compile even for
// megabytes.
void appendStringLiteral (juce::MemoryOutputStream& out, const juce::MemoryBlock& bytes);
