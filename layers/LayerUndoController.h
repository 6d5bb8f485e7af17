#pragma once

#include "layers/LayerCallback.h"
#include "layers/SxUndo.h"

#include <juce_core/juce_core.h>

class LayerManager;

// What the undo history needs of the main component.
class LayerUndoControllerCallback
{
public:
    virtual ~LayerUndoControllerCallback() = default;

    // Nothing is recorded or restored while no photo is open.
    virtual bool isPhotoOpen() = 0;
    // Leaves no tool current before the layers' interfaces go.
    virtual void clearCurrentTool() = 0;
    // The main settings ("freshProjectUndoCount", "freshProject").
    virtual juce::PropertySet& getMainSettings() = 0;
    // The callback the restored layers are given.
    virtual LayerCallback* getLayerCallback() = 0;
    // After a restore: refresh the layers panel and show the selected layer's settings.
    virtual void layerStackRestored() = 0;
};

// Records snapshots of the layer stack and restores them on undo and redo. The main
// component owns one and calls it for every recorded change and the Undo and Redo commands.
class LayerUndoController
{
public:
    LayerUndoController (LayerManager& manager, LayerUndoControllerCallback& callback);

    void recordUndoState();
    void undo();
    void redo();
    // For a new or loaded project.
    void reset() { history.reset(); }

    const SxUndo& getHistory() const noexcept { return history; }

private:
    void restore (const SxPropertySet& snapshot);
    // Takes one step through the history and restores where it lands, if anywhere.
    void restoreStep (SxPropertySet (SxUndo::*step)());

    LayerManager& manager;
    LayerUndoControllerCallback& callback;
    SxUndo history;
};
