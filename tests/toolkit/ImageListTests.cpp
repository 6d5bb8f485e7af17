/*
 * Drives a GenericImageList over a test archive of ten items and checks its grid, cached pictures,
 * selection, sliding panel and report to its owner. Tests build the list through makeList and fire
 * the list's timers by hand, so nothing waits for real time. The order of calls matters:
 * togglePanel, the slide-in timer, a click, the notify timer when auto-close is on, then the
 * slide-out and end-modal timers. The list is a local of the test body, so it goes before the
 * host, components and callback that the fixture holds.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/ImageListTestSupport.h"
#include "toolkit/widgets/GenericImageList.h"
#include "toolkit/widgets/SxCheckbox.h"
#include "toolkit/widgets/SxScroller.h"
#include "toolkit/widgets/ToolkitPictures.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>


namespace
{
const char* const group = "Thumbnail_Test";

// Stores the two arguments at the same position of two arrays, so a test can check how often the
// owner was told, in what order and by which list.
struct RecordingCallback : GenericImageListCallback
{
    void imageListItemChosen (GenericImageList* list, int index) override
    {
        lists.add (list);
        indices.add (index);
    }
    juce::Array<GenericImageList*> lists;
    juce::Array<int> indices;
};

// A main component 1000 wide with the 256-pixel side panel at its right, a host serving
// both and fresh user settings, and a chooser of ten items in three columns.
struct ImageListFixture : ::testing::Test
{
    ImageListFixture()
    {
        // The home is replaced before anything here reads user settings, so the auto-close choice
        // stored by one test does not reach the next.
        testing_support::useFreshHome();
        juce::PropertiesFile::Options options;
        options.applicationName = "ImageListTest";
        options.filenameSuffix = ".settings";
        host.applicationProperties().setStorageParameters (options);

        main.setSize (1000, 700);
        side.setComponentID ("effectControlComponent");
        main.addAndMakeVisible (side);
        // 744 + 256 = 1000, so the side panel ends at the main component's right edge. Its x, y
        // and height return in the bounds expected of the open panel.
        side.setBounds (744, 33, 256, 600);
        host.application = &main;
        host.right = &side;
    }

    // Built as the layers build theirs.
    std::unique_ptr<GenericImageList> makeList (int columns = 3)
    {
        auto list = std::make_unique<GenericImageList> (false, false, juce::String(), false);
        list->callback = &callback;
        list->setSource (group, {});
        list->setSize (50, 50);
        list->setColumns (columns);
        list->setPanelOwned (true);
        list->setPanelTitle ("Test Items");
        // Comes last because the buttons are built from the source and columns set above; the
        // tests read them straight afterwards.
        list->refreshPanel();
        return list;
    }

    // Opens the panel and lets the slide end.
    static void open (GenericImageList& list)
    {
        list.togglePanel();
        // togglePanel just starts the slide. Until this timer has run the panel ignores clicks.
        list.timerCallback (GenericImageList::slideInDoneTimerId);
    }

    // Ends a close that has already begun, in the order the timers follow each other: first the
    // slide, then the modal state. Afterwards the next open starts from a clean state.
    static void finishClosing (GenericImageList& list)
    {
        list.timerCallback (GenericImageList::slideOutDoneTimerId);
        list.timerCallback (GenericImageList::endModalTimerId);
    }

    juce::PropertiesFile& settings() { return *host.applicationProperties().getUserSettings(); }

    // Indices 2 and 3 differ just in case and extension, which gives a selection by name two
    // candidates. Declared first, the archive is built before the host and destroyed after it.
    TestArchiveEnvironment archive { group, [] {
        auto names = TestArchiveEnvironment::numberedNames ("Item", 10);
        names.set (2, "Canvas_03.jpg");
        names.set (3, "canvas_03.png");
        return names;
    }() };
    FakeToolkitHost host;
    juce::Component main, side;
    RecordingCallback callback;
};
}

TEST_F (ImageListFixture, GridOfThreeAndOneColumns)
{
    auto list = makeList();
    ASSERT_EQ (list->getItemCount(), 10);
    ASSERT_NE (list->getScroller(), nullptr);
    EXPECT_EQ (list->getScroller()->getWidth(), 254);
    EXPECT_EQ (list->getThumbSize(), 67);
    const auto& buttons = list->getItemButtons();
    ASSERT_EQ (buttons.size(), 10);
    // The columns start 80 apart, a thumbnail of 67 and a gap of 13. The third ends at 240, which
    // leaves 14 of the scroller's 254.
    const int xs[] = { 13, 93, 173 };
    for (int i = 0; i < 10; ++i)
    {
        // Item 7, for example, is in column 1 of row 2 and so sits at (93, 165).
        EXPECT_EQ (buttons[i]->getBounds(), juce::Rectangle<int> (xs[i % 3], 5 + 80 * (i / 3), 67, 67)) << i;
        EXPECT_EQ (buttons[i]->getName(), juce::String (i));
    }
    // Ten items need four rows: 5 + 4 * 80 = 325.
    EXPECT_EQ (list->getContent()->getHeight(), 325);
    // Built, the panel waits off screen: it is added to the main component only while open.
    EXPECT_EQ (list->getPanel()->getParentComponent(), nullptr);
    EXPECT_EQ (side.getNumChildComponents(), 0);

    // A built list lays itself out again here without another refreshPanel. One thumbnail of 226
    // with 14 on either side fills the 254.
    list->setColumns (1);
    ASSERT_EQ (list->getItemButtons().size(), 10);
    EXPECT_EQ (list->getThumbSize(), 226);
    EXPECT_EQ (list->getItemButtons()[1]->getBounds(), juce::Rectangle<int> (14, 5 + 240, 226, 226));
}

TEST_F (ImageListFixture, ReloadingDropsCachedPictures)
{
    auto list = makeList();
    // Holding this image keeps its pixel data alive, so the reloaded picture cannot land at the
    // same address and pass for the old one.
    const auto first = list->getImage (4);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (list->getImage (4).getPixelData(), first.getPixelData());
    list->reloadSource();
    EXPECT_EQ (list->getItemButtons().size(), 10);
    const auto reloaded = list->getImage (4);
    ASSERT_TRUE (reloaded.isValid());
    EXPECT_NE (reloaded.getPixelData(), first.getPixelData());
    // Index 10 is one past the end and gives a null image.
    EXPECT_FALSE (list->getImage (10).isValid());
}

TEST_F (ImageListFixture, SelectingByNameIndexAndOutOfRange)
{
    auto list = makeList();
    // The last match, ignoring case, of the file name without its extension.
    list->selectItemByName ("Canvas_03.png");
    EXPECT_EQ (list->getSelectedIndex(), 3);
    EXPECT_EQ (list->getSelectionFrame()->getPosition(), list->getItemButtons()[3]->getPosition() - juce::Point<int> (3, 3));
    // juce::Image compares the shared pixel data, not the pixels, so the chooser must show the
    // very picture in the cache.
    EXPECT_EQ (list->getChooserButton()->getNormalImage(), list->getImage (3));
    // An unknown name falls back to the first item, while an index out of range, further down,
    // selects nothing.
    list->selectItemByName ("Nothing_Like_It.jpg");
    EXPECT_EQ (list->getSelectedIndex(), 0);

    // The third row opens with one and a half thumbnails above it.
    list->selectItem (6);
    EXPECT_EQ (list->getItemButtons()[6]->getY(), 165);
    // One and a half thumbnails are 100.5, and 165 less that is 64.5, which becomes the whole
    // pixel 65.
    EXPECT_EQ (list->getSavedViewPosition(), juce::Point<int> (0, 65));
    list->selectItem (1);
    // The first row is at y = 5, where the same sum would be negative, so the view stops at 0.
    EXPECT_EQ (list->getSavedViewPosition(), juce::Point<int> (0, 0));

    // A stored choice beyond the group selects nothing and shows the placeholder.
    for (int index : { 10, 250, -1 })
    {
        list->selectItem (index);
        EXPECT_EQ (list->getSelectedIndex(), -1);
        EXPECT_EQ (list->getSelectionFrame()->getPosition(), juce::Point<int> (-200, -200));
        EXPECT_EQ (list->getChooserButton()->getNormalImage(), getToolkitPicture (ToolkitPicture::imageListPlaceholder));
    }
}

TEST_F (ImageListFixture, ChoosingWithAutoCloseTellsTheOwnerAfterTheSlide)
{
    auto list = makeList();
    EXPECT_TRUE (list->getAutoCloseCheckbox()->isChecked());
    list->togglePanel();
    auto* panel = list->getPanel();
    EXPECT_EQ (panel->getParentComponent(), &main);
    // The panel starts one pixel beyond the main component's right edge and slides to x = 744. It
    // is 50 wider than the side panel.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (1001, 33, 306, 600));
    EXPECT_TRUE (list->getAnimator().isAnimating (panel));
    EXPECT_TRUE (list->isPanelOpen());
    EXPECT_EQ (list->getChooserButton()->getName(), "ImageButtonOpened");
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
    EXPECT_FALSE (host.interfaceEnabled);

    // Clicks while it slides change nothing.
    list->handlePanelMessage (list->getItemButtons()[5]);
    EXPECT_EQ (list->getSelectedIndex(), 0);
    list->timerCallback (GenericImageList::slideInDoneTimerId);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (744, 33, 306, 600));

    list->handlePanelMessage (list->getItemButtons()[5]);
    EXPECT_EQ (list->getSelectedIndex(), 5);
    EXPECT_EQ (list->getChooserButton()->getNormalImage(), list->getImage (5));
    // The panel counts as closed from the moment the slide out begins, although it is still on
    // screen and modal.
    EXPECT_FALSE (list->isPanelOpen());
    EXPECT_TRUE (list->getAnimator().isAnimating (panel));
    EXPECT_TRUE (list->isTimerRunning (GenericImageList::notifyTimerId));
    // Runs a pending asynchronous update at once. None is pending yet, since the notify timer has
    // not fired.
    list->handleUpdateNowIfNeeded();
    EXPECT_TRUE (callback.indices.isEmpty());

    list->timerCallback (GenericImageList::notifyTimerId);
    list->handleUpdateNowIfNeeded();
    // The second flush would show up as another index if the owner were told twice.
    list->handleUpdateNowIfNeeded();
    EXPECT_EQ (callback.indices, juce::Array<int> ({ 5 }));
    EXPECT_EQ (callback.lists.getFirst(), list.get());

    finishClosing (*list);
    EXPECT_EQ (panel->getParentComponent(), nullptr);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (host.interfaceEnabled);
    EXPECT_EQ (list->getChooserButton()->getName(), "ImageButtonClosed");
}

TEST_F (ImageListFixture, WithoutAutoCloseTheOwnerHearsAtOnceAndEscapeCloses)
{
    auto list = makeList();
    list->getAutoCloseCheckbox()->setChecked (false);
    list->controlChanged (list->getAutoCloseCheckbox());
    // The default of true makes a missing entry fail as well as a wrong one.
    EXPECT_FALSE (settings().getBoolValue ("shouldCloseImageList", true));
    EXPECT_TRUE (settings().getFile().existsAsFile());

    open (*list);
    EXPECT_FALSE (list->getAutoCloseCheckbox()->isChecked());
    list->handlePanelMessage (list->getItemButtons()[2]);
    list->handleUpdateNowIfNeeded();
    EXPECT_EQ (callback.indices, juce::Array<int> ({ 2 }));
    EXPECT_TRUE (list->isPanelOpen());
    EXPECT_FALSE (list->getAnimator().isAnimating (list->getPanel()));

    EXPECT_FALSE (list->keyPressed (juce::KeyPress ('a'), list->getPanel()));
    EXPECT_TRUE (list->isPanelOpen());
    EXPECT_TRUE (list->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), list->getPanel()));
    EXPECT_FALSE (list->isPanelOpen());
    finishClosing (*list);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

    // A click outside the open panel closes it too.
    open (*list);
    // JUCE calls this on the modal component when input goes to a component it blocks.
    list->getPanel()->inputAttemptWhenModal();
    EXPECT_FALSE (list->isPanelOpen());
    finishClosing (*list);
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    // Opening and closing again without a choice adds no report to the one from item 2.
    EXPECT_EQ (callback.indices.size(), 1);
}

TEST_F (ImageListFixture, DeletedWhileOpenLeavesNothingModal)
{
    auto list = makeList();
    open (*list);
    ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
    // The list goes while its panel is on screen and modal, so its destructor has to undo both.
    // The one child left in the main component is the side panel.
    list.reset();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_TRUE (host.interfaceEnabled);
    EXPECT_EQ (main.getNumChildComponents(), 1);

    // Without a main component (tools, tests) opening does nothing.
    host.application = nullptr;
    auto lone = makeList();
    lone->togglePanel();
    EXPECT_FALSE (lone->isPanelOpen());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
}
