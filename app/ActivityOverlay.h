#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The busy overlay of the shell: made, labelled and centred in one place.
std::unique_ptr<juce::Component> createActivityOverlay();
// Sets its text; spinning turns the wheel, otherwise it stands still.
void setActivityOverlayMessage (juce::Component& overlay, const juce::String& text, bool spinning);
void stopActivityOverlayIndicator (juce::Component& overlay);
// Adds the overlay to parent (when it is elsewhere), shows it and centres it.
void placeActivityOverlay (juce::Component& overlay, juce::Component& parent);
