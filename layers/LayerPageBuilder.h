#pragma once

#include "layers/LayerSettingsTable.h"

class Layer;
namespace juce { class Component; }
class SxComponent;
class SxLayoutComponent;

// Builds a layer's settings page from its settings table: each row's control has the
// row's label, range, tool tip and component name and is bound to the row's field. A
// change writes the field and goes to the owner's settingControlChanged, so the layer's
// controlChanged hears only the controls with rules of their own.
class LayerPageBuilder
{
public:
    LayerPageBuilder (Layer& owner, SxLayoutComponent& page);

    // The control the row declares (LayerSettingRow::Control), owned by whoever adds it.
    static SxComponent* makeControl (Layer& owner, const LayerSettingRow& row);
    // The control of the owner's row of this key.
    SxComponent* makeControl (const juce::String& key) const;
    // The row's control as a row of its own, after the rows before; returns it.
    SxComponent* addRow (const juce::String& key);
    // The two rows' controls side by side; returns the row that holds them.
    juce::Component* addTwoColumnRow (const juce::String& leftKey, const juce::String& rightKey);

    const LayerSettingRow& getRow (const juce::String& key) const;

private:
    Layer& owner;
    SxLayoutComponent& page;
};
