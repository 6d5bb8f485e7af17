/*
 * Lays the archive out in memory first, so that a refusal over names or size comes before the
 * destination has received a byte. The first pass over the entries checks them, gives each an
 * offset and records it in its group's property set; the groups then become XML values of one
 * index set, which is serialised to memory. After that the header, the entries' bytes and the
 * index go out in sequence. The second pass does not consult the offsets, so both passes must walk
 * the entries in the same order.
 */
#include "foundation/data/ResourceArchiveWriter.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/SxPropertySet.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace
{
constexpr const char* versionKey = archiveIndexKeys::version;

// A group while it is being laid out. The count is also the number that the next entry's keys get,
// so keys run from 0 without gaps.
struct GroupRecord
{
    juce::String name;
    SxPropertySet entries;
    int count = 0;
};
}

juce::Result writeResourceArchive (const std::vector<ResourceArchiveEntry>& entries,
                                   const ResourceArchiveWriteOptions& options,
                                   juce::OutputStream& destination)
{
    // The reader keeps offsets and sizes as int32_t, so the finished file must stay within that
    // range.
    constexpr juce::int64 limit = std::numeric_limits<int32_t>::max();

    // Lay the entries out after the 8-byte header; the index follows them.
    std::vector<GroupRecord> groups;
    // Keyed by group and name together: two groups may hold the same entry name, one group may
    // not.
    std::set<std::pair<juce::String, juce::String>> seen;
    // Starts behind the int64 that holds the index's offset. Entries of 100 and 50 bytes get the
    // locations 8 and 108, and the index begins at 158.
    juce::int64 position = 8;
    for (const auto& entry : entries)
    {
        if (entry.group.isEmpty() || entry.group == versionKey)
            return juce::Result::fail ("unusable group name \"" + entry.group + "\"");
        if (entry.name.isEmpty() || entry.name.containsChar (0))
            return juce::Result::fail ("unusable entry name in group " + entry.group);
        if (! seen.insert ({ entry.group, entry.name }).second)
            return juce::Result::fail ("entry " + entry.group + "/" + entry.name + " is listed twice");
        if (position + (juce::int64) entry.bytes.getSize() > limit)
            return juce::Result::fail ("the archive would reach 2 GiB");

        auto group = std::find_if (groups.begin(), groups.end(), [&] (const GroupRecord& g) { return g.name == entry.group; });
        if (group == groups.end())
        {
            groups.push_back ({ entry.group, {}, 0 });
            // Adding a group may move the vector's storage, so the iterator is taken again.
            group = groups.end() - 1;
        }
        const juce::String j (group->count++);
        group->entries.setStringValue (archiveIndexKeys::namePrefix + j, entry.name);
        group->entries.setStringValue (archiveIndexKeys::locationPrefix + j, juce::String (position));
        group->entries.setStringValue (archiveIndexKeys::sizePrefix + j, juce::String ((juce::int64) entry.bytes.getSize()));
        position += (juce::int64) entry.bytes.getSize();
    }

    SxPropertySet index;
    if (options.masked)
        index.setIntValue (versionKey, 1);
    for (auto& group : groups)
    {
        group.entries.setIntValue (archiveIndexKeys::count, group.count);
        const auto xml = group.entries.createXml ("group");
        // The set keeps the XML as text, so the element may go at the end of this pass.
        index.setValue (group.name, xml.get());
    }

    juce::MemoryOutputStream indexBytes;
    const bool indexWritten = options.compressedIndex ? index.writeToCompressedStream (indexBytes)
                                                      : index.writeToStream (indexBytes);
    if (! indexWritten)
        return juce::Result::fail ("the index cannot be written");
    // The 8 is the int64 length that stands in front of the index.
    if (position + 8 + (juce::int64) indexBytes.getDataSize() > limit)
        return juce::Result::fail ("the archive would reach 2 GiB");

    if (! destination.writeInt64 (position))
        return juce::Result::fail ("the destination refused the header");
    for (const auto& entry : entries)
    {
        bool ok = true;
        // An empty entry still has its index record, with size 0, and the next entry gets the same
        // offset.
        if (entry.bytes.isEmpty())
            continue;
        if (options.masked)
        {
            // Masks a copy, because the caller's bytes are const. Exclusive or undoes itself, so
            // the reader applies the same byte again.
            juce::MemoryBlock masked (entry.bytes);
            auto* p = static_cast<uint8_t*> (masked.getData());
            for (size_t i = 0; i < masked.getSize(); ++i)
                p[i] ^= resourceArchiveMaskByte;
            ok = destination.write (masked.getData(), masked.getSize());
        }
        else
        {
            ok = destination.write (entry.bytes.getData(), entry.bytes.getSize());
        }
        if (! ok)
            return juce::Result::fail ("the destination refused entry " + entry.group + "/" + entry.name);
    }
    if (! destination.writeInt64 ((juce::int64) indexBytes.getDataSize())
        || ! destination.write (indexBytes.getData(), indexBytes.getDataSize()))
        return juce::Result::fail ("the destination refused the index");
    destination.flush();
    return juce::Result::ok();
}
