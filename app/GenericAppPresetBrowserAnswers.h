#pragma once

#include "panels/presets/PresetBrowserHost.h"
#include "panels/presets/PresetManager.h"

class GenericAppComponent;

// The main component's answers to the Style Browser: its host questions and its callback,
// each passed on to the main component's own operations.
class GenericAppPresetBrowserAnswers : public PresetBrowserHost, public PresetManagerCallback
{
public:
    explicit GenericAppPresetBrowserAnswers (GenericAppComponent& owner) : app (owner) {}
    virtual ~GenericAppPresetBrowserAnswers() = default;

    bool hasSourceImage() const override;
    // Presets of this family always hold the whole layer stack.
    bool usesLayerStackPresets() const override { return true; }
    void showSavePresetDialog() override;
    juce::StringArray getCurrentGroupTypeNames() const override;
    juce::StringArray getCurrentGroupPresetFolderNames() const override;
    bool isHost (int type) const override;
    juce::String getProjectExtension() const override;
    bool hasProjectGroup() const override;
    void showAlert (const juce::String& title, const juce::String& message) override;
    void askToReplaceProject (const juce::String& name, std::function<void (bool)> answer) override;
    void showActivity (const juce::String& text) override;
    void hideActivity() override;
    void saveProjectFile (const juce::String& path) override;
    void openProject (const juce::File& file) override;

    bool isRendering() override;
    void presetChosen (const juce::String& path) override;
    void presetDeleted (const juce::String& path) override;
    void randomize() override;
    void effectChosen (int index) override;
    juce::StringArray getGroupNames() override;

private:
    GenericAppComponent& app;
};
