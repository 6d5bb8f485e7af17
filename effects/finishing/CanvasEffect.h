#pragma once

#include "effects/finishing/CanvasEffectV2.h"

// The first version of the canvas layer. Stored stacks still name it; its prototype's clone
// is a CanvasEffectV2, which reads the old keys.
class CanvasEffect : public CanvasEffectV2
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<CanvasEffectV2>(); }
};
