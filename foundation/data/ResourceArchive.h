#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include "foundation/image/SxSmartPtr.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SxImageRgbaBytes;
class SxImageAlphaByte;

// The read-only resource archive that ships beside the program: brush sheets and their
// atlas texts, canvas textures, overlays, edges, thumbnails and presets, found by group
// and entry name.
//
// File layout (little-endian): int64 I, the entries' bytes, then at I an int64 L and L bytes
// of index: a property-set record (plain or "CPRP") whose keys are group names and whose
// values are the XML text of a set with "Count", "Name<j>", "Location<j>" and "Size<j>".
// A pair "binaryFileVersion" above 0 means every entry's bytes are masked with
// resourceArchiveMaskByte.

// The byte that masks every entry's bytes (exclusive or) when the archive's version is
// above 0. The packer masks with the same byte.
constexpr uint8_t resourceArchiveMaskByte = 0xA7;

// One pair of the index.
struct ResourceArchiveGroup
{
    int count = 0;                      // number of usable entries
    juce::String name;                  // the pair's key
    juce::StringArray entryNames;       // as stored ("Brushes/Brushes_05.png")
    juce::StringArray reducedNames;     // file names without folder and extension
    std::vector<int32_t> sizes;
    std::vector<int32_t> offsets;
    juce::String plainValue;            // the value when it is not XML, else empty
};

struct ResourceArchiveIndex
{
    std::vector<ResourceArchiveGroup> groups;   // in index order
    int version = 0;                            // "binaryFileVersion", 0 when missing
};

// The entry name without its folders and extension: the text after the last "/", cut
// before the last "." when that "." follows the last "/".
juce::String reduceResourceName (const juce::String& storedName);

// Reads the index of an archive. Offsets and sizes are checked against the stream's
// length: entries that do not lie inside the file are left out. A damaged or lying header
// or index gives an empty index and, through error, the reason.
ResourceArchiveIndex readResourceArchiveIndex (juce::InputStream& archive, juce::String* error = nullptr);

// A new stream on the archive, owned by the caller: the application environment's stream
// when it gives one, else the file "<archive name>.bin" beside the executable or in
// ../share/<share folder>/ beside it (platform/ProductNames.h). Null when there is none.
std::unique_ptr<juce::InputStream> openResourceArchive();

// (Re)builds the process-wide index from the archive and publishes it whole. Lookups
// build it on first use; threads that look up at the same time wait for one build.
void loadResourceArchiveIndex();
// Drops the process-wide index; the next lookup builds it again.
void forgetResourceArchiveIndex();

// The count of the first group of that name; 0 when there is none.
int getResourceGroupCount (const juce::String& group);
// The entry names of every group of that name, as stored or reduced.
juce::StringArray getResourceNames (const juce::String& group, bool asStored);

// The bytes of the first entry whose stored or reduced name is name, unmasked; nothing
// when there is no such entry or it cannot be read whole.
std::optional<juce::MemoryBlock> readResourceBytes (const juce::String& group, const juce::String& name);
// The entry decoded as a PNG or JPEG file; a null image when missing or undecodable.
juce::Image loadResourceImage (const juce::String& group, const juce::String& name);
// A new image, or null.
SxRef<SxImageRgbaBytes> loadResourceRgbaImage (const juce::String& group, const juce::String& name);
// A new mask, each pixel (R + G + B) / 3 of the decoded image; or null.
SxRef<SxImageAlphaByte> loadResourceAlphaImage (const juce::String& group, const juce::String& name);
// The entry decoded once and shared by every caller until the archive's index is built again
// or dropped; callers never change its pixels (they copy them first). A recent few entries
// are kept, within a memory bound. Null, and nothing kept, when missing or undecodable.
SxRef<SxImageRgbaBytes> findSharedResourceRgbaImage (const juce::String& group, const juce::String& name);
SxRef<SxImageAlphaByte> findSharedResourceAlphaImage (const juce::String& group, const juce::String& name);
// Replaces block's content with the entry's bytes; leaves it unchanged when not found.
void loadResourceData (const juce::String& group, const juce::String& name, juce::MemoryBlock& block);
