#include "app/QuellaroAppComponent.h"

#include "effects/finishing/CanvasEffect.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/GardenQuellaroEffect.h"
#include "effects/painting/ImpressionEffect.h"
#include "effects/painting/QuellaroEffect.h"
#include "effects/painting/SmudgeEffect.h"
#include "foundation/data/PresetFolders.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "toolkit/core/BoundsExpression.h"

namespace
{
struct LayerTypes
{
    std::vector<const Layer*> offered; // in the add-layer menu, in order
    const Layer* canvas = nullptr;     // the canvas of every new project
};

// The prototypes live for the process; a second main component (tests) finds them made.
const LayerTypes& layerTypes()
{
    static const LayerTypes types = [] {
        LayerTypes t;
        auto add = [&] (std::unique_ptr<Layer> prototype, bool inMenu) {
            if (inMenu)
                t.offered.push_back (prototype.get());
            const Layer* kept = prototype.get();
            registerEffectPrototype (std::move (prototype));
            return kept;
        };
        // Stored stacks name both canvas classes; the menu offers neither.
        add (std::make_unique<CanvasEffect>(), false);
        t.canvas = add (std::make_unique<CanvasEffectV2>(), false);
        add (std::make_unique<QuellaroEffect>(), true);
        add (std::make_unique<GardenQuellaroEffect>(), true);
        add (std::make_unique<ImpressionEffect>(), true);
        add (std::make_unique<SmudgeEffect>(), true);
        return t;
    }();
    return types;
}
}

void QuellaroAppComponent::registerLayerPrototypes()
{
    for (auto* prototype : layerTypes().offered)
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
    insertLayer (*layerTypes().canvas, false);
    layerManager->moveCanvasLayerToBottom();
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
    return getPresetFolder (PresetFolder::effectPresets);
}

void QuellaroAppComponent::installFactoryPresets (bool force)
{
    installFactoryPresetFiles (getFactoryPresetFolder(), getFactoryPresetFiles(), force);
}

void QuellaroAppComponent::createToolTips()
{
    GenericAppComponentLayers::createToolTips();
    if (auto* inside = findWidget ("subToolInsideControlComponent"))
        setBoundsExpression (*inside, "10, " + juce::String (33) + ", left + effectControlComponent.left - left, top+30");
}
