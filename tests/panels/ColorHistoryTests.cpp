/*
 * Checks the colour history in the three places it lives: in memory, in its own properties file
 * and in a project's property set. The first test goes from a missing file, through a project's
 * list that reaches the disk, to a damaged file; the second sets project counts against the
 * entries really there; the third sends lists out to a set and back. Each test calls useFreshHome
 * before it makes an addon, so no colours are left over from another test. Project data lists red,
 * green, blue, alpha, while packColour takes alpha first.
 */
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/PackedColour.h"
#include "panels/ColorHistoryAddon.h"
#include "support/TestHome.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace
{
// A project set: "totalColors" = total (left out when void) and each colour's four keys.
SxPropertySet projectSet (const std::vector<std::array<int, 4>>& colours, const juce::var& total)
{
    // The count need not match the colours: callers pass three colours with a count of 2, -4 or a
    // text.
    SxPropertySet set;
    if (! total.isVoid())
        set.setValue ("totalColors", total);
    for (size_t i = 0; i < colours.size(); ++i)
    {
        // Entries are numbered from 0, so the second colour's red is stored under "ColorRed1".
        const juce::String n ((int) i);
        set.setIntValue ("ColorRed" + n, colours[i][0]);
        set.setIntValue ("ColorGreen" + n, colours[i][1]);
        set.setIntValue ("ColorBlue" + n, colours[i][2]);
        set.setIntValue ("ColorAlpha" + n, colours[i][3]);
    }
    return set;
}

// Reads the file without the addon, to check what is on disk. Its keys differ from a project's:
// "green1" here, "ColorGreen1" there.
juce::PropertiesFile openHistoryFile (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return juce::PropertiesFile (file, options);
}
}

TEST (ColorHistory, TheFileInTheProductFolderGivesTwentySevenEntriesAndADamagedOneIsSetAside)
{
    const auto home = testing_support::useFreshHome();
    ColorHistoryAddon history;
    const auto file = history.getColorHistoryFile();
    EXPECT_EQ (file, home.getChildFile (".config/Quellaro Pro/Color History.plist"));

    // First start: 27 black, transparent entries, and no file in the home folder.
    history.loadFromPropertiesFile();
    EXPECT_EQ (history.getColorHistory(), std::vector<uint32_t> (27, 0u));
    EXPECT_FALSE (home.getChildFile ("Color History.plist").exists());

    // A project's list goes to the file, which the next start reads (27 entries again).
    history.readFromPropertySet (projectSet ({ { 1, 2, 3, 4 }, { 250, 128, 0, 255 } }, 2));
    // Nothing saves in between, so reading the project's list must itself have written the file.
    ASSERT_TRUE (file.existsAsFile());
    ColorHistoryAddon next;
    next.loadFromPropertiesFile();
    ASSERT_EQ (next.getColorHistory().size(), 27u);
    EXPECT_EQ (next.getColorHistory()[0], packColour (4, 1, 2, 3));
    EXPECT_EQ (next.getColorHistory()[1], packColour (255, 250, 128, 0));
    EXPECT_EQ (next.getColorHistory()[2], 0u);
    EXPECT_EQ (openHistoryFile (file).getIntValue ("green1"), 128);

    // A damaged file is set aside and reads as missing.
    file.replaceWithText ("<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"red0\" val=\"9\"");
    // The text breaks off inside an element. The addon still holds the two colours from its last
    // load, so 27 zeros show that a failed load replaces the list.
    next.loadFromPropertiesFile();
    EXPECT_EQ (next.getColorHistory(), std::vector<uint32_t> (27, 0u));
    EXPECT_TRUE (file.getSiblingFile ("Color History.plist.damaged").existsAsFile());
}

TEST (ColorHistory, ProjectCountsAndChannelsAreBoundedByWhatTheSetHolds)
{
    testing_support::useFreshHome();
    ColorHistoryAddon history;
    const std::vector<std::array<int, 4>> three { { 10, 20, 30, 40 }, { 300, -5, 255, 0 }, { 0, 1, 2, 3 } };
    const uint32_t first = packColour (40, 10, 20, 30);
    // The channels 300 and -5 are held to 255 and 0; 255 and the alpha 0 pass unchanged.
    const uint32_t clamped = packColour (0, 255, 0, 255);
    const uint32_t last = packColour (3, 0, 1, 2);
    const struct Case { juce::var total; std::vector<uint32_t> expected; } cases[] = {
        { 3, { first, clamped, last } },
        { 2, { first, clamped } },
        { 0, {} },
        { -4, {} },
        // A damaged count reads only the entries present, at once.
        { std::numeric_limits<int>::max(), { first, clamped, last } },
        { "garbage", {} },
    };
    for (const auto& c : cases)
    {
        // The same addon serves each case, so an expected empty list also shows that the previous
        // case's entries are gone.
        history.readFromPropertySet (projectSet (three, c.total));
        EXPECT_EQ (history.getColorHistory(), c.expected) << c.total.toString();
    }
    // Without a count: capacity entries of whatever keys there are.
    history.readFromPropertySet (projectSet (three, juce::var()));
    ASSERT_EQ (history.getColorHistory().size(), 27u);
    EXPECT_EQ (history.getColorHistory()[2], last);
    EXPECT_EQ (history.getColorHistory()[3], 0u);
}

TEST (ColorHistory, ProjectsRoundTripEveryChannelAndAnEmptyListKeepsTheFile)
{
    testing_support::useFreshHome();
    ColorHistoryAddon history;
    history.loadFromPropertiesFile();
    SxPropertySet atStart;
    history.writeToPropertySet (atStart);
    EXPECT_EQ (atStart.getIntValue ("totalColors"), 27);
    // One count key and four channel keys for each of the 27 entries: 109.
    EXPECT_EQ (atStart.getAllProperties().size(), 1 + 27 * 4);

    history.readFromPropertySet (projectSet ({ { 1, 2, 3, 4 }, { 5, 6, 7, 8 }, { 255, 254, 253, 252 } }, 3));
    SxPropertySet saved;
    history.writeToPropertySet (saved);
    ColorHistoryAddon reader;
    reader.readFromPropertySet (saved);
    EXPECT_EQ (reader.getColorHistory(), history.getColorHistory());
    EXPECT_EQ (reader.getColorHistory()[2], packColour (252, 255, 254, 253));

    // "totalColors" 0: an empty list, and the file's keys stay as they were.
    const auto file = history.getColorHistoryFile();
    // The file now holds the three colours from the reads above; the bytes are compared before and
    // after the empty list is read.
    juce::MemoryBlock before;
    file.loadFileAsData (before);
    reader.readFromPropertySet (projectSet ({}, 0));
    EXPECT_TRUE (reader.getColorHistory().empty());
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (openHistoryFile (file).getIntValue ("alpha2"), 252);
}
