#pragma once

#include "layers/LayerRenderInfo.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class SxPropertySet;

// One declared setting of a layer: its stored key, the field it is bound to, what a missing
// key gives, what reset and randomise do, and the control a page makes for it (kind, range,
// label, tool tip, component name). Rows are made by LayerSettingsTable's add calls and
// refined by the chained setters right away; a layer type may refine an inherited row in
// its constructor.
struct LayerSettingRow
{
    enum class Kind { integer, number, flag, text, colour, handWritten };
    // What LayerPageBuilder makes for the row: none, a slider over the range (numbers), a
    // check box (flags) or a row of segments, one per index of the range (integers).
    enum class Control { none, slider, checkBox, segments };

    juce::String key;
    Kind kind = Kind::number;

    int* intField = nullptr;
    float* floatField = nullptr;
    bool* flagField = nullptr;
    juce::String* textField = nullptr;
    // Four bytes in pixel order A, R, G, B; stored as key + ".red", ".green", ".blue", ".alpha".
    uint8_t* colourField = nullptr;

    double missingValue = 0.0;
    juce::String missingText;
    std::array<uint8_t, 4> missingColour {};
    // A missing key leaves the field as it is.
    bool keepsWhenMissing = false;
    // Colour rows: when all four keys are missing the reset colour is read.
    bool resetColourWhenAllMissing = false;

    bool resets = false;
    double resetValue = 0.0;
    juce::String resetText;
    std::array<uint8_t, 4> resetColour {};

    // Numbers draw min + (max - min) r, integers min + int((max - min + 1) r), flags r < 0.5.
    bool randomises = false;
    double randomMin = 0.0;
    double randomMax = 0.0;

    bool hasRange = false;
    double rangeMin = 0.0;
    double rangeMax = 1.0;
    juce::String label;

    Control control = Control::none;
    juce::String componentName;
    juce::String tip;
    // Sliders: the caption beside the track instead of above it (an options row).
    bool singleLine = false;
    // Segments: one caption and, when given, one tool tip a segment.
    juce::StringArray segmentLabels;
    juce::StringArray segmentTips;
    // Set for a setting linked across layers: its link button's component name.
    juce::String linkButtonName;

    // Hand-written rows: keys the table cannot express, written and read at this position.
    std::function<void (SxPropertySet&, const LayerSettingsContext&)> saveFunction;
    std::function<void (const SxPropertySet&, const LayerSettingsContext&)> loadFunction;

    LayerSettingRow& range (double minimum, double maximum);
    LayerSettingRow& withLabel (const juce::String& text);
    LayerSettingRow& resetTo (double value);
    LayerSettingRow& resetToText (const juce::String& text);
    // a, r, g, b as the pixel stores them.
    LayerSettingRow& resetToColour (uint8_t a, uint8_t r, uint8_t g, uint8_t b);
    LayerSettingRow& randomise (double minimum, double maximum);
    LayerSettingRow& keepWhenMissing();
    LayerSettingRow& resetColourWhenMissing();

    // The page's control for the row; tip may be empty.
    LayerSettingRow& slider (const juce::String& name, const juce::String& toolTip);
    LayerSettingRow& singleLineSlider (const juce::String& name, const juce::String& toolTip);
    LayerSettingRow& checkBox (const juce::String& name, const juce::String& toolTip);
    // With toolTip for every segment where segmentToolTips is empty.
    LayerSettingRow& segments (const juce::String& name, const juce::String& toolTip, const juce::StringArray& captions,
                               const juce::StringArray& segmentToolTips = {});
    // The setting can be linked across layers by the button of this name shown beside its
    // control; an empty name takes the link away.
    LayerSettingRow& linkedAcrossLayers (const juce::String& buttonName);
    bool isLinkedAcrossLayers() const noexcept { return linkButtonName.isNotEmpty(); }
};

// A layer's settings, declared once. Saving, loading, reset, randomise, copying between
// layers and the pages (LayerPageBuilder) all read this table, so each key is spelled in one place.
// Saving writes the rows in table order, so hand-written rows keep their place in a file.
class LayerSettingsTable
{
public:
    LayerSettingRow& addInt (const juce::String& key, int& field, int missing);
    LayerSettingRow& addFloat (const juce::String& key, float& field, float missing);
    // Flags are stored as "1"/"0" and read as integers: any non-zero value is true.
    LayerSettingRow& addFlag (const juce::String& key, bool& field, bool missing);
    LayerSettingRow& addText (const juce::String& key, juce::String& field, const juce::String& missing);
    LayerSettingRow& addColour (const juce::String& key, uint8_t* argbField,
                                uint8_t a, uint8_t r, uint8_t g, uint8_t b);
    void addHandWritten (std::function<void (SxPropertySet&, const LayerSettingsContext&)> save,
                         std::function<void (const SxPropertySet&, const LayerSettingsContext&)> load);

    void save (SxPropertySet& set, const LayerSettingsContext& context) const;
    // Stored sets come from other machines: a number that is not a number reads as the row's
    // missing value, and integers and numbers are held to the row's range (a number of a row
    // without a range that is not finite reads as missing), so every loaded value is one the
    // user could have set.
    void load (const SxPropertySet& set, const LayerSettingsContext& context);
    // Sets every row marked with a reset value.
    void reset();
    // Draws every row marked with a randomise range from the system generator, in row order.
    void randomise();

    const LayerSettingRow* find (const juce::String& key) const;
    // The row whose page control has this component name; null for any other control.
    const LayerSettingRow* findByControl (const juce::String& componentName) const;
    // The same row to change, for a type that resets an inherited setting its own way.
    LayerSettingRow* findRow (const juce::String& key);
    float* findFloat (const juce::String& key) const;
    int* findInt (const juce::String& key) const;
    bool* findFlag (const juce::String& key) const;

    const std::vector<LayerSettingRow>& getRows() const noexcept { return rows; }

private:
    LayerSettingRow& add (const juce::String& key, LayerSettingRow::Kind kind);

    std::vector<LayerSettingRow> rows;
};
