#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>
#include <vector>

// Draws one file (a PNG or JPEG picture, an atlas text, a preset) from its fixed seed and
// returns its complete bytes. An empty block means the generator failed.
using ContentGenerator = juce::MemoryBlock (*) (uint32_t seed);

// A picture compiled into the program. Its array is named after the file name with every
// character other than a letter or digit replaced by "_" ("icon.png" -> icon_png).
struct EmbeddedPictureItem
{
    const char* fileName;
    uint32_t seed;
    ContentGenerator generate;
    // Listed by BinaryData::getNamedResource as well.
    bool reachableByName;
};

// One entry of the resource archive: its group, its stored name (folders with "/", with an
// extension) and how to draw it.
struct ArchiveEntryItem
{
    const char* group;
    const char* name;
    uint32_t seed;
    ContentGenerator generate;
};

// The manifest: every embedded picture and every archive entry, in order.
const std::vector<EmbeddedPictureItem>& getEmbeddedPictureItems();
const std::vector<ArchiveEntryItem>& getArchiveEntryItems();
