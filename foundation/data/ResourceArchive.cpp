/*
 * Finds named entries in one archive file and hands them out as bytes or decoded images. The first
 * eight bytes point to an index, which gives each group's entry names, offsets and sizes. The
 * first lookup builds that index under a mutex and publishes it as an unchanging snapshot that
 * later lookups share. Each read of an entry opens the archive again, checks the entry's range
 * once more and removes the byte mask. The image loaders decode those bytes, and the findShared
 * functions keep decoded images in a cache tied to the current snapshot.
 */
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/data/XmlParsing.h"
#include "foundation/image/ImageFiles.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "platform/ImageDecoder.h"
#include "platform/SystemLog.h"
#include "platform/ProductNames.h"

#include <limits>
#include <list>
#include <mutex>
#include <type_traits>

namespace
{
// Offsets and sizes are kept as int32_t, so nothing beyond 2147483647 can be addressed.
constexpr juce::int64 maxArchiveOffset = std::numeric_limits<int32_t>::max();

// A 32-bit offset or size text; false when it is negative or does not fit.
bool parseArchiveNumber (const juce::String& text, int32_t& out)
{
    // Parsed in 64 bits so that a value too large for int32_t is seen and refused instead of
    // wrapping.
    const juce::int64 value = text.getLargeIntValue();
    if (value < 0 || value > maxArchiveOffset)
        return false;
    out = (int32_t) value;
    return true;
}

void readGroupEntries (const juce::XmlElement& xml, juce::int64 fileLength, ResourceArchiveGroup& group)
{
    SxPropertySet entries;
    entries.restoreFromXml (xml);

    // Every real entry has at least its name pair, so a count above the number of pairs lies.
    const int pairCount = entries.getAllProperties().size();
    const juce::int64 declared = entries.getValue (archiveIndexKeys::count, {}).getLargeIntValue();
    // Bounds the loop whatever the index claims: with 7 pairs, a declared 1000 becomes 7 and a
    // declared -2 becomes 0.
    const int count = (int) juce::jlimit ((juce::int64) 0, (juce::int64) pairCount, declared);
    if (declared != count)
        platform::writeToSystemLog ("resource archive: group " + group.name + " declares " + juce::String (declared)
                                    + " entries; reading " + juce::String (count));

    for (int j = 0; j < count; ++j)
    {
        const juce::String index (j);
        const juce::String name = entries.getValue (archiveIndexKeys::namePrefix + index, {});
        int32_t offset = 0, size = 0;
        // A missing offset or size reads as 0. The sum is taken in 64 bits because two valid
        // int32_t values can overflow together; an entry that ends exactly at the file's end is
        // accepted.
        if (! parseArchiveNumber (entries.getValue (archiveIndexKeys::locationPrefix + index, "0"), offset)
            || ! parseArchiveNumber (entries.getValue (archiveIndexKeys::sizePrefix + index, "0"), size)
            || (juce::int64) offset + (juce::int64) size > fileLength)
        {
            platform::writeToSystemLog ("resource archive: entry " + group.name + "/" + name
                                        + " lies outside the file; skipped");
            continue;
        }
        // The four lists grow together, so one position means the same entry in all of them. A
        // skipped entry moves later ones down: if entry 1 of 0 to 2 is bad, entry 2 lands at
        // position 1 and the count is 2.
        group.entryNames.add (name);
        group.reducedNames.add (reduceResourceName (name));
        group.offsets.push_back (offset);
        group.sizes.push_back (size);
    }
    group.count = group.entryNames.size();
}

bool readInt64At (juce::InputStream& stream, juce::int64 position, juce::int64& value)
{
    char bytes[8];
    if (! stream.setPosition (position) || stream.read (bytes, 8) != 8)
        return false;
    value = (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes);
    return true;
}

// Checks each number before using it to seek or allocate. On failure it sets error and may return
// a partly filled index, which readResourceArchiveIndex discards.
ResourceArchiveIndex readIndexOrFail (juce::InputStream& archive, juce::String& error)
{
    ResourceArchiveIndex index;
    const juce::int64 length = archive.getTotalLength();
    // The smallest archive holds the 8-byte index offset and the 8-byte index length.
    if (length < 16)
    {
        error = length < 0 ? "the archive's length is unknown" : "the archive is shorter than its header";
        return index;
    }

    juce::int64 indexOffset = 0, indexLength = 0;
    if (! readInt64At (archive, 0, indexOffset))
    {
        error = "the archive's header cannot be read";
        return index;
    }
    // The index cannot overlap the header and needs room for its own length field: in a 100-byte
    // archive the offset may be 8 to 92.
    if (indexOffset < 8 || indexOffset > maxArchiveOffset || indexOffset > length - 8)
    {
        error = "the index offset " + juce::String (indexOffset) + " lies outside the archive";
        return index;
    }
    if (! readInt64At (archive, indexOffset, indexLength))
    {
        error = "the index length cannot be read";
        return index;
    }
    // Subtracting from the known length avoids an overflowing sum. In a 100-byte archive with the
    // index at 60, at most 32 bytes can follow its length field.
    if (indexLength < 0 || indexLength > maxArchiveOffset || indexLength > length - indexOffset - 8)
    {
        error = "the index length " + juce::String (indexLength) + " runs past the end of the archive";
        return index;
    }

    juce::MemoryBlock indexBytes;
    // The stream already stands just behind the length field, where the index bytes begin.
    if (archive.readIntoMemoryBlock (indexBytes, (ssize_t) indexLength) != (size_t) indexLength)
    {
        error = "the index is cut short";
        return index;
    }

    SxPropertySet pairs;
    // The stream reads indexBytes in place without copying, so the block must outlive it.
    juce::MemoryInputStream indexStream (indexBytes, false);
    juce::Result status = juce::Result::ok();
    pairs.readFromStream (indexStream, &status);
    if (status.failed())
    {
        error = "the index is damaged: " + status.getErrorMessage();
        return index;
    }

    const auto& all = pairs.getAllProperties();
    index.version = all[archiveIndexKeys::version].getIntValue();
    // Every pair becomes a group, the version pair included. A value that parses as XML is read as
    // a list of entries, any other is kept as plain text.
    for (int i = 0; i < all.size(); ++i)
    {
        ResourceArchiveGroup group;
        group.name = all.getAllKeys()[i];
        const juce::String& value = all.getAllValues()[i];
        if (auto xml = parseXmlText (value))
            readGroupEntries (*xml, length, group);
        else
            group.plainValue = value;
        index.groups.push_back (std::move (group));
    }
    return index;
}

// Returns an index even on failure, then an empty one. It gets published like a good one, so a
// missing archive is logged once and not tried again at each lookup; forgetResourceArchiveIndex or
// loadResourceArchiveIndex brings a new attempt. Nothing called from here may call getIndex,
// because the callers hold buildMutex, which cannot be locked twice by one thread.
std::shared_ptr<const ResourceArchiveIndex> buildIndex()
{
    auto index = std::make_shared<ResourceArchiveIndex>();
    if (auto archive = openResourceArchive())
    {
        juce::String error;
        *index = readResourceArchiveIndex (*archive, &error);
        if (error.isNotEmpty())
            platform::writeToSystemLog ("resource archive: " + error + "; no resources are available");
    }
    else
    {
        platform::writeToSystemLog ("resource archive: " + AppEnvironment::get().getResourceArchiveName()
                                    + ".bin cannot be opened; no resources are available");
    }
    return index;
}

// The published index is replaced whole and never changed afterwards, so readers that
// hold it need no lock; the mutex only keeps two threads from building it at once.
std::mutex buildMutex;
std::shared_ptr<const ResourceArchiveIndex> publishedIndex;

std::shared_ptr<const ResourceArchiveIndex> getIndex()
{
    if (auto index = std::atomic_load (&publishedIndex))
        return index;

    const std::lock_guard<std::mutex> lock (buildMutex);
    // Looks again under the lock: another thread may have published the index while this one
    // waited.
    auto index = std::atomic_load (&publishedIndex);
    if (index == nullptr)
    {
        index = buildIndex();
        std::atomic_store (&publishedIndex, index);
    }
    return index;
}

struct EntryLocation
{
    int32_t offset = 0;
    int32_t size = 0;
};

// Accepts the stored or the reduced name, and the first match in archive order wins. With
// "a/x.png" before "b/x.png", asking for "x" gives the first; the second needs its stored name.
std::optional<EntryLocation> findEntry (const ResourceArchiveIndex& index, const juce::String& group, const juce::String& name)
{
    for (const auto& g : index.groups)
    {
        if (g.name != group)
            continue;
        for (int j = 0; j < g.count; ++j)
            if (g.entryNames[j] == name || g.reducedNames[j] == name)
                return EntryLocation { g.offsets[(size_t) j], g.sizes[(size_t) j] };
    }
    return std::nullopt;
}
}

juce::String reduceResourceName (const juce::String& storedName)
{
    // Without a slash the search gives -1, so the substring starts at 0 and keeps the whole name.
    // "a/b.c.png" becomes "b.c", as only the last extension goes.
    const juce::String fileName = storedName.substring (storedName.lastIndexOfChar ('/') + 1);
    const int dot = fileName.lastIndexOfChar ('.');
    return dot >= 0 ? fileName.substring (0, dot) : fileName;
}

ResourceArchiveIndex readResourceArchiveIndex (juce::InputStream& archive, juce::String* error)
{
    juce::String problem;
    ResourceArchiveIndex index = readIndexOrFail (archive, problem);
    // An index that failed halfway is dropped whole, so no lookup works on part of an archive.
    if (problem.isNotEmpty())
        index = {};
    if (error != nullptr)
        *error = problem;
    return index;
}

std::unique_ptr<juce::InputStream> openResourceArchive()
{
    auto& environment = AppEnvironment::get();
    if (auto stream = environment.openResourceArchiveStream())
        return stream;

    const juce::String fileName = environment.getResourceArchiveName() + ".bin";
    const juce::File programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    // Tried in order; a file that exists but does not open leaves the next folder its chance.
    for (const auto& folder : { programFolder, programFolder.getChildFile ("../share").getChildFile (productNames::shareFolder) })
    {
        const juce::File file = folder.getChildFile (fileName);
        if (! file.existsAsFile())
            continue;
        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (stream->openedOk())
            return stream;
    }
    return nullptr;
}

void loadResourceArchiveIndex()
{
    // Builds anew even when an index is published. Until the store, lookups go on with the old one
    // without waiting.
    const std::lock_guard<std::mutex> lock (buildMutex);
    std::atomic_store (&publishedIndex, buildIndex());
}

void forgetResourceArchiveIndex()
{
    // Callers that still hold the old index keep it alive; the next getIndex builds a new one.
    const std::lock_guard<std::mutex> lock (buildMutex);
    std::atomic_store (&publishedIndex, std::shared_ptr<const ResourceArchiveIndex>());
}

int getResourceGroupCount (const juce::String& group)
{
    const auto index = getIndex();
    for (const auto& g : index->groups)
        if (g.name == group)
            return g.count;
    return 0;
}

juce::StringArray getResourceNames (const juce::String& group, bool asStored)
{
    juce::StringArray names;
    const auto index = getIndex();
    for (const auto& g : index->groups)
        if (g.name == group)
            names.addArray (asStored ? g.entryNames : g.reducedNames);
    return names;
}

std::optional<juce::MemoryBlock> readResourceBytes (const juce::String& group, const juce::String& name)
{
    const auto index = getIndex();
    const auto entry = findEntry (*index, group, name);
    if (! entry)
        return std::nullopt;

    // A stream for each read, so threads reading at once do not move each other's position.
    auto archive = openResourceArchive();
    juce::MemoryBlock bytes;
    // The file may have changed since the index was read: check the entry again.
    if (archive == nullptr || archive->getTotalLength() < (juce::int64) entry->offset + entry->size
        || ! archive->setPosition (entry->offset)
        || archive->readIntoMemoryBlock (bytes, entry->size) != (size_t) entry->size)
    {
        platform::writeToSystemLog ("resource archive: entry " + group + "/" + name + " cannot be read");
        return std::nullopt;
    }

    // XOR with the same byte undoes the mask. Only entries are masked, and only in archives whose
    // version is above 0; the index itself is read as it stands.
    if (index->version > 0)
    {
        auto* p = static_cast<uint8_t*> (bytes.getData());
        for (size_t i = 0; i < bytes.getSize(); ++i)
            p[i] ^= resourceArchiveMaskByte;
    }
    return bytes;
}

namespace
{
// Entries are outside bytes like any file: they are decoded by the project's own decoder,
// which checks every size against the entry's length and says why it fails.
PlatformImage decodeResourceImage (const juce::String& group, const juce::String& name)
{
    const auto bytes = readResourceBytes (group, name);
    if (! bytes)
        return {};
    auto decoded = platform::ImageDecoder().decodeMemory (bytes->getData(), bytes->getSize(), group + "/" + name);
    if (! decoded.succeeded())
        platform::writeToSystemLog ("resource archive: " + decoded.error);
    return std::move (decoded.image);
}
}

juce::Image loadResourceImage (const juce::String& group, const juce::String& name)
{
    const auto bytes = readResourceBytes (group, name);
    if (! bytes)
        return {};
    return decodeImageBytes (bytes->getData(), bytes->getSize(), "resource archive " + group + "/" + name);
}

SxRef<SxImageRgbaBytes> loadResourceRgbaImage (const juce::String& group, const juce::String& name)
{
    const PlatformImage decoded = decodeResourceImage (group, name);
    // Null tells the cache that nothing was decoded, so it stores nothing.
    return decoded.isEmpty() ? nullptr : makeSxRef<SxImageRgbaBytes> (decoded);
}

SxRef<SxImageAlphaByte> loadResourceAlphaImage (const juce::String& group, const juce::String& name)
{
    const PlatformImage decoded = decodeResourceImage (group, name);
    if (decoded.isEmpty())
        return nullptr;

    const SxImageRgbaBytes rgba (decoded);
    auto mask = makeSxRef<SxImageAlphaByte> (rgba.width, rgba.height);
    for (int y = 0; y < rgba.height; ++y)
    {
        const uint8_t* source = rgba.getRow (y);
        uint8_t* destination = mask->getRow (y);
        // The mask value is the mean of bytes 1 to 3 of each 4-byte pixel, rounded down; byte 0 is
        // ignored. Bytes 200, 100 and 30 give 330 / 3 = 110.
        for (int x = 0; x < rgba.width; ++x, source += 4)
            destination[x] = (uint8_t) (((unsigned) source[1] + source[2] + source[3]) / 3u);
    }
    return mask;
}

namespace
{
// Decoded entries of one published index, most recently used first. The index pointer is
// the key of the whole cache: a rebuilt or dropped index empties it, so a replaced archive
// never serves old pixels.
class DecodedEntryCache
{
public:
    template <typename Image>
    SxRef<Image> find (const juce::String& group, const juce::String& name,
                       SxRef<Image> (*load) (const juce::String&, const juce::String&))
    {
        // Taken before decoding, so that the check after it can tell whether the cache has moved
        // to another index meanwhile.
        const auto index = getIndex();
        // The suffix keeps the two decoded forms of one entry apart, so entryImage finds the
        // pointer of the type asked for.
        const juce::String key = group + "/" + name + (std::is_same_v<Image, SxImageAlphaByte> ? "#alpha" : "#rgba");
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (index != source)
            {
                entries.clear();
                source = index;
            }
            for (auto it = entries.begin(); it != entries.end(); ++it)
            {
                if (it->key == key)
                {
                    // Moves the hit to the front without copying it, which keeps the list in order
                    // of use for the eviction below.
                    entries.splice (entries.begin(), entries, it);
                    return entryImage<Image> (entries.front());
                }
            }
        }
        // Decoded outside the lock: two threads may both decode a missing entry once.
        auto image = load (group, name);
        // Failures are not cached, so the next request tries the archive again.
        if (image == nullptr)
            return image;
        const std::lock_guard<std::mutex> lock (mutex);
        // Another thread has moved the cache to a different index during the decoding. The caller
        // still gets its image, but storing it could mix old pixels with the new archive's.
        if (index != source)
            return image;
        Entry entry;
        entry.key = key;
        // Widened before multiplying so large sides do not overflow int. A 2048 x 2048 colour
        // image counts 16 MiB, so twenty of them fill the limit.
        entry.bytes = (size_t) image->width * (size_t) image->height * (std::is_same_v<Image, SxImageAlphaByte> ? 1u : 4u);
        if constexpr (std::is_same_v<Image, SxImageAlphaByte>)
            entry.alpha = image;
        else
            entry.rgba = image;
        entries.push_front (std::move (entry));
        size_t total = 0;
        for (auto it = entries.begin(); it != entries.end(); ++it)
        {
            total += it->bytes;
            // Adds up from the newest and drops the entry that crosses the limit with all older
            // ones. Sizes of 100, 200 and 50 MiB reach 350 at the third, which goes. The newest
            // stays even when it is above the limit alone.
            if (total > maxBytes && it != entries.begin())
            {
                entries.erase (it, entries.end());
                break;
            }
        }
        return image;
    }

private:
    // One of the two pointers is set, matching the key's suffix.
    struct Entry
    {
        juce::String key;
        size_t bytes = 0;
        SxRef<SxImageRgbaBytes> rgba;
        SxRef<SxImageAlphaByte> alpha;
    };

    template <typename Image>
    static SxRef<Image> entryImage (const Entry& entry)
    {
        if constexpr (std::is_same_v<Image, SxImageAlphaByte>)
            return entry.alpha;
        else
            return entry.rgba;
    }

    // A few styles' sheets and the canvas maps at full size.
    static constexpr size_t maxBytes = (size_t) 320 * 1024 * 1024;

    std::mutex mutex;
    // Holding the index, not just its address, keeps that address from being reused by a later
    // index, which would make the comparison in find miss a change.
    std::shared_ptr<const ResourceArchiveIndex> source;
    std::list<Entry> entries;
};

DecodedEntryCache& decodedEntries()
{
    // Created at the first call; the language makes that initialisation happen once even when
    // threads arrive together.
    static DecodedEntryCache cache;
    return cache;
}
}

// Hands out the image the cache itself holds, so a caller that wrote to its pixels would change
// what later callers get.
SxRef<SxImageRgbaBytes> findSharedResourceRgbaImage (const juce::String& group, const juce::String& name)
{
    return decodedEntries().find<SxImageRgbaBytes> (group, name, &loadResourceRgbaImage);
}

SxRef<SxImageAlphaByte> findSharedResourceAlphaImage (const juce::String& group, const juce::String& name)
{
    return decodedEntries().find<SxImageAlphaByte> (group, name, &loadResourceAlphaImage);
}

void loadResourceData (const juce::String& group, const juce::String& name, juce::MemoryBlock& block)
{
    // When the entry is missing or unreadable, block keeps what it held before, and the caller
    // gets no other sign.
    if (auto bytes = readResourceBytes (group, name))
        block = std::move (*bytes);
}
