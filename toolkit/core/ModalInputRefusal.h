#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// JUCE tells a modal component of a refused mouse press (inputAttemptWhenModal) but drops
// the matching release silently. Modal toolkit components call this from their
// inputAttemptWhenModal override, after JUCE's default, so that a click outside them
// closes them: when a mouse button is down, the component receives closeComponent once no
// button is down any more, provided it is still modal then. A refused file or text drop
// closes it the same way straight after the drop; a refused focus move (Tab) does not.
void closeAfterRefusedInput (juce::Component& modalComponent);

// Runs the pending checks now; a short timer runs them otherwise.
void checkRefusedModalInputs();

// Whether a close is still waiting for the mouse to be released.
bool hasPendingRefusedInput (const juce::Component& modalComponent);
