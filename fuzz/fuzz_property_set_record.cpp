// The binary property-set record, plain and "CPRP" compressed. A record that reads
// without complaint must write out again in both forms, read back to the same pairs, and
// write the same bytes a second time.

#include "FuzzSupport.h"
#include "foundation/data/SxPropertySet.h"

namespace
{
juce::MemoryBlock written (const SxPropertySet& set, bool compressed)
{
    juce::MemoryOutputStream out;
    FUZZ_CHECK (compressed ? set.writeToCompressedStream (out) : set.writeToStream (out));
    return out.getMemoryBlock();
}

SxPropertySet readBack (const juce::MemoryBlock& bytes)
{
    SxPropertySet set;
    juce::MemoryInputStream in (bytes, false);
    juce::Result status = juce::Result::ok();
    const int count = set.readFromStream (in, &status);
    FUZZ_CHECK (status.wasOk());
    FUZZ_CHECK (count == set.getAllProperties().size());
    return set;
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxPropertySet set;
    juce::MemoryInputStream in (data, size, false);
    juce::Result status = juce::Result::ok();
    const int count = set.readFromStream (in, &status);
    FUZZ_CHECK (count >= 0 && count <= (int) size);
    FUZZ_CHECK (set.getAllProperties().size() <= count);
    if (status.failed())
        FUZZ_CHECK (status.getErrorMessage().isNotEmpty());

    // Whatever was kept, also from a damaged record, must survive a save.
    for (bool compressed : { false, true })
    {
        const auto bytes = written (set, compressed);
        auto again = readBack (bytes);
        FUZZ_CHECK (fuzz_support::samePairs (set.getAllProperties(), again.getAllProperties()));
        FUZZ_CHECK (written (again, compressed) == bytes);
    }
    return 0;
}
