// Presets: saving the stack or the selected layers, applying a chosen or random preset,
// the start-up layers, the preset-preview thread and the factory presets' upkeep.

#include "app/GenericAppComponent.h"

#include "app/GenericAppPresetBrowserAnswers.h"
#include "app/RenderPresetImagePreviewsThread.h"
#include "app/ThreadedActivityWindow.h"
#include "document/GenericAppDocument.h"
#include "foundation/data/PresetContainer.h"
#include "foundation/data/PresetFolders.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/XmlParsing.h"
#include "foundation/paint/StrokeRandom.h"
#include "layers/LayerManager.h"
#include "layers/StaticImageLayer.h"
#include "panels/layers/LayerController.h"
#include "platform/SupportFolders.h"
#include "platform/SystemLog.h"
#include "toolkit/widgets/SxAlertComponents.h"
#include "toolkit/widgets/SxNamingDialog.h"

namespace
{
// Both kinds of preset share one folder and differ only by extension: "Sky" saved from the whole
// stack is Sky.pre, saved from the selected layers it is Sky.prel.
const char* const effectPresetExtension = ".pre";
const char* const layerPresetExtension = ".prel";

// The one preset save: its thread writes the file while the overlay is modal.
class SavePresetActivityWindow final : public SaveActivityWindow
{
public:
    // Keeps a reference to the component, which must outlive the job. runSaveJob ensures this by
    // destroying the job before it returns.
    SavePresetActivityWindow (GenericAppComponent& o, const juce::String& n, bool layers)
        : SaveActivityWindow ("Saving Preset...", 10000), owner (o), name (n), layerPreset (layers) {}

    // Runs on the job's thread, so it shows no alerts. A failure travels back as the Result, and
    // savePreset reports it after the thread has ended.
    juce::Result save() override { return owner.savePresetFile (name, layerPreset); }

    GenericAppComponent& owner;
    const juce::String name;
    const bool layerPreset;
};

// Joins name and extension without checking the name. A name typed by the user must go through
// checkPresetName before it is used to build a path for writing.
juce::File presetFileNamed (const juce::String& name, const char* extension)
{
    return getPresetFolder (PresetFolder::effectPresets).getChildFile (name + extension);
}
}

// ---- saving ----

void GenericAppComponent::showSavePresetDialog()
{
    shownNamingDialog = new SxNamingDialog ("PresetSaveDialog", this, "Save Preset");
}

void GenericAppComponent::showSaveLayerPresetDialog()
{
    // namingDialogFinished compares this dialog name literally to recognise a layer save. If the
    // two strings differ, the selected layers' dialog would save the whole stack instead.
    shownNamingDialog = new SxNamingDialog ("PresetLayersSaveDialog", this, "Save selected Layer(s) as Preset");
}

void GenericAppComponent::saveLayerPreset()
{
    showSaveLayerPresetDialog();
}

// Both save dialogs end here. The dialog's name decides the kind of preset, and the save either
// starts at once or waits for the answer to the replace question.
void GenericAppComponent::namingDialogFinished (const juce::String& name, SxNamingDialog* dialog)
{
    // The exchange forgets the remembered dialog while comparing it, so a second call for the same
    // dialog does nothing. An empty name ends the dialog without a save or a message.
    if (dialog == nullptr || dialog != std::exchange (shownNamingDialog, nullptr) || name.isEmpty())
        return;
    const auto refusal = checkPresetName (name);
    if (refusal.isNotEmpty())
    {
        showAlert ("Preset Not Saved", refusal);
        return;
    }
    // Read now and copied into the callback below, because the replace question may be answered
    // long after this call has returned.
    const bool layerPreset = dialog->getName() == "PresetLayersSaveDialog";

    // Either kind replaces both X.pre and X.prel: ask before either goes.
    if (presetFileNamed (name, effectPresetExtension).exists() || presetFileNamed (name, layerPresetExtension).exists())
    {
        if (document != nullptr)
            document->setMouseCursor (juce::MouseCursor::NormalCursor);
        // The answer comes after this method has returned, when the component may be gone. The
        // SafePointer is null then and the answer is dropped.
        askToReplacePreset (name, [safe = juce::Component::SafePointer<GenericAppComponent> (this), name, layerPreset] (bool replace) {
            if (replace && safe != nullptr)
                safe->savePreset (name, layerPreset);
        });
        return;
    }
    savePreset (name, layerPreset);
}

// Returns at once; the callback delivers the choice later. The box reports 1 for OK and 0 for
// Cancel, so answer receives true only for OK.
void GenericAppComponent::askToReplacePreset (const juce::String& name, std::function<void (bool)> answer)
{
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Replace Preset?",
                                        "You already have a preset named \"" + name + "\". Would you like to replace it?",
                                        "OK", "Cancel", nullptr,
                                        juce::ModalCallbackFunction::create ([answer] (int result) { answer (result == 1); }));
}

bool GenericAppComponent::savePreset (const juce::String& name, bool layerPreset)
{
    // The settle call stands last in the condition, so running previews are stopped only when
    // there is a stack and a photo to save.
    if (layerManager == nullptr || workingPhoto == nullptr || ! settleRendersForSave())
        return false;

    // Returns only after the job has ended, so from here on the result can be shown and the
    // browser touched without racing the writer.
    const auto result = runSaveJob (std::make_unique<SavePresetActivityWindow> (*this, name, layerPreset));
    if (result.failed())
    {
        platform::writeToSystemLog (result.getErrorMessage());
        showAlert ("Preset Not Saved", result.getErrorMessage());
        return false;
    }
    // The new file's tile must show its own thumbnail, not the old file's rendered one.
    if (presetBrowser != nullptr)
        presetBrowser->forgetRenderedPreview (presetFileNamed (name, layerPreset ? layerPresetExtension : effectPresetExtension).getFullPathName());
    // The strip is rebuilt after 400 ms so that the new file is listed, and the previews follow at
    // 2000 ms. Starting a running timer again restarts its countdown, so several quick saves do
    // not queue up several rebuilds.
    startTimer (presetStripTimerId, 400);
    startTimer (presetPreviewsTimerId, 2000);
    return true;
}

// The working part of a save. It checks the name, collects the settings, makes the folder, renders
// the thumbnail, writes the file and only then removes the replaced files. A refusal before the
// write leaves the existing presets as they were. The name is checked again here because this
// method can be called without the dialog.
juce::Result GenericAppComponent::savePresetFile (const juce::String& name, bool layerPreset)
{
    const auto refusal = checkPresetName (name);
    if (refusal.isNotEmpty())
        return juce::Result::fail (refusal);
    if (layerManager == nullptr)
        return juce::Result::fail ("There are no layers to save.");

    SxPropertySet settings;
    if (layerPreset)
    {
        // A selection may hold nothing that can be stored. The count below turns that into a
        // failure, so no empty preset is written.
        layerManager->saveSelectedLayers (settings);
        if (LayerManager::countStoredLayers (settings) == 0)
            return juce::Result::fail ("No layer that can be saved is selected.");
    }
    else
    {
        LayerSettingsContext context;
        // Tells the layers that they are being stored for a preset. Projects and start-up layers
        // are saved with a default context instead.
        context.savingPreset = true;
        layerManager->saveLayers (settings, context);
    }

    const auto folder = getPresetFolder (PresetFolder::effectPresets);
    if (! folder.createDirectory())
        return juce::Result::fail ("The preset folder \"" + folder.getFullPathName() + "\" cannot be created.");

    // High resolution is switched off before rendering, so the composite passed on as the
    // thumbnail is not made at full size.
    layerManager->setHighResolution (false);
    const auto composite = layerManager->renderLayers (nullptr, false);
    if (composite == nullptr)
        return juce::Result::fail ("The painting could not be rendered for the preset's thumbnail.");

    // Saving "Sky" as a layer preset writes Sky.prel, after which the loop below deletes Sky.pre
    // and Sky.jpg. A whole-stack save writes Sky.pre and deletes Sky.prel and Sky.jpg.
    const auto target = presetFileNamed (name, layerPreset ? layerPresetExtension : effectPresetExtension);
    const auto result = writePresetFile (target, settings, *composite);
    if (result.failed())
        return result;

    // Only a complete new file replaces the other kind and the older separate preview.
    for (const auto& gone : { presetFileNamed (name, layerPreset ? effectPresetExtension : layerPresetExtension),
                              presetFileNamed (name, ".jpg") })
        if (gone.existsAsFile() && ! gone.deleteFile())
            platform::writeToSystemLog ("Cannot delete " + gone.getFullPathName());
    // Still a success when an old file could not be deleted: the new preset is complete, so the
    // leftover is only logged.
    return result;
}

// ---- applying ----

void GenericAppComponent::loadPresetFile (const juce::String& path)
{
    // A new request takes the place of one still waiting on the timer. While previews or another
    // render run, the request is dropped and not queued.
    stopTimer (presetLoadTimerId);
    if (presetPreviewThread != nullptr || renderInProgress)
        return;
    pendingPresetPath = path;
    if (workingPhoto == nullptr)
        return;
    showActivityOverlay ("Loading Preset", true, true);
    // The load is put off by 100 ms so that the message loop can run in between and paint the
    // overlay before the work begins.
    startTimer (presetLoadTimerId, 100);
}

void GenericAppComponent::loadPendingPreset()
{
    // loadPresetFile tested most of this already, but a render may have started while the timer
    // was waiting.
    if (presetPreviewThread != nullptr || renderInProgress || layerManager == nullptr || workingPhoto == nullptr)
        return;
    const juce::File file (pendingPresetPath);
    // A layer preset is added to the present stack, any other file replaces it. The same flag
    // tells the reader which kind to expect.
    const bool appending = isLayerPresetFile (file);

    // Read and check before anything is torn down, so a bad file changes nothing.
    PresetContents contents;
    const auto result = readPresetFile (file, appending, contents);
    if (result.failed())
    {
        hideActivityOverlay();
        // A first Photos session asks for a state file that does not exist yet.
        if (file.existsAsFile())
            showAlert ("Preset Not Loaded", result.getErrorMessage());
        else
            platform::writeToSystemLog (result.getErrorMessage());
        return;
    }
    applyPresetSettings (contents.settings, appending, false);
}

// The common end of file loads and random presets: check the limit, take down the controls, change
// the stack, build the controls again, record one undo state and render. Returns false when the
// preset would exceed the limit. The caller makes sure that layerManager exists.
bool GenericAppComponent::applyPresetSettings (const SxPropertySet& settings, bool appending, bool randomizeAll)
{
    const auto refuse = [this] {
        hideActivityOverlay();
        showLayerLimitAlert();
        if (layerController != nullptr)
            layerController->updateAddButton();
        return false;
    };
    // loadLayers would stop at the limit and load part of the preset: refuse it whole.
    const int limit = getLayerLimit();
    // Layer 0 does not count towards the limit. With a limit of 10 and 8 layers present, appending
    // starts from 7: a preset of 3 gives 10 and passes, one of 4 gives 11 and is refused. A
    // replacing preset starts from 0, and a limit of -1 turns the check off. The sum is 64 bits
    // wide so that a huge stored count cannot wrap round.
    const int above = appending ? juce::jmax (0, layerManager->getNumLayers() - 1) : 0;
    if (limit != -1 && (juce::int64) above + LayerManager::countStoredLayers (settings) > limit)
        return refuse();

    if (! appending)
        clearCurrentTool();
    // Controls go before their layers change, and layerStackRestored brings them back on every
    // path below. Layer 0 is left out.
    for (int i = 1; i < layerManager->getNumLayers(); ++i)
        layerManager->getLayer (i)->destroyControls();
    if (appending && ! layerManager->appendLayersFromPreset (settings, this, false))
    {
        // Its own count check (the stored count as written) refused: the controls come back.
        layerStackRestored();
        return refuse();
    }
    if (! appending)
        layerManager->loadLayers (settings, this, LayerSettingsContext{}, false);
    // Randomizing needs the layers in place, and it comes before recordUndoState so that undo
    // returns to the values the user actually saw.
    if (randomizeAll)
        layerManager->broadcastRandomizeAll();

    layerStackRestored();
    recordUndoState();
    layerManager->markAllNeedRender();
    renderAll();
    if (layerController != nullptr)
        layerController->updateAddButton();
    return true;
}

void GenericAppComponent::showLayerLimitAlert()
{
    new SxAlertComponent ("ExceededLayers", "Too Many Layers",
                          "Cannot add this as it will exceed the maximum number of layers.", nullptr);
}

void GenericAppComponent::randomEffect()
{
    randomPreset();
    startTimer (presetPreviewsTimerId, 2000);
}

// Picks one of the built-in presets, loads it in place of the stack and randomizes it. It reads
// packed bytes directly, without the overlay and the delay that loadPresetFile uses. Unreadable
// contents are only logged, while a preset over the limit raises the usual alert.
void GenericAppComponent::randomPreset()
{
    if (layerManager == nullptr || workingPhoto == nullptr)
        return;
    // The name test looks for ".pre" anywhere, so .prel names qualify too. Whichever is chosen is
    // read and applied as a replacement, never appended.
    juce::StringArray names;
    for (const auto& name : getResourceNames (layerPresetGroupName, true))
        if (name.contains (".pre"))
            names.add (name);
    if (names.isEmpty())
        return;

    // With 5 names, a random 0.5 gives 2.5, cut to index 2. The clamp covers a random value of
    // exactly 1.0, which would give 5, one past the end.
    const auto chosen = names[juce::jlimit (0, names.size() - 1, (int) (randomFloat() * (float) names.size()))];
    const auto bytes = readResourceBytes (layerPresetGroupName, chosen);
    pendingPresetPath = chosen;
    if (! bytes.has_value() || bytes->getSize() == 0)
        return;
    // A waiting file load is cancelled, because pendingPresetPath now holds a resource name and
    // not a file path that its handler could open.
    stopTimer (presetLoadTimerId);
    if (presetPreviewThread != nullptr || renderInProgress)
        return;

    PresetContents contents;
    const auto result = readPresetContainer (bytes->getData(), bytes->getSize(), false, contents);
    if (result.failed())
    {
        platform::writeToSystemLog (chosen + ": " + result.getErrorMessage());
        return;
    }
    applyPresetSettings (contents.settings, false, true);
}

// ---- the preset browser's requests ----

void GenericAppComponent::presetDeleted()
{
    // The thread took its list of files when it started, and that list may still name the deleted
    // preset. Starting again a second later collects a new one.
    stopPresetPreviewRender();
    startTimer (presetPreviewsTimerId, 1000);
}

void GenericAppComponent::randomizeSelectedLayer()
{
    // The undo state is recorded only when the layer manager reports a change, so a refused
    // request adds no empty step to the history.
    if (layerManager != nullptr && layerManager->randomizeSelectedLayer())
    {
        if (auto* selected = layerManager->getSelectedLayer())
            selected->refreshControls();
        recordUndoState();
    }
}

void GenericAppComponent::layerTypeChosen (int index)
{
    // The preview thread was started with the first effect layer, the very layer replaced below,
    // so it has to end before the swap.
    stopPresetPreviewRender();
    const auto* group = getCurrentLayerGroup();
    if (group == nullptr || layerManager == nullptr || index < 0 || index >= (int) group->prototypes.size()
        || layerManager->getFirstEffectLayer() == nullptr)
        return;
    forgetShownControls (true);
    for (int i = 1; i < layerManager->getNumLayers(); ++i)
        layerManager->getLayer (i)->destroyControls();
    auto layer = createLayerFromPrototype (*group->prototypes[(size_t) index]);
    // The raw pointer is taken before the move empties layer. It stays usable because the layer
    // manager owns the new layer afterwards.
    auto* added = layer.get();
    layerManager->replaceEffectLayer (std::move (layer), true);
    layerManager->selectLayer (added, true);
    layerStackRestored();
    recordUndoState();
    layerManager->invalidateLayer (added, true);
    startTimer (presetPreviewsTimerId, 2000);
}

// The result is never null. A missing, oversized or unreadable file, or one that is not XML, gives
// an empty set.
std::unique_ptr<SxPropertySet> GenericAppComponent::readPropertySetFromXmlFile (const juce::File& file) const
{
    auto set = std::make_unique<SxPropertySet>();
    juce::MemoryBlock bytes;
    if (file.getSize() <= maxPresetFileSize && file.loadFileAsData (bytes))
        if (auto xml = parseXmlBytes (bytes.getData(), bytes.getSize()))
            set->restoreFromXml (*xml);
    return set;
}

juce::StringArray GenericAppComponent::readTextLines (const juce::File& file) const
{
    juce::MemoryBlock bytes;
    // A file that parses as XML is a property list and not a list of lines, so it gives an empty
    // array, just like one that is too large or unreadable.
    if (file.getSize() > maxPresetFileSize || ! file.loadFileAsData (bytes)
        || parseXmlBytes (bytes.getData(), bytes.getSize()) != nullptr)
        return {};
    juce::StringArray lines;
    // The loaded bytes have no terminating zero, so the length must be passed along.
    lines.addLines (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()));
    return lines;
}

int GenericAppComponent::randomLayerTypeIndex() const
{
    const auto* group = getCurrentLayerGroup();
    // nextInt needs a positive bound and returns 0 to size - 1. Without prototypes the answer is
    // 0, which is no valid index then; layerTypeChosen tests the range itself.
    return group != nullptr && ! group->prototypes.empty() ? juce::Random().nextInt ((int) group->prototypes.size()) : 0;
}

// ---- preset previews ----

void GenericAppComponent::presetPreviewTimer()
{
    if (! rendersPresetPreviews())
        return;
    // When the photo, the interface or the renderer is not ready, the request is kept alive by
    // asking again in 100 ms.
    if (workingPhoto != nullptr && interfaceEnabled && ! renderInProgress)
        startPresetPreviewRender();
    else
        startTimer (presetPreviewsTimerId, 100);
}

void GenericAppComponent::startPresetPreviewRender()
{
    // Stopping first keeps it to one preview thread at a time, and ends the old one even when
    // there is no photo for a new one.
    stopPresetPreviewRender();
    if (workingPhoto == nullptr || layerManager == nullptr)
        return;
    presetPreviewThread = std::make_unique<RenderPresetImagePreviewsThread> (*this, *workingPhoto, layerManager->getFirstEffectLayer(),
                                                                             getPresetPreviewFiles(), getRenderedPresetPreviews());
    presetPreviewThread->startThread (juce::Thread::Priority::low);
}

void GenericAppComponent::stopPresetPreviewRender()
{
    if (presetPreviewThread == nullptr)
        return;
    // Waits without a time limit and never kills the thread, so the thread must notice the exit
    // request itself. Clearing the pointer afterwards matters, because loadPresetFile and
    // randomPreset take a non-null pointer as busy.
    presetPreviewThread->stopThread (-1);
    presetPreviewThread.reset();
}

// ---- start-up layers ----

void GenericAppComponent::defineCurrentSettingsAsDefaults()
{
    if (layerManager == nullptr || defaultLayerSettings == nullptr)
        return;
    stopPresetPreviewRender();
    SxPropertySet set;
    layerManager->saveLayers (set, LayerSettingsContext{});
    auto xml = set.createXml ("plist");
    // The old value and its presence are noted separately, since a missing key also reads as an
    // empty string and must be removed again rather than restored as one.
    const auto before = defaultLayerSettings->getValue ("startupLayerSettings");
    const bool hadBefore = defaultLayerSettings->containsKey ("startupLayerSettings");
    defaultLayerSettings->setValue ("startupLayerSettings", xml.get());
    if (! defaultLayerSettings->save())
    {
        // Keep memory and disk alike, so a later save does not slip the new stack in.
        if (hadBefore)
            defaultLayerSettings->setValue ("startupLayerSettings", before);
        else
            defaultLayerSettings->removeValue ("startupLayerSettings");
        showAlert ("Default Settings", "The default settings could not be saved to \""
                                           + defaultLayerSettings->getFile().getFullPathName() + "\".");
        return;
    }
    // Touched only once the defaults are on disk, so a failed save leaves the user's own start-up
    // layers in place.
    if (auto* settings = getSettings())
        settings->removeValue ("startupLayerSettings");
    startTimer (defaultsNoticeTimerId, 200);
}

// ---- the product's folder ----

void GenericAppComponent::reinstallFactoryPresets()
{
    installFactoryPresets (true);
    presetListChanged();
}

void GenericAppComponent::clearSupportFolder()
{
    platform::clearFolderContents (getProductFolder());
}

void GenericAppComponent::presetListChanged()
{
    if (presetBrowser != nullptr)
        presetBrowser->buildPanel();
}

void GenericAppComponent::presetPreviewRendered (const juce::String& path, const SxImageRgbaBytes& image)
{
    if (presetBrowser != nullptr)
        presetBrowser->setRenderedPreview (path, image);
}

// True means the timer was one of the preset timers and has been dealt with; false leaves the id
// to the caller.
bool GenericAppComponent::presetTimerCallback (int timerId)
{
    switch (timerId)
    {
        case presetLoadTimerId: loadPendingPreset(); return true;
        case presetStripTimerId: presetListChanged(); return true;
        case presetPreviewsTimerId: presetPreviewTimer(); return true;
        default: return false;
    }
}
