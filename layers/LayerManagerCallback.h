#pragma once

#include "foundation/geometry/SxRect.h"

// How the layer manager reaches its owner.
class LayerManagerCallback
{
public:
    virtual ~LayerManagerCallback() = default;

    // The stack changed; region (null: the whole picture) needs rendering again.
    virtual void layersChanged (bool /*showOverlay*/, const SxRect* /*region*/) {}
    // A redraw was asked for without a change of the stack.
    virtual void redrawRequested (bool /*showOverlay*/, const SxRect* /*region*/) {}
    // The photo's longer side / 1024; 1 while no photo is loaded.
    virtual float getResolutionFactor() { return 1.0f; }
    virtual void selectionChanged() {}
    // How many layers may lie above the photo; -1 for no limit.
    virtual int getMaxLayerCount() { return 10; }
};
