#include "app/FactoryPresets.h"
#include "platform/AtomicFileWrite.h"
#include "platform/SystemLog.h"

int installFactoryPresetFiles (const juce::File& folder, const std::vector<FactoryPresetFile>& files, bool force)
{
    if (! force && folder.isDirectory())
        return 0;
    if (files.empty())
        return 0;
    if (! folder.createDirectory())
    {
        platform::writeToSystemLog ("Cannot create the preset folder " + folder.getFullPathName());
        return 0;
    }

    int written = 0;
    for (const auto& f : files)
    {
        const auto target = folder.getChildFile (f.fileName);
        const auto result = platform::writeFileAtomically (target, f.data, f.size);
        if (result.wasOk())
            ++written;
        else
            platform::writeToSystemLog (result.getErrorMessage());
    }
    return written;
}
