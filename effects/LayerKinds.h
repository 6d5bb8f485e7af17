#pragma once

#include "layers/Layer.h"

#include <memory>
#include <vector>

// One new layer of every kind a stored stack can name, in the order the application
// registers their prototypes: both canvas classes, then the painting layers with the soft
// paint layer among them, then aged paint and the signature.
std::vector<std::unique_ptr<Layer>> makeEveryLayerKind();

// The registered prototypes of every layer class.
struct LayerTypes
{
    std::vector<const Layer*> offered; // in the add-layer menu, in order
    const Layer* canvas = nullptr;     // the canvas of every new project
};

// Registers one prototype of each layer class on the first call (so that stored stacks
// can name them) and returns them; the prototypes live for the process, so a later call,
// from a second main component or the preset generator, finds them made.
const LayerTypes& layerTypes();
