// Opening photos: the dialog, drops, launch arguments, the working photo and a new project.
#include "app/GenericAppComponent.h"
#include "app/PhotoRules.h"
#include "panels/presets/PresetManager.h"

#include "document/GenericAppDocument.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/ImageFiles.h"
#include "foundation/image/TempImageFile.h"
#include "layers/LayerManager.h"
#include "platform/ImageChooser.h"
#include "platform/ImageDecoder.h"
#include "platform/SystemLog.h"

// The box is asynchronous: this returns while it is still open, so a caller must have settled its
// state already and cannot wait for an answer.
void GenericAppComponent::showAlert (const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

juce::String GenericAppComponent::choosePhotoFile()
{
    return platform::chooseImageFile();
}

void GenericAppComponent::openImageChooser()
{
    // loadImage stores "ImagePath" once the photo is open: a cancelled panel or a file
    // that cannot be opened leaves the photo on screen as the current one.
    const auto path = choosePhotoFile();
    if (path.isNotEmpty() && juce::File (path).existsAsFile())
        loadImage (path, false);
}

bool GenericAppComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // A host session works on the image the host handed over, so drops are refused. Otherwise one
    // usable file among those dragged is enough: filesDropped picks it out with the same two
    // tests.
    if (hostType != 0)
        return false;
    for (const auto& f : files)
        if (hasExtension (f, getProjectExtension()) || isDroppableImageFile (f))
            return true;
    return false;
}

void GenericAppComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // The first photo or project wins; a project that is not there opens nothing.
    for (const auto& f : files)
    {
        if (hasExtension (f, getProjectExtension()))
        {
            if (juce::File (f).existsAsFile())
                openProjectWithPrompt (juce::File (f));
            return;
        }
        if (isDroppableImageFile (f))
        {
            loadImage (f, false);
            return;
        }
    }
}

void GenericAppComponent::openFilesFromLaunch (const juce::StringArray& arguments)
{
    for (const auto& a : arguments)
    {
        // A relative argument is resolved against the working directory, because juce::File
        // expects an absolute path. An option such as "-x" passes through here too and is skipped
        // by the next test.
        const juce::File file (juce::File::isAbsolutePath (a) ? juce::File (a)
                                                               : juce::File::getCurrentWorkingDirectory().getChildFile (a));
        if (a.startsWith ("-") || ! file.existsAsFile())
            continue;
        if (isProjectFile (a, getProjectExtension()))
            openProjectWithPrompt (file);
        else
            loadImage (file.getFullPathName(), true);
        return;
    }
}

// Decodes first and touches the current photo afterwards, so a failed load leaves the session as
// it was. False means either a failure, with an alert shown, or a load postponed for
// loadPendingImage.
bool GenericAppComponent::loadImage (const juce::String& path, bool fitLater)
{
    // The worker reads the photos: a load waits until the render has ended.
    if (renderInProgress)
    {
        // There is one slot: a second load during the same render replaces the first.
        pendingLoadPath = path;
        pendingLoadFitLater = fitLater;
        return false;
    }

    const juce::File file (path);
    const auto loaded = imageDecoder != nullptr ? loadImageFile (path, *imageDecoder) : loadImageFile (path);
    // A decode can succeed and still give a picture without width or height; that is refused too,
    // with a reason of its own because the status holds no error.
    if (! loaded.succeeded() || loaded.image->width < 1 || loaded.image->height < 1)
    {
        const auto reason = loaded.status.failed() ? loaded.status.getErrorMessage() : juce::String ("it holds no picture");
        platform::writeToSystemLog ("Cannot open " + path + ": " + reason);
        showAlert ("Cannot Open Photo", "\"" + file.getFileName() + "\" could not be opened: " + reason);
        return false;
    }

    if (auto* settings = getSettings())
    {
        settings->setValue ("ImagePath", path);
        settings->setValue ("freshProject", 1);
        // With the count gone, saveOrApplyPhoto reads it as 0 and compares against that to tell
        // whether the painting changed during a save.
        settings->removeValue ("freshProjectUndoCount");
        settings->setValue ("NeedsToLoadImagePath", "");
    }

    photoFile = file;
    if (auto* window = dynamic_cast<juce::DocumentWindow*> (getTopLevelComponent()))
        window->setName (file.getFileName());

    horizontalResolution = normaliseResolution (loaded.horizontalResolution);
    verticalResolution = normaliseResolution (loaded.verticalResolution);
    photoExif = loaded.exif;
    photoIccProfile = loaded.iccProfile;

    fullPhoto = loaded.image;
    if (! fullPhoto->writeToTempFile (getTempPhotoName()))
        platform::writeToSystemLog ("Cannot keep the photo before editing in " + getTempPhotoName());

    newProject (false);

    // newProject has already fitted the document; loads from launch or from a host also start this
    // timer of 1.5 seconds.
    if (fitLater)
        startTimer (fitDocumentTimerId, 1500);
    return true;
}

void GenericAppComponent::openCropPanel (juce::Button& cropButton)
{
    // The call-out is made on first use and kept. Its callback swaps fullPhoto for the cut but
    // leaves photoFile, the resolutions and the metadata as loadImage set them.
    if (cropCallOut == nullptr)
        cropCallOut = std::make_unique<CropCallOut> (*this, lastCrop, getTempPhotoName(), [this] (SxRef<SxImageRgbaBytes> cut) {
            fullPhoto = std::move (cut);
            newProject (true);
        });
    cropCallOut->open (cropButton);
}

void GenericAppComponent::loadPendingImage()
{
    if (renderInProgress || pendingLoadPath.isEmpty())
        return;
    // The slot is emptied before the load, so a load that is postponed again can store its path
    // without losing it here.
    const auto path = std::exchange (pendingLoadPath, {});
    if (hasExtension (path, getProjectExtension()))
        loadProjectFile (juce::File (path));
    else
        loadImage (path, pendingLoadFitLater);
}

void GenericAppComponent::newProject (bool afterCrop)
{
    if (fullPhoto == nullptr || layerManager == nullptr)
        return;
    if (! afterCrop)
        stopTimer (randomizeHintTimerId);
    else if (auto* settings = getSettings())
        settings->setValue ("feshProject", 1);

    startPhotoDocument();

    bool restored = false;
    if (defaultLayerSettings != nullptr)
        if (auto stored = defaultLayerSettings->getXmlValue ("startupLayerSettings"))
            restored = restoreStartupLayers (*stored);
    if (! restored)
        buildDefaultStack();

    // The history restarts once the stack stands, so its first recorded state is the fresh stack
    // and not the layers of the previous photo.
    resetUndoHistory();
    layerStackReplaced();
    if (presetBrowser != nullptr)
        presetBrowser->clearPresetList();
    if (document != nullptr)
        document->fitInWindow (false);
    // The flag flips with the first project, so imageLoaded runs once however many photos follow.
    if (! std::exchange (interfaceMadeReady, true))
        imageLoaded();
    startTimer (presetPreviewsTimerId, 100);
    startNotificationFetch();
}

void GenericAppComponent::startPhotoDocument()
{
    // The order matters from here on: the host mask is scaled to the size of workingPhoto, so
    // passWorkingHostMask has to follow replacePhotos.
    preparePhotoStructure();
    const auto size = computeWorkingSize (fullPhoto->width, fullPhoto->height);
    auto working = makeSxRef<SxImageRgbaBytes> (size.x, size.y);
    working->drawImageScaled (*fullPhoto, imageBoundsRect (fullPhoto->width, fullPhoto->height),
                              imageBoundsRect (size.x, size.y), SxImageRgbaBytes::Resampling::bilinearWhenEnlarging);

    replacePhotos (fullPhoto, working);
    passWorkingHostMask();
    showResultImage (workingPhoto.get());
}

bool GenericAppComponent::restoreStartupLayers (const juce::XmlElement& stored)
{
    SxPropertySet set;
    set.restoreFromXml (stored);
    if (set.getAllProperties().size() == 0)
        return false;
    layerManager->loadLayers (set, this, LayerSettingsContext{}, false);
    // Layer 0 is the photo, so fewer than two layers means there is nothing above it; the caller
    // then builds the default stack.
    if (layerManager->getNumLayers() < 2)
        return false;
    layerStackRestored();
    layerManager->markAllNeedRender();
    renderAll();
    return true;
}

void GenericAppComponent::resetUndoHistory()
{
    undoController->reset();
    undoController->recordUndoState();
}

void GenericAppComponent::recordUndoState()
{
    if (undoController != nullptr)
        undoController->recordUndoState();
}

void GenericAppComponent::clearCurrentTool()
{
    // Remembers whether the pan tool was in use before the tool is cleared; layerStackRestored
    // reads that once the new layers are in.
    auto* pan = getPanTool();
    panToolBeforeRestore = pan != nullptr && getCurrentTool() == pan;
    setCurrentTool (nullptr);
}

void GenericAppComponent::layerStackRestored()
{
    // The flag is taken before the null check, so it cannot linger and affect a later restore.
    const bool reselectPanTool = std::exchange (panToolBeforeRestore, false);
    if (layerManager == nullptr)
        return;
    layerStackReplaced();
    auto* selected = layerManager->getSelectedLayer();
    // The photo layer counts as no selection: layerSelected then clears the settings and shows no
    // pages. It runs before the pan tool is reselected, as it may rebuild the tool strip.
    layerSelected (selected != nullptr && selected != layerManager->getLayer (0) ? selected : nullptr);
    // The pan tool is the app's, not the layer's: an undo must not take it away.
    if (reselectPanTool && getPanTool() != nullptr)
        setCurrentTool (getPanTool());
}

void GenericAppComponent::imageLoaded()
{
    enableInterface();
    if (isShowing())
        grabKeyboardFocus();
    repaintDocument();
    // Nothing else brings the layers and settings in: show them with the first photo.
    auto* settings = getSettings();
    if (settings == nullptr || settings->getBoolValue ("effectControlComponentOpened", true))
        showRightPanel();
}
