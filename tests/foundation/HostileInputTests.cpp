// Damaged and crafted input kept as fixtures in tests/data: each must fail cleanly with
// its reason, and well-formed input must still come back byte for byte.

#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveWriter.h"
#include "foundation/data/SxPropertySet.h"
#include "platform/Utf8Text.h"
#include "foundation/data/XmlParsing.h"
#include "foundation/geometry/SxSegment.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
juce::MemoryBlock fixture (const char* name)
{
    juce::MemoryBlock block;
    EXPECT_TRUE (juce::File (QUELLARO_TEST_DATA_DIR).getChildFile (name).loadFileAsData (block)) << name;
    return block;
}

juce::MemoryBlock plainRecord (const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (set.writeToStream (out));
    return out.getMemoryBlock();
}

juce::MemoryBlock bytes (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}
}

TEST (HostileInput, Utf8CheckFollowsTheStandard)
{
    struct Case { const char* bytes; bool wellFormed; };
    const Case cases[] = {
        { "plain ascii", true },
        { "\xc3\xa4\xe2\x82\xac\xf0\x9f\x8e\xa8", true },   // two, three and four bytes
        { "\xed\x9f\xbf\xf4\x8f\xbf\xbf", true },           // last before surrogates, U+10FFFF
        { "\x80", false },                                  // stray continuation
        { "ok\xe2", false },                                // lead byte at the end
        { "\xe2\x82", false },                              // cut-off sequence
        { "\xc0\x80", false },                              // overlong zero
        { "\xe0\x80\xaf", false },                          // overlong slash
        { "\xed\xa0\x80", false },                          // surrogate
        { "\xf4\x90\x80\x80", false },                      // above U+10FFFF
        { "\xf5\x80\x80\x80", false },
        { "\xff", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isWellFormedUtf8 (c.bytes, std::strlen (c.bytes)), c.wellFormed) << c.bytes;
}

TEST (HostileInput, RecordsWithTextsThatAreNotUtf8AreRefused)
{
    // 200 bytes 0x80 in a value, and a key starting C0 80: both were stored unchecked and
    // then written out without their terminator.
    struct Case { const char* file; int kept; const char* reason; };
    const Case cases[] = {
        { "record-value-not-utf8.bin", 1, "pair 2 of the record holds a value that is not well-formed UTF-8" },
        { "record-key-overlong-zero.bin", 0, "pair 1 of the record holds a key that is not well-formed UTF-8" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto record = fixture (c.file);
        SxPropertySet set;
        juce::MemoryInputStream in (record, false);
        juce::Result status = juce::Result::ok();
        EXPECT_EQ (set.readFromStream (in, &status), c.kept);
        EXPECT_EQ (status.getErrorMessage(), juce::String (c.reason));
        EXPECT_EQ (set.getAllProperties().size(), c.kept);
        EXPECT_FALSE (set.containsKey ("value"));
        EXPECT_FALSE (set.containsKey ("after"));

        // What was kept saves into a record that reads back whole.
        SxPropertySet again;
        juce::MemoryInputStream back (plainRecord (set), true);
        EXPECT_EQ (again.readFromStream (back, &status), c.kept);
        EXPECT_TRUE (status.wasOk());
    }
}

TEST (HostileInput, WellFormedTextsRoundTripByteForByte)
{
    SxPropertySet set;
    set.setStringValue (juce::String::fromUTF8 ("cl\xc3\xa9"), juce::String::fromUTF8 ("\xe2\x82\xac \xf0\x9f\x8e\xa8 \xed\x9f\xbf"));
    set.setStringValue ("empty", {});
    const auto first = plainRecord (set);

    SxPropertySet read;
    juce::MemoryInputStream in (first, false);
    juce::Result status = juce::Result::ok();
    EXPECT_EQ (read.readFromStream (in, &status), 2);
    EXPECT_TRUE (status.wasOk()) << status.getErrorMessage();
    EXPECT_EQ (plainRecord (read), first);

    // A text that holds ill-formed bytes (JUCE keeps them as given) still goes out whole,
    // with its terminator, as well-formed UTF-8.
    SxPropertySet odd;
    const char raw[] = "a\x80" "b";
    odd.setStringValue ("odd", juce::String (juce::CharPointer_UTF8 (raw)));
    odd.setStringValue ("next", "kept");
    SxPropertySet back;
    juce::MemoryInputStream oddIn (plainRecord (odd), true);
    EXPECT_EQ (back.readFromStream (oddIn, &status), 2);
    EXPECT_TRUE (status.wasOk()) << status.getErrorMessage();
    EXPECT_EQ (back.getValue ("odd", {}), juce::String::fromUTF8 ("a\xef\xbf\xbd" "b"));
    EXPECT_EQ (back.getValue ("next", {}), "kept");
}

TEST (HostileInput, OutsideXmlFailsCleanly)
{
    struct Case { const char* file; const char* reason; };
    const Case cases[] = {
        { "xml-cut-entity.xml", "at line 1" },
        { "xml-stray-lead-byte.xml", "at line 1" },
        { "xml-entity-expansion.xml", "declares entities" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto text = fixture (c.file);
        juce::String error;
        EXPECT_EQ (parseXmlBytes (text.getData(), text.getSize(), &error), nullptr);
        EXPECT_TRUE (error.contains (c.reason)) << error;
    }

    // A processing instruction inside a key looped JUCE's parser forever; it is legal XML.
    const auto looping = fixture ("xml-processing-instruction-in-key.xml");
    const auto xml = parseXmlBytes (looping.getData(), looping.getSize());
    ASSERT_NE (xml, nullptr);
    SxPropertySet set;
    set.restoreFromXml (*xml);
    EXPECT_EQ (set.getAllProperties().getAllKeys(), juce::StringArray ("ab"));

    // Nesting beyond the limit is refused before the tree gets deep enough to hurt.
    juce::String deep;
    for (int i = 0; i <= maxXmlDepth; ++i)
        deep << "<a>";
    juce::String error;
    EXPECT_EQ (parseXmlText (deep, &error), nullptr);
    EXPECT_TRUE (error.contains ("nested")) << error;
}

TEST (HostileInput, OutsideXmlBuildsTheTreeJuceBuilds)
{
    const char* text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n"
                       "<plist version=\"1.0\">\n  <dict>\n    <!-- note -->\n"
                       "    <key>k&amp;1</key>\n    <string> two  words </string>\n"
                       "    <key>c</key><string><![CDATA[<raw>]]></string>\n"
                       "    <key>e</key><string/>\n  </dict>\n</plist>\n";
    const auto ours = parseXmlText (text);
    const auto juces = juce::parseXML (text);
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (juces, nullptr);
    EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false));
    EXPECT_EQ (ours->toString(), juces->toString());
}

TEST (HostileInput, StoredValuesAreParsedAsOutsideXml)
{
    SxPropertySet set;
    set.setValue ("line", juce::var (juce::String ("<a>&#x")));
    SxSegment segment;
    EXPECT_EQ (set.getXmlValue ("line"), nullptr);
    EXPECT_FALSE (segment.loadFromPropertySet (set, "line"));
}

TEST (HostileInput, DamagedArchiveImagesGiveNoImage)
{
    struct MemoryArchive : AppEnvironment
    {
        juce::MemoryBlock archive;
        std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
        {
            return std::make_unique<juce::MemoryInputStream> (archive, false);
        }
    } environment;

    // A damaged PNG header and a cut-off PNG killed the process inside libpng, a cut-off
    // JPEG inside libjpeg, when JUCE's loaders decoded archive entries.
    const std::vector<ResourceArchiveEntry> entries = {
        { "Bad", "bad-crc.png", fixture ("png-bad-header-crc.png") },
        { "Bad", "truncated.png", fixture ("png-truncated.png") },
        { "Bad", "truncated.jpg", fixture ("jpeg-truncated.jpg") },
        { "Bad", "huge.png", fixture ("png-declares-16384-square.png") },
        { "Bad", "text.png", bytes ("not an image at all") },
    };
    juce::MemoryOutputStream out (environment.archive, false);
    ASSERT_TRUE (writeResourceArchive (entries, {}, out).wasOk());
    out.flush();

    AppEnvironment::install (&environment);
    loadResourceArchiveIndex();
    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.name);
        EXPECT_TRUE (readResourceBytes ("Bad", entry.name).has_value());
        EXPECT_FALSE (loadResourceImage ("Bad", entry.name).isValid());
        EXPECT_EQ (loadResourceRgbaImage ("Bad", entry.name), nullptr);
        EXPECT_EQ (loadResourceAlphaImage ("Bad", entry.name), nullptr);
    }
    forgetResourceArchiveIndex();
    AppEnvironment::install (nullptr);
}
