#pragma once

#include "panels/presets/PresetManager.h"
#include "toolkit/core/SxCallbackInterfaces.h"

class SxNamingDialog;
class SxPopoverComboBox;

// The category browser's group button: the down-arrow picture, then the current group's
// name in bold, dimmed while hovered, pressed or disabled.
class PresetGroupButton : public juce::Button
{
public:
    explicit PresetGroupButton (const juce::String& name) : juce::Button (name) {}
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    juce::Colour textColour { 67, 67, 67 };
};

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
class PresetManagerCategory : public PresetManager, public SxNamingDialogCallback, public SxPopoverComboBoxCallback
{
public:
    enum ProjectTimerIds
    {
        saveProjectTimerId = 1000,
        openProjectTimerId = 1001
    };
    static constexpr const char* lastFolderKey = "LastPresetFolder";
    static constexpr const char* lastCategoryKey = "LastPresetCategory";

    using PresetManager::PresetManager;
    ~PresetManagerCategory() override;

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
    void rebuildEffectStrip() override;
    juce::String getPresetFolder() const override;
    void setEnabled (bool flag) override;
    void resized() override;
    void layoutTabs() override;
    void handleButton (juce::Button* button) override;
    // A category tab scrolls into the middle, is remembered and shown at once.
    void segmentClicked (int index, PresetSegmentController* strip, juce::Button* tab) override;
    void popoverItemSelected (SxPopoverComboBox* sender, int itemIndex) override;
    void timerCallback (int timerId) override;
    // In "Projects" a click opens the project (100 ms later, behind the overlay); elsewhere
    // it applies the preset.
    void loadPreset (const juce::String& path) override;
    // The naming sheet's answer in "Projects": saves the current project there, asking
    // before an existing one is replaced.
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;
    // The list shows the "Projects" folder and the project group is on.
    bool showsProjects() const;
    const juce::String& getPendingProjectPath() const noexcept { return pendingProjectPath; }

    // Makes group index current, its categories the tabs, and shows the preferred folder
    // (else the remembered one, else the first category).
    void setCurrentGroup (int index, bool save, const juce::File& preferred, bool notify);
    void selectCategory (int index, bool save, bool notify);
    // Shows the group and category holding folder.
    void selectFolder (const juce::File& folder, bool notify);
    // The shell's random preset came from the folder that text names.
    void showFolderForPreset (const juce::String& text);
    // The pop-up list of groups, attached to the group button.
    void showGroupChooser();
    void closeGroupChooser();
    // Sizes the group button to the widest group name and the strip area beside it.
    void layoutGroupButton();
    PresetGroupButton* getGroupButton() const noexcept { return groupButton; }
    SxPopoverComboBox* getGroupChooser() const noexcept { return groupChooser.get(); }

    const juce::String& getSignature() const noexcept { return signature; }
    const juce::Array<juce::File>& getGroups() const noexcept { return groups; }
    const juce::Array<juce::File>& getCategories() const noexcept { return categories; }
    int getCurrentGroup() const noexcept { return currentGroup; }

protected:
    std::unique_ptr<PresetImageList> createList() override;
    bool fitsTabLabels() const override { return ! categories.isEmpty(); }

private:
    juce::File rootFolder() const { return juce::File (getRootPresetFolder()); }
    void showListFolder (const juce::File& folder);
    void saveLastPresetFolder (const juce::File& folder);
    void chooseStartingFolder();

    juce::Array<juce::File> allFolders, groups, categories;
    bool projectsEnabled = false;
    int currentGroup = -1;
    juce::String signature;
    PresetGroupButton* groupButton = nullptr;
    std::unique_ptr<SxPopoverComboBox> groupChooser;
    SxNamingDialog* namingDialog = nullptr; // deletes itself after reporting
    juce::String pendingProjectPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerCategory)
};
