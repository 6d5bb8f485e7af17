#pragma once

#include "layers/Layer.h"

#include <memory>
#include <vector>

// The base of sub-layer prototypes. No layer type of this program accepts sub-layers, so
// none is registered; stored sub-layer entries are never recreated.
class SubLayer : public Layer
{
};

// A process-wide ordered list of prototype layers, one a class, kept for the life of the
// process. Lookups compare each prototype's own class name in registration order, so a
// legacy class whose clone is its successor still finds its prototype.
class LayerPrototypeList
{
public:
    void add (std::unique_ptr<Layer> prototype);
    // A new layer cloned from the first prototype of that class name; null when none.
    std::unique_ptr<Layer> create (const juce::String& className) const;
    std::vector<const Layer*> getPrototypes() const;
    int size() const;

private:
    struct Entry
    {
        juce::String className;
        std::unique_ptr<Layer> prototype;
    };
    std::vector<Entry> entries;
    mutable juce::CriticalSection lock;
};

// The effect-layer prototypes, registered by the application at start-up.
LayerPrototypeList& getEffectPrototypes();
// The sub-layer prototypes; empty in this program.
extern LayerPrototypeList gSubLayerEffectRegistry;

void registerEffectPrototype (std::unique_ptr<Layer> prototype);
// Looks the name up among the effect prototypes, then the sub-layer prototypes; the two
// "StylizedColorV4" names are read under their older names first.
std::unique_ptr<Layer> createLayerByClassName (const juce::String& className);
// Whether the layer accepts the prototype's sub-layer kind.
bool canLayerAcceptSubLayer (const Layer& layer, const Layer& subLayerPrototype);
