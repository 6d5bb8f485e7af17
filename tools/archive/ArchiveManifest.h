#pragma once

#include "foundation/data/ResourceArchiveWriter.h"

#include <juce_core/juce_core.h>
#include <vector>

// The packer's manifest: one entry a line, "group<TAB>entry name<TAB>file", the file
// relative to the manifest's folder unless absolute. Blank lines and lines starting with
// "#" are skipped.
struct ArchiveManifestLine
{
    juce::String group;
    juce::String name;
    juce::File file;
};

// Fails, naming the line, on a line without exactly three fields or with an empty one.
juce::Result parseArchiveManifest (const juce::String& text, const juce::File& baseFolder,
                                   std::vector<ArchiveManifestLine>& lines);

// Reads every listed file; fails, naming the file, when one cannot be read.
juce::Result loadArchiveEntries (const std::vector<ArchiveManifestLine>& lines,
                                 std::vector<ResourceArchiveEntry>& entries);
