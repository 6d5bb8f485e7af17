#pragma once

#include <juce_core/juce_core.h>

// The state every layer of the process shares, in one place behind one lock: the painting
// links (PaintingLinks.h) and the mask-brush values (MaskStrokes.h). The message thread
// changes it; renders read it off the message thread. A change is made holding the lock,
// and a render works from a copy taken under it, so it sees one consistent state from its
// start to its end. The message thread's own reads need no lock (no other thread writes).

juce::CriticalSection& getSharedLayerLock();

// A copy of one part of the shared state, taken under the lock: what renders read.
template <typename State>
State readShared (const State& state)
{
    const juce::ScopedLock held (getSharedLayerLock());
    return state;
}

// Changes one part of the shared state under the lock (message thread).
template <typename State, typename Change>
void changeShared (State& state, Change&& change)
{
    const juce::ScopedLock held (getSharedLayerLock());
    change (state);
}
