#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class Layer;

// One group of the add-layer menu: the prototypes it offers (process-wide, not owned), its
// name and icon, and its sub-groups.
struct LayerMenuGroup
{
    std::vector<const Layer*> prototypes;
    juce::String name;
    juce::Image icon;
    std::vector<LayerMenuGroup> subGroups;
};
