#include "app/QuellaroAppComponent.h"

#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/QuellaroEffect.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"

namespace
{
// The prototypes live for the process; a second main component (tests) finds them made.
const std::vector<const Layer*>& layerTypePrototypes()
{
    static const std::vector<const Layer*> menuTypes = [] {
        std::vector<const Layer*> offered;
        auto add = [&] (std::unique_ptr<Layer> prototype, bool inMenu) {
            if (inMenu)
                offered.push_back (prototype.get());
            registerEffectPrototype (std::move (prototype));
        };
        add (std::make_unique<QuellaroEffect>(), true);
        return offered;
    }();
    return menuTypes;
}
}

void QuellaroAppComponent::registerLayerPrototypes()
{
    for (auto* prototype : layerTypePrototypes())
        registerLayerPrototype (prototype);
}

void QuellaroAppComponent::newProject (bool afterCrop)
{
    // The painting layers steer their strokes by the photo's structure; no render runs
    // while a new project starts.
    if (fullPhoto != nullptr)
        setPhotoTensorField (computeTensorField (*fullPhoto, false, 1.75f, 1.0f));
    GenericAppComponentLayers::newProject (afterCrop);
}

void QuellaroAppComponent::buildDefaultStack()
{
    selectLayerType (0, false);
    layerManager->markAllNeedRender();
    renderAll();
}

void QuellaroAppComponent::setup()
{
    GenericAppComponentLayers::setup();

    const int factoryVersion = getFactoryPresetVersion();
    const bool force = factoryVersion != -1 && storedVersion < factoryVersion && storedVersion < currentVersion;
    installFactoryPresets (force);
}

juce::File QuellaroAppComponent::getFactoryPresetFolder() const
{
    return getProductFolder().getChildFile ("EffectPresets");
}

void QuellaroAppComponent::installFactoryPresets (bool force)
{
    installFactoryPresetFiles (getFactoryPresetFolder(), getFactoryPresetFiles(), force);
}
