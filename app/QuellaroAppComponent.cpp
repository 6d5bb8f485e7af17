/*
 * Fits the product into the generic layer-based main component: its layer types, starting stack,
 * factory presets, startup tips and plug-in installer. setup(), createToolTips() and imageLoaded()
 * let the base class do its part first and then add to it. The add-layer menu and the default
 * canvas draw on one process-wide set of prototypes, made on first use.
 */
#include "app/QuellaroAppComponent.h"

#include "app/PluginInstallerWindows.h"

#include "effects/finishing/CanvasEffect.h"
#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/GardenQuellaroEffect.h"
#include "effects/finishing/OriginalLayer.h"
#include "effects/finishing/QuellaroSignatureLayer.h"
#include "effects/painting/ImpressionEffect.h"
#include "effects/painting/QuellaroEffect.h"
#include "effects/painting/SmudgeEffect.h"
#include "foundation/data/PresetFolders.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "toolkit/core/BoundsExpression.h"
#include "content/BinaryData.h"
#include "services/SxInfoWizardController.h"

namespace
{
// Both members point to prototypes handed to registerEffectPrototype(), so nothing here deletes
// them.
struct LayerTypes
{
    std::vector<const Layer*> offered; // in the add-layer menu, in order
    const Layer* canvas = nullptr;     // the canvas of every new project
};

// The prototypes live for the process; a second main component (tests) finds them made.
const LayerTypes& layerTypes()
{
    // The lambda runs once, on the first call, and registers the prototypes as a side effect;
    // later calls return the same set.
    static const LayerTypes types = [] {
        LayerTypes t;
        // The raw pointers are taken before the move gives the object away. The order of the calls
        // below is the order in the menu.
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
        add (std::make_unique<OriginalLayer>(), true);
        add (std::make_unique<SmudgeEffect>(), true);
        add (std::make_unique<QuellaroSignatureLayer>(), true);
        return t;
    }();
    return types;
}
}

// Passes on the menu's types only; the canvas classes are registered as effect prototypes by the
// first call to layerTypes().
void QuellaroAppComponent::registerLayerPrototypes()
{
    for (auto* prototype : layerTypes().offered)
        registerLayerPrototype (prototype);
}

// With no photo nothing is computed, and a field set earlier stays in place.
void QuellaroAppComponent::preparePhotoStructure()
{
    // The painting layers steer their strokes by the photo's structure; no render runs
    // while a new document starts.
    if (fullPhoto != nullptr)
        setPhotoTensorField (computeTensorField (*fullPhoto, false, 1.75f, 1.0f));
}

void QuellaroAppComponent::buildDefaultStack()
{
    // The canvas is moved to the bottom before layer type 0 is selected, and the layers are marked
    // before the render that follows.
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
    // A factory version of -1 never forces. With 66816, a stored 66815 forces the install if
    // currentVersion is higher than that, while a stored 66816 does not; then the files are
    // written only if their folder is missing.
    const bool force = factoryVersion != -1 && storedVersion < factoryVersion && storedVersion < currentVersion;
    installFactoryPresets (force);
}

juce::File QuellaroAppComponent::getFactoryPresetFolder() const
{
    return getPresetFolder (PresetFolder::effectPresets);
}

void QuellaroAppComponent::installFactoryPresets (bool force)
{
    // The file list is virtual and empty in this class, so a derived class decides what is
    // written.
    installFactoryPresetFiles (getFactoryPresetFolder(), getFactoryPresetFiles(), force);
}

void QuellaroAppComponent::createToolTips()
{
    GenericAppComponentLayers::createToolTips();
    // The two lefts cancel out, so the right edge lies at the effect panel's left edge. The 33 is
    // the top bar's height and must follow topBarHeight.
    if (auto* inside = findWidget ("subToolInsideControlComponent"))
        setBoundsExpression (*inside, "10, " + juce::String (33) + ", left + effectControlComponent.left - left, top+30");
}

void QuellaroAppComponent::showProductTips (bool force)
{
    const juce::Array<juce::Image> pages {
        juce::ImageCache::getFromMemory (BinaryData::quellaroWizardPage_01_png, BinaryData::quellaroWizardPage_01_pngSize),
        juce::ImageCache::getFromMemory (BinaryData::quellaroWizardPage_02_png, BinaryData::quellaroWizardPage_02_pngSize),
        juce::ImageCache::getFromMemory (BinaryData::quellaroWizardPage_03_png, BinaryData::quellaroWizardPage_03_pngSize),
        juce::ImageCache::getFromMemory (BinaryData::quellaroWizardPage_04_png, BinaryData::quellaroWizardPage_04_pngSize),
    };
    // Without an information page address "More Info..." would open nothing: it is left out.
    const juce::String infoTarget = getServiceAddress (ServiceAddress::infoPage).isNotEmpty() ? "infoPage" : "";
    SxInfoWizardController::create (*this, pages, startupTipsName, force, infoTarget, 680.0f, 477.0f, true);
}

void QuellaroAppComponent::imageLoaded()
{
    GenericAppComponentLayers::imageLoaded();
    if (! firstImageShown)
    {
        // Set before the tips open, so a further photo does not ask for them again.
        firstImageShown = true;
        showProductTips (false);
    }
}

void QuellaroAppComponent::installPlugin()
{
    auto info = makeQuellaroInstallerInfo();
    const auto source = PluginInstaller::findIncludedPlugin (info.bundleFileName);
    // Declared before the installer that works with it, so it is destroyed after it. For a source
    // of A/B/plug-in, the last argument below is A.
    PluginInstallerWindows windows (getProductName());
    // The folder holding the plug-ins is the application's bundle: nothing is installed into it.
    PluginInstaller installer (windows, { juce::File ("/"), juce::File::getSpecialLocation (juce::File::userHomeDirectory) }, source,
                               source.getParentDirectory().getParentDirectory());
    installer.showPluginInstallerAlert (info);
}
