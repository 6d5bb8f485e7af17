// The top bar's buttons: the dispatch, hold to compare, the save button's share menu and
// its entries, the panel arrows and the about box.
#include "app/QuellaroAppComponent.h"

#include "content/BinaryData.h"
#include "document/GenericAppDocument.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "integration/SxProShareController.h"
#include "layers/LayerManager.h"
#include "platform/Launcher.h"
#include "support/TestHome.h"
#include "toolkit/core/EaseComponentAnimator.h"
#include "toolkit/widgets/SxCallOutBox.h"
#include "toolkit/widgets/SxColorComponent.h"

#include <gtest/gtest.h>

namespace
{
// The tests compare photos by pointer and not by pixel, so one flat colour is enough.
SxRef<SxImageRgbaBytes> flatPhoto (int w, int h)
{
    auto image = makeSxRef<SxImageRgbaBytes> (w, h);
    SxRect all = imageBoundsRect (w, h);
    image->fillRect (all, packColour (255, 90, 120, 150));
    return image;
}

// The name is what the share menu shows. The identifier differs with the name, so two entries made
// from different names stay distinct.
SendToApplication application (const juce::String& name)
{
    SendToApplication a;
    a.identifier = "org.example." + name;
    a.name = name;
    return a;
}

// Records what the buttons and the share menu ask for instead of doing it.
class TopBarComponent : public QuellaroAppComponent
{
public:
    void saveOrApplyPhoto() override { ++saves; }
    void saveProject (bool) override { ++projectSaves; }
    bool hasProjects() const override { return withProjects; }
    void showProductTips (bool force) override { tipsShown += force ? 1 : 0; }
    bool hasProductTips() const override { return withTips; }
    // Records the request and then runs the real method, so a test can tell what was asked for
    // from what was let through. An empty address, for example, appears in opened but not in the
    // fixture's started list.
    void openURL (const juce::String& address) override
    {
        opened.add (address);
        QuellaroAppComponent::openURL (address);
    }
    const std::vector<SendToApplication>& getSendToApplications() const override { return applications; }
    void sendToApplication (int identifier) override { sent.add (identifier); }
    // The space, the ampersand and the question mark each need escaping inside a mail address's
    // query, so an unescaped name would break the expected text.
    juce::String getModelIdentifier() const override { return "Box & Co?"; }
    // Sets the flag without a render behind it, so a test decides exactly when a render begins and
    // ends. The result is not shown by clearing the flag; that takes a call to showRenderResult.
    void setRendering (bool rendering) { renderInProgress = rendering; }
    int pendingSteps() const { return pendingHistorySteps; }

    int saves = 0, tipsShown = 0, projectSaves = 0;
    bool withTips = true, withProjects = false;
    juce::StringArray opened;
    juce::Array<int> sent;
    std::vector<SendToApplication> applications;
};

// Builds a complete interface without a photo, since some tests begin by checking that state; the
// others call openPhoto first. Actions are observed in two places: the component's counters and
// lists, and started, which holds the addresses handed to the launcher. Nothing is really opened,
// because the launcher's starter is replaced before the component exists.
struct TopBarFixture : public ::testing::Test
{
    void SetUp() override
    {
        testing_support::useFreshHome();
        // The second element of the command is the address, the first being the program to run.
        // Returning true reports the launch as successful.
        platform::Launcher::setStarter ([this] (const juce::StringArray& a) { started.add (a[1]); return true; });
        component = std::make_unique<TopBarComponent>();
        component->setup();
        component->buildInterface();
        component->setSize (1400, 800);
        component->setPreviewSuppressed (true);
        auto* settings = component->getSettings();
        // These addresses are what the expected launches are compared with. No newsletter page or
        // server is set, so a test that needs one has to add it itself.
        settings->setValue ("infoPageURL", "https://tesklab.example/info");
        settings->setValue ("productsPageURL", "https://tesklab.example/products");
        settings->setValue ("socialPageURL", "https://social.example/tesklab");
        settings->setValue ("supportMailAddress", "help@tesklab.example");
    }

    // The photos have to be in place before the stack is built on them, and the result is shown
    // before the interface is enabled. Afterwards there is a displayed image separate from the
    // working photo, which the compare test relies on.
    void openPhoto()
    {
        component->replacePhotos (flatPhoto (400, 300), flatPhoto (200, 150));
        component->buildDefaultStack();
        component->layerStackRestored();
        component->showRenderResult();
        component->enableInterface();
    }

    // The component goes first, then any modal state it left, and the short loop delivers messages
    // still in the queue. The starter is reset last because it captures this fixture and must not
    // outlive it.
    void TearDown() override
    {
        component.reset();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        platform::Launcher::setStarter ({});
    }

    juce::Button& button (const char* name)
    {
        auto* b = dynamic_cast<juce::Button*> (component->findInterfaceComponent (name));
        EXPECT_NE (b, nullptr) << name;
        return *b;
    }

    // Calls the handler directly, so the effect is there on return unless the handler posts it. It
    // also passes by the button's enabled state; a test that depends on that uses press.
    void click (const char* name) { component->buttonClicked (&button (name)); }

    // Clicks as the pointer does: the click and the command it invokes each arrive as a
    // message; they are delivered until done holds, then whatever else they posted.
    template <typename Done>
    void press (const char* name, Done done)
    {
        button (name).triggerClick();
        // At most 200 turns of 5 ms, about a second, so a click that does nothing ends in a failed
        // check and not in a hang. A test that expects no effect waits that whole time.
        for (int i = 0; i < 200 && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        // Gives a second, unwanted run of the same command time to arrive, so that the caller's
        // check would notice it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    // The menu's titles and entries in order: "#title" or "name=id".
    juce::StringArray menuItems()
    {
        // Reads the menu from its components: a label directly in the content is a section title,
        // while a button is an entry whose name is its identifier and whose caption is a label
        // inside it. "Save=0" is thus the button named 0 with the caption Save. A menu without
        // content gives an empty list.
        juce::StringArray items;
        auto* content = component->getShareMenu()->getContent();
        if (content == nullptr)
            return items;
        for (auto* child : content->getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child))
                items.add ("#" + label->getText());
            else if (auto* entry = dynamic_cast<juce::Button*> (child))
                for (auto* inside : entry->getChildren())
                    if (auto* caption = dynamic_cast<juce::Label*> (inside))
                        items.add (caption->getText() + "=" + entry->getName());
        }
        return items;
    }

    std::unique_ptr<TopBarComponent> component;
    juce::StringArray started;
};
}

TEST_F (TopBarFixture, EachButtonReachesItsActionAndControlChangedActsLikeAClick)
{
    openPhoto();
    component->setRendering (true); // undo and redo are counted while a render runs
    // The steps add up with their sign: one undo gives -1, the first redo brings that back to 0
    // and the second gives 1. Waiting for each value before the next press keeps the clicks from
    // overlapping.
    press ("undoButton", [&] { return component->pendingSteps() == -1; });
    EXPECT_EQ (component->pendingSteps(), -1);
    press ("redoButton", [&] { return component->pendingSteps() == 0; });
    press ("redoButton", [&] { return component->pendingSteps() == 1; });
    EXPECT_EQ (component->pendingSteps(), 1);
    component->setRendering (false);

    click ("productsButton");
    EXPECT_EQ (started, juce::StringArray ("https://tesklab.example/products"));
    click ("infoButton");
    EXPECT_EQ (component->tipsShown, 1);
    // The same button has two results: with tips it shows them, and without any it opens the
    // information page.
    component->withTips = false;
    click ("infoButton");
    EXPECT_EQ (started, juce::StringArray ("https://tesklab.example/products", "https://tesklab.example/info"));
    // The third launch comes from the other callback, which shows that both lead to the same
    // dispatch.
    component->controlChanged (&button ("productsButton"));
    EXPECT_EQ (started.size(), 3);

    // No host session: the menu; a host session: the save itself, posted.
    click ("savePhotoButton");
    ASSERT_NE (component->getShareCallOut(), nullptr);
    component->closeShareMenu();
    // The menu has to be closed before this, or the later check that no call-out exists would find
    // the one from the first click.
    component->setHostType (2);
    click ("savePhotoButton");
    EXPECT_EQ (component->getShareCallOut(), nullptr);
    // Still 0 right after the click, because the save waits in the message queue; the loop below
    // delivers it.
    EXPECT_EQ (component->saves, 0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (component->saves, 1);

    // A button the dispatch does not know must change nothing. The loop runs before the counts are
    // compared, so an action that was merely posted would be caught too.
    juce::TextButton stranger ("strangerButton");
    component->buttonClicked (&stranger);
    component->controlChanged (&stranger);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (component->saves, 1);
    EXPECT_EQ (started.size(), 3);
    EXPECT_EQ (component->tipsShown, 1);
}

TEST_F (TopBarFixture, TheZoomButtonsRunTheirCommandsOnceAndFollowTheirActiveState)
{
    // No photo: the commands are off, and so are their buttons.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    for (auto* name : { "undoButton", "redoButton", "zoomInButton", "zoomOutButton" })
        EXPECT_FALSE (button (name).isEnabled()) << name;

    openPhoto();
    auto* document = component->getDocument();
    const float before = document->zoom;
    // Takes one step on the document itself to learn its result, then restores the zoom so the
    // button starts from the same value. The same arithmetic from the same start makes an exact
    // comparison of floats possible, and a command run twice would end elsewhere.
    document->zoomIn();
    const float oneStep = document->zoom;
    document->zoom = before;
    press ("zoomInButton", [&] { return document->zoom != before; });
    EXPECT_EQ (document->zoom, oneStep);
    EXPECT_TRUE (button ("undoButton").isEnabled());

    component->disableInterface();
    // The condition is not expected to come true, so this press waits out its full limit before
    // the zoom is found unchanged.
    press ("zoomOutButton", [&] { return document->zoom != oneStep; });
    EXPECT_EQ (document->zoom, oneStep);
    EXPECT_FALSE (button ("zoomOutButton").isEnabled());
}

TEST_F (TopBarFixture, HoldingTheOriginalButtonShowsTheWorkingPhotoAndReleasingTheComposite)
{
    auto& original = button ("originalButton");
    // No photo: nothing to show.
    original.setState (juce::Button::buttonDown);
    component->controlChanged (&original);
    EXPECT_EQ (component->getDocument()->image, nullptr);
    EXPECT_FALSE (component->isShowingOriginal());

    openPhoto();
    auto* composite = component->getDisplayedImage();
    ASSERT_NE (composite, nullptr);
    original.setState (juce::Button::buttonDown);
    component->controlChanged (&original);
    // Pressing swaps the image the document points to, and releasing swaps it back; the pointers
    // alone show which picture is on screen.
    EXPECT_EQ (component->getDocument()->image, component->getWorkingPhoto());
    original.setState (juce::Button::buttonNormal);
    component->controlChanged (&original);
    EXPECT_EQ (component->getDocument()->image, component->getDisplayedImage());
    // Without this the check above would also pass if the displayed image and the working photo
    // were one object.
    EXPECT_NE (component->getDocument()->image, component->getWorkingPhoto());
    // The click that follows the release finds nothing to do.
    component->buttonClicked (&original);
    EXPECT_FALSE (component->isShowingOriginal());

    // Released during a render: no composite beside the render; its result shows at its end.
    original.setState (juce::Button::buttonDown);
    component->controlChanged (&original);
    // The render begins while the button is still held. The release therefore finds it running and
    // leaves the working photo in place until showRenderResult brings in the new composite.
    component->setRendering (true);
    original.setState (juce::Button::buttonNormal);
    component->controlChanged (&original);
    EXPECT_EQ (component->getDocument()->image, component->getWorkingPhoto());
    component->setRendering (false);
    component->showRenderResult();
    EXPECT_EQ (component->getDocument()->image, component->getDisplayedImage());
    EXPECT_NE (component->getDocument()->image, component->getWorkingPhoto());
}

TEST_F (TopBarFixture, TheShareMenuIsFilledAfreshAtEveryOpening)
{
    openPhoto();
    // With no projects, programs or newsletter server, these two sections are the whole menu. The
    // later lists are built on this one.
    const juce::StringArray saveAndSocial { "#Save", "Save=0", "Save Preset=2", "#Social", "Follow Us=8" };
    click ("savePhotoButton");
    EXPECT_EQ (menuItems(), saveAndSocial);
    // The pointer is kept across openings: closing removes the call-out around the menu but not
    // the menu, which is filled again.
    auto* menu = component->getShareMenu();
    EXPECT_EQ (menu->getWidth(), 280);
    EXPECT_EQ (menu->getHeight(), menu->getContentHeight());
    EXPECT_LT (menu->getHeight(), 450);
    component->closeShareMenu();

    // Programs published after the first opening are listed at the next; nothing twice.
    component->applications = { application ("Photos"), application ("Viewer") };
    for (int opening = 0; opening < 3; ++opening)
    {
        click ("savePhotoButton");
        auto expected = saveAndSocial;
        // A program's identifier is 100 plus its place in the list, so Photos is 100 and Viewer
        // 101.
        expected.addArray ({ "#Send To...", "Photos=100", "Viewer=101" });
        EXPECT_EQ (menuItems(), expected) << opening;
        // Titles are not entries: three from the first two sections and two programs make 5,
        // although the menu shows eight lines in all. A list that was not cleared would grow with
        // each opening.
        EXPECT_EQ (menu->getEntries().size(), 5u);
        component->closeShareMenu();
    }

    // With projects the project's entry follows "Save".
    component->withProjects = true;
    click ("savePhotoButton");
    // Place 0 is the section title and place 1 is "Save", so the project's entry lands at 2.
    EXPECT_EQ (menuItems()[2], "Save Project=1");
    component->shareButtonClicked (1);
    EXPECT_EQ (component->projectSaves, 1);
    component->withProjects = false;

    // A long list scrolls inside 450 pixels.
    for (int i = 0; i < 20; ++i)
        component->applications.push_back (application ("App" + juce::String (i)));
    // The list now holds 22 programs. The visible height stops at 450 while the content keeps its
    // full height.
    click ("savePhotoButton");
    EXPECT_EQ (menu->getHeight(), 450);
    EXPECT_GT (menu->getContentHeight(), 450);
    component->closeShareMenu();
}

TEST_F (TopBarFixture, EveryChosenEntryClosesTheMenuAndRunsItsAction)
{
    openPhoto();
    component->applications = { application ("Photos"), application ("Viewer") };
    // The subject's spaces, colons, ampersand and question mark are escaped, but the & before Body
    // stays as it is because it separates two fields. The system's name is taken at run time, so
    // the expected text fits the machine running the test.
    const auto mail = juce::String ("mailto:help@tesklab.example?Subject=Request%20For%20Service%20%3A%20Quellaro%20Pro"
                                    "%20%20Platform%20%3A%20")
                      + juce::SystemStats::getOperatingSystemName().replace (" ", "%20") + "%20Box%20%26%20Co%3F&Body=%20";
    // What the entry saves, what it asks openURL for, what reaches xdg-open and what it sends.
    struct Case { int id; int saves; juce::StringArray asked, started; juce::Array<int> sent; };
    // Identifiers 4 and 5 reach the launcher without passing through openURL, hence an empty asked
    // list beside a launch. 99 lies just under the first program, 150 would be the fifty-first of
    // two, and 11 does nothing here because no newsletter server is set.
    const Case cases[] = {
        { 0, 1, {}, {}, {} },
        { 8, 0, { "https://social.example/tesklab" }, { "https://social.example/tesklab" }, {} },
        { 9, 0, { "" }, {}, {} }, // no newsletter page set: nothing opens
        { 10, 0, { mail }, { mail }, {} },
        { 4, 0, {}, { "https://tesklab.example/info" }, {} },
        { 5, 0, {}, { "https://tesklab.example/products" }, {} },
        { 100, 0, {}, {}, { 100 } },
        { 101, 0, {}, {}, { 101 } },
        { 150, 0, {}, {}, {} }, // past the two programs
        { 99, 0, {}, {}, {} },
        { 11, 0, {}, {}, {} },
    };
    for (const auto& c : cases)
    {
        // One component serves all the cases, so what the previous one recorded is cleared before
        // the menu opens.
        component->saves = 0;
        component->opened.clear();
        component->sent.clear();
        started.clear();
        click ("savePhotoButton");
        ASSERT_NE (component->getShareCallOut(), nullptr) << c.id;
        EXPECT_FALSE (component->isInterfaceEnabled());
        component->shareButtonClicked (c.id);
        // An action may be posted until the menu has gone, so the counts are read after the queue
        // has run.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (component->getShareCallOut(), nullptr) << c.id;
        EXPECT_TRUE (component->isInterfaceEnabled()) << c.id;
        EXPECT_EQ (component->saves, c.saves) << c.id;
        EXPECT_EQ (component->opened, c.asked) << c.id;
        EXPECT_EQ (started, c.started) << c.id;
        EXPECT_EQ (component->sent, c.sent) << c.id;
    }

    // 2: the preset's naming sheet.
    click ("savePhotoButton");
    component->shareButtonClicked (2);
    auto* sheet = component->findInterfaceComponent ("PresetSaveDialog");
    EXPECT_NE (sheet, nullptr);
    delete sheet; // left open: the naming sheet frees itself only when it closes
}

// With a newsletter server set, "Social" offers the sign-up; choosing it opens the sheet
// once the menu has let the interface go.
TEST_F (TopBarFixture, TheNewsletterEntryOpensTheSignUpSheet)
{
    openPhoto();
    // Set before the click, because the menu decides on its entries at the moment it opens.
    component->getSettings()->setValue ("newsletterServerURL", "https://news.example");
    click ("savePhotoButton");
    EXPECT_TRUE (menuItems().contains ("Newsletter Sign-Up=11"));
    EXPECT_EQ (menuItems().indexOf ("Newsletter Sign-Up=11"), menuItems().indexOf ("Follow Us=8") + 1);
    component->shareButtonClicked (11);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (component->getShareCallOut(), nullptr);
    // Looks for the sheet by component ID first and then by name among the direct children, so
    // either way of labelling it is accepted.
    auto* sheet = component->findChildWithID ("EmailSignup");
    if (sheet == nullptr)
        for (auto* child : component->getChildren())
            if (child->getName() == "EmailSignup")
                sheet = child;
    EXPECT_NE (sheet, nullptr);
}

TEST_F (TopBarFixture, EscapeAClickOutsideAndAnEntryEachGiveTheInterfaceBack)
{
    openPhoto();
    // Way 0 is Escape, 1 a press outside and 2 an entry. All run on the same component, so a menu
    // that failed to release the interface would also disturb the next turn.
    for (int way = 0; way < 3; ++way)
    {
        click ("savePhotoButton");
        auto* box = component->getShareCallOut();
        ASSERT_NE (box, nullptr);
        // With false it is enough that the box is somewhere in the modal stack; it need not be the
        // foremost.
        EXPECT_TRUE (box->isCurrentlyModal (false));
        if (way == 0)
            EXPECT_TRUE (component->getShareMenu()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        else if (way == 1)
            box->closeComponent(); // where a press outside the box ends
        else
            component->shareButtonClicked (8);
        // These three checks come before the loop, so the box, the disabled state and the modal
        // state must all be gone by the time the closing call returns.
        EXPECT_EQ (component->getShareCallOut(), nullptr) << way;
        EXPECT_TRUE (component->isInterfaceEnabled()) << way;
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << way;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
}

TEST_F (TopBarFixture, OpenUrlOpensOnlyWebAndMailAddresses)
{
    // The override hands each address to the real method, so a refusal shows as nothing reaching
    // the launcher.
    for (const auto* refused : { "file:///etc/passwd", "javascript:alert(1)", "relative/page.html", "" })
        component->openURL (refused);
    EXPECT_TRUE (started.isEmpty());
    component->openURL ("https://tesklab.example/");
    component->openURL ("mailto:help@tesklab.example");
    EXPECT_EQ (started, juce::StringArray ("https://tesklab.example/", "mailto:help@tesklab.example"));
}

TEST_F (TopBarFixture, TheArrowsHideAndShowTheRightPanelOneSlideAtATime)
{
    openPhoto();
    auto& animator = component->getAnimator();
    auto* panel = component->rightPanel();
    auto& hide = button ("arrowRightButton");
    auto& show = button ("leftArrowButton");
    const int w = component->getWidth();
    juce::Component* strip = nullptr;
    // The strip marks the panel's lower edge: the panel has to end where the strip begins, during
    // a slide as well as after it.
    for (auto* child : component->getChildren())
        if (child->getComponentID() == "presetControlComponent")
            strip = child;
    ASSERT_NE (strip, nullptr);

    component->showRightPanel();
    EXPECT_TRUE (hide.isVisible());
    EXPECT_TRUE (hide.isEnabled());
    EXPECT_EQ (hide.getAlpha(), 1.0f);
    // A click while the panel slides starts nothing.
    component->buttonClicked (&hide);
    // Timer 100 ends a hiding slide and 101 a showing one, so a timer 100 running here would mean
    // the click had been accepted.
    EXPECT_FALSE (component->isTimerRunning (100));
    // Finishes the slide at once by moving the panel to its target; the timer's callback is then
    // called by hand to do the work that follows a slide. Both steps are needed to reach the
    // settled state.
    animator.cancelAllAnimations (true);
    component->timerCallback (101);
    // The component is 1400 wide, so the open panel starts at 1144; hidden, it starts at 1400,
    // just past the right edge.
    EXPECT_EQ (panel->getX(), w - 256);
    EXPECT_EQ (panel->getBottom(), strip->getY());
    EXPECT_TRUE (hide.isVisible());

    component->buttonClicked (&hide);
    EXPECT_TRUE (component->isTimerRunning (100));
    EXPECT_FALSE (hide.isEnabled());
    // The default is the opposite of the expected value, so this passes only if the state was
    // really stored. The last check of this test uses false for the same reason.
    EXPECT_FALSE (component->getSettings()->getBoolValue ("effectControlComponentOpened", true));
    component->buttonClicked (&show); // still sliding
    // The hiding slide is not finished, so the click on the other arrow must not start a showing
    // one.
    EXPECT_FALSE (component->isTimerRunning (101));
    animator.cancelAllAnimations (true);
    EXPECT_EQ (panel->getBottom(), strip->getY());
    component->timerCallback (100);
    EXPECT_EQ (panel->getX(), w);
    EXPECT_FALSE (hide.isVisible());
    EXPECT_TRUE (show.isEnabled());

    component->buttonClicked (&show);
    animator.cancelAllAnimations (true);
    component->timerCallback (101);
    EXPECT_EQ (panel->getX(), w - 256);
    EXPECT_TRUE (hide.isVisible());
    EXPECT_TRUE (component->getSettings()->getBoolValue ("effectControlComponentOpened", false));
}

TEST_F (TopBarFixture, TheAboutBoxShowsTheIconAndThreeTextsAndGoesWhenClosed)
{
    openPhoto();
    // The box is centred in the space left of the panel and above the strip, so the panel is
    // brought to rest before the box is placed.
    component->showRightPanel();
    component->getAnimator().cancelAllAnimations (true);
    component->timerCallback (101);
    component->showAboutBox();
    // A safe pointer turns null when the component is deleted, so the check after closing does not
    // touch freed memory.
    juce::Component::SafePointer<juce::Component> box (component->findInterfaceComponent ("aboutBox"));
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (component->isInterfaceEnabled());
    const int panelLeft = component->rightPanel()->getX();
    int stripTop = -1;
    for (auto* child : component->getChildren())
        if (child->getComponentID() == "presetControlComponent")
            stripTop = child->getY();
    // With the panel at 1144 the left edge is 572 - 200 = 372, so the box covers 372 to 772 around
    // the middle of the free area. For the height of 197, integer halving gives the 98.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (panelLeft / 2 - 200, stripTop / 2 - 98, 400, 197));

    const auto image = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);
    // Counts nearly white pixels, which shows that a label's text was drawn and not merely set.
    auto brightPixels = [&] (juce::Rectangle<int> area) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
        return n;
    };
    // The rows are 18 pixels apart but 20 high, so neighbouring labels share two pixel rows.
    const struct { const char* name; juce::String text; int y; } labels[] = {
        { "AboutBoxNameLabel", "Quellaro Pro Linux", 53 },
        { "AboutBoxCompanyLabel", "TeskLab Software", 71 },
        { "AboutBoxVersionLabel", "Version : 1.8.34", 89 },
    };
    for (const auto& l : labels)
    {
        auto* label = dynamic_cast<juce::Label*> (component->findInterfaceComponent (l.name));
        ASSERT_NE (label, nullptr) << l.name;
        EXPECT_EQ (label->getText(), l.text);
        EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (174, l.y, 190, 20));
        EXPECT_GT (brightPixels ({ 174, l.y, 190, 20 }), 20) << l.name;
    }
    // The icon fills its place: the same picture as the embedded one drawn there alone.
    juce::Image alone (juce::Image::ARGB, 130, 130, true);
    {
        juce::Graphics g (alone);
        g.drawImage (juce::ImageCache::getFromMemory (BinaryData::icon_png, BinaryData::icon_pngSize), alone.getBounds().toFloat());
    }
    const auto centre = alone.getPixelAt (65, 65);
    // The sample must be opaque, or the box's background would show through it and the two colours
    // could not be compared.
    ASSERT_EQ (centre.getAlpha(), 255);
    // The icon's place begins at 34, 33, so its centre is at 99, 98 in the box's own coordinates.
    EXPECT_EQ (image.getPixelAt (34 + 65, 33 + 65).getARGB(), centre.getARGB());

    dynamic_cast<SxComponent*> (box.getComponent())->closeComponent();
    // Checked without running the message loop: closing has to delete the box and give the
    // interface back before it returns.
    EXPECT_EQ (box, nullptr);
    EXPECT_TRUE (component->isInterfaceEnabled());
}
