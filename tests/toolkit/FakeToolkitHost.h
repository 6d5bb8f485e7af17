/*
 * Stands in for the application when toolkit widgets are tested. Widgets reach it through the
 * globally installed host; its getters return whatever the test put in the public fields, and its
 * notifications are recorded there for the test to read back. Only one should be alive at a time,
 * because destroying any of them clears the installed host.
 */
#pragma once

#include "toolkit/core/ToolkitHost.h"

// A toolkit host for tests: modal panels behave as the application component's do, and
// the calls of interest are counted. It installs itself for its lifetime.
class FakeToolkitHost : public ToolkitHost
{
public:
    FakeToolkitHost();
    ~FakeToolkitHost() override;

    void beginModalPanel (juce::Component* panel, bool allowAlertSound) override;
    void endModalPanel (juce::Component* panel) override;
    bool alertSoundAllowed() const override { return soundAllowed; }
    bool isQuitting() const override { return quitting; }
    juce::Component* applicationComponent() override { return application; }
    juce::Component* documentView() override { return document; }
    SxImageRgbaBytes* renderedImage() override { return rendered; }
    juce::Component* rightPanel() override { return right; }
    SxMainTabController* mainTabController() override { return tabController; }
    juce::Component* mainWindow() override { return window; }
    juce::Array<SxToolkitTool*> appTools() override { return tools; }
    SxToolkitTool* getPanTool() override { return panTool; }
    void setCurrentTool (SxToolkitTool* tool) override
    {
        // The count rises even when the same tool is set again, which the pointer alone would not
        // show.
        currentTool = tool;
        ++currentToolCalls;
    }
    SxToolkitLayerSelection* layerSelection() override { return selection; }
    SxToolkitDocument* toolkitDocument() override { return documentModel; }
    // Shares one list with buttonClicked, in order of arrival and with repeats kept.
    void controlChanged (juce::Component* sender) override { reportedSenders.add (sender); }
    void buttonClicked (juce::Button* sender) override { reportedSenders.add (sender); }
    // Enabling and disabling add to the same count, so one of each gives 2.
    void enableToolTips() override { ++toolTipChanges; }
    void disableToolTips() override { ++toolTipChanges; }
    void showPreferences() override {}
    void rebuildDefaultPresets() override { ++presetRebuilds; }
    juce::ApplicationProperties& applicationProperties() override { return properties; }
    bool useImageLocation() const override { return imageLocation; }
    void setUseImageLocation (bool shouldUse) override { imageLocation = shouldUse; }

    // Starts as false, but becomes true once the last modal panel has ended.
    bool soundAllowed = false;
    bool quitting = false;
    bool imageLocation = false;
    bool interfaceEnabled = true;
    int toolTipChanges = 0;
    int presetRebuilds = 0;
    // This and the other pointers are borrowed: the host never deletes them, they stay null until
    // a test sets them, and the test must keep their targets alive while they are in use.
    juce::Component* application = nullptr;
    juce::Component* document = nullptr;
    juce::Component* right = nullptr;
    juce::Component* window = nullptr;
    juce::Array<juce::Component*> reportedSenders;
    SxMainTabController* tabController = nullptr;
    juce::Array<SxToolkitTool*> tools;
    SxToolkitTool* panTool = nullptr;
    SxToolkitTool* currentTool = nullptr;
    int currentToolCalls = 0;
    SxToolkitLayerSelection* selection = nullptr;
    SxToolkitDocument* documentModel = nullptr;
    SxImageRgbaBytes* rendered = nullptr;

private:
    juce::ApplicationProperties properties;
};
