/*
 * Writes presets to memory and to disk, reads them back, and compares the result with the set they
 * came from. A full container holds a four-byte tag, the offset and length of the thumbnail, the
 * property record from byte 12 and then a JPEG. The reader also takes a tag followed directly by a
 * record, and bare XML unless the caller asks for containers only. Whatever goes wrong, the
 * contents handed back must be empty and the message must give a reason. The folder and name rules
 * for presets are checked here too.
 */
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/PresetFolders.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "platform/ImageDecoder.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
// Mixes a number, plain text and a value that is itself XML, so that markup inside a value has to
// survive every form of preset.
SxPropertySet stackSet()
{
    SxPropertySet set;
    set.setIntValue ("LayerCount", 2);
    set.setValue ("ClassName1", "QuellaroEffect");
    set.setValue ("EffectDictionary1", "<?xml version=\"1.0\"?><plist><dict><key>a</key><string>1</string></dict></plist>");
    set.setStringValue ("name", "été");
    return set;
}

SxRef<SxImageRgbaBytes> filled (int w, int h, uint32_t colour)
{
    auto image = makeSxRef<SxImageRgbaBytes> (w, h);
    image->fill (colour);
    return image;
}

// The composite is the picture from which the writer makes the thumbnail. The returned block is a
// copy and outlives the stream.
juce::MemoryBlock containerBytes (const SxPropertySet& set, const SxImageRgbaBytes& composite)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (writePresetContainer (out, set, composite).wasOk());
    return out.getMemoryBlock();
}

// Reads four bytes with the lowest first, whatever the byte order of the machine. The block must
// hold at least offset + 4 bytes.
int32_t intAt (const juce::MemoryBlock& block, size_t offset)
{
    return (int32_t) juce::ByteOrder::littleEndianInt (static_cast<const uint8_t*> (block.getData()) + offset);
}

// Gives the record without any container around it, as the reference for what has to stand between
// the header and the picture.
juce::MemoryBlock plainRecord (const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (set.writeToStream (out));
    return out.getMemoryBlock();
}
}

TEST (PresetContainer, WritesTagOffsetsRecordAndASquareJpeg)
{
    auto set = stackSet();
    const auto bytes = containerBytes (set, *filled (300, 200, packColour (255, 200, 40, 10)));
    const auto record = plainRecord (set);

    // Stored lowest byte first, 0x33524556 becomes 56 45 52 33, which are the letters VER3 checked
    // next.
    EXPECT_EQ (intAt (bytes, 0), 0x33524556);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "VER3");
    const auto offset = intAt (bytes, 4);
    const auto length = intAt (bytes, 8);
    // The header is three ints, 12 bytes, so the picture begins right after the record and, by the
    // next check, runs to the end of the file.
    EXPECT_EQ ((size_t) offset, 12 + record.getSize());
    EXPECT_EQ ((size_t) length, bytes.getSize() - (size_t) offset);
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + 12, record.getSize()), record);

    // Decodes exactly the range the header names, which shows that offset and length really
    // enclose a picture. The source was 300 by 200, yet the thumbnail has to be square.
    const auto decoded = platform::ImageDecoder().decodeMemory (static_cast<const char*> (bytes.getData()) + offset,
                                                                (size_t) length, "thumbnail");
    ASSERT_TRUE (decoded.succeeded()) << decoded.error;
    EXPECT_EQ (decoded.image.getWidth(), 400);
    EXPECT_EQ (decoded.image.getHeight(), 400);

    PresetContents contents;
    ASSERT_TRUE (readPresetContainer (bytes.getData(), bytes.getSize(), true, contents).wasOk());
    EXPECT_EQ (contents.form, PresetContents::Form::ver3);
    EXPECT_EQ (contents.settings.getAllProperties(), set.getAllProperties());
    // The thumbnail is handed back as the encoded bytes, not as pixels, so its size equals the
    // length in the header.
    EXPECT_EQ ((int) contents.thumbnail.getSize(), length);
}

TEST (PresetContainer, ReadsTheSecondFormAndOlderXmlPresets)
{
    auto set = stackSet();
    juce::MemoryOutputStream ver2;
    // This form has no offset or length: the record starts at byte 4 and there is no picture, so
    // the thumbnail stays empty below.
    ver2.writeInt (0x32524556);
    ver2 << plainRecord (set);
    juce::MemoryOutputStream compressed;
    compressed.writeInt (0x32524556);
    // The record may also be compressed. The tag is the same as above, so the reader has to tell
    // from the record itself.
    set.writeToCompressedStream (compressed);
    const auto xml = set.createXml ("plist")->toString();

    struct Case { const char* what; juce::MemoryBlock bytes; bool containersOnly; PresetContents::Form form; };
    const Case cases[] = {
        { "VER2", ver2.getMemoryBlock(), true, PresetContents::Form::ver2 },
        { "VER2 compressed", compressed.getMemoryBlock(), true, PresetContents::Form::ver2 },
        { "XML", juce::MemoryBlock (xml.toRawUTF8(), xml.getNumBytesAsUTF8()), false, PresetContents::Form::xml },
    };
    for (const auto& c : cases)
    {
        PresetContents contents;
        const auto result = readPresetContainer (c.bytes.getData(), c.bytes.getSize(), c.containersOnly, contents);
        ASSERT_TRUE (result.wasOk()) << c.what << ": " << result.getErrorMessage();
        EXPECT_EQ (contents.form, c.form) << c.what;
        EXPECT_EQ (contents.settings.getAllProperties(), set.getAllProperties()) << c.what;
        EXPECT_EQ (contents.thumbnail.getSize(), 0u) << c.what;
    }

    // Layer presets are only ever containers.
    PresetContents contents;
    // These are the bytes that were accepted in the XML case; only the flag differs.
    EXPECT_TRUE (readPresetContainer (xml.toRawUTF8(), xml.getNumBytesAsUTF8(), true, contents).failed());
    EXPECT_EQ (contents.settings.getAllProperties().size(), 0);
}

TEST (PresetContainer, DamagedFilesGiveAReasonAndNoPairs)
{
    const auto good = containerBytes (stackSet(), *filled (40, 40, packColour (255, 1, 2, 3)));
    const auto* data = static_cast<const char*> (good.getData());
    const auto offset = (size_t) intAt (good, 4);

    // Patches one header field in a copy, lowest byte first. The good block stays untouched, so
    // each case has just the one fault.
    auto withInt = [&good] (size_t at, int32_t value) {
        juce::MemoryBlock copy (good);
        for (int i = 0; i < 4; ++i)
            copy[at + (size_t) i] = (char) ((uint32_t) value >> (8 * i));
        return copy;
    };
    const juce::String garbage ("<<not a preset at all");
    struct Case { const char* what; juce::MemoryBlock bytes; };
    // The cuts fall inside the tag, one byte short of the 12-byte header, and halfway through the
    // record. A length equal to the whole file is too long because the picture starts later than
    // byte 0, and an offset of 8 would point into the header itself.
    const Case cases[] = {
        { "cut at 3", juce::MemoryBlock (data, 3) },
        { "cut at 11", juce::MemoryBlock (data, 11) },
        { "cut mid-record", juce::MemoryBlock (data, 12 + (offset - 12) / 2) },
        { "offset past the end", withInt (4, (int32_t) good.getSize() + 10) },
        { "length past the end", withInt (8, (int32_t) good.getSize()) },
        { "offset inside the header", withInt (4, 8) },
        { "garbage", juce::MemoryBlock (garbage.toRawUTF8(), garbage.getNumBytesAsUTF8()) },
        { "empty", juce::MemoryBlock() },
    };
    // Both settings must refuse every case. The garbage begins with an angle bracket, so it must
    // also fail where XML is allowed.
    for (bool containersOnly : { false, true })
        for (const auto& c : cases)
        {
            PresetContents contents;
            const auto result = readPresetContainer (c.bytes.getData(), c.bytes.getSize(), containersOnly, contents);
            EXPECT_TRUE (result.failed()) << c.what;
            EXPECT_TRUE (result.getErrorMessage().startsWith ("The preset cannot be read: ")) << result.getErrorMessage();
            EXPECT_EQ (contents.settings.getAllProperties().size(), 0) << c.what;
            EXPECT_EQ (contents.thumbnail.getSize(), 0u) << c.what;
        }

    // A set with no values counts as nothing too.
    PresetContents contents;
    // This container is well formed; it is refused only because its record has a count of 0.
    const auto empty = containerBytes (SxPropertySet(), *filled (4, 4, 0));
    EXPECT_TRUE (readPresetContainer (empty.getData(), empty.getSize(), true, contents).failed());
}

TEST (PresetContainer, ThumbnailsFitThePictureBetweenBlackBands)
{
    const uint32_t white = packColour (255, 255, 255, 255);
    const uint32_t black = packColour (255, 0, 0, 0);
    struct Case { int w, h; int left, top, right, bottom; };
    // The edges are inclusive. For 2000 x 1000 the height is 400 / 2 = 200 and the margin (400 -
    // 200) / 2 = 100, so the last row is 100 + 200 - 1 = 299. In the last case 229 spare rows
    // halve to 114, and 114 + 171 - 1 = 284.
    const Case cases[] = {
        { 2000, 1000, 0, 100, 399, 299 },  // 400 x 200
        { 1000, 2000, 100, 0, 299, 399 },  // 200 x 400
        { 300, 300, 0, 0, 399, 399 },
        { 700, 300, 0, 114, 399, 284 },    // trunc (400 / 2.333) = 171, margin 114
    };
    for (const auto& c : cases)
    {
        const auto thumbnail = makePresetThumbnail (*filled (c.w, c.h, white));
        ASSERT_EQ (thumbnail->width, 400);
        ASSERT_EQ (thumbnail->height, 400);
        // Every row is visited but only each seventh column, which saves time. For the upright
        // picture the columns 98 and 105 still fall on either side of its left edge at 100.
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; x += 7)
            {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                ASSERT_EQ (thumbnail->getPixel (x, y), inside ? white : black) << c.w << "x" << c.h << " at " << x << "," << y;
            }
    }

    // Transparent parts of the picture are laid onto black.
    const auto clear = makePresetThumbnail (*filled (10, 10, packColour (0, 255, 255, 255)));
    // packColour takes alpha first, so the source is white with alpha 0; ignoring alpha would give
    // white here.
    EXPECT_EQ (clear->getPixel (200, 200), black);
}

TEST (PresetFolders, OneFunctionGivesTheFoldersAndLayerPresetsAreRecognised)
{
    const auto home = testing_support::useFreshHome();
    const auto product = AppEnvironment::get().getProductFolder();
    EXPECT_EQ (getPresetFolder (PresetFolder::effectPresets), product.getChildFile ("EffectPresets"));
    EXPECT_EQ (getPresetFolder (PresetFolder::layerPresets), product.getChildFile ("Layer_Presets"));
    EXPECT_FALSE (product.getFullPathName().contains ("Application Support"));

    struct Case { const char* path; bool layer; };
    // The ending .prel counts in any folder and in either case. The ending .pre counts only inside
    // a folder spelled exactly Layer_Presets; a file with that name does not qualify.
    const Case cases[] = {
        { "/p/EffectPresets/a.prel", true }, { "/p/x/A.PREL", true },       { "/p/Layer_Presets/b.pre", true },
        { "/p/EffectPresets/a.pre", false }, { "/p/layer_presets/b.pre", false }, { "/p/Layer_Presets.pre", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isLayerPresetFile (juce::File (c.path)), c.layer) << c.path;
}

TEST (PresetFolders, NamesThatCannotNameAFileAreRefused)
{
    // The check returns the reason for a refusal, and an empty text means accepted. Separators, a
    // leading dot, blank names and control characters are refused, while a dot further in is fine.
    for (const char* refused : { "a/b", "..", ".x", "   ", "", "a\\b", "tab\there", "line\nbreak" })
        EXPECT_TRUE (checkPresetName (juce::String::fromUTF8 (refused)).isNotEmpty()) << refused;
    for (const char* accepted : { "Dusk", "Oil Light 2", "a.b", "x-y_z", "été" })
        EXPECT_TRUE (checkPresetName (juce::String::fromUTF8 (accepted)).isEmpty()) << accepted;
}

TEST (PresetContainer, FilesAreReadWithTheirSizeChecked)
{
    const auto home = testing_support::useFreshHome();
    const auto file = home.getChildFile ("Dusk.pre");
    ASSERT_TRUE (writePresetFile (file, stackSet(), *filled (8, 8, 0xffffffffu)).wasOk());
    PresetContents contents;
    ASSERT_TRUE (readPresetFile (file, true, contents).wasOk());
    EXPECT_EQ (contents.settings.getValue ("ClassName1"), "QuellaroEffect");

    // Reuses the contents filled by the successful read above, so the next check proves that a
    // failed read clears them.
    EXPECT_TRUE (readPresetFile (home.getChildFile ("missing.pre"), false, contents).failed());
    EXPECT_EQ (contents.settings.getAllProperties().size(), 0);
}
