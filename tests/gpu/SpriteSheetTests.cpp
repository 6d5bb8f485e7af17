/*
 * Checks sprite frames, atlas loading, the matching of sheet sizes and the sprite's stored record
 * against figures worked out by hand. Helpers build atlas text and a tiny picture for loadFrames,
 * and the tests read back the frames, vertices, indices, average colours and byte order. A frame's
 * right and bottom edges are inclusive, so 0 to 9 is ten pixels wide. The record tests lay out
 * their own bytes with recordFor, so reader and writer cannot agree on the same mistake unnoticed.
 */
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteSheet.h"

#include <gtest/gtest.h>

namespace
{
juce::String atlasText (std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    SxPropertySet set;
    for (const auto& p : pairs)
        set.setStringValue (p.first, p.second);
    return set.createXml ("plist")->toString();
}

SpriteSheetFrame frameOf (float x0, float y0, float x1, float y1, float strokeWidthScale = 1.0f)
{
    SpriteSheetFrame f;
    f.x0 = x0;
    f.y0 = y0;
    f.x1 = x1;
    f.y1 = y1;
    f.strokeWidthScale = strokeWidthScale;
    return f;
}

// A 3 x 2 atlas whose averages are worked out by hand in the test.
SxRef<SxImageRgbaBytes> handAtlas()
{
    // Pixels (1, 1) and (2, 1) are left unset, and the six-pixel average counts them as
    // transparent: alpha is (255 + 51 + 0 + 255) / 6 = 93.5, cut to 93. Changing a pixel here
    // means reworking the expected averages.
    auto image = makeSxRef<SxImageRgbaBytes> (3, 2);
    image->setPixel (packColour (255, 200, 100, 0), 0, 0);
    image->setPixel (packColour (51, 0, 0, 255), 1, 0);
    image->setPixel (packColour (0, 77, 77, 77), 2, 0);
    image->setPixel (packColour (255, 100, 100, 100), 0, 1);
    return image;
}
}

TEST (SpriteSheet, FrameSizeFillsTheTargetBoxWideningOnly)
{
    // The first frame is 10 x 20, so at height 40 it is 20 wide, and its scale of 1.5 makes that
    // 30. The scale touches the width alone, which is why the square frame with scale 2 ends at 80
    // x 40, wider than its box.
    const struct { SpriteSheetFrame frame; float tw, th, w, h; } cases[] = {
        { frameOf (0, 0, 9, 19, 1.5f), 40, 40, 30, 40 },   // narrow: the target height rules
        { frameOf (0, 0, 19, 9), 40, 40, 40, 20 },         // wide: the target width rules
        { frameOf (0, 0, 9, 9, 2.0f), 40, 40, 80, 40 },    // square counts as wide
        { frameOf (0, 0, 9, 19), 40, 60, 30, 60 },
        { frameOf (0.5f, 0, 9.9f, 19), 40, 40, 20, 40 },   // 10.4 wide truncates to 10
        { frameOf (5, 5, 4, 9), 40, 40, 0, 0 },            // no area
    };
    SpriteSheet sheet;
    for (const auto& c : cases)
        sheet.addFrame (c.frame, sheet.getNumFrames());

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const SxPoint size = sheet.getFrameSize (i, SxPoint (cases[i].tw, cases[i].th));
        EXPECT_FLOAT_EQ (size.x, cases[i].w) << "frame " << i;
        EXPECT_FLOAT_EQ (size.y, cases[i].h) << "frame " << i;
    }
    EXPECT_EQ (sheet.getFrameSize (99, SxPoint (40, 40)).x, 0.0f);

    // The two frames come out at 30 x 40 and 40 x 20, so the smallest side is 20. A sheet without
    // frames answers 50000, not zero.
    SpriteSheet firstTwo;
    firstTwo.addFrame (cases[0].frame, 0);
    firstTwo.addFrame (cases[1].frame, 1);
    EXPECT_FLOAT_EQ (firstTwo.getSmallestFrameExtent (SxPoint (40, 40)), 20.0f);
    EXPECT_FLOAT_EQ (SpriteSheet().getSmallestFrameExtent (SxPoint (40, 40)), 50000.0f);
}

TEST (SpriteSheet, TextureRectangleUsesTheInclusiveEdge)
{
    SpriteSheet sheet;
    sheet.setImage (makeSxRef<SxImageRgbaBytes> (100, 50), false);
    // Edges are divided by the image size as they stand, with no pixel added: 99 / 100 = 0.99 and
    // 49 / 50 = 0.98. Frame sizes do add that pixel, so the two calculations differ on purpose.
    sheet.addFrame (frameOf (0, 0, 99, 49), 0);

    float tc[8];
    sheet.getFrameTextureRect (0, tc);
    const float expected[8] = { 0.0f, 0.0f, 0.99f, 0.0f, 0.99f, 0.98f, 0.0f, 0.98f };
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (tc[i], expected[i]) << i;

    Sprite sprite;
    sprite.setFrame (sheet, 0);
    EXPECT_EQ (sprite.frameIndex, 0);
    EXPECT_FLOAT_EQ (sprite.texCoords[4], 0.99f);

    // Frame 1 does not exist. The array still holds frame 0's corners, so the zeros prove that it
    // is overwritten.
    sheet.getFrameTextureRect (1, tc);
    for (float v : tc)
        EXPECT_EQ (v, 0.0f);
}

TEST (SpriteSheet, AtlasTextBuildsScaledFramesWithHandWorkedAverages)
{
    // Frame keys count from 1 while the frames array starts at 0, so 2_name ends up in frames[1].
    // Frame 3 has neither name nor scale, to show the defaults.
    const auto text = atlasText ({ { "count", "3" },
                                   { "1_name", "pair" }, { "1_x", "0" }, { "1_y", "0" }, { "1_width", "2" }, { "1_height", "1" },
                                   { "2_name", "spill" }, { "2_strokeWidthScale", "1.25" }, { "2_x", "0" }, { "2_y", "0" },
                                   { "2_width", "10" }, { "2_height", "10" },
                                   { "3_x", "2" }, { "3_y", "0" }, { "3_width", "1" }, { "3_height", "1" } });
    SpriteSheet sheet;
    ASSERT_TRUE (sheet.loadFrames (handAtlas(), text, 1.0f).wasOk());
    ASSERT_EQ (sheet.getNumFrames(), 3);

    // (255, 200, 100, 0) and (51, 0, 0, 255): weights 1 and 0.2.
    EXPECT_EQ (sheet.frames[0].name, "pair");
    // Alpha is a plain mean, (255 + 51) / 2 = 153. Colour is weighted by alpha and divided by the
    // summed weight 1.2: red 200 / 1.2 = 166, green 100 / 1.2 = 83, blue 255 x 0.2 / 1.2 = 42,
    // fractions dropped.
    EXPECT_EQ (sheet.frames[0].averageColour, packColour (153, 166, 83, 42));
    // The box reaches past the atlas and is clipped to its six pixels.
    EXPECT_EQ (sheet.frames[1].averageColour, packColour (93, 136, 90, 68));
    EXPECT_FLOAT_EQ (sheet.frames[1].strokeWidthScale, 1.25f);
    // Only a transparent pixel.
    EXPECT_EQ (sheet.frames[2].averageColour, 0u);
    EXPECT_EQ (sheet.frames[2].name, "");
    EXPECT_FLOAT_EQ (sheet.frames[2].strokeWidthScale, 1.0f);

    EXPECT_EQ (sheet.frames[1].indexOffset, 6);
    // Frame 1 owns vertices 4 to 7, and its two triangles share the diagonal from 4 to 6. A vertex
    // is four floats, so frame 0's third one starts at float 8; its u is the inclusive edge, 1 /
    // 3, though its width is the full 2.
    EXPECT_EQ (std::vector<int32_t> (sheet.frameIndices.begin() + 6, sheet.frameIndices.begin() + 12),
               (std::vector<int32_t> { 4, 5, 6, 6, 7, 4 }));
    // Frame 0's third vertex: (w, h, u1, v1).
    EXPECT_EQ (std::vector<float> (sheet.frameVertices.begin() + 8, sheet.frameVertices.begin() + 12),
               (std::vector<float> { 2.0f, 1.0f, 1.0f / 3.0f, 0.0f }));

    // Loaded, the atlas lies in R, G, B, A order.
    EXPECT_EQ (sheet.image->getPixel (0, 0), packColour (200, 100, 0, 255));

    // Position and size are scaled first and the inclusive edge is taken afterwards: left 1 x 2 =
    // 2, width 3 x 2 = 6, right 2 + 6 - 1 = 7. Scaling the finished edge 3 would give 6.
    SpriteSheet scaled;
    ASSERT_TRUE (scaled.loadFrames (handAtlas(), atlasText ({ { "count", "1" }, { "1_x", "1" }, { "1_y", "2" },
                                                              { "1_width", "3" }, { "1_height", "4" } }),
                                    2.0f).wasOk());
    const auto& f = scaled.frames[0];
    EXPECT_EQ (std::vector<float> ({ f.x0, f.y0, f.x1, f.y1 }), (std::vector<float> { 2, 4, 7, 11 }));
}

TEST (SpriteSheet, LoadingAgainReplacesFramesAndConvertsTheImageOnce)
{
    const auto text = atlasText ({ { "count", "1" }, { "1_width", "2" }, { "1_height", "1" } });
    const auto atlas = handAtlas(); // the test's own holder: the sheet may not rewrite it
    {
        SpriteSheet sheet;
        ASSERT_TRUE (sheet.loadFrames (atlas, text, 1.0f).wasOk());
        // The second load must start afresh from the atlas. Appending would give two frames, and
        // rotating bytes that were already rotated would move the channels once more.
        ASSERT_TRUE (sheet.loadFrames (atlas, text, 1.0f).wasOk());
        EXPECT_EQ (sheet.getNumFrames(), 1);
        EXPECT_EQ (sheet.image->getPixel (0, 0), packColour (200, 100, 0, 255));
        EXPECT_EQ (atlas->getPixel (0, 0), packColour (255, 200, 100, 0));
        EXPECT_NE (sheet.image.get(), atlas.get());
        EXPECT_EQ (sheet.frames[0].averageColour, packColour (153, 166, 83, 42));

        ASSERT_TRUE (sheet.loadFrames (handAtlas(), text, 1.0f).wasOk());
        EXPECT_EQ (atlas->getRefCount(), 1);

        // An image nobody else holds is converted in place, without a copy.
        auto own = handAtlas();
        // The raw address is kept because own gives up its reference in the move below, and the
        // check after it compares identity.
        auto* const ownObject = own.get();
        sheet.loadFrames (std::move (own), text, 1.0f);
        EXPECT_EQ (sheet.image.get(), ownObject);
        EXPECT_EQ (sheet.image->getPixel (0, 0), packColour (200, 100, 0, 255));
        // Measured in A, R, G, B terms although the bytes were already rotated.
        EXPECT_EQ (sheet.frames[0].averageColour, packColour (153, 166, 83, 42));
    }
    EXPECT_EQ (atlas->getPixel (0, 0), packColour (255, 200, 100, 0));
    EXPECT_EQ (atlas->getRefCount(), 1);

    // Normalising a sheet's size resizes its own copy, not the shared image.
    SpriteSheet small, large;
    small.convertsImage = false;
    small.loadFrames (atlas, text, 1.0f);
    large.setImage (makeSxRef<SxImageRgbaBytes> (6, 4), false);
    SpriteSheetList list;
    list.sheets = { &small, &large };
    EXPECT_TRUE (list.normalizeSheetSizes().wasOk());
    EXPECT_EQ (small.image->width, 6);
    EXPECT_EQ (atlas->width, 3);
    EXPECT_EQ (atlas->getPixel (0, 0), packColour (255, 200, 100, 0));
}

TEST (SpriteSheet, DamagedAtlasTextLeavesTheImageAndNoFrames)
{
    // Text that cannot be parsed, or a count larger than the values present, fails with no frames.
    // A missing count or missing frame keys fall back to defaults and succeed, and the oversized
    // and nan values still load as one frame.
    const struct { const char* label; juce::String text; bool ok; int frames; } cases[] = {
        { "empty", "", false, 0 },
        { "not XML", "frame 0 0 3 2", false, 0 },
        { "count beyond its values", atlasText ({ { "count", "1000000000" }, { "1_width", "2" } }), false, 0 },
        { "no count", atlasText ({ { "1_width", "2" } }), true, 0 },
        { "frame keys missing", atlasText ({ { "count", "1" } }), true, 1 },
        { "sizes beyond any atlas", atlasText ({ { "count", "1" }, { "1_x", "-1e30" }, { "1_y", "nan" },
                                                 { "1_width", "1e38" }, { "1_height", "3e9" } }), true, 1 },
    };
    for (const auto& c : cases)
    {
        SpriteSheet sheet;
        // The sheet starts with a frame of its own, so a count of 0 afterwards proves that a
        // failed load drops the old frames too.
        sheet.addFrame (frameOf (0, 0, 1, 1), 0);
        EXPECT_EQ (sheet.loadFrames (handAtlas(), c.text, 1.0f).wasOk(), c.ok) << c.label;
        EXPECT_EQ (sheet.getNumFrames(), c.frames) << c.label;
        EXPECT_EQ ((int) sheet.frameIndices.size(), 6 * c.frames) << c.label;
        ASSERT_NE (sheet.image, nullptr) << c.label;
        EXPECT_TRUE (sheet.isImageConverted()) << c.label;
    }

    SpriteSheet defaults;
    defaults.loadFrames (handAtlas(), atlasText ({ { "count", "1" } }), 1.0f);
    // Missing position and size count as 0, so the inclusive edges become 0 + 0 - 1 = -1. Such a
    // frame measures -1 - 0 + 1 = 0 across, which is empty.
    const auto& f = defaults.frames[0];
    EXPECT_EQ (std::vector<float> ({ f.x0, f.y0, f.x1, f.y1, f.strokeWidthScale }),
               (std::vector<float> { 0, 0, -1, -1, 1 }));
}

TEST (SpriteSheetList, NormalizesToTheLargestAtlasAndSkipsSheetsWithoutOne)
{
    SpriteSheet wide, tall, empty;
    wide.setImage (makeSxRef<SxImageRgbaBytes> (4, 2), false);
    wide.addFrame (frameOf (0, 0, 1, 1), 0);
    tall.setImage (makeSxRef<SxImageRgbaBytes> (2, 4), false);
    tall.addFrame (frameOf (0, 0, 1, 1), 0);
    empty.addFrame (frameOf (0, 0, 1, 1), 0);

    SpriteSheetList list;
    // The target takes the greatest width and the greatest height separately: 4 x 2 and 2 x 4 lead
    // to 4 x 4, a size neither sheet had. The last two entries have no image to resize.
    list.sheets = { &wide, &tall, &empty, nullptr };
    const auto result = list.normalizeSheetSizes();
    // Skipped entries make the result a failure that lists their positions from 0, yet the other
    // sheets are resized and the list counts as normalised. A failed result does not mean that
    // nothing changed.
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("2, 3")) << result.getErrorMessage();
    EXPECT_TRUE (list.normalized);

    for (const auto* sheet : { &wide, &tall })
    {
        EXPECT_EQ (sheet->image->width, 4);
        EXPECT_EQ (sheet->image->height, 4);
    }
    // Edges are multiplied by the ratio of new to old size, with no allowance for being inclusive:
    // wide doubles in height, so y1 goes from 1 to 2, and tall doubles in width, so x1 does.
    const auto& w = wide.frames[0];
    const auto& t = tall.frames[0];
    EXPECT_EQ (std::vector<float> ({ w.x0, w.y0, w.x1, w.y1 }), (std::vector<float> { 0, 0, 1, 2 }));
    EXPECT_EQ (std::vector<float> ({ t.x0, t.y0, t.x1, t.y1 }), (std::vector<float> { 0, 0, 2, 1 }));
    EXPECT_EQ (empty.frames[0].x1, 1.0f);

    const SpriteSheetList copy (list);
    EXPECT_EQ (copy.sheets.size(), 4u);
    EXPECT_TRUE (copy.normalized);
    EXPECT_EQ (copy.boundIndex, -1);
}

//==============================================================================
namespace
{
Sprite distinctSprite()
{
    // Neighbouring fields hold different numbers, so a reader that swaps or skips one cannot pass
    // by luck. colour3 and sourcePoint.z are set to show that reading does not bring them back.
    Sprite s;
    s.pivotOffset = { 1.5f, -2.0f };
    s.position = { 10.25f, 20.5f };
    s.rotation = 0.75f;
    s.quadOrigin = { -3.0f, 4.0f };
    s.size = { 33.0f, 44.0f };
    s.colour = packColour (250, 1, 2, 3);
    s.colour2 = packColour (240, 4, 5, 6);
    s.colour3 = packColour (230, 7, 8, 9);
    s.opacity = 0.5f;
    s.canvasStrength = 0.25f;
    s.sourcePoint = SxPoint (7.0f, 8.0f);
    s.sourcePoint.z = 3.0f;
    s.setOptions (0.1f, 0.2f, 0.3f);
    s.sheetIndex = 2;
    s.frameIndex = 9;
    return s;
}

// The record as data of a given version holds it.
juce::MemoryBlock recordFor (const Sprite& s, int version)
{
    // The order of the writes is the format. Nine floats take 36 bytes, a colour 16 and the next
    // seven floats 28, which makes 80 bytes before version 256 and 104 from version 258 on.
    juce::MemoryOutputStream out;
    for (float v : { s.pivotOffset.x, s.pivotOffset.y, s.position.x, s.position.y, s.rotation, s.quadOrigin.x,
                     s.quadOrigin.y, s.size.x, s.size.y })
        out.writeFloat (v);
    const auto colour = [&out] (uint32_t c)
    {
        for (int v : { (int) packedRed (c), (int) packedGreen (c), (int) packedBlue (c), (int) packedAlpha (c) })
            out.writeInt (v);
    };
    colour (s.colour);
    if (version >= 256)
        colour (s.colour2);
    for (float v : { s.opacity, s.canvasStrength, s.sourcePoint.x, s.sourcePoint.y, s.options[0], s.options[1], s.options[2] })
        out.writeFloat (v);
    if (version >= 257)
        out.writeInt (s.sheetIndex);
    if (version >= 258)
        out.writeInt (s.frameIndex);
    return out.getMemoryBlock();
}
}

TEST (Sprite, StreamFormFollowsTheEnclosingVersion)
{
    const Sprite written = distinctSprite();
    const Sprite fresh;
    const struct { int version; bool colour2, sheet, frame; } cases[] = {
        { 255, false, false, false },
        { 256, true, false, false },
        { 257, true, true, false },
        { 258, true, true, true },
        { 400, true, true, true },
    };
    for (const auto& c : cases)
    {
        const auto bytes = recordFor (written, c.version);
        juce::MemoryInputStream in (bytes, false);
        Sprite read;
        ASSERT_TRUE (read.readFromStream (in, c.version).wasOk()) << c.version;
        // Nothing left over means that the reader took precisely this version's fields; otherwise
        // whatever follows the sprite would be read out of step.
        EXPECT_TRUE (in.isExhausted()) << c.version;
        EXPECT_EQ (read.position.x, written.position.x);
        EXPECT_EQ (read.size.y, written.size.y);
        EXPECT_EQ (read.colour, written.colour);
        EXPECT_EQ (read.options[2], written.options[2]);
        EXPECT_EQ (read.colour2, c.colour2 ? written.colour2 : fresh.colour2) << c.version;
        EXPECT_EQ (read.sheetIndex, c.sheet ? written.sheetIndex : 0) << c.version;
        EXPECT_EQ (read.frameIndex, c.frame ? written.frameIndex : 0) << c.version;
        // Never stored.
        EXPECT_EQ (read.colour3, fresh.colour3);
        EXPECT_EQ (read.sourcePoint.z, 1.0f);
    }

    juce::MemoryOutputStream out;
    ASSERT_TRUE (written.writeToStream (out));
    EXPECT_EQ (out.getMemoryBlock(), recordFor (written, 258));
}

TEST (Sprite, DamagedRecordFailsAndLeavesTheSpriteAlone)
{
    const Sprite before = distinctSprite();
    // One byte less cuts into frameIndex, the last field. The fields before it are still readable,
    // so this shows that they do not reach the sprite unless the whole record is good.
    auto shortRecord = recordFor (before, 258);
    shortRecord.setSize (shortRecord.getSize() - 1);

    auto badColour = recordFor (before, 258);
    const int big = 300;
    // Green lies behind nine floats and the red int, at byte 40. 300 does not fit a channel's 0 to
    // 255.
    badColour.copyFrom (&big, 9 * 4 + 4, 4); // the colour's green

    for (const auto* bytes : { &shortRecord, &badColour })
    {
        juce::MemoryInputStream in (*bytes, false);
        Sprite target;
        target.position = { -1.0f, -1.0f };
        EXPECT_TRUE (target.readFromStream (in, 258).failed());
        EXPECT_EQ (target.position.x, -1.0f);
        EXPECT_EQ (target.colour, Sprite().colour);
    }
}
