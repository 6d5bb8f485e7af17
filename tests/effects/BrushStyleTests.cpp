/*
 * Checks the lookup of brush styles by number, the sheets loaded for them and the reuse of sheets
 * given bristle edges. The first test compares both lookups with a table of expected values. The
 * second takes the same numbers, 0 to 10, through the loaders at full and small size and therefore
 * needs the packed archive. The third uses a small image made in memory and passes one sheet
 * object to repeated calls, because reuse depends on the sheet as well as on the values.
 */
#include "effects/painting/BrushStyles.h"
#include "EffectsTestSupport.h"

#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"

#include <gtest/gtest.h>

TEST (BrushStyles, TableOfStylesZeroToEleven)
{
    // The expected answers for one style, whose number is the row's place in the array. The fields
    // up to bristle are compared with getBrushStyle, the rest with getDepthSheetChoice, so
    // reordering rows breaks both checks.
    struct Row
    {
        const char* entry;
        const char* atlas;
        float thickness, size, bristle;
        const char* depthEntry;
        float grid, depthSize, relief;
    };
    const Row rows[] = {
        { "Brushes_05", "Brushes_05_Atlas", 1.0f, 1.0f, 1.0f, "Brushes_Depth", 1.0f, 1.0f, 1.0f },
        { "Brushes_06", "Brushes_06_Atlas", 1.15f, 0.85f, 1.0f, "Brushes_Depth", 1.0f, 1.0f, 1.0f },
        { "Brushes_Design", "Brushes_Design_Atlas", 1.5f, 0.7f, 0.65f, "Brushes_Depth", 1.0f, 1.0f, 1.0f },
        { "Quellar_Brush_New_Style_1", "Quellar_Brush_New_Style_1_Atlas", 1.0f, 1.0f, 0.25f, "Brushes_Depth", 1, 1, 1 },
        { "Quellar_Brush_New_Style_2", "Quellar_Brush_New_Style_2_Atlas", 1.15f, 0.85f, 0.25f, "Brushes_Depth", 1, 1, 1 },
        { "Quellar_Brush_New_Style_Design", "Quellar_Brush_New_Style_Design_Atlas", 1.5f, 0.85f, 0.25f, "Brushes_Depth", 1, 1, 1 },
        { "Quellar_Brush_Ver_2_1", "Quellar_Brush_Ver_2_1_Atlas", 1.2f, 0.5f, 0.25f, "Quellar_Brush_Ver_2_1", 1.25f, 0.5f, 0.5f },
        { "Quellar_Brush_Ver_2_2", "Quellar_Brush_Ver_2_2_Atlas", 1.2f, 0.5f, 0.25f, "Quellar_Brush_Ver_2_2", 1.25f, 0.5f, 0.5f },
        { "Abstract_01", "Abstract_01_atlas", 1.05f, 1.5f, 0.5f, "Brushes_Depth", 1, 1, 1 },
        { "Quellar_Brush_Ver_2_Impression_2", "Quellar_Brush_Ver_2_Impression_2_Atlas", 1.75f, 0.7f, 1.0f,
          "Quellar_Brush_Ver_2_Impression_2", 3.25f, 0.2f, 0.65f },
        { "Quellar_Brush_Ver_2_Impression", "Quellar_Brush_Ver_2_Impression_Atlas", 1.75f, 0.7f, 1.0f,
          "Quellar_Brush_Ver_2_Impression", 3.25f, 0.2f, 0.65f },
    };
    for (int i = 0; i < 11; ++i)
    {
        SCOPED_TRACE (i);
        const BrushStyle* style = getBrushStyle (i);
        ASSERT_NE (style, nullptr);
        EXPECT_STREQ (style->imageEntry, rows[i].entry);
        EXPECT_STREQ (style->atlasEntry, rows[i].atlas);
        // Style 8, Abstract_01, is the one row with a group of its own, and it keeps that group
        // when the small images are asked for.
        const char* group = i == 8 ? "Brushes_Abstract" : "Brushes_02";
        EXPECT_STREQ (style->atlasGroup, group);
        EXPECT_EQ (getBrushStyleImageGroup (*style, false), group);
        EXPECT_EQ (getBrushStyleImageGroup (*style, true), i == 8 ? "Brushes_Abstract" : "Brushes_02_Small");
        EXPECT_EQ (style->multipliers.thickness, rows[i].thickness);
        EXPECT_EQ (style->multipliers.size, rows[i].size);
        EXPECT_EQ (style->multipliers.bristle, rows[i].bristle);
        const auto depth = getDepthSheetChoice (i);
        ASSERT_NE (depth.imageEntry, nullptr);
        EXPECT_STREQ (depth.imageEntry, rows[i].depthEntry);
        EXPECT_EQ (depth.factors.grid, rows[i].grid);
        EXPECT_EQ (depth.factors.size, rows[i].depthSize);
        EXPECT_EQ (depth.factors.relief, rows[i].relief);
    }
    EXPECT_EQ (getBrushStyle (11), nullptr);
    EXPECT_EQ (getBrushStyle (-1), nullptr);
    EXPECT_EQ (getDepthSheetChoice (11).imageEntry, nullptr);
    // A number without a style still gets a grid factor of 1, so multiplying by it changes nothing
    // even though there is no depth entry.
    EXPECT_EQ (getDepthSheetChoice (11).factors.grid, 1.0f);
}

TEST (BrushStyles, EveryStyleLoadsFramesFromTheBuiltArchive)
{
    // Has to live through the loads below: its constructor installs the environment and loads the
    // index, and its destructor undoes both.
    BuiltArchive archive;
    for (int i = 0; i < 11; ++i)
        for (bool small : { false, true })
        {
            SCOPED_TRACE (juce::String (i) + (small ? " small" : ""));
            auto loaded = loadBrushStyleSheet (i, small);
            ASSERT_NE (loaded.image, nullptr) << loaded.reason;
            SpriteSheet sheet;
            // The abstract style has no quarter-size sheet, so its frames keep their scale.
            EXPECT_EQ (loaded.frameScale, small && i != 8 ? 0.25f : 1.0f);
            // The frames must shrink with the image. At 0.25 a frame ending at x = 400 on the full
            // sheet has to end at 100, or it would fail the width check below.
            const float scale = loaded.frameScale;
            ASSERT_TRUE (sheet.loadFrames (std::move (loaded.image), loaded.atlasText, scale).wasOk());
            EXPECT_GT (sheet.getNumFrames(), 0);
            // Frames lie on the image at the scale the render builds them with.
            for (const auto& f : sheet.frames)
                ASSERT_LE (f.x1, (float) sheet.image->width);

            auto depth = loadDepthSheet (i, small);
            EXPECT_NE (depth.image, nullptr) << depth.reason;
        }
    const auto none = loadBrushStyleSheet (11, false);
    EXPECT_EQ (none.image, nullptr);
    EXPECT_FALSE (none.reason.isEmpty());
}

// A kept bristle-edged sheet serves only the sheet and values it was made for: each call
// gives what the first call for its values on a sheet of its own gives.
TEST (BrushStyles, BristleEdgedSheetsAreKeptPerSheetAndValues)
{
    auto sheet = makeSxRef<SxImageRgbaBytes> (48, 32);
    sheet->fill (0);
    SxRect stamp (8.0f, 6.0f, 30.0f, 24.0f);
    sheet->fillRect (stamp, packColour (255, 255, 255, 255));
    const SxImageRgbaBytes original (*sheet);

    struct Values
    {
        int bristleStyle;
        float x;
        bool final;
    };
    // Neighbouring rows differ in one value: x from 2 to 4, then final, then the style. A cache
    // that left one of them out of its key would hand back an earlier result and fail the
    // comparison with it.
    const Values values[] = { { 0, 2.0f, false }, { 0, 4.0f, false }, { 0, 4.0f, true }, { 1, 4.0f, true } };
    std::vector<SxRef<SxImageRgbaBytes>> results;
    for (const auto& v : values)
    {
        const auto kept = getSheetWithBristleEdges (sheet, v.bristleStyle, v.x, v.final);
        // The clone is a different sheet object with equal pixels, so this result cannot come from
        // what was kept for sheet and serves as the reference.
        const auto fresh = getSheetWithBristleEdges (sheet->clone(), v.bristleStyle, v.x, v.final);
        ASSERT_NE (kept, nullptr);
        EXPECT_TRUE (kept->hasSamePixels (*fresh)) << v.bristleStyle << " " << v.x << " " << v.final;
        EXPECT_EQ (getSheetWithBristleEdges (sheet, v.bristleStyle, v.x, v.final).get(), kept.get()) << "kept";
        for (const auto& earlier : results)
            EXPECT_FALSE (kept->hasSamePixels (*earlier)) << "the values change the edge";
        results.push_back (kept);
    }
    EXPECT_TRUE (sheet->hasSamePixels (original)) << "the sheet itself is left alone";
}
