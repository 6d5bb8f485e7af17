/*
 * Opens the info wizard inside a stand-alone host and checks when it opens, where it lies, how it
 * pages and closes, what it forwards and what it paints. WizardHost supplies the parent, the two
 * panels, the settings and the modal calls, and notes what the wizard asks for as strings in
 * events. Tests call the wizard's handlers directly, so paging takes effect at once. Closing is
 * checked through liveWizards(), which pumps the message loop before it counts.
 */
#include "services/SxInfoWizardController.h"

#include "content/BinaryData.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// A single press without a drag: the same point and time serve as the current position and as the
// mouse-down.
juce::MouseEvent pressAt (juce::Component& c, float x, float y)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, {}, 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &c, &c, now, { x, y }, now, 1, false);
}

juce::Image solidPage (juce::Colour colour)
{
    // Twice the 680 by 477 page size that open() passes to create, so the page is drawn at half
    // scale.
    juce::Image page (juce::Image::ARGB, 1360, 954, true);
    page.clear (page.getBounds(), colour);
    return page;
}

// The main component as the wizard sees it: the two panels that place it, settings, and a
// record of what the wizard asked for.
struct WizardHost : public SxInfoWizardHost
{
    WizardHost()
    {
        parent.setBounds (0, 0, 1400, 1000);
        // The host's overrides hand out only the parent, so these IDs are what tells the two
        // panels apart inside it.
        effectPanel.setComponentID ("effectControlComponent");
        presetPanel.setComponentID ("presetControlComponent");
        parent.addAndMakeVisible (effectPanel);
        parent.addAndMakeVisible (presetPanel);
        // The layout test derives its numbers from this panel's left edge, 1144, and from the
        // preset panel's top, 800.
        effectPanel.setBounds (1144, 63, 256, 737);
        presetPanel.setBounds (0, 800, 1400, 200);
    }
    // The loop runs from the last child down, because deleting a child takes it out of the parent
    // and shifts those after it.
    ~WizardHost() override
    {
        // Wizards still open belong to the parent; delete them before the host goes.
        for (int i = parent.getNumChildComponents(); --i >= 0;)
            if (dynamic_cast<SxInfoWizardController*> (parent.getChildComponent (i)) != nullptr)
                delete parent.getChildComponent (i);
    }

    juce::Component& getInfoWizardParent() override { return parent; }
    juce::PropertySet* getInfoWizardSettings() override { return &settings; }
    void beginModalPanel (juce::Component* panel, bool) override
    {
        events.add ("begin");
        // Takes no keyboard focus and does not ask for deletion on dismissal, so leaving the modal
        // state does not by itself delete the panel.
        panel->enterModalState (false, nullptr, false);
    }
    void endModalPanel (juce::Component* panel) override
    {
        events.add ("end");
        // False means the panel may be anywhere in the modal stack, not just in front, which
        // matters when two wizards are open.
        if (panel != nullptr && panel->isCurrentlyModal (false))
            panel->exitModalState (0);
    }
    void showInfoPage() override { events.add ("infoPage"); }
    void openURL (const juce::String& address) override { events.add ("open " + address); }
    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override
    {
        // The modal state is noted at the moment of the drop, which shows whether the wizard let
        // go of it before passing the files on.
        events.add ("dropped " + files.joinIntoString (",") + " at " + juce::String (x) + "," + juce::String (y)
                    + (juce::Component::getCurrentlyModalComponent() == nullptr ? " unmodal" : " modal"));
    }

    int liveWizards()
    {
        // A closed wizard may need the message loop before it is gone, so the loop runs before the
        // count.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        int n = 0;
        for (auto* child : parent.getChildren())
            n += dynamic_cast<SxInfoWizardController*> (child) != nullptr ? 1 : 0;
        return n;
    }

    // Returns null when the wizard declines to open, as on a second unforced call. A wizard still
    // open at the end is deleted by ~WizardHost.
    SxInfoWizardController* open (int pageCount, bool force, const juce::String& target = "infoPage")
    {
        juce::Array<juce::Image> pages;
        for (int i = 0; i < pageCount; ++i)
            pages.add (solidPage (juce::Colour (0xffc02020)));
        return SxInfoWizardController::create (*this, pages, "quellaroStartupTips", force, target, 680.0f, 477.0f, true);
    }

    juce::Component parent, effectPanel, presetPanel;
    juce::PropertySet settings;
    juce::StringArray events;
};

// Searches depth first and returns null if no name matches. The recursion is needed to reach
// nested components.
juce::Component* child (juce::Component& c, const juce::String& name)
{
    for (auto* k : c.getChildren())
    {
        if (k->getName() == name)
            return k;
        if (auto* found = child (*k, name))
            return found;
    }
    return nullptr;
}

// The settings key ends in the name that open() passes to create.
const char* const shouldOpen = "SxInfoWizardControllerShouldOpen_quellaroStartupTips";
}

TEST (InfoWizard, OpensOnceByItselfAndWheneverForced)
{
    WizardHost host;
    auto* first = host.open (4, false);
    ASSERT_NE (first, nullptr);
    // With no value stored the wizard opens, and it writes "0" at once, before it is closed.
    EXPECT_EQ (host.settings.getValue (shouldOpen), "0");
    EXPECT_TRUE (first->isCurrentlyModal (false));
    EXPECT_EQ (host.liveWizards(), 1);
    first->inputAttemptWhenModal(); // a click outside
    EXPECT_EQ (host.liveWizards(), 0);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // The stored "0" now holds back an unforced wizard; force, below, gets past it and leaves the
    // value as it is.
    EXPECT_EQ (host.open (4, false), nullptr);
    EXPECT_EQ (host.liveWizards(), 0);

    ASSERT_NE (host.open (4, true), nullptr);
    EXPECT_EQ (host.settings.getValue (shouldOpen), "0");
    EXPECT_EQ (host.liveWizards(), 1);
}

TEST (InfoWizard, LaysOutItsBarFromThePanels)
{
    WizardHost host;
    auto* wizard = host.open (4, true);
    // The bounds below work out to x = 572 - 340 = 232 and y = 400 - 230 = 170. The height of 512
    // is the 477 of the page plus a bar of 35.
    ASSERT_NE (wizard, nullptr);
    // Left of the middle of the area beside the effect panel, above the preset strip's middle.
    EXPECT_EQ (wizard->getBounds(), juce::Rectangle<int> (1144 / 2 - 340, 800 / 2 - 230, 680, 512));

    auto* holder = child (*wizard, "wizardPageHolderComp");
    ASSERT_NE (holder, nullptr);
    // Four markers 9 wide at steps of 19 span 3 * 19 + 9 = 66, and (680 - 66) / 2 = 307 centres
    // them under the page.
    EXPECT_EQ (holder->getBounds(), juce::Rectangle<int> (307, 477, 66, 35));
    for (int i = 0; i < 4; ++i)
    {
        auto* marker = child (*holder, "PageButton" + juce::String (i));
        ASSERT_NE (marker, nullptr);
        EXPECT_EQ (marker->getBounds(), juce::Rectangle<int> (19 * i, 11, 9, 9));
    }
    EXPECT_EQ (child (*wizard, "leftButton")->getBounds(), juce::Rectangle<int> (10, 477, 41, 30));
    // The right button ends at 629 + 41 = 670, which leaves the same margin of 10 as on the left.
    EXPECT_EQ (child (*wizard, "rightButton")->getBounds(), juce::Rectangle<int> (629, 477, 41, 30));
    // Ends at 619, ten pixels short of the right button.
    EXPECT_EQ (child (*wizard, "urlButton")->getBounds(), juce::Rectangle<int> (519, 481, 100, 23));

    // The bounds follow the panels as they move.
    host.presetPanel.setBounds (0, 900, 1400, 100);
    // Only the panel was moved and the wizard was not called, so it has to notice by itself: y
    // goes from 170 to 220.
    EXPECT_EQ (wizard->getY(), 900 / 2 - 230);
}

TEST (InfoWizard, PagesThroughAndClosesOnTheLastPicture)
{
    WizardHost host;
    auto* wizard = host.open (4, true);
    ASSERT_NE (wizard, nullptr);
    auto* left = dynamic_cast<juce::Button*> (child (*wizard, "leftButton"));
    auto* right = dynamic_cast<juce::Button*> (child (*wizard, "rightButton"));
    EXPECT_FALSE (left->isEnabled());
    EXPECT_TRUE (right->isEnabled());

    wizard->buttonClicked (right);
    EXPECT_EQ (wizard->getCurrentPage(), 1);
    EXPECT_TRUE (left->isEnabled());
    wizard->buttonClicked (left);
    EXPECT_EQ (wizard->getCurrentPage(), 0);

    // The page ends at y = 477, so 500 lies in the bar.
    wizard->mouseDown (pressAt (*wizard, 300.0f, 500.0f)); // in the bar: nothing
    EXPECT_EQ (wizard->getCurrentPage(), 0);
    // Three presses on the page lead from page 0 to page 3, the last of four.
    wizard->mouseDown (pressAt (*wizard, 300.0f, 200.0f));
    wizard->mouseDown (pressAt (*wizard, 300.0f, 200.0f));
    wizard->mouseDown (pressAt (*wizard, 300.0f, 200.0f));
    EXPECT_EQ (wizard->getCurrentPage(), 3);
    EXPECT_FALSE (right->isEnabled());
    EXPECT_EQ (host.liveWizards(), 1);
    // On the last page a press closes the wizard instead of turning the page.
    wizard->mouseDown (pressAt (*wizard, 300.0f, 200.0f));
    EXPECT_EQ (host.liveWizards(), 0);
    // Exactly one begin and one end: the host is not told twice about the close.
    EXPECT_EQ (host.events, juce::StringArray ({ "begin", "end" }));
}

TEST (InfoWizard, OnePageHasNoBarControls)
{
    WizardHost host;
    // One page needs no paging and an empty target needs no link, so the bar has no controls.
    auto* wizard = host.open (1, true, {});
    ASSERT_NE (wizard, nullptr);
    for (auto* name : { "leftButton", "rightButton", "wizardPageHolderComp", "urlButton" })
        EXPECT_EQ (child (*wizard, name), nullptr) << name;
    // The only page is also the last, so the first press closes.
    wizard->mouseDown (pressAt (*wizard, 100.0f, 100.0f));
    EXPECT_EQ (host.liveWizards(), 0);
}

TEST (InfoWizard, MoreInfoAndDrops)
{
    {
        // The block destroys this host and its wizards first, so none of them is still modal when
        // the drop below records "unmodal".
        WizardHost host;
        auto* wizard = host.open (4, true, "infoPage");
        wizard->buttonClicked (dynamic_cast<juce::Button*> (child (*wizard, "urlButton")));
        // The target "infoPage" leads to showInfoPage, while a web address is handed to openURL.
        auto* other = host.open (4, true, "https://x.example");
        other->buttonClicked (dynamic_cast<juce::Button*> (child (*other, "urlButton")));
        EXPECT_TRUE (host.events.contains ("infoPage"));
        EXPECT_TRUE (host.events.contains ("open https://x.example"));
    }
    WizardHost host;
    auto* wizard = host.open (4, true);
    EXPECT_TRUE (wizard->isInterestedInFileDrag ({ "/tmp/a.jpg" }));
    // The point is relative to the wizard and the host must get it in the parent's coordinates:
    // 232 + 10 = 242 and 170 + 20 = 190.
    wizard->filesDropped ({ "/tmp/a.jpg" }, 10, 20);
    EXPECT_EQ (host.events[host.events.size() - 1], "dropped /tmp/a.jpg at " + juce::String (wizard->getX() + 10) + ","
                                                        + juce::String (wizard->getY() + 20) + " unmodal");
    // A drop also closes the wizard.
    EXPECT_EQ (host.liveWizards(), 0);
}

TEST (InfoWizard, PaintsThePageInsideAWhiteOutline)
{
    WizardHost host;
    auto* wizard = host.open (4, true);
    // The image starts out transparent, so a pixel the wizard leaves alone keeps alpha 0, as the
    // corner check needs.
    juce::Image image (juce::Image::ARGB, wizard->getWidth(), wizard->getHeight(), true);
    {
        // The Graphics object lives only in this block, so drawing is finished before pixels are
        // read.
        juce::Graphics g (image);
        wizard->paint (g);
    }
    EXPECT_EQ (image.getPixelAt (300, 200).getARGB(), 0xffc02020u);           // the page
    EXPECT_EQ (image.getPixelAt (200, 495).getARGB(), 0xff3a3a3au);           // the bar
    // Halfway down the left edge, well away from the corners.
    EXPECT_EQ (image.getPixelAt (2, 256).getARGB(), 0xffffffffu);             // the outline
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);                        // outside the corner
}

TEST (InfoWizard, PicturesDecodeAtTheirSizes)
{
    // The expected sizes are twice those on screen: 1360 by 954 for a page of 680 by 477, 18 for a
    // marker of 9, 82 by 60 for a button of 41 by 30.
    const struct
    {
        const char* data;
        int size, width, height;
    } pictures[] = {
        { BinaryData::quellaroWizardPage_01_png, BinaryData::quellaroWizardPage_01_pngSize, 1360, 954 },
        { BinaryData::quellaroWizardPage_02_png, BinaryData::quellaroWizardPage_02_pngSize, 1360, 954 },
        { BinaryData::quellaroWizardPage_03_png, BinaryData::quellaroWizardPage_03_pngSize, 1360, 954 },
        { BinaryData::quellaroWizardPage_04_png, BinaryData::quellaroWizardPage_04_pngSize, 1360, 954 },
        { BinaryData::wizardMarkerCurrent_png, BinaryData::wizardMarkerCurrent_pngSize, 18, 18 },
        { BinaryData::wizardMarkerOther_png, BinaryData::wizardMarkerOther_pngSize, 18, 18 },
        { BinaryData::shellChevronRightOver_png, BinaryData::shellChevronRightOver_pngSize, 82, 60 },
        { BinaryData::shellChevronLeftOver_png, BinaryData::shellChevronLeftOver_pngSize, 82, 60 },
    };
    for (const auto& p : pictures)
    {
        // Data that cannot be decoded gives a null image of width 0, which fails the size checks.
        const auto image = juce::ImageFileFormat::loadFrom (p.data, (size_t) p.size);
        EXPECT_EQ (image.getWidth(), p.width);
        EXPECT_EQ (image.getHeight(), p.height);
    }
}
