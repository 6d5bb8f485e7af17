#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace platform
{
// Writes a file so that readers never see it half-written: write fills a temporary file
// beside target (same folder, so the rename stays on one file system), which replaces
// target only once write has succeeded and the bytes are flushed and closed. On any
// failure the temporary is removed and an existing target is left byte for byte as it
// was. The failure names the file and the reason.
using FileContentWriter = std::function<juce::Result (juce::OutputStream& out)>;
juce::Result writeFileAtomically (const juce::File& target, const FileContentWriter& write);

// The same for bytes already in memory.
juce::Result writeFileAtomically (const juce::File& target, const void* data, size_t size);
}
