// The add-layer menu's groups and the layers made from their prototypes.
#include "app/GenericAppComponent.h"

#include "foundation/data/EmbeddedImages.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "platform/SystemLog.h"

namespace
{
juce::Image loadGroupIcon()
{
    int size = 0;
    const char* data = BinaryData::getNamedResource ("icon_png", size);
    if (data == nullptr || size <= 0)
        return {};
    auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    if (! image.isValid())
        return {};
    return image.rescaled (128, 128, juce::Graphics::mediumResamplingQuality);
}
}

void GenericAppComponent::registerLayerPrototype (const Layer* prototype)
{
    if (prototype == nullptr)
        return;
    if (layerMenuGroups.empty())
    {
        LayerMenuGroup group;
        group.name = getProductName();
        group.icon = loadGroupIcon();
        layerMenuGroups.push_back (std::move (group));
        currentLayerGroup = 0;
    }
    layerMenuGroups[(size_t) currentLayerGroup].prototypes.push_back (prototype);
}

const LayerMenuGroup* GenericAppComponent::getCurrentLayerGroup() const
{
    if (layerMenuGroups.empty())
        return nullptr;
    return &layerMenuGroups[(size_t) juce::jlimit (0, (int) layerMenuGroups.size() - 1, currentLayerGroup)];
}

std::unique_ptr<Layer> GenericAppComponent::createLayerFromPrototype (const Layer& prototype)
{
    auto layer = prototype.clone();
    layer->randomizeSettings();
    layer->setLayerManager (layerManager.get());
    layer->setLayerCallback (this);
    layer->releaseRenderCaches (workingPhoto.get());
    layer->setNeedsRender (true);
    return layer;
}

bool GenericAppComponent::atLayerLimit() const
{
    const int limit = getLayerLimit();
    if (limit < 0 || layerManager->getNumLayers() - 1 < limit)
        return false;
    platform::writeToSystemLog ("The layer limit of " + juce::String (limit) + " is reached; no layer added");
    return true;
}

Layer* GenericAppComponent::insertLayer (const Layer& prototype, bool notify)
{
    if (layerManager == nullptr || atLayerLimit())
        return nullptr;
    auto layer = createLayerFromPrototype (prototype);
    auto* inserted = layer.get();
    layerManager->appendLayer (std::move (layer));
    layerManager->invalidateLayer (inserted, notify);
    return inserted;
}

bool GenericAppComponent::selectLayerType (int index, bool)
{
    const auto* group = getCurrentLayerGroup();
    if (group == nullptr || layerManager == nullptr || index < 0 || index >= (int) group->prototypes.size())
        return false;
    if (layerManager->getNumLayers() == 0 || dynamic_cast<StaticImageLayer*> (layerManager->getLayer (0)) == nullptr)
        return false;
    if (atLayerLimit())
        return false;
    if (auto* selected = layerManager->getSelectedLayer())
        selected->destroyControls();
    for (const auto& g : layerMenuGroups)
        for (auto* p : g.prototypes)
            const_cast<Layer*> (p)->releaseRenderBuffers();
    setCurrentTool (nullptr);

    auto layer = createLayerFromPrototype (*group->prototypes[(size_t) index]);
    auto* added = layer.get();
    layerManager->appendLayer (std::move (layer));
    layerManager->selectLayer (added, true);
    layerManager->invalidateLayer (added, true);
    return true;
}
