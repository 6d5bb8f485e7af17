/*
 * Tests the commands, menus, key routing and panels of the main component through a real instance,
 * in which only the alerts, the default layer stack and the plug-in installer are replaced by
 * recorders. Every test starts from the same fixture: a new component with a photo on show, the
 * interface enabled and one selected layer that counts what reaches it. Commands are performed by
 * their number, clocks and timers are moved by hand, and the results are read back from the
 * component, its settings and the counters. State set within a test stays until that test changes
 * it, so the order of the steps matters.
 */
#include "app/QuellaroAppComponent.h"
#include "document/GenericAppDocument.h"
#include "document/SxTool.h"
#include "layers/LayerManager.h"
#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/widgets/SxPreferenceComponent.h"
#include "support/SolidImage.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
// JUCE maps commandModifier to Ctrl on Windows and Linux and to the Command key on macOS, so the
// expected keys below hold on each platform.
constexpr int cmd = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;

// Records the keys it is offered and takes them when told to.
class KeyLayer : public Layer
{
public:
    // A clone starts with its counters at zero and refuses keys, whatever this layer has recorded.
    // Presses on a clone would not show in the fixture's layer pointer.
    std::unique_ptr<Layer> clone() const override { return std::make_unique<KeyLayer>(); }
    juce::String getTypeName() const override { return "Key layer"; }
    // Counts before it answers, so a refused key is recorded as well. The key test relies on this
    // to tell "asked and refused" from "not asked".
    bool keyPressed (const juce::KeyPress&) override { ++presses; return takesKeys; }
    void penGesture() override { ++gestures; }

    bool takesKeys = false;
    int presses = 0, gestures = 0;
};

// Takes every key it is offered. Its count therefore shows exactly how many keys got past the
// layer.
class KeyTool : public SxTool
{
public:
    KeyTool() : SxTool ("keyTool", {}, {}, {}) {}
    bool toolKeyPressed (const juce::KeyPress&) override { ++presses; return true; }
    int presses = 0;
};

class CommandComponent : public QuellaroAppComponent
{
public:
    // Keeps the alert as one line of text, so a command that raises one does not leave a dialog
    // waiting for an answer.
    void showAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + ": " + message); }
    // Counts instead of building, so the layer stack stays as the fixture made it and a test can
    // tell how often a default stack was asked for.
    void buildDefaultStack() override { ++defaultStacks; }
    // The installer's alerts are modal: counted here instead.
    void installPlugin() override { ++installerRuns; }
    // Sets the flag alone. No render is started, so the state lasts until the test takes it back.
    void setRendering (bool rendering) { renderInProgress = rendering; }
    void setInterface (bool on) { on ? enableInterface() : disableInterface(); }

    juce::StringArray alerts;
    int defaultStacks = 0;
    int installerRuns = 0;
};

using test_support::solidImage;

// A main component with a shown photo, an enabled interface and one selected key layer.
struct CommandFixture : public ::testing::Test
{
    void SetUp() override
    {
        // The home is replaced before the component exists, so that nothing the component does
        // from its constructor on meets the previous home.
        testing_support::useFreshHome();
        component = std::make_unique<CommandComponent>();
        component->setup();
        component->setSize (1024, 700);
        component->replacePhotos (solidImage (80, 60), solidImage (80, 60));
        component->showResultImage (component->getWorkingPhoto());
        // The layer manager becomes the owner. The plain pointer has to be taken before the move,
        // because the unique_ptr is empty afterwards, and it may be used only as long as the
        // manager keeps the layer.
        auto owned = std::make_unique<KeyLayer>();
        layer = owned.get();
        component->getLayerManager()->appendLayer (std::move (owned));
        component->getLayerManager()->selectLayer (layer, true);
        component->enableInterface();
    }

    void TearDown() override
    {
        // The pointer is null here when a test has already destroyed the component itself, as the
        // sign-up test does. The reset below does nothing in that case.
        if (component != nullptr)
            component->setCurrentTool (nullptr);
        component.reset();
        // JUCE's modal manager is shared by the whole process, so a modal state left behind would
        // reach the next test.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    }

    juce::ApplicationCommandInfo infoOf (juce::CommandID id)
    {
        // Each call fills a new info object, so the answer describes the component as it is now
        // and not as it was when the commands were registered.
        juce::ApplicationCommandInfo info (id);
        component->getCommandInfo (id, info);
        return info;
    }

    bool isActive (juce::CommandID id) { return (infoOf (id).flags & juce::ApplicationCommandInfo::isDisabled) == 0; }

    // The menu's items as their texts, "-" for a line and " (off)" after a disabled item.
    juce::StringArray menuItems (int index)
    {
        juce::StringArray items;
        // The menu is built anew for each call and so reflects the settings and host type of that
        // moment.
        auto menu = component->getMenuForIndex (index, component->getMenuBarNames()[index]);
        // The iterator stands before the first item until next() is called. By default it does not
        // descend into submenus, so just the top level is listed.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // The conditional covers the whole sum: a separator gives a bare "-", and " (off)" can
            // follow only a real item's text.
            items.add (item.isSeparator ? juce::String ("-") : item.text + (item.isEnabled ? "" : " (off)"));
        }
        return items;
    }

    // Owns the component, and through its layer manager the layer below, which is only borrowed
    // here.
    std::unique_ptr<CommandComponent> component;
    KeyLayer* layer = nullptr;
};
}

// The table is the expected registration order, so a command that is added, removed or moved needs
// the same change here. An empty key, {}, means that the command must have no default key at all.
TEST_F (CommandFixture, EveryCommandIsRegisteredInOrderWithItsTextDescriptionAndKey)
{
    const juce::String applyBack = "This will Apply your last change back";
    const struct Row { juce::CommandID id; const char* text; juce::String description; juce::KeyPress key; int flags; } rows[] = {
        { 0x2011, "Get Photo...", "Saves your current effect into a preset", { 'o', cmd, 0 }, 0 },
        { 0x5000, "Open Project", "Opens a Project File", {}, 0 },
        { 0x2000, "Save Preset", "Saves your current effect into a preset", { 's', cmd | shift, 0 }, 0 },
        { 0x2001, "Save Photo...", "Saves your current photo", { 's', cmd, 0 }, 0 },
        { 0x5001, "Save Project", "Saves your current effect into a project", {}, 0 },
        { 0x5002, "New Project", "Start a new workspace", { 'n', cmd, 0 }, 0 },
        { 0x2010, "Preferences", "Preferences", {}, 0 },
        { 0x2012, "Print", "Prints your current photo", { 'p', cmd, 0 }, 0 },
        { 0x2002, "Undo", "This will revert your last change", { 'z', cmd, 0 }, 0 },
        { 0x2003, "Redo", applyBack, { 'z', cmd | shift, 0 }, 0 },
        { 0x2004, "Cut", applyBack, { 'x', cmd, 0 }, 0 },
        { 0x2005, "Copy", applyBack, { 'c', cmd, 0 }, 0 },
        { 0x2006, "Paste", applyBack, { 'v', cmd, 0 }, 0 },
        { 0x2007, "Past and Match Style", applyBack, { 'v', cmd | alt | shift, 0 }, 0 },
        { 0x2008, "Delete", applyBack, {}, 0 },
        { 0x2009, "Select All", "Selects All", { 'a', cmd, 0 }, 0 },
        { 0x3001, "Zoom In", applyBack, { '=', cmd, 0 }, 0 },
        { 0x3002, "Zoom Out", applyBack, { '-', cmd, 0 }, 0 },
        { 0x3003, "Fit In Window", applyBack, { '0', cmd, 0 }, 0 },
        { 0x3004, "Actual Size", applyBack, { '1', cmd, 0 }, 0 },
        { 0x3005, "Tab", "Reserved for app-specific Tab handling", { juce::KeyPress::tabKey, 0, 0 },
          juce::ApplicationCommandInfo::hiddenFromKeyEditor },
        { 0x4008, "About Quellaro Pro", "", {}, 0 },
        { 0x4001, "Tesklab Info", "", {}, 0 },
        { 0x4004, "Product Tips", "", {}, 0 },
        { 0x4007, "Product Tips", "", {}, 0 },
        { 0x4002, "Tesklab Products", "", {}, 0 },
        { 0x4005, "Check for Updates", "", {}, 0 },
        { 0x4006, "Reveal Preset Folder", "", {}, 0 },
        { 0x4100, "Photoshop/Affinity Plugin...", "Install or locate the included plugin", {}, 0 },
        { 0x4101, "Define Current Settings as Defaults", "", {}, 0 },
        { 0x4102, "Reset Default Settings", "", {}, 0 },
        { 0x11101, "Pen Gesture", "", {}, 0 },
    };
    juce::Array<juce::CommandID> registered;
    component->getAllCommands (registered);
    // Must stop the test on a mismatch: the loop runs over the registered commands and would read
    // past the end of the table if there were more of them.
    ASSERT_EQ (registered.size(), (int) std::size (rows));
    for (int i = 0; i < registered.size(); ++i)
    {
        const auto& row = rows[i];
        EXPECT_EQ (registered[i], row.id) << i;
        const auto info = infoOf (row.id);
        EXPECT_EQ (info.shortName, row.text) << row.text;
        EXPECT_EQ (info.description, row.description) << row.text;
        EXPECT_EQ (info.categoryName, "General") << row.text;
        // The disabled bit is masked out because it depends on the current state, which the next
        // test covers. What remains must match exactly, so the hidden flag is accepted for the Tab
        // command alone.
        EXPECT_EQ (info.flags & ~juce::ApplicationCommandInfo::isDisabled, row.flags) << row.text;
        if (row.key.isValid())
        {
            // Asserted and not just expected, since the next line reads the first element.
            ASSERT_EQ (info.defaultKeypresses.size(), 1) << row.text;
            EXPECT_EQ (info.defaultKeypresses[0], row.key) << row.text;
        }
        else
        {
            EXPECT_TRUE (info.defaultKeypresses.isEmpty()) << row.text;
        }
        // Every row is performed, also those that do nothing yet; not those that open panels.
        if (row.id != 0x2011 && row.id != 0x2001 && row.id != 0x2012 && row.id != 0x2010 && row.id != 0x4005
            && row.id != 0x4004 && row.id != 0x2000 && row.id != 0x5000 && row.id != 0x5001 && row.id != 0x4008)
        {
            // True means that the component handled the command, even if it had no visible effect.
            EXPECT_TRUE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (row.id))) << row.text;
        }
    }
    // The loop performs row 0x4100 once, and the override counts that run.
    EXPECT_EQ (component->installerRuns, 1);
    // The about box is modal until a click outside takes it away.
    EXPECT_TRUE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (0x4008)));
    auto* about = dynamic_cast<SxComponent*> (component->findInterfaceComponent ("aboutBox"));
    ASSERT_NE (about, nullptr);
    // The false argument asks whether the box is anywhere in the modal stack, not only whether it
    // is the foremost one.
    EXPECT_TRUE (about->isCurrentlyModal (false));
    about->closeComponent();
    EXPECT_EQ (component->findInterfaceComponent ("aboutBox"), nullptr);
    // Neither number is in the table. JUCE's standard cut differs from this component's own Cut,
    // 0x2004, and must be refused.
    EXPECT_FALSE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (0x2013)));
    EXPECT_FALSE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (juce::StandardApplicationCommandIDs::cut)));

    // Ctrl+X reaches the command, which changes nothing.
    const int undoSteps = component->getUndoController()->getHistory().getCurrent();
    // The loop has already performed commands that may alter the history or the stack, so the
    // comparison uses values taken just before the key.
    const int layers = component->getLayerManager()->getNumLayers();
    EXPECT_TRUE (component->getCommandManager().getKeyMappings()->keyPressed (juce::KeyPress ('x', cmd, 0), component.get()));
    EXPECT_EQ (component->getUndoController()->getHistory().getCurrent(), undoSteps);
    EXPECT_EQ (component->getLayerManager()->getNumLayers(), layers);
    // The count covers the whole test: the key was consumed by the command mapping, and no
    // performed command passed a key to the layer.
    EXPECT_EQ (layer->presses, 0);
    // The pen gesture reaches the selected layer.
    EXPECT_EQ (layer->gestures, 1);
}

TEST_F (CommandFixture, ActiveStatesFollowTheInterfaceThePictureAndTheHost)
{
    // The eight cases combine interface, picture and host 0 or 2. The expected values follow four
    // rules: Get Photo needs host 0 and either an enabled interface or no picture; Save Photo
    // needs the interface; Save Project needs the interface and host 0; the pen gesture needs the
    // interface or no picture. With interface off, no picture and host 0, for example, Get Photo
    // and the pen gesture are active and both saves are not.
    struct Case { bool interfaceOn, image; int host; bool getPhoto, savePhoto, saveProject, penGesture; const char* saveText; };
    const Case cases[] = {
        { true, true, 0, true, true, true, true, "Save Photo..." },
        { false, true, 0, false, false, false, false, "Save Photo..." },
        { true, false, 0, true, true, true, true, "Save Photo..." },
        { false, false, 0, true, false, false, true, "Save Photo..." },
        { true, true, 2, false, true, false, true, "Apply to Photo..." },
        { false, true, 2, false, false, false, false, "Apply to Photo..." },
        { true, false, 2, false, true, false, true, "Apply to Photo..." },
        { false, false, 2, false, false, false, true, "Apply to Photo..." },
    };
    for (const auto& c : cases)
    {
        const auto label = juce::String (c.interfaceOn ? "on" : "off") + (c.image ? " image" : " none") + " host " + juce::String (c.host);
        // All three conditions are set in every round, because the one component keeps the state
        // of the case before.
        component->setHostType (c.host);
        component->showResultImage (c.image ? component->getWorkingPhoto() : nullptr);
        component->setInterface (c.interfaceOn);
        EXPECT_EQ (isActive (0x2011), c.getPhoto) << label;
        EXPECT_EQ (isActive (0x2001), c.savePhoto) << label;
        EXPECT_EQ (isActive (0x5001), c.saveProject) << label;
        EXPECT_EQ (isActive (0x11101), c.penGesture) << label;
        // The plug-in installer: this product has it, outside host sessions.
        EXPECT_EQ (isActive (0x4100), c.host == 0) << label;
        // Asking for a command's state must not perform it.
        EXPECT_EQ (component->installerRuns, 0);
        EXPECT_EQ (infoOf (0x2001).shortName, c.saveText) << label;
    }
    // Host 4 has its own description for the save command, so it is checked apart from the cases
    // above.
    component->setHostType (4);
    EXPECT_EQ (infoOf (0x2001).description, "Save your changes and go back to Lightroom.");
    component->setHostType (0);
}

TEST_F (CommandFixture, TheFourMenusShowTheirItemsAndLines)
{
    EXPECT_EQ (component->getMenuBarNames(), (juce::StringArray { "File", "Edit", "Window", "Help" }));
    // Without an application object JUCE's quit is not registered: the line before it stays.
    EXPECT_EQ (menuItems (0), (juce::StringArray { "Get Photo...", "Save Photo...", "-", "Save Preset", "-",
                                                   "Photoshop/Affinity Plugin...", "-", "Preferences", "-", "Print", "-" }));
    // Cut, Copy, Paste and Delete are registered commands but have no item here. As the texts
    // carry no " (off)", the comparison also proves that these items are active.
    EXPECT_EQ (menuItems (1), (juce::StringArray { "Undo", "Redo", "-", "Select All" }));
    EXPECT_EQ (menuItems (2), (juce::StringArray { "Zoom In", "Zoom Out", "Fit In Window", "Actual Size" }));

    // Two items are off because the fixture has set no folder or page address for them. They stay
    // in the menu, whereas the update item below is left out altogether.
    const juce::StringArray helpStart { "Reveal Preset Folder (off)", "-", "Define Current Settings as Defaults",
                                        "Reset Default Settings", "-", "Tesklab Info (off)", "Product Tips" };
    auto* settings = component->getSettings();
    struct Case { const char* feed; bool check; };
    for (const auto& c : { Case { "https://tesklab.example/feed", true }, Case { "http://tesklab.example/feed", false },
                           Case { "", false } })
    {
        settings->setValue ("updateFeedURL", c.feed);
        // A copy for each case, so that the update item added for the https feed does not carry
        // over to the http and empty ones.
        auto expected = helpStart;
        if (c.check)
            expected.add ("Check for Updates");
        // Added after the optional item, which therefore has its place between "Product Tips" and
        // "Tesklab Products (off)".
        expected.addArray ({ "Tesklab Products (off)", "-", "About Quellaro Pro" });
        EXPECT_EQ (menuItems (3), expected) << c.feed;
    }

    // An address makes its item active; a host session renames the save item.
    settings->setValue ("infoPageURL", "https://tesklab.example/info");
    // Index 5 counts the lines too: one item and a line, two items and a line, then this one.
    EXPECT_EQ (menuItems (3)[5], "Tesklab Info");
    component->setHostType (2);
    EXPECT_EQ (menuItems (0)[0], "Get Photo... (off)");
    EXPECT_EQ (menuItems (0)[1], "Apply to Photo...");
    component->setHostType (0);
}

TEST_F (CommandFixture, KeysGoToTheLayerThenTheToolAndNotBehindAModalPanel)
{
    KeyTool tool;
    component->setCurrentTool (&tool);
    ASSERT_TRUE (tool.isSelected());
    // A plain letter without modifiers, which is no default key of a command in the table above.
    const juce::KeyPress k ('k', 0, 'k');

    // Layer first; the tool hears what the layer does not take.
    layer->takesKeys = true;
    EXPECT_TRUE (component->keyPressed (k));
    EXPECT_EQ (layer->presses, 1);
    EXPECT_EQ (tool.presses, 0);
    layer->takesKeys = false;
    EXPECT_TRUE (component->keyPressed (k));
    EXPECT_EQ (layer->presses, 2);
    EXPECT_EQ (tool.presses, 1);

    // No tool while a render runs (the layer is still asked).
    component->setRendering (true);
    // The layer refuses and the tool is not asked, so nobody takes the key and the result is
    // false.
    EXPECT_FALSE (component->keyPressed (k));
    EXPECT_EQ (layer->presses, 3);
    EXPECT_EQ (tool.presses, 1);
    component->setRendering (false);

    // Behind a modal panel nothing hears keys.
    juce::Component panel;
    component->addChildComponent (panel);
    // A child that was added without being shown is enough: what blocks the keys is the modal
    // state, not a visible panel.
    component->beginModalPanel (&panel, true);
    EXPECT_FALSE (component->keyPressed (k));
    EXPECT_EQ (layer->presses, 3);
    component->endModalPanel (&panel);

    // Space is taken: the pan tool while it is held, the former tool back on release.
    EXPECT_TRUE (component->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    // Still 3, so space is handled before the layer gets its turn.
    EXPECT_EQ (layer->presses, 3);
    EXPECT_EQ (component->getCurrentTool(), component->getPanTool());
    // The false argument says that a key went up. As space is not physically held during the test,
    // this counts as its release.
    EXPECT_TRUE (component->keyStateChanged (false));
    EXPECT_EQ (component->getCurrentTool(), &tool);

    // Without a picture no key is taken.
    component->showResultImage (nullptr);
    // The layer and tool are still in place, so only the missing picture can be the reason. The
    // counts below confirm that neither was asked.
    EXPECT_FALSE (component->keyPressed (k));
    EXPECT_FALSE (component->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_EQ (layer->presses, 3);
    EXPECT_EQ (tool.presses, 1);
}

TEST_F (CommandFixture, ResetDefaultSettingsKeepsTheStackAndTheNextProjectGetsTheDefault)
{
    // Stores the current layers as the default, which gives the reset something to remove.
    EXPECT_TRUE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (0x4101)));
    auto* defaults = component->getDefaultLayerSettings();
    ASSERT_TRUE (defaults->containsKey ("startupLayerSettings"));
    // The same key is also put into the general settings, since the reset has to clear both
    // stores.
    component->getSettings()->setValue ("startupLayerSettings", "stale");

    const int layers = component->getLayerManager()->getNumLayers();
    EXPECT_TRUE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (0x4102)));
    EXPECT_EQ (component->getLayerManager()->getNumLayers(), layers);
    EXPECT_FALSE (component->getSettings()->containsKey ("startupLayerSettings"));
    EXPECT_FALSE (defaults->containsKey ("startupLayerSettings"));
    // Looks at the file's text, because a key removed only in memory would come back at the next
    // load.
    EXPECT_FALSE (defaults->getFile().loadFileAsString().contains ("startupLayerSettings"));

    component->newProject (false);
    // The total is 1 for the whole test, so neither the setup nor the reset asked for a default
    // stack. Only the new project did.
    EXPECT_EQ (component->defaultStacks, 1);
}

TEST_F (CommandFixture, PreferencesSlideInModalAndOutOnceThenTimer601FreesThem)
{
    juce::uint32 now = 1000;
    // The animator reads this variable as its time, so a slide advances only when the test adds
    // milliseconds and calls the timer callback.
    component->getAnimator().setClock ([&now] { return now; });
    auto& animator = component->getAnimator();

    EXPECT_TRUE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (0x2010)));
    auto* panel = component->getPreferencePanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getName(), "preferenceDialog");
    // Centred at x = (1024 - 450) / 2 = 287. With y = -236 and a height of 235 the lower edge is
    // at -1, just above the window.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> ((1024 - 450) / 2, -236, 450, 235));
    EXPECT_TRUE (panel->isCurrentlyModal (false));
    EXPECT_FALSE (component->isInterfaceEnabled());
    // A second request while the panel is open must keep the same panel and not create another.
    component->showPreferences();
    EXPECT_EQ (component->getPreferencePanel(), panel);

    now += 300;
    animator.timerCallback();
    // After 300 ms the panel has moved down by 210 pixels, from -236 to -26, and its lower edge is
    // at 209. The top 26 pixels stay outside the window.
    EXPECT_EQ (panel->getY(), -26);
    EXPECT_FALSE (animator.isAnimating (panel));

    // Done starts the slide out and timer 601; a second Done while it moves changes nothing.
    juce::Button* done = nullptr;
    for (auto* child : panel->getChildren())
        if (child->getName() == "savePreferenceDoneButton")
            done = dynamic_cast<juce::Button*> (child);
    ASSERT_NE (done, nullptr);
    component->buttonClicked (done);
    EXPECT_TRUE (component->isTimerRunning (601));
    // Half of the 300 ms that the slide out takes.
    now += 150;
    animator.timerCallback();
    const int halfway = panel->getY();
    // easeInBack first draws back a little before it leaves.
    EXPECT_NE (halfway, -26);
    component->buttonClicked (done);
    now += 150;
    animator.timerCallback();
    // The end is -26 - 235 - 47 = -308, reached 300 ms after the first Done. Had the second Done
    // restarted the slide at the halfway point, the panel would still be on its way now.
    EXPECT_EQ (panel->getY(), -26 - 235 - 47);

    // Called by hand, as no message loop runs here to fire the timer. The panel pointer must not
    // be used from here on, so the checks go through lookups.
    component->timerCallback (601);
    EXPECT_EQ (component->getPreferencePanel(), nullptr);
    EXPECT_EQ (component->findInterfaceComponent ("preferenceDialog"), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (component->isInterfaceEnabled());
}

TEST_F (CommandFixture, ProductTipsOpenOnTheFirstStartAndOnRequest)
{
    auto wizards = [this] {
        // Lets the message loop run for 20 ms before counting, so that wizards opened or removed
        // through posted messages are taken into account.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        int n = 0;
        for (auto* child : component->getChildren())
            n += dynamic_cast<SxInfoWizardController*> (child) != nullptr ? 1 : 0;
        return n;
    };
    const auto key = SxInfoWizardController::getShouldOpenKey (QuellaroAppComponent::startupTipsName);
    // The qualified name calls the base class's version directly and passes over any override in
    // the derived classes.
    component->GenericAppComponent::appHasStarted();
    EXPECT_EQ (wizards(), 1);
    // The stored "0" is what keeps the tips closed at the next start.
    EXPECT_EQ (component->getSettings()->getValue (key), "0");
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    for (auto* child : component->getChildren())
        if (auto* wizard = dynamic_cast<SxInfoWizardController*> (child))
            wizard->inputAttemptWhenModal();
    EXPECT_EQ (wizards(), 0);

    // Shown once: a later start shows nothing; the menu command brings the tips back.
    component->GenericAppComponent::appHasStarted();
    EXPECT_EQ (wizards(), 0);
    // The command opens the tips although the stored value is still "0". That value only governs
    // the start.
    EXPECT_TRUE (component->perform (juce::ApplicationCommandTarget::InvocationInfo (0x4004)));
    EXPECT_EQ (wizards(), 1);
}

TEST_F (CommandFixture, TheSignUpSheetOpensOnlyWithTheNewsletterAddressAndGoesWithTheComponent)
{
    EXPECT_EQ (component->showEmailSignup(), nullptr);
    component->getSettings()->setValue ("newsletterServerURL", "https://tesklab.example");
    // A SafePointer turns null when its component is deleted, which makes the check after the
    // reset possible. A plain pointer would dangle there.
    juce::Component::SafePointer<SxEmailSignupDialog> sheet (component->showEmailSignup());
    ASSERT_NE (sheet.getComponent(), nullptr);
    EXPECT_EQ (sheet->getParentComponent(), component.get());
    EXPECT_EQ (sheet->getName(), "EmailSignup");
    // Done here because the teardown skips this step once the component is gone.
    component->setCurrentTool (nullptr);
    component.reset();
    EXPECT_EQ (sheet.getComponent(), nullptr);
}
