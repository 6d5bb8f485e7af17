/*
 * Lists the embedded presets as pointers to their built-in data, without copying the bytes, and
 * writes such a list into a folder, going on past files that fail.
 */
#include "app/FactoryPresets.h"
#include "content/FactoryPresetData.h"
#include "platform/AtomicFileWrite.h"
#include "platform/SystemLog.h"

std::vector<FactoryPresetFile> getEmbeddedFactoryPresetFiles()
{
    std::vector<FactoryPresetFile> files;
    for (int i = 0; i < FactoryPresetData::numFiles; ++i)
    {
        const auto& f = FactoryPresetData::files[i];
        files.push_back ({ f.fileName, f.data, (size_t) f.size });
    }
    return files;
}

juce::Result installFactoryPresetFiles (const juce::File& folder, const std::vector<FactoryPresetFile>& files, bool force)
{
    // An existing folder counts as installed whatever it holds, so a deleted preset returns only
    // with force.
    if (! force && folder.isDirectory())
        return juce::Result::ok();
    if (files.empty())
        return juce::Result::ok();
    if (const auto created = folder.createDirectory(); created.failed())
    {
        platform::writeToSystemLog ("Cannot create the preset folder " + folder.getFullPathName());
        return juce::Result::fail ("The folder " + folder.getFullPathName() + " cannot be created: " + created.getErrorMessage());
    }

    auto outcome = juce::Result::ok();
    int failed = 0;
    for (const auto& f : files)
    {
        const auto result = platform::writeFileAtomically (folder.getChildFile (f.fileName), f.data, f.size);
        if (result.wasOk())
            continue;
        platform::writeToSystemLog (result.getErrorMessage());
        // Only the first failure finds failed at 0, so outcome keeps its message while the count
        // goes on. Two failures among ten files give "2 of 10 presets were not written." followed
        // by the first error.
        if (failed++ == 0)
            outcome = result;
    }
    if (failed > 0)
        return juce::Result::fail (juce::String (failed) + " of " + juce::String ((int) files.size())
                                   + " presets were not written. " + outcome.getErrorMessage());
    return juce::Result::ok();
}
