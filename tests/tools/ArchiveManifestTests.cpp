/*
 * Checks that manifest text becomes lines with resolved files, that those files load as archive
 * entries, and that malformed text is refused with a message naming its line.
 */
#include "tools/archive/ArchiveManifest.h"

#include <gtest/gtest.h>

TEST (ArchiveManifest, ParsesLinesAndLoadsFiles)
{
    const juce::TemporaryFile folder;
    const juce::File base = folder.getFile();
    ASSERT_TRUE (base.getChildFile ("files/Canvas").createDirectory());
    ASSERT_TRUE (base.getChildFile ("files/Canvas/weave.png").replaceWithText ("weave"));
    ASSERT_TRUE (base.getChildFile ("atlas.txt").replaceWithText ("atlas"));

    // The comment and the blank line yield no entries, leaving two; the mixed line endings check
    // that no carriage return sticks to the file field.
    const juce::String text = "# group\tname\tfile\r\n"
                              "\n"
                              "Canvas\tCanvas/Canvas Large.png\tfiles/Canvas/weave.png\r\n"
                              "Brushes_02\tBrushes_05_Atlas.txt\tatlas.txt\n";
    std::vector<ArchiveManifestLine> lines;
    const auto parsed = parseArchiveManifest (text, base, lines);
    ASSERT_TRUE (parsed.wasOk()) << parsed.getErrorMessage();
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0].group, "Canvas");
    EXPECT_EQ (lines[0].name, "Canvas/Canvas Large.png");
    EXPECT_EQ (lines[0].file, base.getChildFile ("files/Canvas/weave.png"));

    std::vector<ResourceArchiveEntry> entries;
    ASSERT_TRUE (loadArchiveEntries (lines, entries).wasOk());
    ASSERT_EQ (entries.size(), 2u);
    EXPECT_EQ (entries[1].bytes.toString(), "atlas");

    // The first line still loads, so the failure must come from the second and name its file.
    lines[1].file = base.getChildFile ("missing.txt");
    const auto missing = loadArchiveEntries (lines, entries);
    EXPECT_TRUE (missing.failed());
    EXPECT_TRUE (missing.getErrorMessage().contains ("missing.txt"));
}

TEST (ArchiveManifest, RejectsMalformedLines)
{
    // In turn: two fields, four fields, an empty group, an empty name, and spaces where tabs
    // belong.
    const char* cases[] = {
        "Canvas\tCanvas_Large_t.png\n",
        "Canvas\tCanvas_Large_t.png\tfile.png\textra\n",
        "\tCanvas_Large_t.png\tfile.png\n",
        "Canvas\t\tfile.png\n",
        "Canvas Canvas_Large_t.png file.png\n",
    };
    for (const char* text : cases)
    {
        std::vector<ArchiveManifestLine> lines;
        const auto result = parseArchiveManifest (juce::String ("# header\n") + text, juce::File::getCurrentWorkingDirectory(), lines);
        EXPECT_TRUE (result.failed()) << text;
        EXPECT_TRUE (result.getErrorMessage().startsWith ("manifest line 2")) << result.getErrorMessage();
    }
}
