#include "app/QuellaroAppComponent.h"

#include "app/PluginInstallerWindows.h"

#include "effects/LayerKinds.h"
#include "effects/painting/PhotoTensorField.h"
#include "foundation/data/PresetFolders.h"
#include "layers/LayerManager.h"
#include "toolkit/core/BoundsExpression.h"
#include "content/BinaryData.h"
#include "services/SxInfoWizardController.h"

void QuellaroAppComponent::registerLayerPrototypes()
{
    for (auto* prototype : layerTypes().offered)
        registerLayerPrototype (prototype);
}

void QuellaroAppComponent::preparePhotoStructure()
{
    // The painting layers steer their strokes by the photo's structure; no render runs
    // while a new document starts.
    if (fullPhoto != nullptr)
        setPhotoTensorField (computeTensorField (*fullPhoto, false, 1.75f, 1.0f));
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
    const auto result = installFactoryPresetFiles (getFactoryPresetFolder(), getFactoryPresetFiles(), force);
    if (result.wasOk())
        return;
    // The version stored at this start says the presets are in place: put the older one
    // back, so that the next start writes them again.
    getSettings()->setValue ("lastVersionNumber", storedVersion);
    saveSettingsFiles();
    showAlert ("Presets Not Installed", "The program's painting styles could not be written to \""
                                            + getFactoryPresetFolder().getFullPathName() + "\".\n\n" + result.getErrorMessage());
}

std::vector<FactoryPresetFile> QuellaroAppComponent::getFactoryPresetFiles() const
{
    return getEmbeddedFactoryPresetFiles();
}

void QuellaroAppComponent::createToolTips()
{
    GenericAppComponentLayers::createToolTips();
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
        firstImageShown = true;
        showProductTips (false);
    }
}

void QuellaroAppComponent::installPlugin()
{
    auto info = makeQuellaroInstallerInfo();
    const auto source = PluginInstaller::findIncludedPlugin (info.bundleFileName);
    PluginInstallerWindows windows (getProductName());
    // The folder holding the plug-ins is the application's bundle: nothing is installed into it.
    PluginInstaller installer (windows, { juce::File ("/"), juce::File::getSpecialLocation (juce::File::userHomeDirectory) }, source,
                               source.getParentDirectory().getParentDirectory());
    installer.showPluginInstallerAlert (info);
}
