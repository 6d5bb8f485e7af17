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

// The presets built into the program, in the order they are installed.
std::vector<FactoryPresetFile> getEmbeddedFactoryPresetFiles();

// Writes the files into folder when force is set or the folder does not exist yet; the
// folder is created only when there is something to write. Each file is written whole
// through a temporary or not at all. A file that cannot be written is logged and the
// others are still written; the result then fails, naming the first failure.
juce::Result installFactoryPresetFiles (const juce::File& folder, const std::vector<FactoryPresetFile>& files, bool force);
