#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One layer of a factory preset: its class and its settings as "key=value" pairs separated
// by spaces (a value with spaces between single quotes). A layer starts from its class's full row (factoryBaseSettings) and the pairs
// given here replace values in it, so that every key of the class is given: construction
// randomises every setting, and a key left out would keep that unseeded draw.
struct FactoryPresetLayer
{
    const char* className;
    const char* values;
};

// A factory preset above the photo: its file name and its layers bottom to top (the
// canvas first).
struct FactoryPresetDefinition
{
    const char* fileName;
    std::vector<FactoryPresetLayer> layers;
};

// The presets in the order they are installed.
const std::vector<FactoryPresetDefinition>& getFactoryPresetDefinitions();

// Every key of the class with its value; empty for a class without a row.
juce::String factoryBaseSettings (const juce::String& className);
