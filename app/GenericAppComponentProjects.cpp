// Projects: a whole painting (full photo, resolution, stack, colour history) saved in the
// preset container and opened again, with "Save Project?" before unsaved work goes.

#include "app/GenericAppComponent.h"
#include "app/PhotoRules.h"
#include "app/ThreadedActivityWindow.h"

#include "document/GenericAppDocument.h"
#include "foundation/data/PresetContainer.h"
#include "layers/LayerManager.h"
#include "platform/ProjectChooser.h"
#include "platform/SystemLog.h"

namespace
{
// The one project save: its thread writes the file while the overlay is modal.
class SaveProjectActivityWindow final : public SaveActivityWindow
{
public:
    // Copies the path but only refers to the component. The reference holds because runSaveJob
    // waits for the job and destroys it before returning.
    SaveProjectActivityWindow (GenericAppComponent& o, const juce::String& p)
        : SaveActivityWindow ("Saving Project...", 10000), owner (o), path (p) {}

    juce::Result save() override { return owner.saveProjectFile (path); }

    GenericAppComponent& owner;
    const juce::String path;
};
}

// ---- document keys ----

juce::Result GenericAppComponent::writeDocumentKeys (SxPropertySet& set) const
{
    // The text is a lower-case fragment because saveProjectFile puts it after its own words: The
    // project "A" could not be saved: there is no photo.
    if (fullPhoto == nullptr)
        return juce::Result::fail ("there is no photo.");
    return writeProjectDocumentKeys (set, *fullPhoto, horizontalResolution, verticalResolution);
}

ProjectContents GenericAppComponent::readDocumentKeys (const SxPropertySet& set) const
{
    ProjectContents read;
    readProjectDocumentKeys (set, read);
    read.horizontalResolution = normaliseResolution (read.horizontalResolution);
    read.verticalResolution = normaliseResolution (read.verticalResolution);
    return read;
}

// ---- saving ----

juce::Result GenericAppComponent::saveProjectFile (const juce::String& path)
{
    // Runs on the save job's thread and shows nothing itself. Stack, component state and document
    // keys go into one set, which is written together with a rendered thumbnail. A failure comes
    // back as a sentence that runProjectSave can show.
    if (layerManager == nullptr || fullPhoto == nullptr)
        return juce::Result::fail ("There is no photo to save.");
    const juce::File target (path);
    const auto refuse = [&target] (const juce::String& reason) {
        return juce::Result::fail ("The project \"" + target.getFileName() + "\" could not be saved: " + reason);
    };

    SxPropertySet set;
    layerManager->saveLayers (set, LayerSettingsContext{});
    // The component's own state goes in beside the layers, and loadProjectFile takes it out again
    // with readFromPropertySet.
    writeToPropertySet (set);
    const auto keys = writeDocumentKeys (set);
    if (keys.failed())
        return refuse (keys.getErrorMessage());

    layerManager->setHighResolution (false);
    const auto composite = layerManager->renderLayers (nullptr, false);
    if (composite == nullptr)
        return refuse ("the painting could not be rendered for its thumbnail.");
    const auto written = writePresetFile (target, set, *composite);
    return written.failed() ? refuse (written.getErrorMessage()) : written;
}

bool GenericAppComponent::settleRendersForSave()
{
    // The save composites the stack on its own thread: nothing else may render meanwhile.
    stopPresetPreviewRender();
    // Repeats until no preview render is left, so one that starts while the last is being finished
    // is finished as well.
    while (renderThread != nullptr)
        finishPreviewRender();
    // Still true for work that cannot be ended from here, such as another save, because runSaveJob
    // sets the same flag. The caller must then give up.
    return ! renderInProgress;
}

juce::Result GenericAppComponent::runSaveJob (std::unique_ptr<SaveActivityWindow> job)
{
    if (! settleRendersForSave())
        return juce::Result::fail ("Nothing can be saved while the painting renders.");
    // Held for the whole save, because the message loop keeps running behind the modal overlay.
    // While it is set, project loads are put off, preset loads are dropped and the preview timer
    // keeps waiting.
    renderInProgress = true;
    job->runThread (juce::Thread::Priority::normal);
    // Copied out before the job, which owns it, is destroyed.
    const auto result = job->result;
    job.reset();
    renderInProgress = false;
    // Changes noted while the flag was up could not be rendered then. They are rendered now, once,
    // since the exchange clears the note.
    if (std::exchange (changedDuringFullSizeRender, false))
        startPreviewRender (true, nullptr);
    return result;
}

// Saves to the given path and updates the bookkeeping. The return value decides whether a waiting
// file may be opened, so it must be true only when the project has really been written.
bool GenericAppComponent::runProjectSave (const juce::String& path)
{
    auto* settings = getSettings();
    const auto result = runSaveJob (std::make_unique<SaveProjectActivityWindow> (*this, path));

    if (result.failed())
    {
        // The work stays unsaved and nothing replaces it.
        platform::writeToSystemLog (result.getErrorMessage());
        // Forgetting the waiting file keeps it from being opened over work that could not be
        // saved.
        if (settings != nullptr)
            settings->setValue ("NeedsToLoadImagePath", "");
        showAlert ("Project Not Saved", result.getErrorMessage());
        return false;
    }
    if (settings != nullptr)
    {
        settings->removeValue ("freshProjectUndoCount");
        // Marks the work as saved: openProjectWithPrompt then opens the next project without
        // asking.
        settings->setValue ("freshProject", 1);
        settings->saveIfNeeded();
    }
    return true;
}

void GenericAppComponent::saveProject (bool openPendingAfterwards)
{
    auto* settings = getSettings();
    if (settings == nullptr || hostType != 0 || fullPhoto == nullptr)
        return;
    const auto current = settings->getValue ("ImagePath");
    // A painting already opened from or saved as a project is written in place. For a photo,
    // ImagePath has another extension, so the panel asks for a file.
    if (hasExtension (current, getProjectExtension()))
    {
        if (runProjectSave (current) && openPendingAfterwards)
            openPendingAfterProjectSave();
        return;
    }
    // With no folder remembered this path is empty and therefore not absolute, and the panel gets
    // an empty File as its start folder.
    const juce::File start (settings->getValue ("LastDirectoryForSave"));
    chooseProjectSaveFile (juce::File::isAbsolutePath (start.getFullPathName()) ? start : juce::File(),
                           [safe = juce::Component::SafePointer<GenericAppComponent> (this), openPendingAfterwards] (const juce::File& chosen) {
                               if (safe != nullptr)
                                   safe->projectSaveFileChosen (chosen, openPendingAfterwards);
                           });
}

void GenericAppComponent::projectSaveFileChosen (const juce::File& chosen, bool openPendingAfterwards)
{
    auto* settings = getSettings();
    if (chosen == juce::File())
    {
        // Cancelled: the work stays as it is, unsaved, and nothing opens.
        settings->setValue ("NeedsToLoadImagePath", "");
        settings->saveIfNeeded();
        return;
    }
    const auto target = platform::withProjectExtension (chosen, getProjectExtension());
    settings->setValue ("LastDirectoryForSave", target.getParentDirectory().getFullPathName());
    // The save is not run inside the panel's callback. Path and follow-up are parked here, and
    // savePendingProject picks them up when the timer fires 75 ms later.
    pendingProjectPath = target.getFullPathName();
    pendingProjectOpensAfterwards = openPendingAfterwards;
    startTimer (projectSaveTimerId, 75);
}

void GenericAppComponent::savePendingProject()
{
    // Both values are taken and cleared before the save, which lets the message loop run. A
    // further tick of the timer then finds an empty path and returns.
    const auto path = std::exchange (pendingProjectPath, {});
    const bool openAfterwards = std::exchange (pendingProjectOpensAfterwards, false);
    if (path.isEmpty())
        return;
    // The pending file opens only once the work it replaces is written.
    if (runProjectSave (path) && openAfterwards)
        openPendingAfterProjectSave();
}

void GenericAppComponent::openPendingAfterProjectSave()
{
    auto* settings = getSettings();
    const auto pending = settings->getValue ("NeedsToLoadImagePath");
    // "newProject" is a marker and not a path, so there is no file to open, and it is cleared like
    // an empty entry.
    if (pending.isEmpty() || pending == "newProject")
    {
        settings->setValue ("NeedsToLoadImagePath", "");
        return;
    }
    // A file that has vanished is forgotten. A project goes through openProjectWithPrompt, which
    // does not ask again because the save has just set freshProject. Anything else is loaded as a
    // photo, by this class's own loadImage even where a product overrides it.
    const juce::File file (pending);
    if (! file.existsAsFile())
        settings->setValue ("NeedsToLoadImagePath", "");
    else if (hasExtension (pending, getProjectExtension()))
        openProjectWithPrompt (file);
    else
        GenericAppComponent::loadImage (pending, false);
}

// ---- opening ----

void GenericAppComponent::openProjectChooser()
{
    const auto path = chooseProjectFile();
    if (path.isNotEmpty() && juce::File (path).existsAsFile())
        openProjectWithPrompt (juce::File (path));
}

void GenericAppComponent::openProjectWithPrompt (const juce::File& file)
{
    auto* settings = getSettings();
    // A missing freshProject key counts as nothing unsaved, so the file opens without a question.
    if (settings == nullptr || settings->getBoolValue ("freshProject", true))
    {
        loadProjectFile (file);
        return;
    }
    askToSaveProject ([safe = juce::Component::SafePointer<GenericAppComponent> (this), file] (int answer) {
        if (safe != nullptr)
            safe->saveProjectAnswered (answer, file);
    });
}

void GenericAppComponent::saveProjectAnswered (int answer, const juce::File& file)
{
    // 1 is Yes and 2 is No. Cancel gives 0, which matches neither branch and leaves everything as
    // it was.
    if (answer == 1)
    {
        // Saved first (a project in place, anything else through the panel), then opened.
        auto* settings = getSettings();
        // The file is kept in the settings because the save may first go through a panel that
        // answers later. openPendingAfterProjectSave reads it from there, and cancelling the panel
        // clears it.
        settings->setValue ("NeedsToLoadImagePath", file.getFullPathName());
        settings->saveIfNeeded();
        saveProject (true);
    }
    else if (answer == 2)
    {
        loadProjectFile (file);
    }
}

// Opens a project in a fixed order: read and check the file, record it as current, set up the
// photo and its document, then restore the layers, the component state and the undo history. False
// means that nothing was opened in this call.
bool GenericAppComponent::loadProjectFile (const juce::File& file)
{
    // The worker reads the photos: a load waits until the render has ended.
    if (renderInProgress)
    {
        pendingLoadPath = file.getFullPathName();
        pendingLoadFitLater = false;
        return false;
    }
    if (layerManager == nullptr)
        return false;

    // Read whole before anything is touched: a refused file changes nothing.
    ProjectContents read;
    const auto status = readProjectFile (file, read);
    if (status.failed())
    {
        platform::writeToSystemLog ("Cannot open the project " + file.getFullPathName() + ": " + status.getErrorMessage());
        showAlert ("Cannot Open Project", "\"" + file.getFileName() + "\" could not be opened: " + status.getErrorMessage());
        return false;
    }

    if (auto* settings = getSettings())
    {
        // The project becomes the current file, so the next saveProject writes to it without
        // asking.
        settings->setValue ("ImagePath", file.getFullPathName());
        settings->setValue ("freshProject", 1);
        settings->removeValue ("freshProjectUndoCount");
        settings->setValue ("NeedsToLoadImagePath", "");
        settings->saveIfNeeded();
    }
    stopTimer (randomizeHintTimerId);
    photoFile = file;
    if (auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent()))
        window->setName (file.getFileName());
    horizontalResolution = normaliseResolution (read.horizontalResolution);
    verticalResolution = normaliseResolution (read.verticalResolution);
    // A project carries neither: the former photo's must not reach this one's exports.
    photoExif.clear();
    photoIccProfile.clear();
    fullPhoto = read.photo;
    lastCrop = {};
    // A failure here is only logged, and the project opens all the same.
    if (! fullPhoto->writeToTempFile (getTempPhotoName()))
        platform::writeToSystemLog ("Cannot keep the photo before editing in " + getTempPhotoName());

    startPhotoDocument();
    if (document != nullptr)
        document->fitInWindow (false);
    // The history is emptied before the stack is loaded, so the state recorded below becomes the
    // first one and undo cannot lead back into the former painting.
    undoController->reset();
    // imageLoaded runs only for the first picture, since the exchange returns the old value and
    // leaves the flag set.
    if (! std::exchange (interfaceMadeReady, true))
        imageLoaded();
    clearCurrentTool();
    for (int i = 1; i < layerManager->getNumLayers(); ++i)
        layerManager->getLayer (i)->destroyControls();
    layerManager->loadLayers (read.settings, this, LayerSettingsContext{}, false);
    layerStackRestored();
    // Comes before recordUndoState, so that the first undo state is taken with the component's
    // restored values as well as the layers.
    readFromPropertySet (read.settings);
    recordUndoState();
    layerManager->markAllNeedRender();
    renderAll();
    return true;
}

// ---- the panels and the box ----

juce::String GenericAppComponent::chooseProjectFile()
{
    return platform::chooseProjectFileToOpen (getProjectExtension());
}

void GenericAppComponent::chooseProjectSaveFile (const juce::File& startFolder, std::function<void (const juce::File&)> done)
{
    platform::chooseProjectFileToSave (startFolder, getProjectExtension(), std::move (done));
}

void GenericAppComponent::askToSaveProject (std::function<void (int)> answer)
{
    // Returns at once and passes the box's result on unchanged: 1 for Yes, 2 for No, 0 for Cancel.
    juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::QuestionIcon, "Save Project?",
                                           "You have unsaved changes. Would you like to save?", "Yes", "No", "Cancel", this,
                                           juce::ModalCallbackFunction::create ([answer] (int result) { answer (result); }));
}
