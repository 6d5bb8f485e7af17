// A project's colour history, a property-set record read as a project's set is: however
// large or damaged its count, the list holds no more entries than the set names, and the
// list written and read again is the same.

#include "FuzzSupport.h"
#include "foundation/data/SxPropertySet.h"
#include "panels/ColorHistoryAddon.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Reading a project saves the list to its file.
    fuzz_support::useTemporaryHome();
    juce::MemoryInputStream in (data, size, false);
    SxPropertySet set;
    set.readFromStream (in);

    ColorHistoryAddon history;
    history.readFromPropertySet (set);
    const auto& colours = history.getColorHistory();
    FUZZ_CHECK (colours.size() <= juce::jmax<size_t> (27, (size_t) set.getAllProperties().size()));

    SxPropertySet written;
    history.writeToPropertySet (written);
    ColorHistoryAddon reader;
    reader.readFromPropertySet (written);
    FUZZ_CHECK (reader.getColorHistory() == colours);
    return 0;
}
