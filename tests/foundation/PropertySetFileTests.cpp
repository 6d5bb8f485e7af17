/*
 * Pins down the binary record of a property set byte by byte, and what the reader keeps when a
 * record is cut or damaged. A plain record is a pair count, lowest byte first, followed by key and
 * value texts that each end in a zero byte; the compressed form is the letters CPRP and a zlib
 * stream of those same bytes. The reader tells the two apart, merges the pairs into the set it is
 * given, and returns how many it added, with a separate status. The last test covers the long text
 * reader on its own.
 */
#include "foundation/data/SxBufferedInputStream.h"
#include "foundation/data/SxPropertySet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Copies the bytes, so they remain valid after the stream is gone.
std::vector<uint8_t> bytesOf (const juce::MemoryOutputStream& out)
{
    auto* data = static_cast<const uint8_t*> (out.getData());
    return std::vector<uint8_t> (data, data + out.getDataSize());
}

std::vector<uint8_t> plainBytes (const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (set.writeToStream (out));
    return bytesOf (out);
}

std::vector<uint8_t> compressedBytes (const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (set.writeToCompressedStream (out));
    return bytesOf (out);
}

std::vector<uint8_t> inflate (const std::vector<uint8_t>& zlibBytes)
{
    juce::MemoryInputStream in (zlibBytes.data(), zlibBytes.size(), false);
    // The false leaves ownership of the source with this function; the source is on the stack and
    // must not be deleted by the decompressor.
    juce::GZIPDecompressorInputStream z (&in, false);
    juce::MemoryOutputStream out;
    out.writeFromInputStream (z, -1);
    return bytesOf (out);
}

std::vector<uint8_t> text (const std::string& s)
{
    return std::vector<uint8_t> (s.begin(), s.end());
}

// Takes the left side by value and appends to it, so a count and its texts can be joined inside a
// case table.
std::vector<uint8_t> operator+ (std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// The stream reads the vector in place without copying, which is enough because it ends with this
// call. The status may be left out.
int readInto (SxPropertySet& set, const std::vector<uint8_t>& bytes, juce::Result* status = nullptr)
{
    juce::MemoryInputStream in (bytes.data(), bytes.size(), false);
    return set.readFromStream (in, status);
}
}

TEST (PropertySetFile, PlainAndCompressedBytes)
{
    SxPropertySet empty;
    // An empty set still writes its count, so the shortest record is four bytes.
    EXPECT_EQ (plainBytes (empty), (std::vector<uint8_t> { 0, 0, 0, 0 }));

    SxPropertySet one;
    one.setIntValue ("a", 1);
    // Numbers are kept as text: the count is binary, but the value 1 is the character '1' and a
    // zero byte.
    EXPECT_EQ (plainBytes (one), (std::vector<uint8_t> { 1, 0, 0, 0, 'a', 0, '1', 0 }));

    SxPropertySet two;
    two.setStringValue ("key", "value");
    two.setFloatValue ("f", 0.25f);
    const std::vector<uint8_t> twoPairs { 2, 0, 0, 0, 'k', 'e', 'y', 0, 'v', 'a', 'l', 'u', 'e', 0, 'f', 0, '0', '.', '2', '5', 0 };
    EXPECT_EQ (plainBytes (two), twoPairs);

    for (const auto* set : { &empty, &two })
    {
        const auto zipped = compressedBytes (*set);
        ASSERT_GT (zipped.size(), 6u);
        EXPECT_EQ (std::vector<uint8_t> (zipped.begin(), zipped.begin() + 6),
                   (std::vector<uint8_t> { 'C', 'P', 'R', 'P', 0x78, 0x9C }));
        // The zlib stream starts after the four letters and holds the whole plain record, count
        // included.
        EXPECT_EQ (inflate (std::vector<uint8_t> (zipped.begin() + 4, zipped.end())), plainBytes (*set));
    }
}

TEST (PropertySetFile, RoundTripInBothForms)
{
    SxPropertySet source;
    // The literal is split before the e because a hex escape would otherwise take it in as another
    // digit.
    source.setStringValue ("unicode", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac")));
    source.setStringValue ("empty", "");
    source.setIntValue ("n", -42);
    source.setStringValue ("long", juce::String::repeatedString ("0123456789", 100000));
    source.setStringValue ("after", "last");

    for (bool compressed : { false, true })
    {
        // Data after the record is found by the caller's own offsets.
        juce::MemoryOutputStream out;
        if (compressed)
            source.writeToCompressedStream (out);
        else
            source.writeToStream (out);
        // Measured before the tail is added, so it marks the end of the record alone.
        const auto recordLength = (juce::int64) out.getDataSize();
        out << "TAIL";

        SxPropertySet back;
        // This key also occurs in the record. Its value is replaced in place, so it stays first in
        // the order below, yet it counts among the 5 pairs read.
        back.setStringValue ("n", "other");
        back.setIntValue ("kept", 7);
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        // Starts as a failure, so the reader must write a success itself.
        juce::Result status = juce::Result::fail ("unset");
        EXPECT_EQ (back.readFromStream (in, &status), 5) << compressed;
        EXPECT_TRUE (status.wasOk()) << status.getErrorMessage();

        EXPECT_EQ (back.getAllProperties().getAllKeys().joinIntoString (","), "n,kept,unicode,empty,long,after");
        for (const auto& key : source.getAllProperties().getAllKeys())
            EXPECT_EQ (back.getValue (key), source.getValue (key)) << key;
        EXPECT_EQ (back.getValue ("long").length(), 1000000);
        EXPECT_EQ (back.getIntValue ("kept"), 7);

        ASSERT_TRUE (in.setPosition (recordLength));
        EXPECT_EQ (in.readEntireStreamAsString(), "TAIL");
    }
}

TEST (PropertySetFile, DamagedRecordsKeepWhatWasReadAndSayWhy)
{
    // Spells out the count lowest byte first; -3 becomes FD FF FF FF.
    const auto count = [] (int n) { return std::vector<uint8_t> { (uint8_t) n, (uint8_t) (n >> 8), (uint8_t) (n >> 16), (uint8_t) (n >> 24) }; };
    // Built with a length, since appending "\0" as a literal would add nothing.
    const auto z = std::string (1, '\0');

    SxPropertySet three;
    // An incompressible first value, so that half the stream ends inside it.
    juce::Random random (1);
    juce::String noise;
    // The seed is fixed, so every run gives the same letters and the same compressed bytes.
    for (int i = 0; i < 5000; ++i)
        noise += juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (26)));
    three.setStringValue ("k1", noise);
    three.setStringValue ("k2", "b");
    three.setStringValue ("k3", "c");
    const auto zipped = compressedBytes (three);
    auto flipped = zipped;
    // XOR with a value other than zero is certain to change the byte.
    flipped[zipped.size() / 2] ^= 0x55;

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int pairs;
        const char* keys;
        bool ok;
    };
    // Complete pairs before a fault are kept, and so is a key or value cut short by the end. An
    // empty key is no fault: its pair is read and dropped, so 2 declared give 1 added. A count of
    // -1 and null keys mean that the exact outcome is left open.
    const Case cases[] = {
        { "empty source", {}, 0, "", false },
        { "short header", { 1, 0, 0 }, 0, "", false },
        { "fewer pairs than declared", count (5) + text ("a" + z + "1" + z + "b" + z + "2" + z), 2, "a,b", false },
        { "negative count", count (-3) + text ("a" + z + "1" + z), 0, "", false },
        { "empty key skipped", count (2) + text (z + "v" + z + "k" + z + "w" + z), 1, "k", true },
        { "cut inside a value", count (2) + text ("k" + z + "va"), 1, "k", false },
        { "cut inside a key", count (1) + text ("ke"), 1, "ke", false },
        { "compressed, nothing after the magic", text ("CPRP"), 0, "", false },
        { "compressed, garbage", text ("CPRPnot a zlib stream at all"), 0, "", false },
        { "compressed, cut in half", std::vector<uint8_t> (zipped.begin(), zipped.begin() + (long) zipped.size() / 2), 1, "k1", false },
        { "compressed, damaged", flipped, -1, nullptr, false },
    };

    for (const auto& c : cases)
    {
        SxPropertySet set;
        juce::Result status = juce::Result::ok();
        const int added = readInto (set, c.bytes, &status);
        EXPECT_EQ (status.wasOk(), c.ok) << c.name;
        // Holds because the set starts empty and no case repeats a key.
        EXPECT_EQ (set.getAllProperties().size(), added) << c.name;
        if (c.pairs >= 0)
        {
            EXPECT_EQ (added, c.pairs) << c.name;
        }
        else
        {
            // How much decodes before the damage is noticed is not fixed, but the last pair must
            // not get through.
            EXPECT_LT (added, 3) << c.name;
        }
        if (c.keys != nullptr)
        {
            EXPECT_EQ (set.getAllProperties().getAllKeys().joinIntoString (","), c.keys) << c.name;
        }
        EXPECT_EQ (status.getErrorMessage().isNotEmpty(), ! c.ok) << c.name;
    }

    SxPropertySet cut;
    readInto (cut, count (2) + text ("k" + z + "va"));
    EXPECT_EQ (cut.getValue ("k"), "va");
}

TEST (PropertySetFile, LongTextReadOnPlainAndBufferedStreams)
{
    const std::string bytes = std::string ("abc") + '\0' + std::string (1000, 'y') + '\0' + "tail";

    for (bool buffered : { false, true })
    {
        juce::MemoryInputStream plain (bytes.data(), bytes.size(), false);
        // A buffer of 64 bytes is far shorter than the 1000 letters, so that text has to cross
        // several refills.
        SxBufferedInputStream bufferedStream (plain, 64);
        juce::InputStream& in = buffered ? static_cast<juce::InputStream&> (bufferedStream) : plain;

        LongTextEnd end;
        EXPECT_EQ (readLongText (in, 7, &end), "abc");
        EXPECT_EQ (end, LongTextEnd::zeroByte);
        // The 7 does not limit the result: all 1000 letters come back.
        EXPECT_EQ (readLongText (in, 7, &end), juce::String::repeatedString ("y", 1000));
        EXPECT_EQ (end, LongTextEnd::zeroByte);
        // The texts take 3 + 1 and 1000 + 1 bytes, so the stream must stand right after the second
        // zero byte, with nothing beyond it used up.
        EXPECT_EQ (in.getPosition(), 1005);
        EXPECT_EQ (readLongText (in, 7, &end), "tail");
        EXPECT_EQ (end, LongTextEnd::endOfStream);
        // At the end of the stream the text is empty; only the end value tells this from an empty
        // text closed by a zero byte.
        EXPECT_EQ (readLongText (in, 7, &end), juce::String());
        EXPECT_EQ (end, LongTextEnd::endOfStream);
    }
}
