/*
 * Gives toolkit code one host to call, whether or not an application has installed its own. The
 * installed pointer is shared by the whole process, and while it is null, calls reach an inert
 * host whose actions do nothing and whose queries answer false, null or empty.
 */
#include "toolkit/core/ToolkitHost.h"

namespace
{
// Serves tools and tests that run toolkit code without an application component.
class InertToolkitHost final : public ToolkitHost
{
public:
    void beginModalPanel (juce::Component*, bool) override {}
    void endModalPanel (juce::Component*) override {}
    bool alertSoundAllowed() const override { return false; }
    bool isQuitting() const override { return false; }
    juce::Component* documentView() override { return nullptr; }
    SxImageRgbaBytes* renderedImage() override { return nullptr; }
    juce::Component* rightPanel() override { return nullptr; }
    SxMainTabController* mainTabController() override { return nullptr; }
    juce::Component* mainWindow() override { return nullptr; }
    juce::Array<SxToolkitTool*> appTools() override { return {}; }
    SxToolkitTool* getPanTool() override { return nullptr; }
    void setCurrentTool (SxToolkitTool*) override {}
    void buttonClicked (juce::Button*) override {}
    void enableToolTips() override {}
    void disableToolTips() override {}
    void showPreferences() override {}
    void rebuildDefaultPresets() override {}
    juce::ApplicationProperties& applicationProperties() override { return properties; }
    bool useImageLocation() const override { return false; }
    void setUseImageLocation (bool) override {}

private:
    // The accessor returns a reference, so even the inert host needs a real object to hand out.
    juce::ApplicationProperties properties;
};

// Message thread only, like everything else of the toolkit.
ToolkitHost* installedHost = nullptr;
}

ToolkitHost& ToolkitHost::get()
{
    static InertToolkitHost inert;
    // Chosen anew on each call, so a reference kept by a caller does not follow a later install.
    return installedHost != nullptr ? *installedHost : inert;
}

void ToolkitHost::install (ToolkitHost* host)
{
    // Not owned: a host must stay alive while installed, and installing null brings the inert one
    // back.
    installedHost = host;
}
