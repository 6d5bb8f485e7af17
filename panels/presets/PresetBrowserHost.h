#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// What the Style Browser needs of the main component beyond the toolkit's host (modal
// panels, settings, the main component itself): the main component implements it, so the
// panels never include application headers.
class PresetBrowserHost
{
public:
    // A photo is open (choices, deletes and long presses need one).
    virtual bool hasSourceImage() const = 0;
    // Presets hold the whole layer stack: one preset folder, the tab strip hidden.
    virtual bool usesLayerStackPresets() const = 0;
    // The naming sheet that saves the current settings as a preset.
    virtual void showSavePresetDialog() = 0;
    // The type names of the current layer group's layer types, and the preset folder name
    // of each, in the group's order.
    virtual juce::StringArray getCurrentGroupTypeNames() const = 0;
    virtual juce::StringArray getCurrentGroupPresetFolderNames() const = 0;
    // The host-session question of the main component (type 0: no host).
    virtual bool isHost (int type) const = 0;
    virtual juce::String getProjectExtension() const = 0;
    // The category browser offers a "Projects" group.
    virtual bool hasProjectGroup() const { return false; }

    // ---- the category browser's "Projects" group (never reached without it) ----
    virtual void showAlert (const juce::String& /*title*/, const juce::String& /*message*/) {}
    // Asks whether the project of that name may be replaced; answer(true) for OK.
    virtual void askToReplaceProject (const juce::String& /*name*/, std::function<void (bool)> answer) { answer (false); }
    // The activity overlay with its spinner, and its removal.
    virtual void showActivity (const juce::String& /*text*/) {}
    virtual void hideActivity() {}
    virtual void saveProjectFile (const juce::String& /*path*/) {}
    // Opens the project after asking about unsaved changes; removes the overlay.
    virtual void openProject (const juce::File& /*file*/) {}

protected:
    ~PresetBrowserHost() = default;
};
