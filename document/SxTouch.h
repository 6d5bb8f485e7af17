#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One pointer on the canvas as the document view and its tools see it: a plain record
// filled from the mouse event. juce::MouseEvent cannot be assigned or made for a second
// pointer source, so the touch list and the tools' handlers work on these records.
struct SxTouch
{
    int sourceIndex = 0;
    juce::Point<float> position;      // view pixels, now
    juce::Point<float> pressPosition; // view pixels, where the pointer went down
    int clicks = 1;
    // The pointer moved (as the toolkit judges a drag) since it went down.
    bool wasDragged = false;
    // Pen values; a pointer without pressure reads 1 so that dabs keep their full weight.
    float pressure = 1.0f;
    float orientation = 0.0f;
    float tiltX = 0.0f;
    float tiltY = 0.0f;
    juce::ModifierKeys modifiers;

    static SxTouch fromEvent (const juce::MouseEvent& event);

    // The integer view position, rounded as juce::MouseEvent rounds its x and y.
    int getX() const noexcept { return juce::roundToInt (position.x); }
    int getY() const noexcept { return juce::roundToInt (position.y); }
    int getPressX() const noexcept { return juce::roundToInt (pressPosition.x); }
    int getPressY() const noexcept { return juce::roundToInt (pressPosition.y); }
};
