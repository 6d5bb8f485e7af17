/*
 * Carries the preset browser's calls through to the main component, mostly as one-line calls, and
 * keeps no state of its own. Saving a project and asking to replace one add their own message
 * boxes. The name lists are built anew from the component's layer groups on each call, so they
 * follow the group that is current at that moment.
 */
#include "app/GenericAppPresetBrowserAnswers.h"
#include "app/GenericAppComponent.h"
#include "document/GenericAppDocument.h"
#include "document/SxTool.h"
#include "layers/Layer.h"

bool GenericAppPresetBrowserAnswers::hasSourceImage() const { return app.getSourceImage() != nullptr; }
void GenericAppPresetBrowserAnswers::showSavePresetDialog() { app.showSavePresetDialog(); }
bool GenericAppPresetBrowserAnswers::isHost (int type) const { return app.isHost (type); }
juce::String GenericAppPresetBrowserAnswers::getProjectExtension() const { return app.getProjectExtension(); }
bool GenericAppPresetBrowserAnswers::hasProjectGroup() const { return app.hasProjectGroup(); }
void GenericAppPresetBrowserAnswers::showAlert (const juce::String& title, const juce::String& message) { app.showAlert (title, message); }
// The last argument has to be true: showActivityOverlay returns at once on false, and taking the
// overlay down is left to hideActivityOverlay.
void GenericAppPresetBrowserAnswers::showActivity (const juce::String& text) { app.showActivityOverlay (text, true, true); }
void GenericAppPresetBrowserAnswers::hideActivity() { app.hideActivityOverlay(); }
void GenericAppPresetBrowserAnswers::openProject (const juce::File& file) { app.openProjectWithPrompt (file); }

void GenericAppPresetBrowserAnswers::saveProjectFile (const juce::String& path)
{
    // Success is silent; a failure reaches the user here, since the browser's call returns
    // nothing.
    if (const auto result = app.saveProjectFile (path); result.failed())
        app.showAlert ("Project Not Saved", result.getErrorMessage());
}

// Returns before the user has decided; the decision arrives later through answer, which the
// callback holds as its own copy.
void GenericAppPresetBrowserAnswers::askToReplaceProject (const juce::String& name, std::function<void (bool)> answer)
{
    // The document may be showing a tool's cursor, so the normal one stands in while the box is
    // up.
    if (auto* document = app.getDocument())
        document->setMouseCursor (juce::MouseCursor::NormalCursor);
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, "Replace Project?",
                                        "You already have a project named \"" + name + "\". Would you like to replace it?",
                                        "OK", "Cancel", nullptr,
                                        juce::ModalCallbackFunction::create ([this, answer] (int result) {
                                            // The tool gets its cursor back before the answer
                                            // runs, after OK and Cancel alike; with no current
                                            // tool this is skipped.
                                            if (auto* tool = dynamic_cast<SxTool*> (app.getCurrentTool()))
                                                tool->updateMouseCursor();
                                            // The box gives 1 for OK and 0 for Cancel, so Cancel
                                            // still calls answer, with false.
                                            answer (result == 1);
                                        }));
}

bool GenericAppPresetBrowserAnswers::isRendering() { return app.isRendering(); }
void GenericAppPresetBrowserAnswers::presetChosen (const juce::String& path) { app.loadPresetFile (path); }
void GenericAppPresetBrowserAnswers::presetDeleted (const juce::String&) { app.presetDeleted(); }
void GenericAppPresetBrowserAnswers::randomize() { app.randomizeSelectedLayer(); }
void GenericAppPresetBrowserAnswers::effectChosen (int index) { app.layerTypeChosen (index); }

namespace
{
// One name of each layer type of the current group, in the group's order.
juce::StringArray namesOfCurrentTypes (const GenericAppComponent& app, juce::String (Layer::*name)() const)
{
    // Without a current group the list stays empty. Names are neither sorted nor merged, so for
    // the same group entry 2 of the type names and entry 2 of the folder names belong to the same
    // prototype.
    juce::StringArray names;
    if (const auto* group = app.getCurrentLayerGroup())
        for (const auto* prototype : group->prototypes)
            names.add ((prototype->*name)());
    return names;
}
}

juce::StringArray GenericAppPresetBrowserAnswers::getCurrentGroupTypeNames() const
{
    return namesOfCurrentTypes (app, &Layer::getTypeName);
}

juce::StringArray GenericAppPresetBrowserAnswers::getCurrentGroupPresetFolderNames() const
{
    return namesOfCurrentTypes (app, &Layer::getPresetFolderName);
}

juce::StringArray GenericAppPresetBrowserAnswers::getGroupNames()
{
    juce::StringArray names;
    for (const auto& group : app.getLayerGroups())
        names.add (group.name);
    return names;
}
