#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One preset file the program carries: its file name and bytes (not owned).
struct FactoryPresetFile
{
    const char* fileName;
    const void* data;
    size_t size;
};

// Writes the files into folder when force is set or the folder does not exist yet; the
// folder is created only when there is something to write. Returns how many files were
// written; a file that cannot be written is logged and skipped.
int installFactoryPresetFiles (const juce::File& folder, const std::vector<FactoryPresetFile>& files, bool force);
