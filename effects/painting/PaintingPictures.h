#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxMainTabComponent;

// The painting layers' built-in pictures (double density), decoded once and shared.
namespace paintingPictures
{
enum class Picture
{
    linkLinked, linkUnlinked, brushOnNormal, brushOnDown, brushOffNormal, brushOffDown,
    ellipseToolNormal, ellipseToolDown, addEllipse, removeEllipse, paletteRandomNormal,
    paletteRandomDown, adjustTabNormal, adjustTabSelected, textAlignLeft, textAlignCentre, textAlignRight,
    placementToolNormal, placementToolDown, resetPlacement
};

juce::Image get (Picture picture);

// Shows picture on the button in every state (the pressed state dimmed), at half size.
void setButtonPicture (juce::ImageButton& button, Picture picture);

// Makes a layer's first page the "Adjust" tab: its title, tab pictures and page size.
void makeAdjustPage (SxMainTabComponent& page);
}
