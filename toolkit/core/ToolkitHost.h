#pragma once

#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/SxToolkitModel.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

class SxImageRgbaBytes;
class SxMainTabController;

// What the toolkit needs of the application component: modal panels, the alert-sound
// permission, the main views, the application-wide tools, the one click handler, tool
// tips and preferences. The application component implements it and installs itself;
// the toolkit never includes application headers.
class ToolkitHost : public SxControlChangedCallback
{
public:
    virtual ~ToolkitHost() = default;

    // Makes panel modal (without taking the keyboard focus, no callback, not deleted on
    // dismissal), remembers allowAlertSound as the alert-sound permission and disables
    // the main interface.
    virtual void beginModalPanel (juce::Component* panel, bool allowAlertSound) = 0;
    // Ends panel's modal state (panel may be null); re-enables the main interface and
    // allows alert sounds again once nothing else is modal, else forbids them.
    virtual void endModalPanel (juce::Component* panel) = 0;
    // Whether the look-and-feel may sound its alert now.
    virtual bool alertSoundAllowed() const = 0;
    // Set once a quit has been requested.
    virtual bool isQuitting() const = 0;

    // The application component itself: the default home of value popups and the parent
    // of dialogs and alerts (null only where no application component exists, as in
    // tools).
    virtual juce::Component* applicationComponent() { return nullptr; }

    // The main document view (null before set-up).
    virtual juce::Component* documentView() = 0;
    // The render currently shown, or null before the first one; not owned by the caller.
    virtual SxImageRgbaBytes* renderedImage() = 0;
    // The 256-pixel-wide column at the window's right that hosts slide-in panels.
    virtual juce::Component* rightPanel() = 0;
    virtual SxMainTabController* mainTabController() = 0;
    // The main window: the parent of call-out boxes.
    virtual juce::Component* mainWindow() = 0;

    // The application-wide tools (first the pan tool), shown before a layer's own.
    virtual juce::Array<SxToolkitTool*> appTools() = 0;
    // The default tool, or null before the interface is built.
    virtual SxToolkitTool* getPanTool() = 0;
    // Makes tool current (null clears the current tool).
    virtual void setCurrentTool (SxToolkitTool* tool) = 0;
    // The layer stack's selection and the document view as the toolkit sees them (null
    // while there are none).
    virtual SxToolkitLayerSelection* layerSelection() { return nullptr; }
    virtual SxToolkitDocument* toolkitDocument() { return nullptr; }

    // The one handler of button clicks; like controlChanged it dispatches on the
    // sender's component name.
    virtual void buttonClicked (juce::Button* sender) = 0;

    // Creates the tool-tip window when the setting allows it and none exists.
    virtual void enableToolTips() = 0;
    virtual void disableToolTips() = 0;

    virtual void showPreferences() = 0;
    // Rewrites the built-in presets and refreshes the preset panel.
    virtual void rebuildDefaultPresets() = 0;
    // The main settings file lives in its user settings.
    virtual juce::ApplicationProperties& applicationProperties() = 0;
    // Whether open and save panels propose the image's own folder.
    virtual bool useImageLocation() const = 0;
    virtual void setUseImageLocation (bool shouldUse) = 0;

    // The installed host; an inert stand-in (nothing modal, no alert sound, no views)
    // until one is installed.
    static ToolkitHost& get();
    // Installs host (not owned; null restores the stand-in).
    static void install (ToolkitHost* host);
};
