#pragma once

#include <juce_core/juce_core.h>

// "Layer_Presets": the resource-archive group of the layer presets, and the folder name
// whose files count as layer presets wherever the folder lies.
extern const char* const layerPresetGroupName;

enum class PresetFolder
{
    effectPresets, // "EffectPresets": where both kinds of preset are saved
    layerPresets   // "Layer_Presets", beside it
};

// The user's preset folders inside the product's folder (not created here). The one
// place that spells them.
juce::File getPresetFolder (PresetFolder which);

// A layer preset is added on top of the stack instead of replacing it: a ".prel" file (in
// any case), or any file in a folder named exactly "Layer_Presets".
bool isLayerPresetFile (const juce::File& file);

// Why the name cannot become a preset's file name: blank, a "/" or "\", a control
// character, or a leading "." (hidden files, "." and ".."). Empty when it can.
juce::String checkPresetName (const juce::String& name);
