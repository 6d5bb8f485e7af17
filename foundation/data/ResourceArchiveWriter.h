#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Writes resource archives in the reader's format (see ResourceArchive.h). The program
// itself only reads them; the packer tool and the tests write them.

struct ResourceArchiveEntry
{
    juce::String group;     // a group name: not empty, not "binaryFileVersion"
    juce::String name;      // the stored name, e.g. "Brushes/Brushes_05.png"
    juce::MemoryBlock bytes;
};

struct ResourceArchiveWriteOptions
{
    bool compressedIndex = true;    // "CPRP" index, else the plain record
    bool masked = false;            // version 1: every entry's bytes masked
};

// Writes the entries (groups in order of first appearance, entries in the given order)
// and the index to destination, which need not be seekable. Fails, writing nothing, on an
// unusable or repeated group and name, or when the archive would reach 2 GiB; fails when
// the destination refuses a write.
juce::Result writeResourceArchive (const std::vector<ResourceArchiveEntry>& entries,
                                   const ResourceArchiveWriteOptions& options,
                                   juce::OutputStream& destination);
