#pragma once

#include "foundation/data/AppEnvironment.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/lookandfeel/SxMainLookAndFeel.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace platform
{
class UpdateChecker;
}

// The application's main content component and its controller: it owns the settings
// files and the document's views, answers the toolkit and the foundation through their
// host interfaces, and carries the product-neutral behaviour of the application. A
// product specialises it by overriding the product questions.
class GenericAppComponent : public juce::ImageComponent,
                            public juce::MultiTimer,
                            public juce::Button::Listener,
                            public juce::FileDragAndDropTarget,
                            public juce::ApplicationCommandTarget,
                            public juce::ComponentListener,
                            public ToolkitHost,
                            public AppEnvironment
{
public:
    GenericAppComponent();
    ~GenericAppComponent() override;

    // The one main component (set by the constructor).
    static GenericAppComponent* getInstance();

    // ---- product questions ----
    juce::String getProductName() const override { return "Generic App"; }
    juce::String getResourceArchiveName() const override { return getProductName(); }
    virtual juce::String getMakerName() const { return {}; }
    virtual juce::String getBundleIdentifier() const { return "com.generic.GenericApp"; }
    virtual juce::String getProjectExtension() const { return "qzb"; }
    // The stored version below which the factory presets are written again; -1: never.
    virtual int getFactoryPresetVersion() const { return -1; }
    // The stored version below which the support folder is cleared; -1: never.
    virtual int getSettingsResetVersion() const { return -1; }
    virtual int getLayerLimit() const { return 10; }
    virtual bool hasLayersPanel() const { return false; }
    virtual bool detectsHost() const { return false; }
    virtual bool hasToolRow() const { return false; }
    virtual bool rendersPreviewAfterHiRes() const { return true; }
    // The address of the update feed: the "updateFeedURL" setting (empty: no check).
    virtual juce::String getUpdateFeedAddress();

    // ---- start-up ----
    // Opens the settings files and creates the document's views and layer types; run once
    // by the main window before the interface is built.
    virtual void setup();
    virtual void buildInterface() {}
    virtual void createToolTips() {}
    // Takes the focus and brings the window to the front (the base start-up road).
    virtual void appHasStarted();

    // ---- quitting ----
    // Whether the application may quit now; outside host sessions it removes the
    // pre-edit photo file and agrees.
    virtual bool confirmQuit();
    // Writes both settings files at once.
    void saveSettingsFiles();

    // ---- settings ----
    juce::PropertiesFile* getSettings();
    juce::PropertiesFile* getDefaultLayerSettings() { return defaultLayerSettings.get(); }
    int getStoredVersion() const noexcept { return storedVersion; }
    static constexpr int currentVersion = 67618;

    juce::ApplicationCommandManager& getCommandManager() { return *commandManager; }

    // ---- ToolkitHost ----
    void beginModalPanel (juce::Component* panel, bool allowAlertSound) override;
    void endModalPanel (juce::Component* panel) override;
    bool alertSoundAllowed() const override { return modalBeepAllowed; }
    bool isQuitting() const override { return quitting; }
    juce::Component* documentView() override { return nullptr; }
    SxImageRgbaBytes* renderedImage() override { return nullptr; }
    juce::Component* rightPanel() override { return nullptr; }
    SxMainTabController* mainTabController() override { return nullptr; }
    juce::Component* mainWindow() override { return getTopLevelComponent(); }
    juce::Array<SxToolkitTool*> appTools() override { return {}; }
    SxToolkitTool* getPanTool() override { return nullptr; }
    void setCurrentTool (SxToolkitTool*) override {}
    void buttonClicked (juce::Button* sender) override;
    void enableToolTips() override;
    void disableToolTips() override;
    void showPreferences() override {}
    void rebuildDefaultPresets() override {}
    juce::ApplicationProperties& applicationProperties() override { return appProperties; }
    bool useImageLocation() const override { return imageLocationUsed; }
    void setUseImageLocation (bool shouldUse) override;

    // ---- busy state ----
    void enableInterface();
    void disableInterface();
    bool isInterfaceEnabled() const noexcept { return interfaceEnabled; }

    // ---- JUCE ----
    void timerCallback (int timerId) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>&) override {}
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo&) override { return false; }

protected:
    // The widgets that the interface switch turns on and off, by component name.
    juce::Component* findWidget (const juce::String& name) const;
    // The first existing photo of the application (null before one is loaded).
    virtual bool hasWorkingPhoto() const { return false; }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::PropertiesFile> defaultLayerSettings;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<platform::UpdateChecker> updateChecker;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    SxMainLookAndFeel mainLookAndFeel;

    int storedVersion = 0;
    int hostType = 0;
    bool imageLocationUsed = true;
    bool interfaceEnabled = false;
    bool modalBeepAllowed = false;
    bool quitting = false;

private:
    void openSettingsFiles();
    void startUpdateCheck();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppComponent)
};
