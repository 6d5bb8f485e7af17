#pragma once

#include "app/FactoryPresets.h"
#include "app/GenericAppComponentLayers.h"
#include "platform/ProductNames.h"

// The product's main component: its answers, its layer types and its factory presets.
class QuellaroAppComponent : public GenericAppComponentLayers
{
public:
    QuellaroAppComponent() = default;

    juce::String getProductName() const override { return productNames::product; }
    juce::String getMakerName() const override { return "TeskLab"; }
    juce::String getBundleIdentifier() const override { return "com.tesklab.QuellaroProMac"; }
    juce::String getProjectExtension() const override { return "qzpr"; }
    juce::String getResourceArchiveName() const override { return productNames::archiveBaseName; }
    int getFactoryPresetVersion() const override { return 66816; }
    int getSettingsResetVersion() const override { return -1; }
    bool hasLayersPanel() const override { return true; }
    bool detectsHost() const override { return true; }
    bool hasToolRow() const override { return true; }
    bool hasPluginInstaller() const override { return true; }
    void installPlugin() override;

    void setup() override;
    void registerLayerPrototypes() override;
    void preparePhotoStructure() override;
    void buildDefaultStack() override;
    void createToolTips() override;

    // The four tip pages: shown on the first start, with the first photo when not yet
    // shown, and on request.
    bool hasProductTips() const override { return true; }
    void showProductTips (bool force) override;
    void imageLoaded() override;
    // The name under which the tips remember that they have been shown.
    static constexpr const char* startupTipsName = "quellaroStartupTips";

    // Writes the program's preset files into "EffectPresets" in the product's folder when
    // forced or when the folder is missing.
    void installFactoryPresets (bool force) override;
    // The preset files the program carries.
    virtual std::vector<FactoryPresetFile> getFactoryPresetFiles() const { return {}; }
    juce::File getFactoryPresetFolder() const;

private:
    bool firstImageShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellaroAppComponent)
};
