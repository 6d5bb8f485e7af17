#include "app/FactoryPresets.h"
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
        if (target.replaceWithData (f.data, f.size))
            ++written;
        else
            platform::writeToSystemLog ("Cannot write the preset " + target.getFullPathName());
    }
    return written;
}
