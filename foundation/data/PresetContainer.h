#pragma once

#include "foundation/data/SxPropertySet.h"
#include "foundation/image/SxSmartPtr.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class SxImageRgbaBytes;

// The file around a saved layer stack, shared by effect presets, layer presets, projects
// and the Photos state file. All integers little-endian int32:
//   "VER3" container: tag 0x33524556, thumbnail offset, thumbnail length, the set's plain
//       record (written plain; a compressed "CPRP" record reads too), then the thumbnail,
//       a 400 x 400 JPEG. The offset is 12 + the record's length.
//   "VER2" container: tag 0x32524556 followed at once by the record.
//   Older presets: no tag; the whole file is the set's XML property-list form.
constexpr int32_t presetContainerTag = 0x33524556;
constexpr int32_t stateContainerTag = 0x32524556;
constexpr int presetThumbnailSize = 400;

struct PresetContents
{
    enum class Form
    {
        none,
        ver3,
        ver2,
        xml
    };

    Form form = Form::none;
    SxPropertySet settings;
    // The JPEG bytes of a "VER3" thumbnail; empty when the file has none.
    juce::MemoryBlock thumbnail;
};

// Reads a container from memory into contents (which should be fresh). containersOnly
// refuses the older XML form (layer presets are only ever containers). A thumbnail counts
// only when 12 <= offset and offset + length <= the data's length; other non-zero values
// mean a damaged file. Any failure (cut short, damaged record, no settings at all) gives
// the reason and leaves contents without pairs: a half-read stack is never handed on.
juce::Result readPresetContainer (const void* data, size_t size, bool containersOnly, PresetContents& contents);
// The same for a file; files above maxPresetFileSize are refused before they are read.
juce::Result readPresetFile (const juce::File& file, bool containersOnly, PresetContents& contents);
constexpr juce::int64 maxPresetFileSize = 256 * 1024 * 1024;

// The thumbnail of a composite: opaque black 400 x 400 with the picture fitted inside,
// aspect kept and centred (a wider one 400 x trunc(400 / aspect), a taller one
// trunc(400 x aspect) x 400, the margins trunc((400 - side) / 2)), drawn box-averaged and
// laid onto black.
SxRef<SxImageRgbaBytes> makePresetThumbnail (const SxImageRgbaBytes& composite);

// Writes a whole "VER3" container: the set's plain record and the composite's thumbnail
// as JPEG at quality 0.85.
juce::Result writePresetContainer (juce::OutputStream& out, const SxPropertySet& settings,
                                   const SxImageRgbaBytes& composite);
// The same into a file, through a temporary beside it that replaces the file only once
// it is whole: a failure leaves an older file as it was.
juce::Result writePresetFile (const juce::File& target, const SxPropertySet& settings,
                              const SxImageRgbaBytes& composite);
// Writes a "VER2" container (the Photos state file) the same way; its folder is created.
juce::Result writeStateFile (const juce::File& target, const SxPropertySet& settings);
