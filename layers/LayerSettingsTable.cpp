/*
 * Binds stored keys to a layer's fields through rows of raw pointers, and runs saving, loading,
 * reset and randomise as loops over those rows. The add calls set a row's kind, the pointer to its
 * field and its missing value; the chained setters fill in the rest and return the same row. The
 * loops choose which pointer to dereference by the row's kind, so kind and pointer must agree, and
 * the bound fields must live as long as the table is used.
 */
#include "layers/LayerSettingsTable.h"

#include "foundation/data/CheckedNumbers.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/paint/StrokeRandom.h"

#include <cmath>

namespace
{
// Stored order puts alpha last while the field holds it first, so suffix 0 (.red) goes with byte 1
// and suffix 3 (.alpha) with byte 0.
const char* const colourSuffixes[4] = { ".red", ".green", ".blue", ".alpha" };
// Suffix i names this byte of an A, R, G, B field.
constexpr int colourByteOfSuffix[4] = { 1, 2, 3, 0 };

uint8_t toColourByte (int value)
{
    // Clamped before the cast, which would otherwise wrap: 300 gives 255, not 44, and -5 gives 0,
    // not 251.
    return (uint8_t) juce::jlimit (0, 255, value);
}

// Writes a stand-in value into an integer, number, flag or text row's field; other rows
// are left alone.
void assignPlainValue (const LayerSettingRow& row, double value, const juce::String& text)
{
    switch (row.kind)
    {
        // An int passes through double without loss. The cast drops a fraction, so 2.7 gives 2.
        case LayerSettingRow::Kind::integer: *row.intField = (int) value; break;
        case LayerSettingRow::Kind::number:  *row.floatField = (float) value; break;
        case LayerSettingRow::Kind::flag:    *row.flagField = value != 0.0; break;
        case LayerSettingRow::Kind::text:    *row.textField = text; break;
        default: break;
    }
}

// A stored number as the user could have set it: NaN reads as the row's missing value, and
// anything beyond the declared range (infinities too) is held to it. A row without a range
// reads a value that is not finite as missing.
float storedNumber (const LayerSettingRow& row, double value)
{
    if (row.hasRange)
        return (float) limitNumber (value, row.rangeMin, row.rangeMax, row.missingValue);
    // 3.0e38 lies just under the largest float, so the cast cannot overflow. A stored 1e39 is
    // finite as a double but still reads as the missing value.
    return std::isfinite (value) && std::abs (value) <= 3.0e38 ? (float) value : (float) row.missingValue;
}

int storedInteger (const LayerSettingRow& row, int value)
{
    // Without a range the stored integer is taken as it is, negative values included.
    if (! row.hasRange)
        return value;
    return checkedInt (value, checkedInt (row.rangeMin), checkedInt (row.rangeMax), value);
}
}

// Loading holds values to these bounds. reset() and randomise() do not consult them, so the values
// given to resetTo and randomise must lie inside the range by themselves.
LayerSettingRow& LayerSettingRow::range (double minimum, double maximum)
{
    hasRange = true;
    rangeMin = minimum;
    rangeMax = maximum;
    return *this;
}

LayerSettingRow& LayerSettingRow::withLabel (const juce::String& text)
{
    label = text;
    return *this;
}

// Marks the row as well as storing the value; reset() leaves the field of an unmarked row alone.
// On a flag row any non-zero value means true.
LayerSettingRow& LayerSettingRow::resetTo (double value)
{
    resets = true;
    resetValue = value;
    return *this;
}

LayerSettingRow& LayerSettingRow::resetToText (const juce::String& text)
{
    resets = true;
    resetText = text;
    return *this;
}

LayerSettingRow& LayerSettingRow::resetToColour (uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    resets = true;
    resetColour = { a, r, g, b };
    return *this;
}

// On an integer row both ends can be drawn, so (1, 3) yields 1, 2 or 3. A flag row needs only the
// mark and ignores the two numbers.
LayerSettingRow& LayerSettingRow::randomise (double minimum, double maximum)
{
    randomises = true;
    randomMin = minimum;
    randomMax = maximum;
    return *this;
}

// On a colour row this works byte by byte: a set holding just .red changes that byte and leaves
// the other three.
LayerSettingRow& LayerSettingRow::keepWhenMissing()
{
    keepsWhenMissing = true;
    return *this;
}

// Takes precedence over keepWhenMissing when none of the four keys is stored. The colour is the
// one given to resetToColour, so that call is needed too.
LayerSettingRow& LayerSettingRow::resetColourWhenMissing()
{
    resetColourWhenAllMissing = true;
    return *this;
}

LayerSettingRow& LayerSettingRow::slider (const juce::String& name, const juce::String& toolTip)
{
    control = Control::slider;
    componentName = name;
    tip = toolTip;
    // Cleared here so that calling slider() on an inherited row undoes an earlier
    // singleLineSlider().
    singleLine = false;
    return *this;
}

LayerSettingRow& LayerSettingRow::singleLineSlider (const juce::String& name, const juce::String& toolTip)
{
    // slider() clears singleLine, so the flag has to be set after this call.
    slider (name, toolTip);
    singleLine = true;
    return *this;
}

LayerSettingRow& LayerSettingRow::checkBox (const juce::String& name, const juce::String& toolTip)
{
    control = Control::checkBox;
    componentName = name;
    tip = toolTip;
    return *this;
}

LayerSettingRow& LayerSettingRow::segments (const juce::String& name, const juce::String& toolTip,
                                            const juce::StringArray& captions, const juce::StringArray& segmentToolTips)
{
    control = Control::segments;
    componentName = name;
    tip = toolTip;
    segmentLabels = captions;
    segmentTips = segmentToolTips;
    return *this;
}

LayerSettingRow& LayerSettingRow::linkedAcrossLayers (const juce::String& buttonName)
{
    linkButtonName = buttonName;
    return *this;
}

// Hand-written rows come here with an empty key, which the duplicate check lets through because
// several of them may share it.
LayerSettingRow& LayerSettingsTable::add (const juce::String& key, LayerSettingRow::Kind kind)
{
    // A key declared twice would be written twice and read into the wrong field.
    jassert (key.isEmpty() || find (key) == nullptr);
    // Growing the vector can move the rows, so a reference or pointer to an earlier row must not
    // be used after another add.
    rows.emplace_back();
    auto& row = rows.back();
    row.key = key;
    row.kind = kind;
    return row;
}

LayerSettingRow& LayerSettingsTable::addInt (const juce::String& key, int& field, int missing)
{
    auto& row = add (key, LayerSettingRow::Kind::integer);
    row.intField = &field;
    row.missingValue = missing;
    return row;
}

LayerSettingRow& LayerSettingsTable::addFloat (const juce::String& key, float& field, float missing)
{
    auto& row = add (key, LayerSettingRow::Kind::number);
    row.floatField = &field;
    row.missingValue = missing;
    return row;
}

LayerSettingRow& LayerSettingsTable::addFlag (const juce::String& key, bool& field, bool missing)
{
    auto& row = add (key, LayerSettingRow::Kind::flag);
    row.flagField = &field;
    // Held as a double so that assignPlainValue can serve flags and numbers alike.
    row.missingValue = missing ? 1.0 : 0.0;
    return row;
}

LayerSettingRow& LayerSettingsTable::addText (const juce::String& key, juce::String& field, const juce::String& missing)
{
    auto& row = add (key, LayerSettingRow::Kind::text);
    row.textField = &field;
    row.missingText = missing;
    return row;
}

// The default colour is given in the field's own byte order, so byte i of missingColour belongs to
// byte i of argbField.
LayerSettingRow& LayerSettingsTable::addColour (const juce::String& key, uint8_t* argbField,
                                                uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    auto& row = add (key, LayerSettingRow::Kind::colour);
    row.colourField = argbField;
    row.missingColour = { a, r, g, b };
    return row;
}

// Either function may be empty; save or load then passes over the row.
void LayerSettingsTable::addHandWritten (std::function<void (SxPropertySet&, const LayerSettingsContext&)> save,
                                         std::function<void (const SxPropertySet&, const LayerSettingsContext&)> load)
{
    auto& row = add ({}, LayerSettingRow::Kind::handWritten);
    row.saveFunction = std::move (save);
    row.loadFunction = std::move (load);
}

// Values go out as they stand, without a range check; the range is applied on loading.
void LayerSettingsTable::save (SxPropertySet& set, const LayerSettingsContext& context) const
{
    for (auto& row : rows)
    {
        switch (row.kind)
        {
            case LayerSettingRow::Kind::integer: set.setIntValue (row.key, *row.intField); break;
            case LayerSettingRow::Kind::number:  set.setFloatValue (row.key, *row.floatField); break;
            case LayerSettingRow::Kind::flag:    set.setBoolValue (row.key, *row.flagField); break;
            case LayerSettingRow::Kind::text:    set.setStringValue (row.key, *row.textField); break;
            case LayerSettingRow::Kind::colour:
                // Bytes { 255, 10, 20, 30 } are stored as .red 10, .green 20, .blue 30 and .alpha
                // 255.
                for (int i = 0; i < 4; ++i)
                    set.setIntValue (row.key + colourSuffixes[i], row.colourField[colourByteOfSuffix[i]]);
                break;
            case LayerSettingRow::Kind::handWritten:
                if (row.saveFunction)
                    row.saveFunction (set, context);
                break;
        }
    }
}

// Rows are read in table order, so a loadFunction finds the fields of earlier rows already loaded
// and those of later rows still holding their old values.
void LayerSettingsTable::load (const SxPropertySet& set, const LayerSettingsContext& context)
{
    for (auto& row : rows)
    {
        if (row.kind == LayerSettingRow::Kind::handWritten)
        {
            if (row.loadFunction)
                row.loadFunction (set, context);
            continue;
        }

        if (row.kind == LayerSettingRow::Kind::colour)
        {
            bool anyPresent = false;
            for (int i = 0; i < 4; ++i)
                anyPresent = anyPresent || set.containsKey (row.key + colourSuffixes[i]);

            if (! anyPresent && row.resetColourWhenAllMissing)
            {
                std::copy (row.resetColour.begin(), row.resetColour.end(), row.colourField);
                continue;
            }
            // A partly stored colour does not take the reset colour. With just .alpha stored, the
            // other bytes fall back one by one to missingColour, or stay as they are when the row
            // keeps missing values.
            for (int i = 0; i < 4; ++i)
            {
                const auto key = row.key + colourSuffixes[i];
                const int byte = colourByteOfSuffix[i];
                if (set.containsKey (key))
                    row.colourField[byte] = toColourByte (set.getIntValue (key));
                else if (! row.keepsWhenMissing)
                    row.colourField[byte] = row.missingColour[(size_t) byte];
            }
            continue;
        }

        // Presence is tested first because a stored 0 or empty text is a real value and must not
        // be replaced by the missing one.
        if (! set.containsKey (row.key))
        {
            if (! row.keepsWhenMissing)
                assignPlainValue (row, row.missingValue, row.missingText);
            continue;
        }

        switch (row.kind)
        {
            case LayerSettingRow::Kind::integer: *row.intField = storedInteger (row, set.getIntValue (row.key)); break;
            // Read as a double so that storedNumber can test the value before it is narrowed to
            // float.
            case LayerSettingRow::Kind::number:  *row.floatField = storedNumber (row, set.getDoubleValue (row.key)); break;
            case LayerSettingRow::Kind::flag:    *row.flagField = set.getIntValue (row.key) != 0; break;
            case LayerSettingRow::Kind::text:    *row.textField = set.getValue (row.key); break;
            default: break;
        }
    }
}

// What hand-written rows cover is not touched here or in randomise(): addHandWritten returns no
// row to mark, so the layer has to handle that state itself.
void LayerSettingsTable::reset()
{
    for (auto& row : rows)
    {
        if (! row.resets)
            continue;
        if (row.kind == LayerSettingRow::Kind::colour)
            std::copy (row.resetColour.begin(), row.resetColour.end(), row.colourField);
        else
            assignPlainValue (row, row.resetValue, row.resetText);
    }
}

void LayerSettingsTable::randomise()
{
    for (auto& row : rows)
    {
        if (! row.randomises)
            continue;
        // One number is drawn for each marked row before its kind is looked at, so even a marked
        // row with nothing to randomise takes its turn in the sequence.
        const double r = randomFloat();
        switch (row.kind)
        {
            case LayerSettingRow::Kind::integer:
            {
                // With lo 1 and hi 3 the result is 1 + int (3 r): r = 0.2 gives 1, 0.5 gives 2 and
                // 0.9 gives 3. jmin holds the result to 3 even for r = 1, which would give 4.
                const int lo = (int) row.randomMin;
                const int hi = (int) row.randomMax;
                *row.intField = juce::jmin (hi, lo + (int) ((hi - lo + 1) * r));
                break;
            }
            // From 0.5 to 2.5 with r = 0.25 this gives 1.0.
            case LayerSettingRow::Kind::number:
                *row.floatField = (float) (row.randomMin + (row.randomMax - row.randomMin) * r);
                break;
            case LayerSettingRow::Kind::flag: *row.flagField = r < 0.5; break;
            default: break;
        }
    }
}

// Returns the first match, or null. Hand-written rows are passed over, since they have no key of
// their own.
const LayerSettingRow* LayerSettingsTable::find (const juce::String& key) const
{
    for (auto& row : rows)
        if (row.kind != LayerSettingRow::Kind::handWritten && row.key == key)
            return &row;
    return nullptr;
}

const LayerSettingRow* LayerSettingsTable::findByControl (const juce::String& componentName) const
{
    // An unnamed control would otherwise match a row whose control was declared with an empty
    // name.
    if (componentName.isEmpty())
        return nullptr;
    for (auto& row : rows)
        if (row.control != LayerSettingRow::Control::none && row.componentName == componentName)
            return &row;
    return nullptr;
}

LayerSettingRow* LayerSettingsTable::findRow (const juce::String& key)
{
    // The cast only takes off the const that find() put on; this method is not const, so the rows
    // may be changed.
    return const_cast<LayerSettingRow*> (find (key));
}

// Null for an unknown key and also for a row of another kind, since an add call sets just the
// pointer of its own kind. findInt and findFlag work the same way.
float* LayerSettingsTable::findFloat (const juce::String& key) const
{
    auto* row = find (key);
    return row != nullptr ? row->floatField : nullptr;
}

int* LayerSettingsTable::findInt (const juce::String& key) const
{
    auto* row = find (key);
    return row != nullptr ? row->intField : nullptr;
}

bool* LayerSettingsTable::findFlag (const juce::String& key) const
{
    auto* row = find (key);
    return row != nullptr ? row->flagField : nullptr;
}
