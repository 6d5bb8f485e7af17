// A preset, project or state file as the program reads it, in both readings: full presets
// (XML accepted) and layer presets (containers only). A read either fails with a reason
// and no pairs, or gives pairs and a thumbnail that lies inside the bytes; the pairs
// written again as a "VER2" container read back the same.

#include "FuzzSupport.h"
#include "foundation/data/PresetContainer.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    for (bool containersOnly : { false, true })
    {
        PresetContents contents;
        const auto result = readPresetContainer (data, size, containersOnly, contents);
        if (result.failed())
        {
            FUZZ_CHECK (result.getErrorMessage().isNotEmpty());
            FUZZ_CHECK (contents.settings.getAllProperties().size() == 0);
            FUZZ_CHECK (contents.thumbnail.getSize() == 0);
            continue;
        }
        FUZZ_CHECK (contents.settings.getAllProperties().size() > 0);
        FUZZ_CHECK (contents.thumbnail.getSize() <= size);
        FUZZ_CHECK (! containersOnly || contents.form != PresetContents::Form::xml);

        juce::MemoryOutputStream again;
        FUZZ_CHECK (again.writeInt (stateContainerTag));
        FUZZ_CHECK (contents.settings.writeToStream (again));
        PresetContents reread;
        FUZZ_CHECK (readPresetContainer (again.getData(), again.getDataSize(), true, reread).wasOk());
        FUZZ_CHECK (fuzz_support::samePairs (reread.settings.getAllProperties(), contents.settings.getAllProperties()));
    }
    return 0;
}
