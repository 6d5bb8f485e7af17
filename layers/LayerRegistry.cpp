/*
 * Turns a stored class name into a new layer by cloning a registered prototype. Registration
 * appends to a list, and a lookup by name goes through the effect list before the sub-layer list.
 * Each list guards its entries with a lock of its own.
 */
#include "layers/LayerRegistry.h"

#include "foundation/data/SharedHelpers.h"

LayerPrototypeList gSubLayerEffectRegistry;

void LayerPrototypeList::add (std::unique_ptr<Layer> prototype)
{
    if (prototype == nullptr)
        return;
    const juce::ScopedLock sl (lock);
    // The name is read while prototype still owns the layer; the move leaves it null.
    auto name = getClassNameOf (*prototype);
    entries.push_back ({ name, std::move (prototype) });
}

std::unique_ptr<Layer> LayerPrototypeList::create (const juce::String& className) const
{
    const juce::ScopedLock sl (lock);
    for (auto& entry : entries)
        if (entry.className == className)
            return entry.prototype->clone();
    return {};
}

std::vector<const Layer*> LayerPrototypeList::getPrototypes() const
{
    // The pointers stay valid after the lock is released: entries are never removed, and a growing
    // vector moves the owners, not the layers.
    const juce::ScopedLock sl (lock);
    std::vector<const Layer*> result;
    for (auto& entry : entries)
        result.push_back (entry.prototype.get());
    return result;
}

int LayerPrototypeList::size() const
{
    const juce::ScopedLock sl (lock);
    return (int) entries.size();
}

LayerPrototypeList& getEffectPrototypes()
{
    static LayerPrototypeList prototypes;
    return prototypes;
}

void registerEffectPrototype (std::unique_ptr<Layer> prototype)
{
    getEffectPrototypes().add (std::move (prototype));
}

std::unique_ptr<Layer> createLayerByClassName (const juce::String& className)
{
    auto name = className;
    if (name == "StylizedColorV4Effect")
        name = "StylizedColorEffect";
    else if (name == "StylizedColorV4SubLayer")
        name = "StylizedColorSubLayer";
    if (name.isEmpty())
        return {};

    if (auto layer = getEffectPrototypes().create (name))
        return layer;
    return gSubLayerEffectRegistry.create (name);
}

bool canLayerAcceptSubLayer (const Layer& layer, const Layer& subLayerPrototype)
{
    // Any kind other than 0 is answered by acceptsSubLayerKind1.
    return subLayerPrototype.getSubLayerKind() == 0 ? layer.acceptsSubLayerKind0()
                                                    : layer.acceptsSubLayerKind1();
}
