#pragma once

#include "effects/painting/PaintingLinks.h"

#include <juce_gui_basics/juce_gui_basics.h>

class GenericImageList;
class Layer;
class SxComponent;
class SxLayoutComponent;
class SxLabelSlider;
struct LayerSettingRow;

// The Adjust page's linked rows, shared by every layer that follows the painting links: the
// control of a settings row linked across layers, with its link button, in a holder; the
// finish row also holds the finish chooser.

// Gives a layer's row of a linked setting the label, slider, tool tip and link button that
// the setting declares (PaintingLinkSetting); returns the row.
LayerSettingRow& linkAcrossLayers (LayerSettingRow& row, PaintingLink link);

// A page's linked rows while the page exists: each linked setting's slider and link button,
// in PaintingLink's order, and the finish chooser.
struct LinkedControls
{
    struct Row
    {
        juce::Component::SafePointer<SxLabelSlider> slider;
        juce::Component::SafePointer<juce::Button> link;
    };
    Row rows[3];
    juce::Component::SafePointer<GenericImageList> finishList;
};

// Adds the owner's row of this key, linked across layers, to page: in a holder (all
// holders share the name "canvasStrengthHolder") its slider, bound to the field in effect
// and reporting to owner, and its link button; the finish's holder also holds the chooser
// over the finish textures.
void addLinkedRow (Layer& owner, SxLayoutComponent& page, const juce::String& key, LinkedLayerValues& values,
                   LinkedControls& controls);

// Whether the link of a row linked across layers is on; false for any other row.
bool isLinkOn (const LayerSettingRow& row);

// Rebinds the linked sliders to the shared or own value, shows each link's state and the
// finish in effect.
void refreshLinkedControls (LinkedControls& controls, LinkedLayerValues& values);
