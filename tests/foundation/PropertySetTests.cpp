/*
 * Checks the property set in memory and as XML: typed access to values stored as text, nested
 * sets, image sharing, and texts that XML cannot hold directly. Pairs keep the order in which they
 * were added, and the tests rely on that order when they compare whole strings. Images are shared
 * by reference count and child sets are copied, so the tests follow the counts through copying,
 * assignment and destruction. Writing to XML turns images into extra keys, and restoring rebuilds
 * the images and takes the path keys out again.
 */
#include "foundation/data/SxPropertySet.h"
#include "foundation/data/XmlParsing.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Joins the keys in stored order, so one comparison checks both which keys exist and where they
// stand.
juce::String keysOf (SxPropertySet& set)
{
    return set.getAllProperties().getAllKeys().joinIntoString (",");
}
}

TEST (PropertySet, TypedValuesAreStoredAsText)
{
    SxPropertySet set;
    set.setIntValue ("i0", 0);
    set.setIntValue ("i1", -7);
    set.setIntValue ("i2", 250);
    set.setBoolValue ("b1", true);
    set.setBoolValue ("b0", false);
    set.setStringValue ("s", "a \"text\" <here>");

    struct Case { float value; const char* text; };
    // At most six significant digits are kept, so 123.4567 becomes 123.457. The exponent form
    // starts at 1000000 for large values and below 0.0001 for small ones, and trailing zeros are
    // dropped.
    const Case floats[] = {
        { 0.1f, "0.1" },       { 123.4567f, "123.457" }, { 0.5f, "0.5" },      { -0.5f, "-0.5" },
        { 100000.0f, "100000" }, { 1000000.0f, "1e+06" }, { 0.00001f, "1e-05" }, { 0.0f, "0" },
        { 0.0001f, "0.0001" }, { 2.0f, "2" },           { 1.0e-20f, "1e-20" },  { 1234567.0f, "1.23457e+06" },
    };
    for (size_t i = 0; i < std::size (floats); ++i)
    {
        const auto key = "f" + juce::String ((int) i);
        set.setFloatValue (key, floats[i].value);
        EXPECT_EQ (set.getValue (key), juce::String (floats[i].text)) << floats[i].text;
    }

    EXPECT_EQ (set.getValue ("i0"), "0");
    EXPECT_EQ (set.getValue ("i1"), "-7");
    EXPECT_EQ (set.getValue ("i2"), "250");
    EXPECT_EQ (set.getValue ("b1"), "1");
    EXPECT_EQ (set.getValue ("b0"), "0");
    EXPECT_EQ (set.getIntValue ("i1"), -7);
    EXPECT_TRUE (set.getBoolValue ("b1"));
    EXPECT_FALSE (set.getBoolValue ("b0"));
    EXPECT_EQ (set.getValue ("s"), "a \"text\" <here>");
    // The float went in as 123.4567; the rounding made for the text is lasting.
    EXPECT_FLOAT_EQ (set.getFloatValue ("f1"), 123.457f);

    // Missing keys read as the defaults; keys are case-sensitive.
    EXPECT_EQ (set.getIntValue ("I1"), 0);
    // The default applies only when the key is missing, not when its text is no number, as the
    // check with "abc" further down shows.
    EXPECT_EQ (set.getIntValue ("missing", 5), 5);
    EXPECT_FALSE (set.getBoolValue ("B1"));
    EXPECT_EQ (set.getValue ("S"), juce::String());
    EXPECT_EQ (set.getFloatValue ("missing"), 0.0f);
    EXPECT_EQ (set.getFloatValue ("missing", 1.5f), 1.5f);

    // Text that is not a number reads as its leading digits, or 0.
    set.setStringValue ("n", "12abc");
    EXPECT_EQ (set.getIntValue ("n"), 12);
    set.setStringValue ("n", "abc");
    EXPECT_EQ (set.getFloatValue ("n", 3.0f), 0.0f);

    // Replacing keeps the position; removing closes the gap.
    set.setIntValue ("i0", 9);
    // Takes out the second key. The first keeps its place although its value was replaced just
    // before, so i2 moves up behind it.
    set.removeValue ("i1");
    EXPECT_TRUE (keysOf (set).startsWith ("i0,i2,b1"));
}

TEST (PropertySet, NestedSetIsOneLineXmlWithHeader)
{
    SxPropertySet inner;
    inner.setStringValue ("name", "a<b & \"c\"");
    inner.setIntValue ("n", 3);

    SxPropertySet outer;
    // The element is turned into text at once, so it may be destroyed at the end of this
    // statement.
    outer.setValue ("inner", inner.createXml ("Anything").get());
    EXPECT_EQ (outer.getValue ("inner"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict><key>name</key>"
               "<string>a&lt;b &amp; &quot;c&quot;</string><key>n</key><string>3</string></dict></plist>");

    auto xml = outer.getXmlValue ("inner");
    ASSERT_NE (xml, nullptr);
    SxPropertySet back;
    back.restoreFromXml (*xml);
    EXPECT_EQ (back.getValue ("name"), inner.getValue ("name"));
    EXPECT_EQ (back.getIntValue ("n"), 3);

    outer.setStringValue ("notXml", "plain words");
    // Text that does not parse and a key that does not exist both give null, so callers need only
    // one check.
    EXPECT_EQ (outer.getXmlValue ("notXml"), nullptr);
    EXPECT_EQ (outer.getXmlValue ("missing"), nullptr);

    // The tag name is not used.
    EXPECT_TRUE (inner.createXml ("Effect")->isEquivalentTo (inner.createXml ("other").get(), false));
    EXPECT_EQ (inner.createXml ("Effect")->getTagName(), "plist");
}

TEST (PropertySet, RestoreWalksChildrenByPosition)
{
    // The pairs come from the children of the first child, two at a time, whatever their tags: k1
    // and v1, k1 and v2, k2 and v3, then tail alone.
    auto xml = juce::parseXML ("<x><whatever><a>k1</a><b>v1</b><c>k1</c><d>v2</d><e>k2</e><f>v3</f><g>tail</g></whatever></x>");
    ASSERT_NE (xml, nullptr);

    SxPropertySet set;
    set.setIntValue ("old", 1);
    // Restoring replaces the whole content: the key set before is gone afterwards.
    set.restoreFromXml (*xml);

    // A later duplicate replaces the value in place; an odd last child is a key with "".
    EXPECT_EQ (keysOf (set), "k1,k2,tail");
    EXPECT_EQ (set.getValue ("k1"), "v2");
    EXPECT_EQ (set.getValue ("k2"), "v3");
    EXPECT_TRUE (set.containsKey ("tail"));
    EXPECT_EQ (set.getValue ("tail"), juce::String());
    EXPECT_FALSE (set.containsKey ("old"));

    SxPropertySet empty;
    empty.setIntValue ("old", 1);
    // An element without children is no error; it empties the set.
    empty.restoreFromXml (juce::XmlElement ("plist"));
    EXPECT_EQ (empty.getAllProperties().size(), 0);
}

TEST (PropertySet, CopiesShareImagesAndCopyChildSets)
{
    auto* a = new SxImageAlphaByte (2, 2);
    auto* b = new SxImageAlphaByte (3, 1);
    auto* c = new SxImageRgbaBytes (1, 1);
    {
        SxPropertySet set;
        set.addAlphaImage (a, "pathA");
        set.addAlphaImage (b, "pathB");
        set.addAlphaImage (b, "pathA"); // path already listed: ignored
        set.addImage (c, "colour");
        set.addImage (c, "colour");
        // Each image is created with a count of 1, owned by the test, and the set adds one. The
        // ignored second additions must not raise it, or the image would never be freed.
        EXPECT_EQ (a->getRefCount(), 2);
        EXPECT_EQ (b->getRefCount(), 2);
        EXPECT_EQ (c->getRefCount(), 2);
        // Still the first image: the later attempt to list another one under this path changed
        // nothing. Paths are compared with case.
        EXPECT_EQ (set.findAlphaImage ("pathA"), a);
        EXPECT_EQ (set.findAlphaImage ("pathB"), b);
        EXPECT_EQ (set.findAlphaImage ("patha"), nullptr);

        SxPropertySet child;
        child.setIntValue ("depth", 1);
        // The set takes a copy, so changing the child afterwards does not reach it.
        set.addChildSet (child, "child");
        child.setIntValue ("depth", 2);
        set.addChildSet (child, "child"); // name already listed: ignored
        EXPECT_EQ (set.getChildSet ("child").getIntValue ("depth"), 1);
        // An unknown name gives an empty set rather than a null, so the result can be used
        // directly.
        EXPECT_EQ (set.getChildSet ("unknown").getAllProperties().size(), 0);

        {
            // The copy points to the same images and adds a reference to each: one for the test,
            // one for each set, 3 in all. When the block ends, the copy must give its references
            // back.
            SxPropertySet copy (set);
            EXPECT_EQ (copy.findAlphaImage ("pathA"), a);
            EXPECT_EQ (copy.findAlphaImage ("pathB"), b);
            EXPECT_EQ (a->getRefCount(), 3);
            EXPECT_EQ (c->getRefCount(), 3);
            EXPECT_EQ (copy.getChildSet ("child").getIntValue ("depth"), 1);
        }
        EXPECT_EQ (a->getRefCount(), 2);
        EXPECT_EQ (c->getRefCount(), 2);

        SxPropertySet assigned;
        auto* d = new SxImageAlphaByte (1, 1);
        // The extra reference is paired with the release two lines down. After that the test and
        // the set hold one each, a count of 2.
        d->retain();
        assigned.addAlphaImage (d, "pathD");
        d->release();
        assigned.setIntValue ("gone", 1);
        // Assignment drops the old images, values and keys before or while it takes over the new
        // ones, which leaves the test as the only owner of d.
        assigned = set;
        EXPECT_EQ (d->getRefCount(), 1);
        d->release();
        EXPECT_EQ (assigned.findAlphaImage ("pathD"), nullptr);
        EXPECT_EQ (assigned.findAlphaImage ("pathB"), b);
        EXPECT_FALSE (assigned.containsKey ("gone"));
        EXPECT_EQ (b->getRefCount(), 3);

        // Assigning a set to itself must neither lose its images nor count them twice; clearing
        // first and copying afterwards would empty it.
        assigned = assigned;
        EXPECT_EQ (b->getRefCount(), 3);
        EXPECT_EQ (assigned.findAlphaImage ("pathB"), b);
        EXPECT_EQ (assigned.getChildSet ("child").getIntValue ("depth"), 1);
    }
    // Both sets ended with the block above, so these calls give up the last references. Inside the
    // block the sets would still hold the images.
    a->release();
    b->release();
    c->release();
}

TEST (PropertySet, XmlTextWithImagesByteForByte)
{
    SxPropertySet inner;
    inner.setIntValue ("x", 1);

    auto* photo = new SxImageRgbaBytes (1, 1);
    const uint8_t photoBytes[] = { 255, 1, 2, 3 };
    // Copied as raw bytes, so the stored data does not depend on how the machine orders the bytes
    // of a packed pixel.
    std::memcpy (photo->getPixels(), photoBytes, 4);
    auto* mask = new SxImageAlphaByte (2, 1);
    mask->pixels[1] = 200;

    SxPropertySet set;
    set.setIntValue ("count", 3);
    set.setFloatValue ("scale", 0.75f);
    set.setBoolValue ("on", true);
    set.setBoolValue ("off", false);
    set.setValue ("inner", inner.createXml ("inner").get());
    set.addImage (photo, "photo.png");
    set.addAlphaImage (mask, "mask");
    // From here on the set alone keeps the images alive.
    photo->release();
    mask->release();

    // Ordinary pairs come first in their own order, then the colour images, then the alpha images,
    // each group led by its count. The nested set is XML inside a value, so its markup is escaped
    // once more.
    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict>"
        "<key>count</key><string>3</string>"
        "<key>scale</key><string>0.75</string>"
        "<key>on</key><string>1</string>"
        "<key>off</key><string>0</string>"
        "<key>inner</key><string>&lt;?xml version=&quot;1.0&quot; encoding=&quot;UTF-8&quot;?&gt; &lt;plist&gt;&lt;dict&gt;&lt;key&gt;x&lt;/key&gt;&lt;string&gt;1&lt;/string&gt;&lt;/dict&gt;&lt;/plist&gt;</string>"
        "<key>propertyImageCount</key><string>1</string>"
        "<key>propertyImage0_width</key><string>1</string>"
        "<key>propertyImage0_height</key><string>1</string>"
        "<key>propertyImage0_data</key><string>17.3o8XfQFXjg+yHSLC.PPGAf.</string>"
        "<key>propertyPath0</key><string>photo.png</string>"
        "<key>propertyAlphaImageCount</key><string>1</string>"
        "<key>propertyAlphaImage0_width</key><string>2</string>"
        "<key>propertyAlphaImage0_height</key><string>1</string>"
        "<key>propertyAlphaImage0_data</key><string>15.3o8XfIFXjAFNA...eC.y</string>"
        "<key>propertyAlphaPath0</key><string>mask</string></dict></plist>";

    const auto xml = set.createXml ("Effect");
    const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine());
    EXPECT_EQ (text, expected);
    // The image keys go into the output only, so writing twice cannot pile them up.
    EXPECT_EQ (keysOf (set), "count,scale,on,off,inner"); // the set itself gains no keys

    SxPropertySet back;
    back.restoreFromXml (*xml);
    auto* restoredMask = back.findAlphaImage ("mask");
    ASSERT_NE (restoredMask, nullptr);
    ASSERT_EQ (restoredMask->width, 2);
    ASSERT_EQ (restoredMask->height, 1);
    EXPECT_EQ (restoredMask->pixels[0], 0);
    EXPECT_EQ (restoredMask->pixels[1], 200);
    // The count and data keys stay behind as ordinary pairs, while the path keys are used up by
    // rebuilding the images.
    EXPECT_TRUE (back.containsKey ("propertyAlphaImageCount"));
    EXPECT_TRUE (back.containsKey ("propertyAlphaImage0_data"));
    EXPECT_FALSE (back.containsKey ("propertyAlphaPath0"));
    EXPECT_FALSE (back.containsKey ("propertyPath0"));

    // The colour image came back too: writing the restored set stores it again (the path
    // keys now follow the pairs that stayed).
    const auto again = back.createXml ("x")->toString (juce::XmlElement::TextFormat().singleLine());
    EXPECT_TRUE (again.contains ("<key>propertyImage0_data</key><string>17.3o8XfQFXjg+yHSLC.PPGAf.</string>"));
    EXPECT_TRUE (again.endsWith ("<key>propertyPath0</key><string>photo.png</string>"
                                 "<key>propertyAlphaPath0</key><string>mask</string></dict></plist>"));
}

TEST (PropertySet, XmlImagesThatCannotBeRebuiltAreSkipped)
{
    SxPropertySet set;
    // The count claims two billion images where only two paths exist, so restoring must not
    // reserve or walk that many entries on its word.
    set.setIntValue ("propertyAlphaImageCount", 2000000000);
    // Image 0 has data that does not decode and image 1 has none at all. Both are skipped without
    // an error.
    set.setStringValue ("propertyAlphaImage0_data", "12.not base 64");
    set.setStringValue ("propertyAlphaPath0", "bad");
    set.setStringValue ("propertyAlphaPath1", "missing");
    set.setIntValue ("propertyImageCount", 1);
    set.setStringValue ("propertyPath0", "no data");

    SxPropertySet back;
    back.restoreFromXml (*set.createXml ("x"));
    EXPECT_EQ (back.findAlphaImage ("bad"), nullptr);
    EXPECT_EQ (back.findAlphaImage ("missing"), nullptr);
    // The path keys are removed even when no image could be made from them.
    EXPECT_FALSE (back.containsKey ("propertyAlphaPath0"));
    EXPECT_FALSE (back.containsKey ("propertyAlphaPath1"));
    EXPECT_FALSE (back.containsKey ("propertyPath0"));
    EXPECT_TRUE (back.containsKey ("propertyAlphaImage0_data"));

    // Without images no count keys are written.
    SxPropertySet plain;
    plain.setIntValue ("a", 1);
    // Leaves out the XML header, so the comparison covers the elements alone.
    EXPECT_EQ (plain.createXml ("x")->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<plist><dict><key>a</key><string>1</string></dict></plist>");
}

TEST (PropertySet, XmlTextsReadBackAsWrittenWhateverCharactersTheyHold)
{
    // XML 1.0 forbids most control characters and U+FFFE / U+FFFF, and readers turn a
    // carriage return into a line feed; keys and values still come back unchanged.
    const auto ch = [] (juce::juce_wchar c) { return juce::String::charToString (c); };
    // The fourth text puts U+E000 in front of characters that look like hex digits; these must
    // come back as ordinary text, not be taken for an encoded character.
    const juce::String texts[] = {
        "plain & <marked> \"quoted\"",
        "a" + ch (4) + "b" + ch (1) + ch (0x1f) + ch (0x0b) + ch (0x0c),
        "line\r\nnext\rlast\n\ttab",
        ch (0xfffe) + ch (0xffff) + ch (0xe000) + "E000" + ch (0xe000) + "00" + ch (0xe000),
        juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9 \xe2\x82\xac"),
    };
    SxPropertySet set;
    // Each text is used in the key as well as the value, so both are tested. The index at the end
    // keeps the keys apart.
    for (int i = 0; i < (int) std::size (texts); ++i)
        set.setStringValue ("key" + texts[i] + juce::String (i), texts[i]);

    // Goes through real text and a parser, because handing the element straight to the set would
    // skip the step where characters are refused or altered.
    const auto xml = set.createXml ("plist")->toString();
    auto parsed = parseXmlText (xml);
    ASSERT_NE (parsed, nullptr) << xml;
    SxPropertySet restored;
    restored.restoreFromXml (*parsed);
    EXPECT_EQ (restored.getAllProperties(), set.getAllProperties());
    // Repeats the comparison text by text, so that a failure names the index.
    for (int i = 0; i < (int) std::size (texts); ++i)
        EXPECT_EQ (restored.getValue ("key" + texts[i] + juce::String (i)), texts[i]) << i;

    // Texts without such characters are written as they are.
    EXPECT_EQ (escapeXmlText (texts[0]), texts[0]);
    // Unescaping must undo escaping exactly, even for a text that already holds U+E000.
    EXPECT_EQ (unescapeXmlText (escapeXmlText (texts[3])), texts[3]);
}
