#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericImageList;
class Layer;
class LinkedLayerValues;
class SxComponent;
class SxLabelSlider;
struct LayerSettingRow;

// The Adjust page's linked rows, shared by every layer that follows the painting links: the
// control of a settings row linked across layers, with its link button, in a holder; the
// finish row also holds the finish chooser.

// The settings the painting links can join.
enum class PaintingLink { canvasStrength, colorEnhance, artisticFinish };

// Gives a layer's row of a linked setting the label, slider, tool tip and link button that
// setting has on every page; returns the row.
LayerSettingRow& linkAcrossLayers (LayerSettingRow& row, PaintingLink link);

// A linked row's controls, while the page exists.
struct LinkedControl
{
    juce::Component::SafePointer<SxLabelSlider> slider;
    juce::Component::SafePointer<juce::Button> link;
};

// The row (all holders share the name "canvasStrengthHolder") of a row linked across
// layers, its slider bound to field, reporting to owner. With finishList the row is the
// finish's, with the chooser over the finish textures showing finishName.
SxComponent* makeLinkedRow (Layer& owner, const LayerSettingRow& row, float* field, LinkedControl& control,
                            juce::Component::SafePointer<GenericImageList>* finishList, const juce::String& finishName);

// Whether the link of a row linked across layers is on; false for any other row.
bool isLinkOn (const LayerSettingRow& row);
// The field a linked row's control writes: the shared value while its link is on, the
// layer's own otherwise. Null for a row that is not linked.
float* getLinkedField (LinkedLayerValues& values, const LayerSettingRow& row);

// Rebinds the linked sliders to the shared or own value, shows each link's state and the
// finish in effect.
void refreshLinkedControls (LinkedControl& canvas, LinkedControl& enhance, LinkedControl& finish,
                            LinkedLayerValues& values, GenericImageList* finishList);
