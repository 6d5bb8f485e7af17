#pragma once

#include "effects/finishing/CanvasEffect.h"
#include "effects/painting/QuellaroEffect.h"
#include "layers/LayerRegistry.h"

// The layer kinds that exist so far, registered as the application registers them, for the
// harnesses that rebuild stored stacks.
inline void registerFuzzLayerTypes()
{
    registerEffectPrototype (std::make_unique<QuellaroEffect>());
    registerEffectPrototype (std::make_unique<CanvasEffectV2>());
    registerEffectPrototype (std::make_unique<CanvasEffect>());
}
