/*
 * Keeps the past and present states in slots 0 to current, and the states open to redo above that,
 * up to redoLimit.
 */
#include "layers/SxUndo.h"

SxUndo::SxUndo()
{
    reset();
}

void SxUndo::reset()
{
    for (auto& s : snapshots)
        s = SxPropertySet();
    current = -1;
    redoLimit = -1;
}

void SxUndo::push (const SxPropertySet& snapshot)
{
    // When current is 4, the states move down one slot, the one in slot 0 is lost and the new
    // state takes slot 4.
    if (current >= numSlots - 1)
    {
        for (int i = 0; i < numSlots - 1; ++i)
            snapshots[(size_t) i] = snapshots[(size_t) i + 1];
        current = numSlots - 1;
    }
    else
    {
        ++current;
    }
    snapshots[(size_t) current] = snapshot;
    redoLimit = current;
}

SxPropertySet SxUndo::stepBack()
{
    const int a = current;
    if (a < 1)
    {
        // An empty history stays empty, so the next record lands in slot 0.
        current = a < 0 ? -1 : 0;
        return {};
    }
    current = a - 1;
    return snapshots[(size_t) current];
}

SxPropertySet SxUndo::stepForward()
{
    // With current 1 and redoLimit 3, current becomes 2 and slot 2 is returned.
    const int m = juce::jmin (current, numSlots - 2);
    current = m + 1;
    if (m < redoLimit)
        return snapshots[(size_t) m + 1];
    current = redoLimit;
    return {};
}
