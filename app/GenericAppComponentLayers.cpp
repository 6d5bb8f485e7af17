/*
 * Runs the share menu that opens from the save button, and adds tool tips and timer routing to the
 * base component. A click fills the menu, wraps it in a modal call-out box and shows it; the
 * chosen entry's identifier comes back to shareMenuItemChosen, which closes the menu before
 * acting. The box reports its closing through controlChanged, where the menu is taken out and the
 * box deleted later. The menu object is kept between showings while a box is made for each one,
 * and since the box refers to the menu, it must never use it after the menu is gone.
 */
#include "app/GenericAppComponentLayers.h"

#include "content/BinaryData.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "integration/SxProShareController.h"
#include "integration/SxProShareSendToAppController.h"
#include "panels/layers/LayerController.h"
#include "platform/MachineModel.h"
#include "toolkit/widgets/SxCallOutBox.h"

namespace
{
// Goes through the image cache, so refilling the menu can reuse an icon already decoded.
juce::Image embedded (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// An empty icon gives a null image.
juce::Image juceImageOf (const PlatformImage& icon)
{
    juce::Image image;
    if (! icon.isEmpty())
        SxImageRgbaBytes (icon).toJuceImage (image);
    return image;
}

// The menu's entries are 100 + i for the first hundred send-to programs.
constexpr int firstSendToId = 100, sendToIdLimit = 200;
}

GenericAppComponentLayers::GenericAppComponentLayers() = default;

// The listener is cleared first, so that ending the modal state cannot call back into an object
// being destroyed. The box goes before the menu it refers to.
GenericAppComponentLayers::~GenericAppComponentLayers()
{
    if (shareCallOut != nullptr)
    {
        shareCallOut->closeListener = nullptr;
        // Passing false also finds the box when another modal component is in front of it.
        if (shareCallOut->isCurrentlyModal (false))
            shareCallOut->exitModalState (0);
    }
    shareCallOut.reset();
    shareMenu.reset();
}

void GenericAppComponentLayers::appHasStarted()
{
    // Fires once, because timerCallback stops each timer as it arrives.
    startTimer (startUpTimerId, 100);
    createShareMenu();
}

void GenericAppComponentLayers::buttonClicked (juce::Button* sender)
{
    if (sender == nullptr)
        return;
    const auto name = sender->getName();
    // When isHost (0) is false, this button is handled by the base class like the others.
    if (name == "savePhotoButton" && isHost (0))
        showSaveMenu (*sender);
    else
        GenericAppComponent::buttonClicked (sender);
}

// Handles only the share box; other senders, null included, go to the base class.
void GenericAppComponentLayers::controlChanged (juce::Component* sender)
{
    if (sender == nullptr || sender != shareCallOut.get())
    {
        GenericAppComponent::controlChanged (sender);
        return;
    }
    // The box has ended its modal state and hidden itself; it may be inside its own key or
    // mouse handler, so it goes after this event. The menu stays for the next showing.
    if (shareMenu != nullptr && shareMenu->getParentComponent() == shareCallOut.get())
        shareCallOut->removeChildComponent (shareMenu.get());
    // Out of the window at once: it still refers to the menu, which may go first.
    if (auto* parent = shareCallOut->getParentComponent())
        parent->removeChildComponent (shareCallOut.get());
    // release empties shareCallOut at once, so showSaveMenu can open a new box before the old one
    // is deleted. A raw pointer is captured because callAsync needs a copyable function.
    juce::MessageManager::callAsync ([box = shareCallOut.release()] { delete box; });
}

// ---- the share menu ----

void GenericAppComponentLayers::createShareMenu()
{
    if (shareMenu != nullptr)
        return;
    shareMenu = std::make_unique<SxProShareController> (*this);
    shareMenu->setBounds (0, 0, 280, 1640);
}

const std::vector<SendToApplication>& GenericAppComponentLayers::getSendToApplications() const
{
    // Gives the returned reference something lasting to refer to when there is no controller.
    static const std::vector<SendToApplication> none;
    auto* controller = getSendToController();
    return controller != nullptr ? controller->getApplications() : none;
}

void GenericAppComponentLayers::sendToApplication (int identifier)
{
    if (auto* controller = getSendToController())
        controller->sendToApplication (identifier);
}

juce::String GenericAppComponentLayers::getModelIdentifier() const
{
    return platform::getMacModelIdentifier();
}

// Needs shareMenu to exist. The identifiers given to the buttons here must match the cases in
// shareMenuItemChosen.
void GenericAppComponentLayers::fillShareMenu()
{
    // Built afresh each time: the send-to programs are published after start-up.
    shareMenu->clearDialog();
    // showSaveMenu shrinks the menu to fit its box, so the full height is restored before the
    // content is laid out again.
    shareMenu->setBounds (0, 0, 280, 1640);
    shareMenu->buildDialog();

    const auto saveIcon = embedded (BinaryData::shellSaveIcon_png, BinaryData::shellSaveIcon_pngSize);
    shareMenu->addSectionTitle ("Save");
    shareMenu->addShareButton ("Save", saveIcon, 0);
    if (hasProjects())
        shareMenu->addShareButton ("Save Project", saveIcon, 1);
    shareMenu->addShareButton ("Save Preset", embedded (BinaryData::sharePresetIcon_png, BinaryData::sharePresetIcon_pngSize), 2);
    // Called at this point so that entries it adds land between the save entries and the social
    // ones.
    shareMenuHook();
    shareMenu->addSectionTitle ("Social");
    shareMenu->addShareButton ("Follow Us", embedded (BinaryData::shareSocialIcon_png, BinaryData::shareSocialIcon_pngSize), 8);
    if (getServiceAddress (ServiceAddress::newsletterServer).isNotEmpty())
        shareMenu->addShareButton ("Newsletter Sign-Up",
                                   embedded (BinaryData::shareSocialIcon_png, BinaryData::shareSocialIcon_pngSize), 11);

    const auto& applications = getSendToApplications();
    if (applications.empty())
        return;
    shareMenu->addSectionTitle ("Send To...");
    // Stops after 100 programs to keep the identifiers within 100 to 199: the third program gets
    // 102, and a list of 150 shows only its first 100.
    for (size_t i = 0; i < applications.size() && (int) i < sendToIdLimit - firstSendToId; ++i)
        shareMenu->addShareButton (applications[i].name, juceImageOf (applications[i].icon), firstSendToId + (int) i);
}

// A click while the box is still held is ignored, so there is one box at a time.
void GenericAppComponentLayers::showSaveMenu (juce::Button& button)
{
    if (shareCallOut != nullptr)
        return;
    createShareMenu();
    fillShareMenu();
    // Has to follow the filling, which decides the content height. Content 300 high gives a menu
    // of 300; content 900 high gives 450.
    shareMenu->setSize (280, juce::jmin (450, shareMenu->getContentHeight()));

    auto* window = getTopLevelComponent();
    // The button's bounds are relative to its parent, so they are converted from the parent's
    // space to the window's.
    const auto target = window->getLocalArea (button.getParentComponent(), button.getBounds());
    shareCallOut = std::make_unique<SxCallOutBox> (*shareMenu, target, window, false);
    shareCallOut->closeListener = this;
    beginModalPanel (shareCallOut.get(), false);
    // Keyboard focus can only be taken by a component that is on screen.
    if (shareMenu->isShowing())
        shareMenu->grabKeyboardFocus();
}

// The menu may sit in the box or directly in this component; either way it is only detached, not
// destroyed.
void GenericAppComponentLayers::closeShareMenu()
{
    if (shareCallOut != nullptr)
        shareCallOut->closeComponent(); // ends the modal panel; controlChanged lets the box go
    else if (shareMenu != nullptr && shareMenu->getParentComponent() == this)
        removeChildComponent (shareMenu.get());
}

// The menu is closed before any action starts, so dialogs and pages do not open underneath it.
// Identifiers without a case are ignored.
void GenericAppComponentLayers::shareMenuItemChosen (int identifier)
{
    closeShareMenu();
    if (identifier >= firstSendToId && identifier < sendToIdLimit)
    {
        // An id past the programs listed (the list may have changed) sends nothing.
        if (identifier - firstSendToId < (int) getSendToApplications().size())
            sendToApplication (identifier);
        return;
    }
    switch (identifier)
    {
        case 0:
            // The save runs a modal full-size render: after this click has been handled.
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<GenericAppComponentLayers> (this)] {
                // The component may be deleted before the message arrives; the safe pointer is
                // then null and the save is dropped.
                if (safe != nullptr)
                    safe->saveOrApplyPhoto();
            });
            break;
        case 1: saveProject (false); break;
        case 2: showSavePresetDialog(); break;
        case 3: shareMenuCustomAction(); break;
        case 4: openInfoPage(); break;
        case 5: openProductsPage(); break;
        case 8: openURL (getServiceAddress (ServiceAddress::socialPage)); break;
        case 9: openURL (getServiceAddress (ServiceAddress::newsletterPage)); break;
        case 10:
        {
            const auto address = getServiceAddress (ServiceAddress::supportMail);
            // With no support address, an empty string is passed on instead of a mail address
            // built around nothing.
            openURL (address.isEmpty() ? juce::String()
                                       : makeSupportMailAddress (address, getProductName(),
                                                                 juce::SystemStats::getOperatingSystemName(), getModelIdentifier()));
            break;
        }
        case 11:
            // The sheet is modal of its own: once the menu's box has let the interface go.
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<GenericAppComponentLayers> (this)] {
                if (safe != nullptr)
                    safe->showEmailSignup();
            });
            break;
        default: break;
    }
}

void GenericAppComponentLayers::timerCallback (int timerId)
{
    // Stopped before the handler runs, so every timer here is one-shot, yet a handler can start it
    // again for another round.
    stopTimer (timerId);
    if (timerId == projectSaveTimerId)
        savePendingProject();
    else
        GenericAppComponent::timerCallback (timerId);
}

// With a layers panel but no controller yet, the command does nothing rather than falling back to
// the base class.
void GenericAppComponentLayers::selectAll()
{
    if (! hasLayersPanel())
        GenericAppComponent::selectAll();
    else if (layerController != nullptr)
        layerController->selectAllLayers();
}

void GenericAppComponentLayers::createToolTips()
{
    // Runs before the table is applied, so for a widget named in both, the table's text is set
    // last.
    tipsHook();
    static const char* const tips[][2] = {
        { "getPhotoButton", "Load a photo or project" },
        { "savePhotoButton", "Save your image or project" },
        { "cropButton", "Cut out an area of your image hiding the rest" },
        { "zoomInButton", "Zoom in to examine small details : keyboard (+)" },
        { "panTool", "Move your image within the app (spacebar)" },
        { "zoomOutButton", "Zoom Out to view a larger proportion of your image : keyboard (-)" },
        { "redoButton", "Redo the last edit that was undone" },
        { "originalButton", "Hold down to view the original image for a quick comparison" },
        { "infoButton", "Opens up the Product Tips dialog" },
        { "productsButton", "Takes you to our website" },
        { "leftArrowButton", "Click to hide/show layers and settings" },
    };
    for (const auto& tip : tips)
    {
        juce::Component* widget = findWidget (tip[0]);
        // The pan tool may not be found by name, so it is also looked up through its own getter.
        if (widget == nullptr && juce::String (tip[0]) == "panTool")
            widget = dynamic_cast<juce::Component*> (getPanTool());
        // Casting null gives null, so a missing widget is skipped, as is one that cannot hold a
        // tool tip.
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (widget))
            client->setTooltip (tip[1]);
    }
}
