#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// The machine's model, as the support mail names it: the firmware's product name and
// version from dmiFolder ("product_name", "product_version"), joined by a blank; "Apple"
// when the name cannot be read. Only the first 128 bytes of each file count, and only
// printable ASCII of them (the firmware fills these fields as it likes).
juce::String getMacModelIdentifier (const juce::File& dmiFolder = juce::File ("/sys/class/dmi/id"));

// One firmware field's text: its first 128 bytes, printable ASCII only (any other byte a
// blank), runs of blanks made one, no blank at either end.
juce::String firmwareFieldText (const void* data, size_t size);
}
