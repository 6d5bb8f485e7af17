#pragma once

#include "panels/presets/PresetManager.h"

// The thumbnail list of the category browser: it reads the category folder the browser
// chose, a path relative to the root preset folder held in folderName, and in a folder
// named "Projects" (with the project group on) the project files before the presets.
class PresetImageListCategory : public PresetImageList
{
public:
    PresetImageListCategory (PresetBrowserHost& host, const juce::String& rootFolder);

    juce::String getEffectPresetsFolder (const juce::String& group) const override;
    juce::Array<juce::File> listEffectPresetFiles (const juce::String& group) const override;

private:
    const juce::String root;
};

// The Style Browser variant that organises presets by the folders under the root preset
// folder: its sub-folders are groups when any of them has sub-folders of its own (their
// sub-folders are then the categories), otherwise they are the categories. A "Projects"
// folder comes first when the project group is on. Only built when the main component
// asks for it.
class PresetManagerCategory : public PresetManager
{
public:
    using PresetManager::PresetManager;

    virtual void setProjectsEnabled (bool on) { projectsEnabled = on; }
    // Reads the folder tree again: groups, categories and the tree's signature.
    void scanFolders();
    // The folder a text names: a path below the root (an "EffectPresets/" prefix
    // dropped), else the first category, group sub-folder or folder of exactly that name.
    // A non-existent file when there is none.
    juce::File findFolderForPreset (const juce::String& text) const;
    // The folder's path below the root; empty for the root itself and folders outside it.
    juce::String getRelativeFolder (const juce::File& folder) const;
    // The sub-folders of folder, hidden ones left out, in natural name order.
    static juce::Array<juce::File> listSubfolders (const juce::File& folder);

    // The first build scans the tree and shows the first category (or the root).
    void buildPanel() override;
    // The tabs name the categories; the browser ignores layer types.
    juce::StringArray getEffectNames() const override;
    void showFolderNamed (const juce::String&) override {}
    void showFolder (int index) override;
    juce::String getPresetFolder() const override;

    const juce::String& getSignature() const noexcept { return signature; }
    const juce::Array<juce::File>& getGroups() const noexcept { return groups; }
    const juce::Array<juce::File>& getCategories() const noexcept { return categories; }
    int getCurrentGroup() const noexcept { return currentGroup; }

protected:
    std::unique_ptr<PresetImageList> createList() override;

private:
    juce::File rootFolder() const { return juce::File (getRootPresetFolder()); }

    juce::Array<juce::File> allFolders, groups, categories;
    bool projectsEnabled = false;
    int currentGroup = -1;
    juce::String signature;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerCategory)
};
