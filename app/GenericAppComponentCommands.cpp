// The main component's commands, menus, keys and preferences panel.
#include "app/CommandTable.h"
#include "app/GenericAppComponent.h"

#include "document/DocumentToolSwitch.h"
#include "document/GenericAppDocument.h"
#include "document/SxPanTool.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "platform/Launcher.h"
#include "platform/UpdateChecker.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/widgets/SxPreferenceComponent.h"

namespace
{
// Looks at the component and its ancestors, because focus or the mouse may land on a child inside
// a text editor. A null component counts as outside, so callers can pass the result of a focus or
// mouse lookup unchecked.
bool isTextEditorOrInside (juce::Component* component)
{
    return component != nullptr
        && (dynamic_cast<juce::TextEditor*> (component) != nullptr
            || component->findParentComponentOfClass<juce::TextEditor>() != nullptr);
}

// The text of "Save Photo..." and its description in a host session.
void describeSaveOrApply (int hostType, juce::ApplicationCommandInfo& info)
{
    const char* host = nullptr;
    switch (hostType)
    {
        case 2: case 9: case 10: case 11: host = "Host"; break;
        case 4: host = "Lightroom"; break;
        case 3: host = "Aperture"; break;
        case 8: host = "Photos"; break;
        default: return;
    }
    info.shortName = "Apply to Photo...";
    info.description = juce::String ("Save your changes and go back to ") + host + ".";
}
}

// ---- commands ----

void GenericAppComponent::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    for (const auto& row : getCommandTable())
        commands.add (row.id);
}

void GenericAppComponent::getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& info)
{
    const auto* row = findCommandRow (command);
    if (row == nullptr)
        return;
    // This fills in the name and flags, so it has to come first: the changes to the name below and
    // setActive at the end would otherwise be overwritten.
    info.setInfo (row->text, row->description, "General", row->flags);
    if (command == 0x2001)
        describeSaveOrApply (hostType, info);
    else if (command == 0x4008)
        info.shortName << getProductName();
    // A key code of 0 marks a row without a default shortcut.
    if (row->keyCode != 0)
        info.addDefaultKeypress (row->keyCode, row->modifiers);
    info.setActive (row->isActive (*this));
}

// Returning false reports the command as not handled here. A known row without an action still
// returns true, so the command counts as handled although nothing runs.
bool GenericAppComponent::perform (const InvocationInfo& info)
{
    const auto* row = findCommandRow (info.commandID);
    if (row == nullptr)
        return false;
    if (row->action != nullptr)
        row->action (*this);
    return true;
}

juce::StringArray GenericAppComponent::getMenuBarNames()
{
    return getMenuNames();
}

juce::PopupMenu GenericAppComponent::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    for (const auto& entry : getMenuEntries (topLevelMenuIndex))
    {
        if (! entry.isShown (*this))
            continue;
        // An id of 0 stands for a separator. Other entries are added through the command manager,
        // which supplies the text, shortcut and enabled state that getCommandInfo reports.
        if (entry.id == 0)
            menu.addSeparator();
        else
            menu.addCommandItem (commandManager.get(), entry.id);
    }
    return menu;
}

bool GenericAppComponent::showsImage() const
{
    return document != nullptr && document->image != nullptr;
}

void GenericAppComponent::stepUndoHistory (bool forward)
{
    if (undoController == nullptr)
        return;
    // A restore while the stack renders would pull the layers from under the render: the
    // step waits for its end instead of being dropped, so every press counts.
    if (renderInProgress)
    {
        // The counter holds the net movement: two undos and one redo during a render leave it at
        // -1, and an undo followed by a redo cancels out to 0.
        pendingHistorySteps += forward ? 1 : -1;
        return;
    }
    if (forward)
        undoController->redo();
    else
        undoController->undo();
}

void GenericAppComponent::penGesture()
{
    if (auto* layer = layerManager != nullptr ? layerManager->getSelectedLayer() : nullptr)
        layer->penGesture();
}

juce::String GenericAppComponent::getServiceAddress (ServiceAddress service) const
{
    // The cast is needed because getSettings is called on a non-const object here. Without
    // settings the address comes back as an empty string.
    auto* settings = const_cast<GenericAppComponent*> (this)->getSettings();
    return settings != nullptr ? settings->getValue (getServiceAddressKey (service)).trim() : juce::String();
}

void GenericAppComponent::openInfoPage()
{
    platform::Launcher::openAddress (getServiceAddress (ServiceAddress::infoPage));
}

void GenericAppComponent::openProductsPage()
{
    platform::Launcher::openAddress (getServiceAddress (ServiceAddress::productsPage));
}

void GenericAppComponent::checkForUpdatesNow()
{
    if (updateChecker == nullptr)
        return;
    const auto current = updateChecker->getCurrentVersion();
    // The callback captures the version text by value and looks the component up again through
    // getInstance instead of capturing this, so an outcome that arrives after the component has
    // gone is dropped.
    updateChecker->checkInBackgroundReportingAll (getUpdateFeedAddress(), [current] (const platform::UpdateChecker::Outcome& outcome) {
        auto* component = getInstance();
        if (component == nullptr)
            return;
        // A newer version takes precedence over an error; the up-to-date message appears only when
        // there is neither.
        if (outcome.newer)
            component->announceUpdate (outcome.update.version, outcome.update.page);
        else if (outcome.error.isNotEmpty())
            component->showAlert ("Check for Updates", "The update check failed: " + outcome.error + ".");
        else
            component->showAlert ("Check for Updates", component->getProductName() + " " + current + " is up to date.");
    });
}

// The startup layer settings are removed from two separate stores, either of which may be absent.
// Only the second is saved explicitly here.
void GenericAppComponent::resetDefaultSettings()
{
    if (auto* settings = getSettings())
        settings->removeValue ("startupLayerSettings");
    if (defaultLayerSettings != nullptr)
    {
        defaultLayerSettings->removeValue ("startupLayerSettings");
        defaultLayerSettings->save();
    }
}

// ---- keys ----

bool GenericAppComponent::takesToolKeys() const
{
    if (! showsImage() || juce::Component::getNumCurrentlyModalComponents() > 0)
        return false;
    if (isTextEditorOrInside (juce::Component::getCurrentlyFocusedComponent()))
        return false;
    if (isTextEditorOrInside (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse()))
        return false;
    return interfaceEnabled;
}

bool GenericAppComponent::keyPressed (const juce::KeyPress& key)
{
    // The command keys have been offered already (the key listener comes first).
    if (! showsImage())
        return false;
    // A modal component blocks the keys unless it is the document itself or one of the document's
    // parents.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        if (modal != document.get() && ! modal->isParentOf (document.get()))
            return false;
    // The space bar is consumed even when the pan tool can't take over, so it never reaches the
    // layer or the current tool.
    if (key.getKeyCode() == juce::KeyPress::spaceKey)
    {
        if (takesToolKeys() && toolSwitch != nullptr && panTool != nullptr)
            toolSwitch->spaceBarPressed (panTool.get());
        return true;
    }
    // The layer gets the key first; the tool sees it only if the layer declines, and only while
    // selected and with no render running.
    if (auto* layer = keyLayer())
        if (layer->keyPressed (key))
            return true;
    if (auto* tool = toolSwitch != nullptr ? toolSwitch->getCurrentTool() : nullptr)
        if (tool->isSelected() && ! renderInProgress)
            return tool->toolKeyPressed (key);
    return false;
}

bool GenericAppComponent::keyStateChanged (bool isKeyDown)
{
    // Releasing the space bar always gives the earlier tool back, so it never stays swapped.
    if (toolSwitch != nullptr && toolSwitch->isSpaceBarHeld() && ! juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::spaceKey))
    {
        toolSwitch->spaceBarReleased();
        return true;
    }
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
        return false;
    // Without an image or with the interface disabled, the change is consumed without being passed
    // on.
    if (! showsImage() || ! interfaceEnabled)
        return true;
    auto* layer = keyLayer();
    if (layer == nullptr)
        return false;
    layer->keyStateChanged (isKeyDown);
    if (auto* tool = toolSwitch != nullptr ? toolSwitch->getCurrentTool() : nullptr)
        if (tool->isSelected() && ! renderInProgress)
            tool->toolKeyStateChanged (isKeyDown);
    return true;
}

// ---- preferences ----

EaseComponentAnimator& GenericAppComponent::getAnimator()
{
    if (animator == nullptr)
        animator = std::make_unique<EaseComponentAnimatorLinkedBottomToTopComponent>();
    return *animator;
}

void GenericAppComponent::showPreferences()
{
    // The panel exists until closePreferences resets it, so a request made while it is still
    // sliding away is ignored.
    if (preferencePanel != nullptr)
        return;
    preferencePanel = std::make_unique<SxPreferenceComponent>();
    preferencePanel->setName ("preferenceDialog");
    addAndMakeVisible (*preferencePanel);
    preferencePanel->toFront (false);
    // The panel is 450 wide and 235 high, centred, and starts just above the parent's top edge:
    // its bottom lies at -236 + 235 = -1.
    setBoundsExpression (*preferencePanel, "(parent.width / 2) - (width / 2), -236, left+450, top+235");
    // Down until only its top 26 pixels stay above the edge.
    const auto start = preferencePanel->getBounds();
    // The target top is -236 + 235 - 25 = -26, which leaves 209 pixels of the panel in view.
    getAnimator().animateComponent (preferencePanel.get(), start.withY (start.getY() + start.getHeight() - 25), 300, false,
                                    10, 1.0f, 0.0, 0.0);
    beginModalPanel (preferencePanel.get(), true);
}

void GenericAppComponent::slidePreferencesAway()
{
    // A running animation, whether opening or closing, makes this call do nothing. The getAnimator
    // call also creates the animator if needed, which is why the pointer can be used directly
    // below.
    if (preferencePanel == nullptr || getAnimator().isAnimating (preferencePanel.get()))
        return;
    const auto shown = preferencePanel->getBounds();
    // From the resting top of -26 the target is -26 - 235 - 47 = -308, so the panel ends entirely
    // above the edge.
    animator->animateComponent (preferencePanel.get(), shown.withY (shown.getY() - shown.getHeight() - 47), 300, false, 9,
                                1.0f, 0.0, 0.0);
    // The delay equals the slide's 300 milliseconds, and the panel must stay alive while it moves.
    startTimer (preferencesCloseTimerId, 300);
}

void GenericAppComponent::closePreferences()
{
    if (preferencePanel == nullptr)
        return;
    // The animation and the modal state both refer to the panel by raw pointer, so both are ended
    // before it is destroyed. Passing false leaves the panel where it is instead of jumping to the
    // target.
    if (animator != nullptr)
        animator->cancelAnimation (preferencePanel.get(), false);
    endModalPanel (preferencePanel.get());
    preferencePanel.reset();
}
