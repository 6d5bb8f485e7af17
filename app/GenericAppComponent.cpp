/*
 * Builds, runs and takes down the application's main component. The constructor installs it as
 * toolkit host and application environment and wires the commands; setup then opens the settings
 * and makes the layers, document and tools from them; appHasStarted opens the files given at
 * launch. From then on clicks arrive in buttonClicked, delayed work in timerCallback, and a wish
 * to quit in confirmQuit, which may refuse and be asked again. Modal panels switch the named
 * widgets and the commands off and on through beginModalPanel and endModalPanel.
 */
#include "app/GenericAppComponent.h"

#include "app/GenericAppPresetBrowserAnswers.h"
#include "app/RenderPresetImagePreviewsThread.h"
#include "app/RenderThread.h"
#include "app/SendToWindows.h"
#include "app/ThreadedActivityWindow.h"
#include "document/DocumentToolSwitch.h"
#include "document/GenericAppDocument.h"
#include "document/SxPanTool.h"
#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/widgets/SxAlertComponents.h"
#include "toolkit/widgets/SxColorComponent.h"
#include "toolkit/widgets/SxPreferenceComponent.h"
#include "toolkit/core/BoundsExpression.h"
#include "foundation/data/SettingsFiles.h"
#include "foundation/image/TempImageFile.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "app/HostDetection.h"
#include "integration/ExchangePaths.h"
#include "integration/PluginImageInfo.h"
#include "platform/Launcher.h"
#include "platform/PhotoExport.h"
#include "platform/ProductNames.h"
#include "platform/SupportFolders.h"
#include "platform/SystemLog.h"
#include "platform/UpdateChecker.h"
#include "platform/UserDefaults.h"

namespace
{
// Set once by the constructor; the component lives until the process ends.
GenericAppComponent* theInstance = nullptr;

// The widgets that the interface switch turns on and off; "getPhotoButton" only comes
// on, so that a photo can always be opened.
const char* const switchedWidgets[] = {
    "getPhotoButton", "savePhotoButton", "zoomInButton", "undoButton", "cropButton", "zoomOutButton",
    "redoButton", "originalButton", "randomizeButton", "randomizeSpecialButton", "newRecipeButton",
    "randomizeEffectButton", "presetControlComponent", "toolTabController",
};
}

namespace
{
// The Style Browser keeps its thumbnails and arrows usable while the interface is off.
void setWidgetEnabled (juce::Component& widget, bool enabled)
{
    // juce::Component::setEnabled is not virtual, so the cast is what lets PresetManager's own
    // version be chosen.
    if (auto* browser = dynamic_cast<PresetManager*> (&widget))
        browser->setEnabled (enabled);
    else
        widget.setEnabled (enabled);
}
}

GenericAppComponent::GenericAppComponent()
{
    setLookAndFeel (&mainLookAndFeel);
    // Also the default, for windows that are not children of this component, such as alert
    // windows.
    juce::LookAndFeel::setDefaultLookAndFeel (&mainLookAndFeel);
    setOpaque (true);
    setWantsKeyboardFocus (true);

    theInstance = this;
    ToolkitHost::install (this);
    AppEnvironment::install (this);

    commandManager = std::make_unique<juce::ApplicationCommandManager>();
    commandManager->registerAllCommandsForTarget (this);
    // The application brings in JUCE's standard quit command, which the File menu refers to. There
    // is none when the component is made without a running JUCEApplication.
    if (auto* app = juce::JUCEApplication::getInstance())
        commandManager->registerAllCommandsForTarget (app);
    // The key mappings are themselves a key listener: they turn key presses that reach this
    // component into commands.
    addKeyListener (commandManager->getKeyMappings());
    // The menus and the keys reach this component whatever has the focus.
    commandManager->setFirstCommandTarget (this);
    // Lets the menus refresh when the command manager reports a change, as enableInterface and
    // disableInterface make it do.
    setApplicationCommandManagerToWatch (commandManager.get());
}

GenericAppComponent::~GenericAppComponent()
{
    // Only tests end a main component; the application quits without destructors.
    // Open tips and sign-up sheets are children, which a juce::Component does not delete.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        // Deleting a child takes it out of the child list; counting down keeps the indices still
        // to come valid.
        auto* child = getChildComponent (i);
        if (dynamic_cast<SxInfoWizardController*> (child) != nullptr || dynamic_cast<SxEmailSignupDialog*> (child) != nullptr)
            delete child;
    }
    // The member is null before the alert is deleted, so nothing that runs during the deletion
    // finds it there.
    delete std::exchange (quitAlert, nullptr);
    // The top bar's command buttons listen to the command manager, which goes first.
    for (auto* part : interfaceParts)
        if (auto* button = dynamic_cast<juce::Button*> (part); button != nullptr && button->getCommandID() != 0)
            button->setCommandToTrigger (nullptr, 0, false);
    for (int id : { presetLoadTimerId, photosStateTimerId, presetStripTimerId, preferencesCloseTimerId, startUpTimerId,
                     presetPreviewsTimerId, hostReloadTimerId, overlayDelayTimerId })
        stopTimer (id);
    setApplicationCommandManagerToWatch (nullptr);
    stopPresetPreviewRender();
    animator.reset();
    preferencePanel.reset();
    // A preview abandoned for a change is not started again while the component goes.
    changedDuringPreview = false;
    finishPreviewRender();
    hideActivityOverlay();
    cropCallOut.reset();
    // From here objects go before the ones they were built on: the undo controller before the
    // layer manager, the tool switch before the document.
    undoController.reset();
    if (toolSwitch != nullptr)
        toolSwitch->setCurrentTool (nullptr);
    toolSwitch.reset();
    panTool.reset();
    if (document != nullptr)
        document->setImage (nullptr);
    document.reset();
    layerManager.reset();
    tooltipWindow.reset();
    if (theInstance == this)
        theInstance = nullptr;
    // Each global is cleared only while it still names this component, so another one installed
    // since then keeps its place.
    if (&ToolkitHost::get() == this)
        ToolkitHost::install (nullptr);
    if (&AppEnvironment::get() == this)
        AppEnvironment::install (nullptr);
    // JUCE expects nothing to point at a look and feel any more when that object is destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

GenericAppComponent* GenericAppComponent::getInstance()
{
    return theInstance;
}

juce::String GenericAppComponent::getUpdateFeedAddress()
{
    auto* settings = getSettings();
    return settings != nullptr ? settings->getValue ("updateFeedURL") : juce::String();
}

juce::PropertiesFile* GenericAppComponent::getSettings()
{
    return appProperties.getUserSettings();
}

void GenericAppComponent::openSettingsFiles()
{
    // JUCE keeps Linux settings in ~/<folderName>: the product's folder's absolute path puts
    // them beside everything else of the product.
    const auto folder = platform::getProductFolder (getProductName());
    juce::PropertiesFile::Options options;
    options.applicationName = getProductName();
    options.filenameSuffix = "plist";
    options.folderName = folder.getFullPathName();
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The process ends without destructors, so every change is written at once.
    options.millisecondsBeforeSaving = 0;
    // JUCE's reader hangs on some damaged files: all three are checked before it opens them
    // (the image chooser's defaults on every read, as the file is shared between instances).
    platform::setSettingsFileCheck (&prepareSettingsFile);
    // ApplicationProperties opens its file at the first getUserSettings call, so the check has to
    // come before the one below.
    prepareSettingsFile (options.getDefaultFile());
    appProperties.setStorageParameters (options);
    // JUCE's "common" file resolves to this same absolute path, and its copy read at start
    // would answer for every key removed later (a removed "freshProjectUndoCount" would
    // come back): the settings have no fallback.
    if (auto* user = appProperties.getUserSettings())
        user->setFallbackPropertySet (nullptr);

    auto layerOptions = options;
    layerOptions.applicationName = getProductName() + "_DefaultLayerSettings";
    // The PropertiesFile constructor reads the file at once, so this check too must come first.
    prepareSettingsFile (layerOptions.getDefaultFile());
    defaultLayerSettings = std::make_unique<juce::PropertiesFile> (layerOptions);
}

void GenericAppComponent::setup()
{
    openSettingsFiles();
    auto* settings = getSettings();
    imageLocationUsed = settings->getBoolValue ("useImageLocation", true);
    // Read before the next line overwrites it: storedVersion keeps the version of the previous
    // run, or 0 on a first start, for the reset test below.
    storedVersion = settings->getIntValue ("lastVersionNumber", 0);
    settings->setValue ("lastVersionNumber", currentVersion);
    saveSettingsFiles();

    layerManager = std::make_unique<LayerManager>();
    layerManager->setCallback (this);
    undoController = std::make_unique<LayerUndoController> (*layerManager, *this);
    registerLayerPrototypes();
    // A reset version of -1 turns this off. With a reset version of 5, a stored 4 or the 0 of a
    // first start clears the support folder, while a stored 5 leaves it alone.
    if (getSettingsResetVersion() != -1 && storedVersion < getSettingsResetVersion())
        clearSupportFolder();

    document = std::make_unique<GenericAppDocument> (true, *this);
    addAndMakeVisible (*document);
    // The four parts are the left, top, right and bottom edges. In a parent of 1200 by 800 the
    // document runs from (30, 34) to (930, 684), so it stays 900 by 650 and grows with the window.
    setBoundsExpression (*document, "30, 34, left+parent.width - 300, top+parent.height - 150");
    toolSwitch = std::make_unique<DocumentToolSwitch> (*document);
    panTool = SxPanTool::createWithArrowPictures ("panTool");
    loadFromPropertiesFile();

    // Nothing xdg-open could not open goes unnoticed.
    platform::Launcher::setFailureReporter ([] (const juce::String& target, const juce::String& reason) {
        // Looked up when the failure happens rather than captured, as the reporter can be called
        // after the component has gone.
        if (auto* component = getInstance())
            component->showAlert ("Cannot Open", target + "\n\n" + reason);
    });

    // The feed address is a setting, so the check starts once the settings are open.
    startUpdateCheck();

    // The host was found before the window (the application's start-up); its files now.
    if (detectsHost())
    {
        setupHostExchangePaths();
        readHostRequestHeader();
    }
}

juce::String GenericAppComponent::getApplicationVersion()
{
    auto* application = juce::JUCEApplication::getInstance();
    // Without a running JUCEApplication a fixed version is used, so the update checker has one in
    // either case.
    return application != nullptr ? application->getApplicationVersion() : juce::String ("1.8.34");
}

void GenericAppComponent::startUpdateCheck()
{
    updateChecker = std::make_unique<platform::UpdateChecker> (getApplicationVersion());
    // The check runs in the background and may answer late, so the callback asks for the instance
    // and drops the news when there is none.
    updateChecker->checkInBackground (getUpdateFeedAddress(), [] (const platform::UpdateChecker::Update& u) {
        if (auto* component = getInstance())
            component->announceUpdate (u.version, u.page);
    });
}

void GenericAppComponent::announceUpdate (const juce::String& version, const juce::String& page)
{
    juce::String text = getProductName() + " " + version + " is available.";
    // Without a page there is nothing to open, so a plain notice is enough.
    if (page.isEmpty())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Update Available", text);
        return;
    }
    text << "\n\n" << page;
    // With a callback the box returns at once, before the user has answered. The lambda therefore
    // holds its own copy of page, as the parameter is gone by then. Result 1 is the first button,
    // "Open Page"; "Later" gives 0.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, "Update Available", text, "Open Page", "Later",
                                        nullptr, juce::ModalCallbackFunction::create ([page] (int result) {
                                            if (result == 1)
                                                platform::Launcher::openAddress (page);
                                        }));
}

void GenericAppComponent::saveSettingsFiles()
{
    // A failed write is logged and the other file is still saved.
    if (auto* settings = getSettings())
        if (! settings->save())
            platform::writeToSystemLog ("Cannot write " + settings->getFile().getFullPathName());
    if (defaultLayerSettings != nullptr && ! defaultLayerSettings->save())
        platform::writeToSystemLog ("Cannot write " + defaultLayerSettings->getFile().getFullPathName());
}

void GenericAppComponent::appHasStarted()
{
    // JUCE can give the keyboard focus only to a component that is on screen.
    if (isShowing())
        grabKeyboardFocus();
    if (auto* top = getTopLevelComponent())
        top->toFront (true);
    // Takes the arguments and leaves the member empty, so a second call does not open the same
    // files again.
    const auto arguments = std::exchange (launchArguments, {});
    // A started Photos session has its files already (its state file is no photo).
    if (! openFilesFromHost (arguments))
        openFilesFromLaunch (arguments);
    if (hostTypes::usesExchangeFiles (hostType) && hostRequest != nullptr)
    {
        const auto requestFile = getExchangeFile (hostExchangeFolder, exchangeFiles::request);
        // The request was already known from setup, but the host may have removed its file since.
        // Without it there is no session to serve, and the process ends with code 174; otherwise
        // the image is loaded 325 ms later through the reload timer.
        if (! juce::FileInputStream (requestFile).openedOk())
        {
            platform::writeToSystemLog ("The host's request went away: " + requestFile.getFullPathName());
            endProcess (174);
            return;
        }
        startTimer (hostReloadTimerId, 325);
    }
    // A browser whose top edge lies at or below the component's bottom is out of sight, so it is
    // brought in.
    if (presetBrowser != nullptr && presetBrowser->getY() >= getHeight())
        presetBrowser->showPanel();
    if (sendToController == nullptr)
    {
        sendToWindows = std::make_unique<SendToWindows> (*this);
        sendToController = sendToWindows->makeController();
    }
    if (hasProductTips())
        showProductTips (false);
}

juce::PropertySet* GenericAppComponent::getInfoWizardSettings()
{
    return getSettings();
}

void GenericAppComponent::openURL (const juce::String& address)
{
    if (address.isEmpty())
    {
        platform::writeToSystemLog ("No address to open");
        return;
    }
    platform::Launcher::openAddress (address);
}

// Tells whether the application may quit now. The tests run in order and the first obstacle
// returns false; a later requestQuit runs them again from the top, so the answer follows the state
// at that moment and not the one at the first attempt.
bool GenericAppComponent::confirmQuit()
{
    // A host session ends by applying, or by the sheet's "Quit"; one sheet at a time.
    if (isHost (hostTypes::any))
    {
        if (quitAlert == nullptr)
            showQuitOrApply();
        return false;
    }
    // A save under way would be lost: quit once its file is queued.
    if (exportWorkRunning)
    {
        quitAfterExportWork = true;
        return false;
    }
    // An export still being written would be cut off: wait under "Saving...", then ask
    // to quit again.
    if (exportQueue->getNumPending() > 0)
    {
        // The component may be gone when the writes finish; a SafePointer turns null then and the
        // request is dropped.
        const juce::Component::SafePointer<GenericAppComponent> self (this);
        // Asked again after the writes' own completions (posted before), so a file just
        // written counts as saved.
        platform::afterPendingExports (*exportQueue, this, [self]
        {
            juce::MessageManager::callAsync ([self]
            {
                if (self != nullptr)
                    self->requestQuit();
            });
        });
        return false;
    }
    // Host sessions hand the painting back instead of saving it: that road is theirs.
    if (hostType == 0 && hasUnsavedChanges() && ! std::exchange (quitWithoutSavingConfirmed, false))
    {
        const juce::Component::SafePointer<GenericAppComponent> self (this);
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Quit without saving?",
                                            "The painting has changes that have not been saved. They are lost when "
                                                + juce::String (productNames::product) + " quits.",
                                            "Quit", "Cancel", this,
                                            juce::ModalCallbackFunction::create ([self] (int result)
                                            {
                                                if (self == nullptr || result != 1)
                                                    return;
                                                // Lets the next pass through confirmQuit skip this
                                                // question. The test there sets the flag back to
                                                // false as it reads it, so one answer serves one
                                                // attempt and a later quit asks again.
                                                self->quitWithoutSavingConfirmed = true;
                                                self->requestQuit();
                                            }));
        return false;
    }
    quitting = true;
    // The temporary photo is deleted only here: after a refused quit the session goes on and may
    // still need it.
    deleteTempImageFile (getTempPhotoName());
    return true;
}

void GenericAppComponent::requestQuit()
{
    if (auto* application = juce::JUCEApplicationBase::getInstance())
        application->systemRequestedQuit();
}

bool GenericAppComponent::hasUnsavedChanges()
{
    auto* settings = getSettings();
    // Without an open photo or settings there is nothing to lose. Otherwise "freshProject"
    // decides, and a missing key counts as fresh, which means no unsaved changes.
    return isPhotoOpen() && settings != nullptr && ! settings->getBoolValue ("freshProject", true);
}

void GenericAppComponent::setUseImageLocation (bool shouldUse)
{
    imageLocationUsed = shouldUse;
    if (auto* settings = getSettings())
        settings->setValue ("useImageLocation", shouldUse);
}

void GenericAppComponent::timerCallback (int timerId)
{
    // JUCE timers repeat until stopped, so this makes each one fire once. Stopping comes before
    // the work, which leaves a handler free to start the same timer again. The preset timers get
    // the first look at the id, and the chain below sees only what they did not take.
    stopTimer (timerId);
    if (presetTimerCallback (timerId))
        return;
    // The qualified call runs this class's version, whatever a derived class may override.
    if (timerId == startUpTimerId)
        GenericAppComponent::appHasStarted();
    else if (timerId == hostReloadTimerId)
        reloadHostImage();
    else if (timerId == photosStateTimerId)
        loadPhotosState();
    else if (timerId == fitDocumentTimerId && document != nullptr)
        document->fitInWindow (false);
    else if (timerId == defaultsNoticeTimerId)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Default Settings",
                                                "Your current layers and effects have been saved as a default setting. The next time you open an image these settings will be applied automatically");
    else if (timerId == overlayDelayTimerId)
        showPreviewOverlay();
    else if (timerId == documentFocusTimerId && document != nullptr && document->isShowing())
        document->grabKeyboardFocus();
    else if (timerId == preferencesCloseTimerId)
        closePreferences();
    else if (timerId == rightPanelShownTimerId && rightPanelComponent != nullptr)
        setBoundsExpression (*rightPanelComponent, "parent.width - 256, topBar.height, left + 256, presetControlComponent.top");
    else if (timerId == rightPanelHiddenTimerId && rightPanelComponent != nullptr)
    {
        // Places the panel just beyond the right edge and keeps it there when the window changes
        // size: at a width of 1200 it spans 1200 to 1456. The arrow that brings it back then
        // appears at 1165, reaching 6 pixels past the edge.
        setBoundsExpression (*rightPanelComponent, "parent.width, topBar.height, left + 256, presetControlComponent.top");
        if (auto* left = findWidget ("leftArrowButton"))
        {
            left->setVisible (true);
            getAnimator().fadeIn (left, 300);
            left->setEnabled (true);
            setBoundsExpression (*left, "parent.width - 35, 33, left + 41, top + 30");
        }
    }
}

void GenericAppComponent::refreshDocumentRegion (const SxRect& region, bool)
{
    renderRegion (region);
}

bool GenericAppComponent::isHost (int type) const
{
    return hostTypes::matchesKind (hostType, type);
}

int GenericAppComponent::getIntSetting (const juce::String& key, int defaultValue) const
{
    // getSettings is not const, hence the cast. The default also answers while no settings are
    // open.
    auto* settings = const_cast<GenericAppComponent*> (this)->getSettings();
    return settings != nullptr ? settings->getIntValue (key, defaultValue) : defaultValue;
}

juce::Component* GenericAppComponent::documentView()
{
    return document.get();
}

SxToolkitDocument* GenericAppComponent::toolkitDocument()
{
    return document.get();
}

// ---- busy state ----

juce::Component* GenericAppComponent::findWidget (const juce::String& name) const
{
    // Searches depth first: a child is tested before its own children, and those before its next
    // sibling, so among equal names the first one met wins. The component itself is not tested.
    // The lambda has to be a std::function because it calls itself through the captured reference.
    std::function<juce::Component* (const juce::Component&)> search = [&] (const juce::Component& parent) -> juce::Component* {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;
            if (auto* found = search (*child))
                return found;
        }
        return nullptr;
    };
    return search (*this);
}

void GenericAppComponent::enableInterface()
{
    // Without a working photo the controls stay off, even when a closing panel asks for them
    // through endModalPanel.
    if (! hasWorkingPhoto())
        return;
    // Set before commandStatusChanged, which makes buttons and menus ask again whether their
    // commands are active. A listed widget that does not exist is passed over.
    interfaceEnabled = true;
    for (auto* name : switchedWidgets)
        if (auto* w = findWidget (name))
            setWidgetEnabled (*w, true);
    commandManager->commandStatusChanged();
}

void GenericAppComponent::disableInterface()
{
    interfaceEnabled = false;
    for (auto* name : switchedWidgets)
        if (juce::String (name) != "getPhotoButton")
            if (auto* w = findWidget (name))
                setWidgetEnabled (*w, false);
    commandManager->commandStatusChanged();
}

void GenericAppComponent::beginModalPanel (juce::Component* panel, bool allowAlertSound)
{
    modalBeepAllowed = allowAlertSound;
    if (presetBrowser != nullptr)
        presetBrowser->collapseOnOutsideClick (panel);
    // The arguments mean no keyboard focus, no callback and no deletion on dismissal, so the
    // caller keeps ownership; CropCallOut relies on this for its box and takes the focus itself
    // afterwards. A null panel only switches the interface off.
    if (panel != nullptr)
        panel->enterModalState (false, nullptr, false);
    disableInterface();
}

void GenericAppComponent::endModalPanel (juce::Component* panel)
{
    // The false argument also finds a panel that has another modal component above it. The test
    // makes a second call for the same panel harmless to the modal state.
    if (panel != nullptr && panel->isCurrentlyModal (false))
        panel->exitModalState (1);
    // Another modal component is still open, so the controls stay off. With two panels open,
    // ending the first returns here and ending the second reaches enableInterface.
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
    {
        modalBeepAllowed = false;
        return;
    }
    modalBeepAllowed = true;
    enableInterface();
}

void GenericAppComponent::enableToolTips()
{
    auto* settings = getSettings();
    // A missing setting counts as on. A window that exists already is kept, so repeated calls make
    // no second one.
    if (settings != nullptr && ! settings->getBoolValue ("showToolTips", true))
        return;
    if (tooltipWindow != nullptr)
        return;
    // With a null parent the tips get a desktop window of their own and serve the whole
    // application. The delay that holds is the 800 ms set on the next line, not the 700 given
    // here.
    tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 700);
    tooltipWindow->setMillisecondsBeforeTipAppears (800);
    tooltipWindow->setLookAndFeel (&mainLookAndFeel);
}

void GenericAppComponent::disableToolTips()
{
    tooltipWindow.reset();
}

void GenericAppComponent::setCurrentTool (SxToolkitTool* tool)
{
    // A tool that is not an SxTool is passed on as null, the same value the destructor uses to
    // take the current tool away.
    if (toolSwitch != nullptr)
        toolSwitch->setCurrentTool (dynamic_cast<SxTool*> (tool));
}

SxToolkitTool* GenericAppComponent::getCurrentTool()
{
    return toolSwitch != nullptr ? toolSwitch->getCurrentTool() : nullptr;
}

SxToolkitTool* GenericAppComponent::getPanTool()
{
    return panTool.get();
}

juce::Array<SxToolkitTool*> GenericAppComponent::appTools()
{
    juce::Array<SxToolkitTool*> tools;
    if (panTool != nullptr)
        tools.add (panTool.get());
    return tools;
}

Layer* GenericAppComponent::keyLayer() const
{
    if (layerManager == nullptr)
        return nullptr;
    // The selection wins; without one the first effect layer stands in, and the result can still
    // be null.
    if (auto* selected = layerManager->getSelectedLayer())
        return selected;
    return layerManager->getFirstEffectLayer();
}

namespace
{
// Opens the image dialog after the click that asked for it has been handled.
class CallbackFileChooserStart final : public juce::CallbackMessage
{
public:
    explicit CallbackFileChooserStart (GenericAppComponent& o) : owner (&o) {}

    void messageCallback() override
    {
        // Null when the component was deleted between the click and the delivery of this message.
        if (owner != nullptr)
            owner->openImageChooser();
    }

private:
    juce::Component::SafePointer<GenericAppComponent> owner;
};
}

void GenericAppComponent::buttonClicked (juce::Button* sender)
{
    if (sender == nullptr)
        return;
    // Buttons are told apart by component name alone, so renaming a widget cuts it off from its
    // action here.
    const auto name = sender->getName();
    // JUCE owns a posted message and deletes it after delivery, so the bare new needs no matching
    // delete.
    if (name == "getPhotoButton")
        (new CallbackFileChooserStart (*this))->post();
    else if (name == "cropButton")
        openCropPanel (*sender);
    else if (name == "leftArrowButton")
        showRightPanel();
    else if (name == "arrowRightButton" && rightPanelComponent != nullptr)
    {
        // A second click during the slide is ignored, as it would start from a position halfway.
        if (getAnimator().isAnimating (rightPanelComponent))
            return;
        // The panel gives up its positioner so that the animation can move it freely;
        // timerCallback sets a new bounds expression once it is out of sight.
        rightPanelComponent->setPositioner (nullptr);
        // Only x changes: the panel moves to the right until its left edge meets the component's
        // right edge.
        slideRightPanel (rightPanelComponent->getBounds().withX (getWidth()), 0);
        getAnimator().fadeOut (sender, 150);
        setBoundsExpression (*sender, "parent.width - 256 - 33, 33, left + 41, top + 30");
        // As long as the fade above, so the arrow for reopening the panel appears when this one
        // has faded. Switching the button off keeps it from being clicked meanwhile.
        startTimer (rightPanelHiddenTimerId, 150);
        sender->setEnabled (false);
        if (auto* settings = getSettings())
        {
            settings->setValue ("effectControlComponentOpened", false);
            settings->saveIfNeeded();
        }
    }
    else if (name == "originalButton")
    {
        // The button reports its press and its release: hold to compare.
        if (fullPhoto != nullptr && fullPhoto->width > 0 && fullPhoto->height > 0)
            showOriginal (sender->isDown());
    }
    else if (name == "productsButton")
        openProductsPage();
    else if (name == "newsButton" && newsController != nullptr)
        newsController->controlChanged (sender);
    else if (name == "infoButton")
    {
        // The true marks tips the user asked for, as in the menu command; appHasStarted passes
        // false for its own call at start-up.
        if (hasProductTips())
            showProductTips (true);
        else
            openInfoPage();
    }
    else if (name == "savePhotoButton")
    {
        // The save runs a modal full-size render: after this click has been handled.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<GenericAppComponent> (this)] {
            if (safe != nullptr)
                safe->saveOrApplyPhoto();
        });
    }
    else if (name == "savePreferenceDoneButton" || name == "cancelPreferenceButton")
        slidePreferencesAway();
    else if (name == "randomizeButton")
        randomEffect();
    else if (name == "randomizeEffectButton")
        randomizeSelectedLayer();
}
