#pragma once

#include "LayerTestSupport.h"

#include "layers/LayerRegistry.h"

// An older layer class whose clone is its successor, as stored stacks of old versions need.
class LegacyFillTestLayer : public FillTestLayer
{
public:
    std::unique_ptr<Layer> clone() const override { return std::make_unique<FillTestLayer>(); }
};

// A third class of layer for the stack tests.
class MarkTestLayer : public FillTestLayer
{
public:
    MarkTestLayer() : FillTestLayer (packColour (255, 90, 90, 0)) {}
    std::unique_ptr<Layer> clone() const override { return std::make_unique<MarkTestLayer>(); }
};

// The test program's prototypes, registered once for the process as the application does.
inline void registerTestPrototypes()
{
    static const bool registered = []
    {
        registerEffectPrototype (std::make_unique<LegacyFillTestLayer>());
        registerEffectPrototype (std::make_unique<FillTestLayer>());
        registerEffectPrototype (std::make_unique<PlainTestLayer>());
        registerEffectPrototype (std::make_unique<MarkTestLayer>());
        return true;
    }();
    (void) registered;
}

// A manager answering a chosen layer limit.
class LimitManagerCallback : public RecordingManagerCallback
{
public:
    explicit LimitManagerCallback (int maxLayers = 10) : limit (maxLayers) {}
    int getMaxLayerCount() override { return limit; }
    int limit;
};
