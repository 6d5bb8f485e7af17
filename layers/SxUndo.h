#pragma once

#include "foundation/data/SxPropertySet.h"

#include <array>

// The last five states of the layer stack, in memory only. current is the slot of the
// present state (-1 when empty), redoLimit the slot of the newest recorded state.
class SxUndo
{
public:
    static constexpr int numSlots = 5;

    SxUndo();
    // Five fresh empty snapshots; nothing to undo or redo.
    void reset();
    // Records a state; when all slots are used the oldest is dropped. Ends any redo.
    void push (const SxPropertySet& snapshot);

    // One step back: the snapshot to restore, empty when there is none.
    SxPropertySet stepBack();
    // One step forward: the snapshot to restore, empty when there is none.
    SxPropertySet stepForward();

    int getCurrent() const noexcept { return current; }
    int getRedoLimit() const noexcept { return redoLimit; }

private:
    std::array<SxPropertySet, numSlots> snapshots;
    int current = -1;
    int redoLimit = -1;
};
