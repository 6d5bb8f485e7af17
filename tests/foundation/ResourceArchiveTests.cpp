/*
 * Exercises the resource archive end to end: entries are packed in memory, served through a
 * substitute application environment, indexed, and read back as bytes, images or data blocks. The
 * index is state shared by the whole process, so the fixture forgets it before and after each of
 * its tests. The damage tests bypass that state and hand streams straight to the index reader,
 * with archives that are either altered copies of a good one or built by hand. The remaining tests
 * cover simultaneous first lookups and the input the writer must refuse.
 */
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveWriter.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

namespace
{
// Serves an archive held in memory, counting how often it is opened.
class MemoryArchiveEnvironment : public AppEnvironment
{
public:
    juce::MemoryBlock archive;
    bool present = true;
    // Atomic because the concurrency test can reach openResourceArchiveStream() from several
    // threads at once.
    std::atomic<int> opens { 0 };

    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        // Counted before the presence check, so an attempt on an absent archive counts as well.
        ++opens;
        if (! present)
            return nullptr;
        // The stream keeps its own copy of the data, so replacing the archive later does not
        // disturb a stream that is still open.
        return std::make_unique<juce::MemoryInputStream> (archive, true);
    }
};

juce::MemoryBlock bytesOf (const char* text)
{
    // The length comes from strlen, so the terminating zero is not stored and the text cannot
    // contain a zero byte.
    return juce::MemoryBlock (text, std::strlen (text));
}

bool holdsBytes (const juce::MemoryBlock& haystack, const juce::MemoryBlock& needle)
{
    const auto* begin = static_cast<const char*> (haystack.getData());
    const auto* end = begin + haystack.getSize();
    const auto* n = static_cast<const char*> (needle.getData());
    // An empty needle would be found at the start of any haystack that is not empty, so pass at
    // least one byte for a meaningful answer.
    return std::search (begin, end, n, n + needle.getSize()) != end;
}

juce::MemoryBlock pngOf (juce::Colour colour, int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

std::vector<ResourceArchiveEntry> fixtureEntries()
{
    // The tests rely on this content: four entries in the first group and two in the second, in
    // this order, with entries[1] being plain text that can be searched for in the packed file.
    // Reduced names are unique within a group, so a lookup by short name has one possible answer.
    // The set also includes an entry without bytes and one of just four bytes.
    return {
        { "Brushes_02", "Brushes/Brushes_05.png", pngOf (juce::Colour (10, 20, 31), 3, 2) },
        { "Brushes_02", "Brushes/Brushes_05_Atlas.txt", bytesOf ("frame 0 0 3 2\n") },
        { "Brushes_02", "a.b/c", bytesOf ("dotted folder") },
        { "Brushes_02", "Empty.dat", {} },
        { "Canvas", "Canvas/Canvas_Medium_t.png", pngOf (juce::Colour (200, 100, 0), 4, 4) },
        { "Canvas", "Tiny.png", bytesOf ("\x89PNG") },
    };
}

juce::MemoryBlock packArchive (const std::vector<ResourceArchiveEntry>& entries, bool compressed, bool masked)
{
    juce::MemoryOutputStream out;
    const auto result = writeResourceArchive (entries, { compressed, masked }, out);
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that returns a block.
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return out.getMemoryBlock();
}

// An archive built by hand: header, data bytes, then the given index record.
juce::MemoryBlock handMadeArchive (const juce::MemoryBlock& data, const SxPropertySet& index)
{
    // The record goes to its own stream first because its length has to be written in front of it.
    juce::MemoryOutputStream record;
    index.writeToStream (record);
    juce::MemoryOutputStream out;
    // The header holds the position of the index, counted from the start of the file. With 10 data
    // bytes it is 8 + 10 = 18: data fills offsets 8 to 17, the index length starts at 18 and the
    // record at 26.
    out.writeInt64 (8 + (juce::int64) data.getSize());
    out.write (data.getData(), data.getSize());
    out.writeInt64 ((juce::int64) record.getDataSize());
    out.write (record.getData(), record.getDataSize());
    return out.getMemoryBlock();
}

class ResourceArchiveTest : public ::testing::Test
{
protected:
    MemoryArchiveEnvironment environment;

    void SetUp() override
    {
        AppEnvironment::install (&environment);
        // Drops any index left by an earlier test, so that the first lookup has to go to the
        // environment installed above.
        forgetResourceArchiveIndex();
    }

    void TearDown() override
    {
        // The environment is a member of the fixture and dies with it, so its pointer must be
        // withdrawn before then.
        AppEnvironment::install (nullptr);
        forgetResourceArchiveIndex();
    }

    void serve (juce::MemoryBlock archive)
    {
        environment.archive = std::move (archive);
        // Loads explicitly because an index from a previous call may still be held. The archive
        // must be in place first, since loading opens the stream.
        loadResourceArchiveIndex();
    }
};
}

TEST (ResourceArchiveNames, Reduction)
{
    // Everything up to the last slash goes, then the last dot of what remains and the text after
    // it. The dot in "a.b/c" belongs to the folder and cuts nothing, "file.tar.gz" loses only
    // ".gz", and a name ending in a slash reduces to nothing.
    const std::pair<const char*, const char*> cases[] = {
        { "Brushes/Brushes_05.png", "Brushes_05" },
        { "Brushes_06", "Brushes_06" },
        { "a.b/c", "c" },
        { "deep/er/file.tar.gz", "file.tar" },
        { "Canvas_Large_t.png", "Canvas_Large_t" },
        { "folder/", "" },
    };
    for (const auto& [stored, reduced] : cases)
        EXPECT_EQ (reduceResourceName (stored), juce::String (reduced)) << stored;
}

TEST_F (ResourceArchiveTest, PackedArchiveReadsBackInEveryForm)
{
    const auto entries = fixtureEntries();
    // Compression and masking are independent options, so all four combinations have to read back
    // alike.
    for (const bool compressed : { false, true })
    {
        for (const bool masked : { false, true })
        {
            SCOPED_TRACE (juce::String ("compressed ") + (compressed ? "yes" : "no") + ", masked " + (masked ? "yes" : "no"));
            const juce::MemoryBlock archive = packArchive (entries, compressed, masked);
            serve (archive);

            EXPECT_EQ (getResourceGroupCount ("Brushes_02"), 4);
            EXPECT_EQ (getResourceGroupCount ("Canvas"), 2);
            EXPECT_EQ (getResourceNames ("Brushes_02", true),
                       juce::StringArray ({ "Brushes/Brushes_05.png", "Brushes/Brushes_05_Atlas.txt", "a.b/c", "Empty.dat" }));
            EXPECT_EQ (getResourceNames ("Brushes_02", false),
                       juce::StringArray ({ "Brushes_05", "Brushes_05_Atlas", "c", "Empty" }));

            for (const auto& entry : entries)
            {
                // An entry must be found under its full stored path and under its reduced name,
                // with the same bytes either way.
                for (const auto& name : { entry.name, reduceResourceName (entry.name) })
                {
                    const auto bytes = readResourceBytes (entry.group, name);
                    ASSERT_TRUE (bytes.has_value()) << name;
                    EXPECT_EQ (*bytes, entry.bytes) << name;
                }
            }

            // Masked archives must not hold the entries' bytes as they are.
            EXPECT_EQ (holdsBytes (archive, entries[1].bytes), ! masked);
            // The marker has to show up exactly when compression is on, whether or not the entries
            // are masked. The check above also expects the text entry to be readable in a
            // compressed but unmasked archive, so compression must leave the stored bytes of that
            // entry as they are.
            EXPECT_EQ (holdsBytes (archive, bytesOf ("CPRP")), compressed);
        }
    }
}

TEST_F (ResourceArchiveTest, ImagesAndData)
{
    serve (packArchive (fixtureEntries(), true, true));

    const juce::Image image = loadResourceImage ("Brushes_02", "Brushes_05");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 3);
    EXPECT_EQ (image.getHeight(), 2);

    auto rgba = loadResourceRgbaImage ("Canvas", "Canvas_Medium_t");
    ASSERT_NE (rgba, nullptr);
    // A count of 1 means the caller holds the only reference and the loader has kept none.
    EXPECT_EQ (rgba->getRefCount(), 1);
    EXPECT_EQ (rgba->width, 4);
    const uint8_t* p = rgba->getRow (0);
    // The bytes of a pixel run alpha, red, green, blue: an opaque Colour (200, 100, 0) reads as
    // 255, 200, 100, 0.
    EXPECT_EQ (p[0], 255);
    EXPECT_EQ (p[1], 200);
    EXPECT_EQ (p[2], 100);
    EXPECT_EQ (p[3], 0);

    // (10 + 20 + 31) / 3 = 20.
    auto mask = loadResourceAlphaImage ("Brushes_02", "Brushes/Brushes_05.png");
    // The fixture picture is opaque throughout, so the expected 20 can only come from its colour
    // channels. The exact mean is 20.33, and the fraction is dropped.
    ASSERT_NE (mask, nullptr);
    EXPECT_EQ (mask->width, 3);
    EXPECT_EQ (mask->height, 2);
    for (size_t i = 0; i < mask->getNumBytes(); ++i)
        EXPECT_EQ (mask->pixels[i], 20);

    // Four bytes or fewer, and bytes that are not a picture, give no image.
    EXPECT_FALSE (loadResourceImage ("Canvas", "Tiny").isValid());
    // The atlas text is 14 bytes long, so it passes the length limit and has to be turned down by
    // the decoding.
    EXPECT_FALSE (loadResourceImage ("Brushes_02", "Brushes_05_Atlas").isValid());
    EXPECT_EQ (loadResourceAlphaImage ("Brushes_02", "Brushes_05_Atlas"), nullptr);

    // Starts with other content to show that loading replaces the block and does not append. An
    // entry that exists but is empty clears it, unlike a name that is not found, which leaves the
    // block alone.
    juce::MemoryBlock block = bytesOf ("previous");
    loadResourceData ("Brushes_02", "c", block);
    EXPECT_EQ (block, bytesOf ("dotted folder"));
    loadResourceData ("Brushes_02", "Empty", block);
    EXPECT_TRUE (block.isEmpty());
}

TEST_F (ResourceArchiveTest, MissingGroupsNamesAndArchive)
{
    serve (packArchive (fixtureEntries(), true, false));

    // Names match exactly: a wrong case, a partial path or another group's entry is not found.
    const std::pair<const char*, const char*> missing[] = {
        { "Brushes_02", "brushes_05" }, { "Brushes_02", "Brushes_05.png" }, { "Brushes_02", "Canvas_Medium_t" },
        { "Nothing", "Brushes_05" }, { "brushes_02", "Brushes_05" }, { "", "" },
    };
    for (const auto& [group, name] : missing)
    {
        EXPECT_FALSE (readResourceBytes (group, name).has_value()) << group << " " << name;
        EXPECT_FALSE (loadResourceImage (group, name).isValid()) << group << " " << name;
        EXPECT_EQ (loadResourceRgbaImage (group, name), nullptr) << group << " " << name;
        // Since a failed lookup does not touch the block, a caller that needs to notice a miss has
        // to use readResourceBytes, whose result can be empty.
        juce::MemoryBlock block = bytesOf ("kept");
        loadResourceData (group, name, block);
        EXPECT_EQ (block, bytesOf ("kept"));
    }
    EXPECT_EQ (getResourceGroupCount ("Nothing"), 0);
    EXPECT_TRUE (getResourceNames ("Nothing", true).isEmpty());

    environment.present = false;
    // Loading again with no archive has to discard the index that was served before; otherwise the
    // old groups would still answer here.
    loadResourceArchiveIndex();
    EXPECT_EQ (getResourceGroupCount ("Brushes_02"), 0);
    EXPECT_TRUE (getResourceNames ("Brushes_02", false).isEmpty());
    EXPECT_FALSE (readResourceBytes ("Brushes_02", "Brushes_05").has_value());
}

TEST (ResourceArchiveDamage, DamagedHeaderOrIndexGivesAnEmptyIndex)
{
    const juce::MemoryBlock good = packArchive (fixtureEntries(), true, false);
    // The first eight bytes give the index position, which is also where the index length is
    // stored. The cases below use it to damage that length.
    const auto indexOffset = (juce::int64) juce::ByteOrder::littleEndianInt64 (good.getData());

    auto withInt64At = [&] (juce::int64 position, juce::int64 value)
    {
        // Works on a copy, so each case carries a single fault. The value is brought into
        // little-endian order because the file uses that order on every host.
        juce::MemoryBlock damaged (good);
        const auto little = juce::ByteOrder::swapIfBigEndian ((juce::uint64) value);
        damaged.copyFrom (&little, (int) position, 8);
        return damaged;
    };
    auto cutTo = [&] (size_t size) { return juce::MemoryBlock (good.getData(), size); };
    auto withIndexByteFlipped = [&] (int fromEnd)
    {
        juce::MemoryBlock damaged (good);
        // XOR with a value other than zero always changes the byte. Distances count from the end
        // of the file, where the index lies, and 1 would be the last byte.
        damaged[(int) damaged.getSize() - fromEnd] = (char) (damaged[(int) damaged.getSize() - fromEnd] ^ 0x5A);
        return damaged;
    };

    // The large values are chosen for their low halves: 1 << 40 and 1 << 62 both have 32 zero low
    // bits, so a reader that narrowed them to 32 bits before checking would see a harmless 0.
    // Using the whole file size as the index length overshoots because the index starts well after
    // offset 0.
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "empty file", juce::MemoryBlock() },
        { "header only", cutTo (12) },
        { "index offset negative", withInt64At (0, -8) },
        { "index offset inside the header", withInt64At (0, 4) },
        { "index offset past the end", withInt64At (0, (juce::int64) good.getSize() + 100) },
        { "index offset above 2 GiB", withInt64At (0, (juce::int64) 1 << 40) },
        { "index length negative", withInt64At (indexOffset, -1) },
        { "index length past the end", withInt64At (indexOffset, (juce::int64) good.getSize()) },
        { "index length huge", withInt64At (indexOffset, (juce::int64) 1 << 62) },
        { "index cut short", cutTo (good.getSize() - 7) },
        { "index stream damaged", withIndexByteFlipped (40) },
        { "index checksum damaged", withIndexByteFlipped (2) },
    };

    for (const auto& [what, bytes] : cases)
    {
        // The stream refers to the bytes without copying them, so the block has to outlive it.
        juce::MemoryInputStream stream (bytes, false);
        juce::String error;
        const ResourceArchiveIndex index = readResourceArchiveIndex (stream, &error);
        EXPECT_TRUE (index.groups.empty()) << what;
        EXPECT_TRUE (error.isNotEmpty()) << what;
    }

    // The undamaged archive serves as the control: it shows that the failures above come from the
    // damage and not from a reader that refuses everything.
    juce::MemoryInputStream stream (good, false);
    juce::String error;
    EXPECT_EQ (readResourceArchiveIndex (stream, &error).groups.size(), 2u);
    EXPECT_TRUE (error.isEmpty()) << error;
}

TEST (ResourceArchiveDamage, EntriesOutsideTheFileAreSkipped)
{
    const juce::MemoryBlock data = bytesOf ("0123456789");   // offsets 8 ... 17

    SxPropertySet group;
    // Numbers are given as text so that values beyond 32 bits can be expressed. 4294967297 is 2^32
    // + 1 and would pass as size 1 if it were cut to 32 bits. The good entry runs from 8 for 10
    // bytes and ends at 18, exactly where the data stops, so the upper limit is inclusive.
    const std::tuple<const char*, const char*, const char*> entries[] = {
        { "good.txt", "8", "10" },
        { "negative-offset.txt", "-4", "2" },
        { "negative-size.txt", "8", "-1" },
        { "past-the-end.txt", "12", "1000000" },
        { "wraps-32-bits.txt", "8", "4294967297" },
        { "empty.txt", "17", "0" },
    };
    int j = 0;
    for (const auto& [name, location, size] : entries)
    {
        // Each entry is spread over three keys that share a number, such as Name0, Location0 and
        // Size0, with Count giving how many numbers to try.
        group.setStringValue ("Name" + juce::String (j), name);
        group.setStringValue ("Location" + juce::String (j), location);
        group.setStringValue ("Size" + juce::String (j), size);
        ++j;
    }
    group.setIntValue ("Count", j);

    // A count far above the pairs present must not drive the loop.
    SxPropertySet lying;
    lying.setStringValue ("Count", "2000000000");
    lying.setStringValue ("Name0", "only.txt");
    lying.setStringValue ("Location0", "8");
    lying.setStringValue ("Size0", "1");

    SxPropertySet index;
    index.setValue ("Files", group.createXml ("").get());
    index.setValue ("Lying", lying.createXml ("").get());
    index.setStringValue ("Note", "not xml");

    const juce::MemoryBlock archive = handMadeArchive (data, index);
    juce::MemoryInputStream stream (archive, false);
    const ResourceArchiveIndex read = readResourceArchiveIndex (stream);
    // Fatal on a mismatch, because the checks below index the three groups directly. They also
    // expect the order in which the values were set.
    ASSERT_EQ (read.groups.size(), 3u);

    EXPECT_EQ (read.groups[0].name, "Files");
    EXPECT_EQ (read.groups[0].entryNames, juce::StringArray ({ "good.txt", "empty.txt" }));
    EXPECT_EQ (read.groups[0].count, 2);
    // Names, offsets and sizes are parallel lists. A skipped entry leaves no gap in them: the
    // sixth entry, "empty.txt", ends up at position 1 in each, and count is the number kept, not
    // the 6 that were declared.
    EXPECT_EQ (read.groups[0].offsets, (std::vector<int32_t> { 8, 17 }));
    EXPECT_EQ (read.groups[0].sizes, (std::vector<int32_t> { 10, 0 }));

    // Entries beyond the listed one read as empty names at offset 0, size 0, as missing keys do.
    EXPECT_LE (read.groups[1].count, 10);
    EXPECT_EQ (read.groups[1].entryNames[0], "only.txt");

    // A value that is not XML still yields a group, with no entries and its text kept in
    // plainValue.
    EXPECT_EQ (read.groups[2].count, 0);
    EXPECT_EQ (read.groups[2].plainValue, "not xml");
}

TEST_F (ResourceArchiveTest, ConcurrentFirstLookupsShareOneIndex)
{
    // Set directly and not through serve(), which would load the index and leave no first lookup
    // for the threads to compete for.
    environment.archive = packArchive (fixtureEntries(), true, true);

    for (int round = 0; round < 20; ++round)
    {
        forgetResourceArchiveIndex();
        environment.opens = 0;

        constexpr int threadCount = 8;
        std::atomic<int> ready { 0 };
        // Sized before the threads start, so each one writes to its own slot without a lock and no
        // element moves. The slots are read only after the joins.
        std::vector<juce::StringArray> seen (threadCount);
        std::vector<int> counts (threadCount);
        std::vector<std::thread> threads;
        for (int t = 0; t < threadCount; ++t)
        {
            // The loop counter is captured by value because it keeps changing while the threads
            // run.
            threads.emplace_back ([&, t]
            {
                ++ready;
                // Holds the threads until all eight have arrived, so that their first lookups
                // overlap as closely as possible. The rounds repeat this because a single try
                // could easily miss a race.
                while (ready.load() < threadCount)
                    std::this_thread::yield();
                counts[(size_t) t] = getResourceGroupCount ("Brushes_02");
                seen[(size_t) t] = getResourceNames ("Canvas", false);
            });
        }
        for (auto& thread : threads)
            thread.join();

        // Sixteen lookups per round may open the archive once: the thread that loads the index
        // does so for the others, and names and counts are both answered from it.
        EXPECT_EQ (environment.opens.load(), 1) << "round " << round;
        for (int t = 0; t < threadCount; ++t)
        {
            EXPECT_EQ (counts[(size_t) t], 4);
            EXPECT_EQ (seen[(size_t) t], juce::StringArray ({ "Canvas_Medium_t", "Tiny" }));
        }
    }
}

TEST (ResourceArchiveWriter, RefusesWhatTheReaderCannotHold)
{
    const std::vector<ResourceArchiveEntry> cases[] = {
        { { "", "a.txt", bytesOf ("x") } },
        { { "binaryFileVersion", "a.txt", bytesOf ("x") } },
        { { "Group", "", bytesOf ("x") } },
        { { "Group", "a.txt", bytesOf ("x") }, { "Group", "a.txt", bytesOf ("y") } },
    };
    for (const auto& entries : cases)
    {
        juce::MemoryOutputStream out;
        EXPECT_TRUE (writeResourceArchive (entries, {}, out).failed());
        // Nothing may have been written when the call fails, so the entries have to be checked
        // before the first byte goes out. In the last case that includes comparing names within a
        // group.
        EXPECT_EQ (out.getDataSize(), 0u);
    }
}
