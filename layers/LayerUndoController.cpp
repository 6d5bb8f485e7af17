/*
 * Saves the layer stack as a property set for each recorded change and loads such a set back on
 * undo or redo. The history member holds the sets and the present position, and both directions go
 * through restoreStep, which is handed the SxUndo step to call.
 */
#include "layers/LayerUndoController.h"

#include "layers/LayerManager.h"

namespace
{
const LayerSettingsContext snapshotContext { true, false, false, false };
}

LayerUndoController::LayerUndoController (LayerManager& m, LayerUndoControllerCallback& c)
    : manager (m), callback (c)
{
}

void LayerUndoController::recordUndoState()
{
    if (! callback.isPhotoOpen())
        return;

    SxPropertySet snapshot;
    manager.saveLayers (snapshot, snapshotContext);
    if (manager.getSelectedLayers().size() == 1)
        snapshot.setIntValue ("ActiveUndoLayer", manager.getSelectedLayerIndex());
    history.push (snapshot);

    // The first step after a fresh project does not make it dirty; the second does.
    auto& settings = callback.getMainSettings();
    const int recorded = settings.getIntValue ("freshProjectUndoCount", 0);
    settings.setValue ("freshProjectUndoCount", recorded + 1);
    if (recorded > 0)
        settings.setValue ("freshProject", false);
}

void LayerUndoController::undo()
{
    restoreStep (&SxUndo::stepBack);
}

void LayerUndoController::redo()
{
    restoreStep (&SxUndo::stepForward);
}

void LayerUndoController::restoreStep (SxPropertySet (SxUndo::*step)())
{
    if (! callback.isPhotoOpen())
        return;
    auto snapshot = (history.*step)();
    // An empty set means there was no state to go to, so the stack stays as it is.
    if (snapshot.getAllProperties().size() > 0)
        restore (snapshot);
}

void LayerUndoController::restore (const SxPropertySet& snapshot)
{
    callback.clearCurrentTool();
    // Starts at 1 because layer 0 is the photo, which has no interface. The controls must go
    // before loadLayers replaces the layers.
    for (int i = 1; i < manager.getNumLayers(); ++i)
        manager.getLayer (i)->destroyControls();
    manager.loadLayers (snapshot, callback.getLayerCallback(), snapshotContext, true);
    callback.layerStackRestored();
}
