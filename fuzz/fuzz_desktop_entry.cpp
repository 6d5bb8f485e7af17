// A desktop entry as the "Send To..." search reads it: a listed entry always has a name, and
// reading is the same each time.

#include "FuzzSupport.h"
#include "integration/SxProShareApplicationFinder.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String name, icon;
    const bool listed = readSendToEntry (data, size, name, icon);
    if (listed)
        FUZZ_CHECK (name.isNotEmpty());
    juce::String again, againIcon;
    FUZZ_CHECK (readSendToEntry (data, size, again, againIcon) == listed);
    FUZZ_CHECK (! listed || (again == name && againIcon == icon));
    return 0;
}
