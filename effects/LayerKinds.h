#pragma once

#include "layers/Layer.h"

#include <memory>
#include <vector>

// One new layer of every kind a stored stack can name, in the order the application
// registers their prototypes: both canvas classes, then the painting layers with the soft
// paint layer among them, then the signature.
std::vector<std::unique_ptr<Layer>> makeEveryLayerKind();
