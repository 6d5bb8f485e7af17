#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericImageList;
class Layer;
class LinkedLayerValues;
class SxComponent;
class SxLabelSlider;

// The Adjust page's linked rows, shared by every layer that follows the painting links: a
// slider with its link button in a holder, the finish row also holding the finish chooser.

// A linked row's controls, while the page exists.
struct LinkedControl
{
    juce::Component::SafePointer<SxLabelSlider> slider;
    juce::Component::SafePointer<juce::Button> link;
};

// The row (all holders share the name "canvasStrengthHolder"), reporting to owner. With
// finishList the row is the finish's, with the chooser over the finish textures showing
// finishName.
SxComponent* makeLinkedRow (Layer& owner, const char* sliderName, const char* label, const char* linkName, float* field,
                            const char* tip, LinkedControl& control,
                            juce::Component::SafePointer<GenericImageList>* finishList, const juce::String& finishName);

// Rebinds the three linked sliders to the shared or own value, shows each link's state and
// the finish in effect.
void refreshLinkedControls (LinkedControl& canvas, LinkedControl& enhance, LinkedControl& finish,
                            LinkedLayerValues& values, GenericImageList* finishList);
