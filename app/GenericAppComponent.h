#pragma once

#include "foundation/image/SxSmartPtr.h"
#include "app/CropCallOut.h"
#include "app/LayerMenuGroup.h"
#include "app/SxGlobalRandomizeHintGlow.h"
#include "app/ServiceAddresses.h"
#include "document/GenericAppDocumentHost.h"
#include "panels/ColorHistoryAddon.h"
#include "panels/layers/LayerControllerDelegate.h"
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ProjectFile.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManagerCallback.h"
#include "layers/LayerUndoController.h"
#include "platform/ImageWriter.h"
#include "platform/PrintService.h"
#include "services/SxInfoWizardController.h"
#include "services/SxAdvertisementClass.h"
#include "services/SxEmailSignupDialog.h"
#include "services/SxNewsController.h"
#include "toolkit/core/SxCallbackInterfaces.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/lookandfeel/SxMainLookAndFeel.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class DocumentToolSwitch;
class EaseComponentAnimator;
class EaseComponentAnimatorLinkedBottomToTopComponent;
class SxColorComponent;
class SxComponent;
class SxLabel;
class SxMainTabController;
class SxPopoverComboBox;
class SxPreferenceComponent;
class SxTabSegmentController;
class SxToolTabController;
class GenericAppComponentStretchableLayoutResizerBar;
class GenericAppDocument;
class GenericAppPresetBrowserAnswers;
class PresetManager;
class LayerController;
class SxPanTool;
class LayerManager;
class Layer;
class RenderThread;
class RenderHiResActivityThread;
class RenderPresetImagePreviewsThread;
class SxNamingDialog;
class SxPluginAlertComponent;
class ThreadedActivityWindow;
class SaveActivityWindow;
struct PluginImageInfo;
class SendToWindows;
class SxProShareSendToAppController;

namespace platform
{
class ImageDecoder;
class UpdateChecker;
}

// The application's main content component and its controller: it owns the settings
// files and the document's views, answers the toolkit and the foundation through their
// host interfaces, and carries the product-neutral behaviour of the application. A
// product specialises it by overriding the product questions.
class GenericAppComponent : public juce::ImageComponent,
                            public LayerManagerCallback,
                            public LayerCallback,
                            public juce::MultiTimer,
                            public juce::Button::Listener,
                            public juce::FileDragAndDropTarget,
                            public juce::ApplicationCommandTarget,
                            public juce::MenuBarModel,
                            public juce::ComponentListener,
                            public ToolkitHost,
                            public AppEnvironment,
                            public LayerUndoControllerCallback,
                            public GenericAppDocumentHost,
                            public LayerControllerDelegate,
                            public LayerControllerHost,
                            public SxInfoWizardHost,
                            public SxNamingDialogCallback,
                            public SxNewsControllerCallback,
                            public SxAdvertisementCallback,
                            public ColorHistoryAddon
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
    // The Style Browser organised by preset folders, and its "Projects" group.
    virtual bool usesCategoryBrowser() const { return false; }
    // The Style Browser docked, with a tab that expands it over the document.
    virtual bool docksPresetBrowser() const { return false; }
    virtual bool hasProjectGroup() const { return false; }
    virtual bool rendersPreviewAfterHiRes() const { return true; }
    // The menus' questions: project items, the plug-in installer, the start-up tips.
    virtual bool hasProjects() const { return false; }
    virtual bool hasPluginInstaller() const { return false; }
    // Installs or locates the included plug-in in the host folders (products with the installer).
    virtual void installPlugin() {}
    virtual bool hasProductTips() const { return false; }
    // The address of the update feed: the "updateFeedURL" setting (empty: no check).
    virtual juce::String getUpdateFeedAddress();

    // ---- start-up ----
    // Opens the settings files and creates the document's views and layer types; run once
    // by the main window before the interface is built.
    virtual void setup();
    // Registers one prototype of every layer class the product stores and offers.
    virtual void registerLayerPrototypes() {}
    // Builds the main window's widgets: the top bar, the tool row, the document view's
    // place, the right panel with the layers and settings areas, the preset strip.
    virtual void buildInterface();
    virtual void createToolTips() {}
    // Takes the focus and brings the window to the front (the base start-up road), then
    // offers the start-up tips.
    virtual void appHasStarted();

    // ---- start-up tips ----
    // Opens the tips (the product's, see hasProductTips): forced, or only when they have not
    // been shown before.
    virtual void showProductTips (bool /*force*/) {}
    juce::Component& getInfoWizardParent() override { return *this; }
    juce::PropertySet* getInfoWizardSettings() override;
    // The product's information page, when its address is set.
    void showInfoPage() override { openInfoPage(); }
    // Opens a web or mail address in the user's programs; an empty one is only logged.
    void openURL (const juce::String& address) override;
    // The application's version ("1.8.34" without an application object).
    static juce::String getApplicationVersion();
    // The about box over the main component: modal, gone with a click outside it.
    void showAboutBox();

    // ---- the maker's online services (none without their addresses) ----
    // Made once the interface is built: the news controller, then the news fetch.
    void startOnlineServices();
    void startNewsFetch();
    // The pushed notification, once "currentSaveCount_v2" is above 5.
    void startNotificationFetch();
    // Shows the news button while there is news, its badge the unviewed count.
    void newsCountChanged (int count, int unviewed) override;
    SxNewsController* getNewsController() const noexcept { return newsController.get(); }
    SxAdvertisementClass* getAdvertisement() const noexcept { return advertisement.get(); }
    // The newsletter sign-up sheet (the share menu's entry 11); nothing while
    // "newsletterServerURL" is empty. The sheet owns itself; returned for tests.
    SxEmailSignupDialog* showEmailSignup();

    // ---- quitting ----
    // Whether the application may quit now. A host session refuses and shows "Quit or
    // Apply?" (once, however often it is asked). A save under way (its panel, its full-size
    // render) defers the quit until its file is queued; files still being written are
    // waited for under "Saving..."; changes since the last save ask "Quit without
    // saving?" first. Each of those refuses now and asks to quit again (requestQuit) when
    // done or answered "Quit". Otherwise it removes the pre-edit photo file and agrees.
    virtual bool confirmQuit();
    // Asks the application to quit (again), through confirmQuit.
    virtual void requestQuit();
    // Changes to the painting since the photo was opened or the painting last saved.
    bool hasUnsavedChanges();
    // Writes both settings files at once.
    void saveSettingsFiles();

    // ---- settings ----
    juce::PropertiesFile* getSettings();
    juce::PropertiesFile* getDefaultLayerSettings() { return defaultLayerSettings.get(); }
    int getStoredVersion() const noexcept { return storedVersion; }
    static constexpr int currentVersion = 67618;

    juce::ApplicationCommandManager& getCommandManager() { return *commandManager; }

    // ---- the document ----
    LayerManager* getLayerManager() const override { return layerManager.get(); }
    GenericAppDocument* getDocument() const noexcept { return document.get(); }

    // ---- GenericAppDocumentHost ----
    // 0: no host session; 1: any; 7: kinds 5 to 7; otherwise that kind.
    bool isHost (int type) const override;
    int getIntSetting (const juce::String& key, int defaultValue) const override;
    // The placement tools' live refresh: the same region render as the layers ask for.
    void refreshDocumentRegion (const SxRect& region, bool duringGesture) override;
    // The full-size photo and the working photo the previews render from (null before
    // the first photo).
    SxImageRgbaBytes* getFullPhoto() const noexcept { return fullPhoto.get(); }
    SxImageRgbaBytes* getWorkingPhoto() const noexcept { return workingPhoto.get(); }
    // The last composite handed to the document view.
    SxImageRgbaBytes* getDisplayedImage() const noexcept { return displayedImage; }
    // Replaces the photos and the whole stack by a photo layer over the working photo.
    void replacePhotos (SxRef<SxImageRgbaBytes> full, SxRef<SxImageRgbaBytes> working);

    // ---- opening photos ----
    // The open dialog; a chosen file is loaded. "ImagePath" changes only when it opens.
    virtual void openImageChooser();
    // The open dialog's choice: a full path, or empty when cancelled (tests choose for it).
    virtual juce::String choosePhotoFile();
    // Decodes the photo and starts a new project on it; on failure the user is told and
    // the document, stack, undo history and settings stay as they were. While a render
    // runs the path waits until it has ended. fitLater fits the view 1.5 s later.
    virtual bool loadImage (const juce::String& path, bool fitLater);
    // The working photo, a fresh stack and undo history for the current full photo.
    void newProject (bool afterCrop) override;
    // The product's own data about the full photo's structure, made before it becomes the
    // document (no render runs then).
    virtual void preparePhotoStructure() {}
    // The files named at launch or by a later launch: the first photo among them loads.
    void openFilesFromLaunch (const juce::StringArray& arguments);
    // The launch's own arguments, opened once the start-up road has run.
    void setLaunchArguments (const juce::StringArray& arguments) { launchArguments = arguments; }

    // ---- projects (GenericAppComponentProjects.cpp) ----
    // The project's document keys: the full photo under "ORIG_IMAGE" (refused above 32767
    // a side) and the resolution under "doc_WidthDPI" and "doc_HeightDPI".
    juce::Result writeDocumentKeys (SxPropertySet& set) const;
    // Reads the document keys without touching the document: the photo (null when missing
    // or damaged) and the resolution, 72 where missing or impossible.
    ProjectContents readDocumentKeys (const SxPropertySet& set) const;
    // Writes the stack, the colour history and the document keys with the composite's
    // thumbnail to path, through a temporary that replaces the file only once whole (runs
    // on the saving thread).
    juce::Result saveProjectFile (const juce::String& path);
    // "Save Project": a document opened from a project is saved in place; any other asks
    // the save panel for a file, written 75 ms later (projectSaveTimerId). Only a written file marks
    // the work saved, and only then does openPendingAfterwards open "NeedsToLoadImagePath".
    // A cancelled panel changes nothing but forgetting that file.
    virtual void saveProject (bool openPendingAfterwards);
    // "Open Project": the open panel for projects; the choice goes to openProjectWithPrompt.
    void openProjectChooser();
    // Opens a project at once when there are no unsaved changes, else after "Save Project?".
    void openProjectWithPrompt (const juce::File& file);
    // The "Save Project?" answers (the box's results): 1 "Yes" saves (a project in place)
    // and then opens file, 2 "No" opens it, 0 "Cancel" does nothing.
    void saveProjectAnswered (int answer, const juce::File& file);
    // Reads the project whole, then makes it the document (the photo's road of newProject,
    // its stack, its colours, one undo step, a render). A file that does not read changes
    // nothing and is named in an alert. While a render runs it waits, as photos do.
    bool loadProjectFile (const juce::File& file);
    // The panels and the box (tests answer them): the open panel's path (empty: cancelled),
    // the save panel's file (empty: cancelled), the box's answer.
    virtual juce::String chooseProjectFile();
    virtual void chooseProjectSaveFile (const juce::File& startFolder, std::function<void (const juce::File&)> done);
    virtual void askToSaveProject (std::function<void (int answer)> answer);
    // The save panel's choice (empty: cancelled).
    void projectSaveFileChosen (const juce::File& chosen, bool openPendingAfterwards);
    // projectSaveTimerId: the chosen file is written.
    void savePendingProject();
    const juce::String& getPendingProjectPath() const noexcept { return pendingProjectPath; }

    // ---- commands (the rows are in app/CommandTable.cpp) ----
    // Whether the document view shows a picture.
    bool showsImage() const;
    // One step back (or forward) through the undo history: now, or once the running render
    // has ended.
    void stepUndoHistory (bool forward);
    // Every visible layer of the layers panel becomes selected (nothing without one).
    virtual void selectAll() {}
    // The selected layer's pen gesture; nothing without a selected layer.
    void penGesture();
    // The address kept under the service's settings key; empty when none is set.
    juce::String getServiceAddress (ServiceAddress service) const;
    // The maker's pages in the browser.
    void openInfoPage();
    void openProductsPage();
    // Asks the update feed now and tells the user what it said, "up to date" and failures too.
    void checkForUpdatesNow();
    // Forgets the stored start-up layers: the next photo gets the product's default stack.
    void resetDefaultSettings();
    // The preferences panel while it is shown (null otherwise).
    SxPreferenceComponent* getPreferencePanel() const noexcept { return preferencePanel.get(); }
    EaseComponentAnimator& getAnimator();

    // ---- saving and printing ----
    // "Save Photo...": renders at full size and offers the image save panel; the chosen
    // file is written on the export queue. In a host session the host's own path applies.
    virtual void saveOrApplyPhoto();
    // "Print": renders at full size and prints one page fitted to the paper.
    virtual void printImage();
    // Exports still being written (quitting waits for them).
    platform::ImageWriterQueue& getExportQueue() { return *exportQueue; }
    // Tests print through their own printing system (not owned; null: CUPS).
    void setPrintSystem (platform::PrintSystem* system) noexcept { printSystemOverride = system; }
    // The project's layers when nothing stored replaces them.
    virtual void buildDefaultStack() {}

    // ---- interface ----
    // Shows the layer's settings pages under "ADJUST : <type>" and its tools in the tool
    // row; null only clears the tool row.
    void layerSelected (Layer* layer) override;
    // The glow over the control that shows a layer added with nothing showing.
    const SxGlobalRandomizeHintGlow* getRevealHint() const noexcept { return revealHint.get(); }
    // Slides the right panel in from the right edge; its hide arrow shows.
    void showRightPanel();
    // Shows the working photo (true) or the stack's composite again (false): the hold
    // to compare of "originalButton". Nothing without a working photo; a release while a
    // render runs leaves the showing to the render's end.
    void showOriginal (bool show);
    bool isShowingOriginal() const noexcept { return originalShowing; }
    // The split of the right panel from the settings (negative proportions); damaged values
    // give the defaults.
    static double storedSplitSize (juce::PropertiesFile* settings, const char* key, double fallback);
    juce::Component* findInterfaceComponent (const juce::String& name) const { return findWidget (name); }
    SxLabel* getTitleLabel() const noexcept { return titleLabel; }
    SxToolTabController* getToolTabController() const noexcept { return toolTab; }
    juce::StretchableLayoutManager& getSplitLayout() noexcept { return splitLayout; }

    // ---- layer menus ----
    // Adds a prototype (process-wide, not owned) to the current group; the first call
    // makes the product's group.
    void registerLayerPrototype (const Layer* prototype);
    // Appends a group, which becomes the current one.
    void addLayerGroup (const juce::String& name, const juce::Image& icon);
    const std::vector<LayerMenuGroup>& getLayerGroups() const noexcept { return layerMenuGroups; }
    const LayerMenuGroup* getCurrentLayerGroup() const;
    // A clone of the prototype with fresh random settings, connected to the stack, this
    // component and the working photo.
    std::unique_ptr<Layer> createLayerFromPrototype (const Layer& prototype);
    // Appends a new layer of type index of the current group, selects it alone and renders;
    // nothing out of range or at the layer limit.
    virtual bool selectLayerType (int index, bool flag);
    juce::Array<juce::Image> getLayerGroupIcons() const;
    juce::StringArray getLayerGroupNames() const;
    // The group of that name (group 0 when none has it) becomes current, with a new layer
    // of type typeIndex; nothing when it is current already.
    virtual void selectLayerGroupByName (const juce::String& name, int typeIndex, bool flag);
    virtual void selectLayerGroup (int index, int typeIndex, bool flag);
    int getCurrentLayerGroupIndex() const noexcept { return currentLayerGroup; }
    virtual void restartPresetPreviews();
    // The add-layer menu: the type names of the groups' prototypes, under a header per
    // group when there are several.
    void fillAddLayerMenu (SxPopoverComboBox* popover) override;
    // Adds a layer of the first prototype whose type name is the chosen item's text.
    void addLayerMenuItemChosen (SxPopoverComboBox* popover, int index) override;
    // Opens the dialog that saves the selected layers as a layer preset.
    void saveLayerPreset() override;

    // ---- LayerControllerHost ----
    bool hasSourceImage() const override { return workingPhoto != nullptr; }
    int getMaxLayerCount() const override { return getLayerLimit(); }
    bool offersLayerDefaults() const override { return hasLayersPanel(); }
    // Stores the stack as the start-up layers of every new photo.
    void defineCurrentSettingsAsDefaults() override;
    void focusDocumentView() override;
    LayerController* getLayerController() const noexcept { return layerController; }
    // Appends a layer made from prototype (which the caller keeps) and invalidates it;
    // null at the layer limit.
    Layer* insertLayer (const Layer& prototype, bool notify);
    // True (and logged) when the stack holds getLayerLimit layers above the photo.
    bool atLayerLimit() const;
    // The photo's file and what it carried beside the pixels.
    const juce::File& getPhotoFile() const noexcept { return photoFile; }
    float getHorizontalResolution() const noexcept { return horizontalResolution; }
    float getVerticalResolution() const noexcept { return verticalResolution; }
    const std::vector<uint8_t>& getPhotoExif() const noexcept { return photoExif; }
    const std::vector<uint8_t>& getPhotoIccProfile() const noexcept { return photoIccProfile; }
    // Tests decode through their own decoder (not owned; null: the platform's).
    void setImageDecoder (platform::ImageDecoder* decoder) noexcept { imageDecoder = decoder; }
    // Shows an alert (tests record it instead).
    virtual void showAlert (const juce::String& title, const juce::String& message);

    // ---- LayerCallback ----
    SxImageRgbaBytes* getSourceImage() override { return workingPhoto.get(); }
    SxImageRgbaBytes* getOriginalImage() override { return fullPhoto.get(); }
    void repaintDocument() override;
    void recordUndoState() override;
    // After the stack was replaced: the layers panel shows it again.
    void layerStackReplaced();
    SxToolkitTool* getCurrentTool() override;
    void renderRegion (const SxRect& region) override;

    // ---- LayerManagerCallback ----
    void layersChanged (bool showOverlay, const SxRect* region) override;
    void redrawRequested (bool showOverlay, const SxRect* region) override;
    // The longer side of the base layer's photo / 1024; 1 while there is none.
    float getResolutionFactor() override;
    void selectionChanged() override {}

    // ---- rendering ----
    // Renders the stack (region: null for the whole picture) on a worker thread at once,
    // unless previews are suppressed. The activity overlay comes up only when the render
    // is still running after overlayDelayMs, so that a quick render never flashes it. A
    // change while a preview renders abandons that render for a new one of the whole
    // picture; no stale result is shown.
    void startPreviewRender (bool showOverlay, const SxRect* region);
    static constexpr int overlayDelayMs = 300;
    void renderAll() { startPreviewRender (true, nullptr); }
    // Composites the stack again from the layers' caches and shows it.
    void showRenderResult();
    // Hands an image to the document view; it becomes the displayed image.
    virtual void showResultImage (SxImageRgbaBytes* image);
    // Ends a render's bookkeeping and takes the undo and redo steps asked for meanwhile.
    void renderComplete();
    // Renders the stack over the full photo under the modal overlay, which shows status,
    // and returns the result (shared with hiResResult); null when the render gave nothing.
    SxRef<SxImageRgbaBytes> renderHiRes (const juce::String& status = "Saving...");
    // The overlay's text of the full-size render under way; empty when none runs.
    juce::String getFullSizeRenderStatus() const { return fullSizeRenderStatus; }
    SxRef<SxImageRgbaBytes> getHiResResult() const { return hiResResult; }
    bool isRendering() const noexcept { return renderInProgress; }
    bool isPreviewThreadRunning() const noexcept { return renderThread != nullptr; }
    // Waits for a running preview thread and shows its result at once.
    void finishPreviewRender();
    // Brings the running preview's overlay up (visible and modal); nothing without one.
    void showPreviewOverlay();
    // The completion of the preview thread of that serial (a finished one is ignored).
    void previewThreadFinished (int serial);
    // The next preview shows neither text nor the turning wheel; reading clears it.
    void setQuickRedrawFlag() override { quietRenderOnce = true; }
    bool takeQuickRedrawFlag() noexcept { return ! std::exchange (quietRenderOnce, false); }
    void setPreviewSuppressed (bool shouldSuppress) noexcept { previewSuppressed = shouldSuppress; }
    // Run at the end of the next full-size render, on its thread.
    void setAfterRenderAction (std::function<void()> action) { afterRenderAction = std::move (action); }

    // The host's mask at the working size (host kinds that hand one over with the image);
    // null outside such sessions.
    void setWorkingHostMask (SxRef<SxImageAlphaByte> mask) { workingHostMask = std::move (mask); }
    void setHostType (int type) noexcept { hostType = type; }
    int getHostType() const noexcept { return hostType; }

    // ---- host sessions (GenericAppComponentHost.cpp) ----
    // The exchange folder of the session and its four files.
    void setupHostExchangePaths();
    // At set-up, for the exchange hosts: the request flag and the request must open and the
    // request must read whole, else the process ends with status 174 before any window.
    void readHostRequestHeader();
    // hostReloadTimerId: the kept request becomes the session's image; the request file goes.
    void reloadHostImage();
    // A new project on the host's image (mask at its size), or the replay of the recorded
    // parameters, which applies at once.
    void startHostSession (SxRef<SxImageRgbaBytes> image, SxRef<SxImageAlphaByte> mask);
    // Files handed over by the system (launch paths first): a Photos path starts its session.
    // False when no Photos session started.
    bool openFilesFromHost (const juce::StringArray& paths);
    void startPhotosSession();
    // Ends the process with status, after removing the pre-edit photo file.
    void endProcess (int status);
    // The pre-edit photo file's name: one a process in host sessions, which run beside an
    // ordinary one.
    juce::String getTempPhotoName() const;
    // The quit-or-apply sheet while it is shown.
    SxPluginAlertComponent* getQuitAlert() const noexcept { return quitAlert; }
    bool isReplayingHostAction() const noexcept { return replayingHostAction; }
    const juce::File& getHostExchangeFolder() const noexcept { return hostExchangeFolder; }
    const juce::File& getPhotosStateFile() const noexcept { return photosStateFile; }
    // The quit sheet's buttons; any other button goes on to buttonClicked (the
    // buttons that report their press and release do so here).
    void controlChanged (juce::Component* sender) override;

    // ---- the activity overlay ----
    void showActivityOverlay (const juce::String& text, bool spinning, bool show);
    void hideActivityOverlay();
    juce::Component* getActivityOverlay() const noexcept { return activityOverlay.get(); }
    // The component the overlays are centred in (the document view, else this).
    juce::Component& overlayParent();

    // ---- ToolkitHost ----
    void beginModalPanel (juce::Component* panel, bool allowAlertSound) override;
    void endModalPanel (juce::Component* panel) override;
    bool alertSoundAllowed() const override { return modalBeepAllowed; }
    bool isQuitting() const override { return quitting; }
    juce::Component* documentView() override;
    SxToolkitDocument* toolkitDocument() override;
    SxImageRgbaBytes* renderedImage() override { return displayedImage; }
    juce::Component* rightPanel() override;
    SxMainTabController* mainTabController() override;
    juce::Component* mainWindow() override { return getTopLevelComponent(); }
    juce::Component* applicationComponent() override { return this; }
    juce::Array<SxToolkitTool*> appTools() override;
    SxToolkitTool* getPanTool() override;
    void setCurrentTool (SxToolkitTool* tool) override;
    void buttonClicked (juce::Button* sender) override;
    void enableToolTips() override;
    void disableToolTips() override;
    // Slides the preferences panel down from the top edge and makes it modal; one at a time.
    void showPreferences() override;
    // The preferences' "rebuild presets": reinstallFactoryPresets.
    void rebuildDefaultPresets() override { reinstallFactoryPresets(); }
    juce::ApplicationProperties& applicationProperties() override { return appProperties; }
    bool useImageLocation() const override { return imageLocationUsed; }
    void setUseImageLocation (bool shouldUse) override;

    // ---- undo ----
    LayerUndoController* getUndoController() const noexcept { return undoController.get(); }
    bool isPhotoOpen() override { return workingPhoto != nullptr; }
    // Before an undo or redo rebuilds the layers: remembers whether the pan tool was current.
    void clearCurrentTool() override;
    juce::PropertySet& getMainSettings() override { return *getSettings(); }
    LayerCallback* getLayerCallback() override { return this; }
    void layerStackRestored() override;

    // ---- presets (GenericAppComponentPresets.cpp) ----
    // The naming sheets: "Save Preset" for the whole stack, "Save selected Layer(s) as
    // Preset" for the selected layers.
    void showSavePresetDialog();
    void showSaveLayerPresetDialog();
    // Only the sheet this component opened counts. Names that cannot name a file are
    // refused; an existing X.pre or X.prel is replaced only after "Replace Preset?".
    void namingDialogFinished (const juce::String& name, SxNamingDialog* dialog) override;
    // Asks whether the preset of that name may be replaced; answer(true) for OK.
    virtual void askToReplacePreset (const juce::String& name, std::function<void (bool)> answer);
    // Writes the preset under the modal "Saving Preset..." overlay once any render has
    // ended; a failure is shown and leaves every file as it was.
    bool savePreset (const juce::String& name, bool layerPreset);
    // The save's work (on its thread): "<name>.pre" of the stack or "<name>.prel" of the
    // selected layers in the preset folder, then the other kind and "<name>.jpg" deleted.
    juce::Result savePresetFile (const juce::String& name, bool layerPreset);
    // A preset was chosen: loaded 100 ms later under "Loading Preset" (presetLoadTimerId); dropped
    // while a render runs.
    void loadPresetFile (const juce::String& path);
    const juce::String& getPendingPresetPath() const noexcept { return pendingPresetPath; }
    // presetLoadTimerId: a layer preset is added on top, any other preset replaces the stack. A
    // file that reads as nothing, or would pass the layer limit, changes nothing.
    void loadPendingPreset();
    // The dice: a random preset of the archive's "Layer_Presets" group, every layer then
    // randomised.
    void randomEffect();
    void randomPreset();
    // The preset browser's requests.
    void presetDeleted();
    void randomizeSelectedLayer();
    void layerTypeChosen (int index);
    std::unique_ptr<SxPropertySet> readPropertySetFromXmlFile (const juce::File& file) const;
    // The file's lines when it is not an XML document, else nothing.
    juce::StringArray readTextLines (const juce::File& file) const;
    int randomLayerTypeIndex() const;
    // Whether presetPreviewsTimerId renders preset thumbnails (no in this product).
    virtual bool rendersPresetPreviews() const { return false; }
    void startPresetPreviewRender();
    // Stops the preview thread, waiting for it, and deletes it.
    void stopPresetPreviewRender();
    bool isPresetPreviewRunning() const noexcept { return presetPreviewThread != nullptr; }
    // The presets to render thumbnails for, and those that have one (the browser's lists).
    virtual juce::StringArray getPresetPreviewFiles() const { return {}; }
    virtual juce::StringArray getRenderedPresetPreviews() const { return {}; }
    // A thumbnail rendered by the preview thread, on the message thread.
    virtual void presetPreviewRendered (const juce::String& path, const SxImageRgbaBytes& image);
    // The Style Browser (null before the interface is built).
    PresetManager* getPresetBrowser() const noexcept { return presetBrowser; }
    // Writes the program's preset files; force rewrites existing ones.
    virtual void installFactoryPresets (bool /*force*/) {}
    void reinstallFactoryPresets();
    // Empties the product's folder; links are removed, never what they point to.
    void clearSupportFolder();

    // ---- busy state ----
    void enableInterface();
    void disableInterface();
    bool isInterfaceEnabled() const noexcept { return interfaceEnabled; }

    // ---- JUCE ----
    // The component's one-shot timers: each is stopped when it fires and does its work once;
    // starting one that runs restarts its delay, so a burst of requests gives one run.
    enum TimerId
    {
        rightPanelHiddenTimerId = 100,  // the hide slide has ended: the panel parks outside, the left arrow comes
        rightPanelShownTimerId = 101,   // the show slide has ended: the panel's expression places it
        presetLoadTimerId = 300,        // loads the chosen preset file
        projectSaveTimerId = 303,       // saves the project to the chosen path
        photosStateTimerId = 304,       // brings the Photos session's earlier painting back
        overlayDelayTimerId = 305,      // brings the overlay of a long preview up
        presetStripTimerId = 500,       // rebuilds the preset strip after a save
        preferencesCloseTimerId = 601,  // closes the preferences panel once it has slid away
        startUpTimerId = 1000,          // runs the start-up that follows the window's showing
        presetPreviewsTimerId = 3005,   // renders the preset previews when the application is idle
        defaultsNoticeTimerId = 4001,   // tells that the current settings became the defaults
        fitDocumentTimerId = 8200,      // fits a newly opened photo into the window
        hostReloadTimerId = 8300,       // reads the host's image into the session
        randomizeHintTimerId = 8400,    // the randomize hint; a new photo or project stops it
        documentFocusTimerId = 9000,    // gives the document view the keyboard focus
    };
    void timerCallback (int timerId) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return findFirstTargetParentComponent(); }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    // The commands run themselves from the menus.
    void menuItemSelected (int, int) override {}

protected:
    // The widgets that the interface switch turns on and off, by component name.
    juce::Component* findWidget (const juce::String& name) const;
    bool hasWorkingPhoto() const { return workingPhoto != nullptr; }

    // The document view's side of rendering; the view is reached only through these.
    virtual void documentRepaintRegion (const SxRect& region);
    // A full-size render begins: the view keeps a private copy of what it shows.
    virtual void documentBeginFullSizeRender();
    virtual void documentEndFullSizeRender (bool dropPrivateCopy);
    // Lets go of the shown layer's pages (and, when the layers go, their tools) before the
    // layers delete them.
    void forgetShownControls (bool layersGoing);
    // Whether keys may reach the tools and the space bar may pick the pan tool: never while a
    // text editor has the focus or is under the pointer.
    bool takesToolKeys() const;
    // The crop button: the crop panel over the photo before editing; an applied crop
    // starts a new project from the cut photo.
    void openCropPanel (juce::Button& cropButton);
    CropCallOut* getCropCallOut() const noexcept { return cropCallOut.get(); }
    // The preferences panel slides up and preferencesCloseTimerId closes it; nothing while it moves.
    void slidePreferencesAway();
    void closePreferences();
    // The layer asked first about keys and tools: the selected one, else the first effect layer.
    Layer* keyLayer() const;
    // Tells the user once that a render gave no picture; the reason goes to the log.
    virtual void reportRenderFailure (const juce::String& reason);

    std::unique_ptr<LayerManager> layerManager;
    std::unique_ptr<LayerUndoController> undoController;
    SxRef<SxImageRgbaBytes> fullPhoto, workingPhoto;
    SxImageRgbaBytes* displayedImage = nullptr; // belongs to the stack
    SxRef<SxImageRgbaBytes> hiResResult;
    SxRef<SxImageRgbaBytes> documentPrivateCopy;
    SxRef<SxImageAlphaByte> workingHostMask;
    // Draws the working photo over the image through the host's mask (inside clip, null:
    // everywhere) in the host sessions that hand a mask over.
    void applyHostMask (SxImageRgbaBytes& image, const SxRect* clip);
    std::unique_ptr<GenericAppDocument> document;
    std::unique_ptr<DocumentToolSwitch> toolSwitch;
    std::unique_ptr<SxPanTool> panTool;
    CropCallOut::LastCrop lastCrop;
    std::unique_ptr<CropCallOut> cropCallOut;
    std::function<void()> afterRenderAction;
    std::vector<LayerMenuGroup> layerMenuGroups;

    // Outlives the widgets: the Style Browser asks it until it goes.
    std::unique_ptr<GenericAppPresetBrowserAnswers> presetBrowserAnswers;
    // Widgets of the main window: children of this component or of the right panel,
    // deleted with them (the owned list keeps them).
    juce::OwnedArray<juce::Component> interfaceParts;
    PresetManager* presetBrowser = nullptr;
    SxColorComponent* rightPanelComponent = nullptr;
    SxComponent* settingsArea = nullptr;
    juce::Component* layersArea = nullptr;
    LayerController* layerController = nullptr;
    SxLabel* titleLabel = nullptr;
    SxTabSegmentController* tabStrip = nullptr;
    SxMainTabController* mainTab = nullptr;
    SxToolTabController* toolTab = nullptr;
    GenericAppComponentStretchableLayoutResizerBar* resizerBar = nullptr;
    juce::StretchableLayoutManager splitLayout;
    std::unique_ptr<EaseComponentAnimatorLinkedBottomToTopComponent> animator;
    // The right panel slides with its bottom on the preset strip's top.
    void slideRightPanel (juce::Rectangle<int> target, int easing);
    bool originalShowing = false;
    std::unique_ptr<SxPreferenceComponent> preferencePanel;
    bool interfaceBuilt = false;
    int currentLayerGroup = 0;
    juce::File photoFile;
    float horizontalResolution = 72.0f, verticalResolution = 72.0f;
    std::vector<uint8_t> photoExif, photoIccProfile;
    platform::ImageDecoder* imageDecoder = nullptr;
    // A photo that arrived during a render, loaded when it has ended.
    juce::String pendingLoadPath;
    bool pendingLoadFitLater = false;
    bool interfaceMadeReady = false;
    // The pan tool was current when an undo or redo began; it is made current again once the
    // restored layer's tools are shown, since showing them makes one of the layer's tools current.
    bool panToolBeforeRestore = false;
    juce::StringArray launchArguments;

    // Loads the stored start-up stack; false when it holds no layers.
    virtual bool restoreStartupLayers (const juce::XmlElement& stored);
    void resetUndoHistory();
    // The photo half of a new document: the product's structure data, the working photo
    // from the full one, the photo layer, the view showing it.
    void startPhotoDocument();
    // Waits for the running preview and stops the preset previews before a save renders
    // its thumbnail; false when a render still runs.
    bool settleRendersForSave();
    // Runs a save's job under its modal overlay once no render runs, as a render of its own.
    juce::Result runSaveJob (std::unique_ptr<SaveActivityWindow> job);
    // Writes a project under the modal "Saving Project..." overlay; true when written.
    bool runProjectSave (const juce::String& path);
    // After a written project: the file the "Save Project?" question left pending opens.
    void openPendingAfterProjectSave();
    juce::String pendingProjectPath;
    bool pendingProjectOpensAfterwards = false;
    // Runs a photo load that waited for a render.
    void loadPendingImage();
    // Replaces the stack with a preset's layers or adds them on top (randomizeAll: then every
    // layer picks new settings); refused whole, with the "Too Many Layers" sheet, when they
    // would pass the layer limit.
    bool applyPresetSettings (const SxPropertySet& settings, bool appending, bool randomizeAll);
    virtual void showLayerLimitAlert();
    // presetStripTimerId: the preset list changed (the browser rebuilds it).
    virtual void presetListChanged();
    void presetPreviewTimer();
    // presetLoadTimerId, presetStripTimerId and presetPreviewsTimerId; false for the others.
    bool presetTimerCallback (int timerId);
    // The photo is the document's: the interface comes on once.
    virtual void imageLoaded();

    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::PropertiesFile> defaultLayerSettings;
    std::unique_ptr<juce::ApplicationCommandManager> commandManager;
    std::unique_ptr<platform::UpdateChecker> updateChecker;
    std::unique_ptr<SxNewsController> newsController;
    std::unique_ptr<SxAdvertisementClass> advertisement;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<platform::ImageWriterQueue> exportQueue { std::make_unique<platform::ImageWriterQueue>() };
    platform::PrintSystem cupsPrinting;
    platform::PrintSystem* printSystemOverride = nullptr;
    SxMainLookAndFeel mainLookAndFeel;

    int storedVersion = 0;
    int hostType = 0;
    bool imageLocationUsed = true;
    bool interfaceEnabled = false;
    bool modalBeepAllowed = false;
    bool quitting = false;
    // From the save panel to the queued file (or through a print's render) a quit waits.
    bool exportWorkRunning = false;
    bool quitAfterExportWork = false;
    // The user answered "Quit" to "Quit without saving?".
    bool quitWithoutSavingConfirmed = false;
    juce::String fullSizeRenderStatus;
    bool renderInProgress = false;
    bool previewSuppressed = false;
    bool quietRenderOnce = false;
    bool changedDuringFullSizeRender = false;
    bool changedDuringPreview = false;
    // What the overlay of the running preview shows once its delay has passed.
    bool overlayStatusPending = false;
    bool renderFailureReported = false;
    // Undo and redo presses that came while a render ran: negative steps back.
    int pendingHistorySteps = 0;
    std::unique_ptr<SxGlobalRandomizeHintGlow> revealHint;
    // Compared only, never used: the layer last hinted at.
    const Layer* revealHintLayer = nullptr;
    void showRevealHint (Layer& layer);
    void takePendingHistorySteps();

public:
    // The "Send To..." programs and sending to them; made once the application has started.
    SxProShareSendToAppController* getSendToController() const noexcept { return sendToController.get(); }

private:
    // Apply in the sessions of the exchange hosts and of the file hosts.
    void applyToExchangeHost();
    void applyToFileHost();
    void showQuitOrApply();
    void loadPhotosState();
    // The host's mask resized to the working photo (after every new project on its image).
    void passWorkingHostMask();

    juce::File hostExchangeFolder;
    std::unique_ptr<PluginImageInfo> hostRequest;
    SxRef<SxImageAlphaByte> hostMask;
    juce::File photosStateFile;
    bool photosSessionStarted = false;
    bool photosFirstRenderDone = false;
    bool replayingHostAction = false;
    SxPluginAlertComponent* quitAlert = nullptr; // deletes itself when cancelled

    std::unique_ptr<SendToWindows> sendToWindows;
    std::unique_ptr<SxProShareSendToAppController> sendToController;
    friend class SendToWindows;
    // The full-size render for a file or a page, under status.
    PlatformImage renderForExport (const juce::String& status);
    // Around saving or printing: a quit asked for meanwhile is asked again at the end.
    void beginExportWork();
    void endExportWork();
    friend class RenderThread;
    friend class RenderHiResActivityThread;
    friend class ThreadedActivityWindow;

    void openSettingsFiles();
    void startUpdateCheck();
    void announceUpdate (const juce::String& version, const juce::String& page);

    std::unique_ptr<RenderThread> renderThread;
    std::unique_ptr<RenderPresetImagePreviewsThread> presetPreviewThread;
    SxNamingDialog* shownNamingDialog = nullptr; // deletes itself after reporting
    juce::String pendingPresetPath;
    int renderSerial = 0;
    std::unique_ptr<juce::Component> activityOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericAppComponent)
};
