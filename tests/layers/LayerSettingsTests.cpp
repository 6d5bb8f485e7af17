/*
 * Checks that the table in which a layer lists its fields drives saving, loading, resetting,
 * randomising, looking up and copying them. The typical path sets fields on one layer, passes them
 * through saveSettings into an SxPropertySet, and compares what loadSettings gives another layer.
 * Other tests fill the set by hand, to reach missing or damaged values that a save would not
 * write. Two small layer classes add hand-written keys and a colour row.
 */
#include "LayerTestSupport.h"

#include "foundation/data/SxPropertySet.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

// The values set here differ from those the missing-key test below expects after loading an empty
// set, so a row that failed to load would not pass by falling back to its default.
TEST (LayerSettings, RoundTripPerTypeInTableOrder)
{
    FillTestLayer source;
    source.layerName = "Sky";
    source.subLayersShown = false;
    source.opacity = 0.25f;
    source.setVisible (false);
    source.compositeMode = 7;
    source.strength = 0.625f;
    source.mode = 4;
    source.kept = true;
    source.title = "a title";
    // The array holds alpha first: 200 is expected under fillColor.alpha and 10 under
    // fillColor.red, although the keys are written with red first and alpha last.
    const uint8_t tint[4] = { 200, 10, 20, 30 };
    std::copy (tint, tint + 4, source.tint);

    SxPropertySet set;
    source.saveSettings (set, {});
    // The arrays are compared in order, so moving a row in the table fails here. The base rows
    // come before the derived ones, and fillUntouched is written although this test never sets it.
    const juce::StringArray expectedKeys { "layerName", "subLayersShown", "layerOpacity", "visible",
                                           "compositeMode", "fillStrength", "fillMode", "fillKept", "fillTitle",
                                           "fillColor.red", "fillColor.green", "fillColor.blue", "fillColor.alpha",
                                           "fillUntouched" };
    EXPECT_EQ (set.getAllProperties().getAllKeys(), expectedKeys);
    EXPECT_EQ (set.getValue ("fillColor.red"), "10");
    EXPECT_EQ (set.getValue ("fillColor.alpha"), "200");

    FillTestLayer copy;
    copy.loadSettings (set, {});
    EXPECT_EQ (copy.layerName, "Sky");
    EXPECT_FALSE (copy.subLayersShown);
    EXPECT_FLOAT_EQ (copy.opacity, 0.25f);
    EXPECT_FALSE (copy.isVisible());
    EXPECT_EQ (copy.compositeMode, 7);
    EXPECT_FLOAT_EQ (copy.strength, 0.625f);
    EXPECT_EQ (copy.mode, 4);
    EXPECT_TRUE (copy.kept);
    EXPECT_EQ (copy.title, "a title");
    EXPECT_TRUE (std::equal (tint, tint + 4, copy.tint));
}

// An empty set makes each key missing. The fields are first moved away from their defaults, and
// the render flag is cleared so that the last check can only pass if the load set it.
TEST (LayerSettings, MissingKeysGiveTheirDefaultsOrKeepTheField)
{
    FillTestLayer layer;
    layer.layerName = "old";
    layer.opacity = 0.1f;
    layer.setVisible (false);
    layer.compositeMode = 3;
    layer.subLayersShown = false;
    layer.strength = 0.9f;
    layer.mode = 0;
    layer.kept = true;
    layer.tint[1] = 77;
    layer.setNeedsRender (false);

    layer.loadSettings (SxPropertySet(), {});
    EXPECT_EQ (layer.layerName, "");
    EXPECT_FLOAT_EQ (layer.opacity, 1.0f);
    EXPECT_TRUE (layer.isVisible());
    EXPECT_EQ (layer.compositeMode, 0);
    EXPECT_TRUE (layer.subLayersShown);
    EXPECT_FLOAT_EQ (layer.strength, 0.25f);
    EXPECT_EQ (layer.mode, 2);             // missing gives 2, reset gives 0
    EXPECT_TRUE (layer.kept);              // kept when missing
    EXPECT_EQ (layer.title, "untitled");
    EXPECT_EQ (layer.tint[1], 0);
    EXPECT_TRUE (layer.needsRender());
}

TEST (LayerSettings, StoredNumbersLoadAsValuesTheUserCouldHaveSet)
{
    // Not a number reads as the missing value; infinities and values beyond the range are
    // held to it (stored stacks come from other machines).
    struct Case { const char* stored; float strength; int mode; };
    // The two rows read the same text differently. For strength "nan" gives the missing value
    // 0.25, while "1e30" is held to 1. The integer takes the leading digits only: "1e30" gives 1,
    // "0.5" gives 0 and "2575" gives 2575, held to 5. Text without digits gives 0, not the value 2
    // that a missing fillMode key gives.
    const Case cases[] = { { "nan", 0.25f, 0 },       { "inf", 1.0f, 0 },      { "-inf", 0.0f, 0 },
                           { "1e30", 1.0f, 1 },       { "-1e30", 0.0f, 0 },    { "0.5", 0.5f, 0 },
                           { "2575", 1.0f, 5 },       { "-7", 0.0f, 0 },       { "3", 1.0f, 3 } };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        set.setValue ("fillStrength", juce::String (c.stored));
        set.setValue ("fillMode", juce::String (c.stored));
        set.setValue ("layerOpacity", juce::String (c.stored));
        set.setValue ("compositeMode", "1000000");
        FillTestLayer layer;
        layer.loadSettings (set, {});
        EXPECT_EQ (layer.strength, c.strength) << c.stored;
        EXPECT_EQ (layer.mode, c.mode) << c.stored;
        // A NaN fails both comparisons, so this also shows that none reaches the field.
        EXPECT_TRUE (layer.opacity >= 0.0f && layer.opacity <= 1.0f) << c.stored;
        EXPECT_EQ (layer.compositeMode, (int) layer.getSettingsTable().find ("compositeMode")->rangeMax);
    }
}

// Any integer but 0 means visible, so 2 and -1 count as true just as 1 does.
TEST (LayerSettings, VisibleIsReadAsAnInteger)
{
    struct Case { const char* stored; bool visible; };
    for (auto c : { Case { "0", false }, Case { "1", true }, Case { "2", true }, Case { "-1", true } })
    {
        SxPropertySet set;
        set.setValue ("visible", juce::String (c.stored));
        PlainTestLayer layer;
        layer.loadSettings (set, {});
        EXPECT_EQ (layer.isVisible(), c.visible) << c.stored;
    }
}

TEST (LayerSettings, ResetAndRandomiseTouchOnlyMarkedRowsWithinTheirRanges)
{
    FillTestLayer layer;
    layer.layerName = "kept";
    layer.opacity = 0.3f;
    layer.compositeMode = 5;
    layer.untouched = 0.9f;
    layer.kept = true;

    // Reset values are separate from missing values: strength resets to 0.5 but loads as 0.25 when
    // its key is absent.
    layer.resetToDefaults();
    EXPECT_FLOAT_EQ (layer.strength, 0.5f);
    EXPECT_EQ (layer.mode, 0);
    EXPECT_EQ (layer.title, "reset");
    EXPECT_EQ (layer.tint[0], 255);
    EXPECT_EQ (layer.tint[3], 255);

    // The random ranges, 0.2 to 0.4 and 1 to 2, exclude the reset values 0.5 and 0, so a row left
    // out of randomising would fail on the first pass. The 200 passes are there to see both modes
    // drawn.
    bool sawModeOne = false, sawModeTwo = false;
    for (int i = 0; i < 200; ++i)
    {
        layer.randomizeSettings();
        EXPECT_GE (layer.strength, 0.2f);
        EXPECT_LE (layer.strength, 0.4f);
        EXPECT_TRUE (layer.mode == 1 || layer.mode == 2) << layer.mode;
        sawModeOne = sawModeOne || layer.mode == 1;
        sawModeTwo = sawModeTwo || layer.mode == 2;
    }
    EXPECT_TRUE (sawModeOne && sawModeTwo);

    // The base keys and unmarked rows are left alone by both.
    EXPECT_EQ (layer.layerName, "kept");
    EXPECT_FLOAT_EQ (layer.opacity, 0.3f);
    EXPECT_EQ (layer.compositeMode, 5);
    EXPECT_FLOAT_EQ (layer.untouched, 0.9f);
    EXPECT_TRUE (layer.kept);
    // Title is marked for reset but not for randomising, so it still holds the reset text.
    EXPECT_EQ (layer.title, "reset");
}

TEST (LayerSettings, LookupByKeyGivesFieldRangeAndLabel)
{
    FillTestLayer layer;
    const auto& table = layer.getSettingsTable();
    auto* row = table.find ("fillStrength");
    ASSERT_NE (row, nullptr);
    // The table hands out the address of the layer's own field, so the pointer is valid only while
    // that layer lives.
    EXPECT_EQ (row->floatField, &layer.strength);
    EXPECT_TRUE (row->hasRange);
    EXPECT_EQ (row->label, "Strength");
    EXPECT_EQ (table.findFloat ("layerOpacity"), &layer.opacity);
    EXPECT_EQ (table.findInt ("fillMode"), &layer.mode);
    EXPECT_EQ (table.findFloat ("noSuchKey"), nullptr);
    // The key exists but names an integer row, and a lookup by the wrong type gives null.
    EXPECT_EQ (table.findFloat ("fillMode"), nullptr);
}

class OrderedTestLayer : public PlainTestLayer
{
public:
    OrderedTestLayer()
    {
        settings.addFloat ("first", first, 0.0f);
        // Both functions capture this and so belong to this one object. The fallback of -1 differs
        // from the initial 3, so a lost key shows.
        settings.addHandWritten ([this] (SxPropertySet& s, const LayerSettingsContext&) { s.setIntValue ("points", points); },
                                 [this] (const SxPropertySet& s, const LayerSettingsContext&) { points = s.getIntValue ("points", -1); });
        settings.addFloat ("last", last, 0.0f);
    }
    float first = 0.5f, last = 0.75f;
    int points = 3;
};

TEST (LayerSettings, HandWrittenKeysKeepTheirPlaceBetweenRows)
{
    OrderedTestLayer layer;
    SxPropertySet set;
    layer.saveSettings (set, {});
    auto keys = set.getAllProperties().getAllKeys();
    // An absent key has index -1, which cannot equal the index of its neighbour plus one, so these
    // checks also prove that the keys exist.
    EXPECT_EQ (keys.indexOf ("points"), keys.indexOf ("first") + 1);
    EXPECT_EQ (keys.indexOf ("last"), keys.indexOf ("points") + 1);

    OrderedTestLayer other;
    // A new layer already holds 3; clearing it makes the load do the work.
    other.points = 0;
    other.loadSettings (set, {});
    EXPECT_EQ (other.points, 3);
}

class ColourTestLayer : public PlainTestLayer
{
public:
    ColourTestLayer()
    {
        // The zeros are what single missing keys read as; the 255s apply on reset and, through the
        // last call, when no key of the colour is stored.
        settings.addColour ("ground", ground, 0, 0, 0, 0).resetToColour (255, 255, 255, 255).resetColourWhenMissing();
    }
    uint8_t ground[4] = { 1, 2, 3, 4 };
};

TEST (LayerSettings, ColourRowCanFallBackToItsResetColourWhenAllKeysAreMissing)
{
    ColourTestLayer layer;
    layer.loadSettings (SxPropertySet(), {});
    EXPECT_EQ (layer.ground[0], 255);
    EXPECT_EQ (layer.ground[2], 255);

    // One stored key is enough to turn the fallback off: alpha goes from 255 to 0 instead of
    // staying at the reset colour.
    SxPropertySet partly;
    partly.setIntValue ("ground.red", 300);
    layer.loadSettings (partly, {});
    EXPECT_EQ (layer.ground[1], 255);  // clamped to a byte
    EXPECT_EQ (layer.ground[0], 0);    // the other keys read their missing value
}

// The copy also carries state that is not among the saved keys: the savable flag and the manager
// pointer. The target ends up unselected and due for rendering.
TEST (LayerSettings, CopySettingsFromCopiesThroughTheTable)
{
    FillTestLayer source;
    source.strength = 0.375f;
    source.layerName = "dup";
    source.setSavable (false);
    LayerManager manager;
    source.setLayerManager (&manager);

    FillTestLayer target;
    target.setSelected (true);
    target.setNeedsRender (false);
    target.copySettingsFrom (&source);
    EXPECT_FLOAT_EQ (target.strength, 0.375f);
    EXPECT_EQ (target.layerName, "dup");
    EXPECT_FALSE (target.isSavable());
    EXPECT_FALSE (target.isSelected());
    EXPECT_EQ (target.getLayerManager(), &manager);
    EXPECT_TRUE (target.needsRender());

    // Copying from itself or from null must change nothing; 0.9 differs from the 0.375 copied
    // before, so a repeated copy would show.
    target.strength = 0.9f;
    target.copySettingsFrom (&target);
    target.copySettingsFrom (nullptr);
    EXPECT_FLOAT_EQ (target.strength, 0.9f);
}
