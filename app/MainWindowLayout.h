#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The product answers that decide which top-bar widgets exist and where they sit.
struct MainWindowAnswers
{
    int hostType = 0;
    bool hasCropButton = true;
    bool hasRenderModeControls = false;
    bool hasOriginalButton = true;
    juce::String randomizeCaption;
    juce::String randomizeSpecialCaption;
    bool hasNewRecipeButton = false;
    bool hasLayersPanel = true;
    bool showsRandomizeButtonWithLayers = true;
    bool hasToolRow = true;
    bool hasFullHeightEffectPanel = false;
    int layerGroupCount = 1;
};

// One widget of the main window: its component name, bounds expression and whether it
// shows at first.
struct MainWindowRow
{
    juce::String name;
    juce::String bounds;
    bool visible = true;

    bool operator== (const MainWindowRow& o) const { return name == o.name && bounds == o.bounds && visible == o.visible; }
};

// The top-bar widgets in the order they are made, then the preset strip and the right
// panel, for the given answers. Widgets the answers leave out have no row.
std::vector<MainWindowRow> computeMainWindowRows (const MainWindowAnswers& answers);

// The height of the top bar, written as a number into the expressions that follow it.
constexpr int topBarHeight = 33;
