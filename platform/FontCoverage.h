#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// Which characters the system's fonts have, as fontconfig knows them. Safe from any
// thread; answers are cached per family and per file.

// Whether the face fontconfig matches for family has a glyph for c.
bool familyHasCharacter (const juce::String& family, juce::juce_wchar c);

// A font file (its first face) that has a glyph for c, the one fontconfig prefers for a
// sans-serif face; none when no installed font has it.
juce::File fontFileForCharacter (juce::juce_wchar c);
}
