/*
 * Checks the drop-in alert sheets, the fading message and the wrapping of alert text. Most steps
 * do not wait for real time: a test finishes an animation with cancelAllAnimations and calls
 * timerCallback with the id of the timer that would have fired. The fixture supplies a 1000 x 700
 * application component as parent and a recorder that notes who reported and where the sheet was
 * at that moment. The last test differs, as it opens a real window and injects mouse events, so it
 * needs a display.
 */
#include "platform/AlertSound.h"
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "toolkit/core/ModalInputRefusal.h"
#include "toolkit/lookandfeel/SxMainLookAndFeel.h"
#include "toolkit/widgets/SxAlertComponents.h"

#include <set>

namespace
{
// Looks at direct children only. Name and type must both match, because a sheet's message and icon
// are looked up under the same name and only the type tells them apart.
template <typename Type = juce::Component>
Type* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            if (auto* typed = dynamic_cast<Type*> (child))
                return typed;
    return nullptr;
}

struct AlertFixture : ::testing::Test
{
    // The size is set before any sheet exists, since sheets take their position from the
    // application's width.
    AlertFixture()
    {
        application.setSize (1000, 700);
        host.application = &application;
    }

    struct Report
    {
        juce::Component* sender;
        int sheetY;
    };
    struct Recorder : SxControlChangedCallback
    {
        // The position is sampled during the call, which shows whether a report came before or
        // after the sheet moved. The sheet pointer must therefore be null or point to a live sheet
        // whenever a report arrives.
        void controlChanged (juce::Component* sender) override
        {
            reports.push_back ({ sender, sheet != nullptr ? sheet->getY() : 0 });
        }
        juce::Component* sheet = nullptr;
        std::vector<Report> reports;
    } recorder;

    FakeToolkitHost host;
    juce::Component application;
};
}

TEST_F (AlertFixture, OkSheetDropsInReportsOnceAndDeletesItself)
{
    auto* alert = new SxAlertComponent ("ExceededLayers", "Too Many Layers",
                                        "Cannot add this as it will exceed the maximum number of layers.", &recorder);
    recorder.sheet = alert;
    // Turns null when the sheet is deleted, so self-deletion can be checked without touching freed
    // memory.
    juce::Component::SafePointer<juce::Component> alive (alert);
    EXPECT_EQ (alert->getParentComponent(), &application);
    // Centred at (1000 - 600) / 2 = 200 and, being 200 high, wholly above the top edge at -201.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (200, -201, 600, 200));
    EXPECT_TRUE (alert->isCurrentlyModal());
    EXPECT_TRUE (host.soundAllowed);
    EXPECT_FALSE (host.interfaceEnabled);

    auto* message = findChild<SxAlertPaintComponent> (*alert, {});
    ASSERT_NE (message, nullptr);
    EXPECT_EQ (message->getBounds(), juce::Rectangle<int> (150, 55, 435, 90));
    auto* done = findChild<juce::ImageButton> (*alert, "sxAlertDoneButton");
    ASSERT_NE (done, nullptr);
    // (600 - 97) / 2 is 251.5, cut to 251.
    EXPECT_EQ (done->getBounds(), juce::Rectangle<int> (251, 149, 97, 31));
    auto* icon = findChild<juce::ImageComponent> (*alert, {});
    ASSERT_NE (icon, nullptr);
    EXPECT_EQ (icon->getBounds(), juce::Rectangle<int> (20, 55, 120, 120));

    // A press while the sheet drops in is ignored.
    alert->buttonClicked (done);
    EXPECT_FALSE (alert->isTimerRunning (SxAlertComponent::reportTimerId));

    // Passing true moves the sheet to its final place instead of leaving it halfway. At -25 its
    // top 25 pixels stay hidden.
    alert->animator.cancelAllAnimations (true);
    EXPECT_EQ (alert->getY(), -25);
    // From here on button presses count; the same press was ignored before.
    alert->timerCallback (SxAlertComponent::droppedTimerId);
    application.setSize (1200, 700);
    // (1200 - 600) / 2 = 300, while the height above the edge is unchanged.
    EXPECT_EQ (alert->getBounds(), juce::Rectangle<int> (300, -25, 600, 200)) << "stays centred";

    // "OK" twice: one slide-out, one report.
    alert->buttonClicked (done);
    // The report is due 300 ms before the deletion, so the owner still receives a pointer to a
    // live sheet.
    EXPECT_EQ (alert->getTimerInterval (SxAlertComponent::reportTimerId), 300);
    EXPECT_EQ (alert->getTimerInterval (SxAlertComponent::deleteTimerId), 600);
    EXPECT_TRUE (alert->animator.isAnimating (alert));
    alert->buttonClicked (done);
    alert->animator.cancelAllAnimations (true);
    // From -25 up by its height of 200 and another 47 gives -272, which puts the bottom edge at
    // -72, out of sight.
    EXPECT_EQ (alert->getY(), -25 - 200 - 47);
    // Pressing again after the slide-out must not add a second report either.
    alert->buttonClicked (done);

    EXPECT_TRUE (alert->isCurrentlyModal()) << "modal until the owner is told";
    alert->timerCallback (SxAlertComponent::reportTimerId);
    ASSERT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (recorder.reports[0].sender, alert);
    EXPECT_FALSE (alert->isCurrentlyModal());
    EXPECT_TRUE (host.interfaceEnabled);
    EXPECT_FALSE (alert->isTimerRunning (SxAlertComponent::reportTimerId));

    // The sheet deletes itself in this call; afterwards only the safe pointer may be used.
    alert->timerCallback (SxAlertComponent::deleteTimerId);
    EXPECT_EQ (alive.getComponent(), nullptr);
    EXPECT_EQ (recorder.reports.size(), 1u);
}

TEST_F (AlertFixture, PluginSheetButtons)
{
    // Makes a sheet that has already dropped in and accepts presses, with the recorder emptied.
    // Who deletes it depends on the button: after Apply or Quit the test must, after Cancel the
    // sheet does so itself.
    const auto makeSheet = [this]
    {
        auto* sheet = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?",
                                                  "Plugin is active, would you like to Quit or Apply?", &recorder);
        recorder.sheet = sheet;
        recorder.reports.clear();
        sheet->animator.cancelAllAnimations (true);
        sheet->timerCallback (SxPluginAlertComponent::droppedTimerId);
        return sheet;
    };

    auto* sheet = makeSheet();
    EXPECT_EQ (sheet->cancelButton->getBounds(), juce::Rectangle<int> (194, 135, 97, 31));
    EXPECT_EQ (sheet->quitButton->getBounds(), juce::Rectangle<int> (366, 135, 97, 31));
    EXPECT_EQ (sheet->applyButton->getBounds(), juce::Rectangle<int> (473, 135, 97, 31));
    EXPECT_EQ (sheet->applyButton->getName(), "pluginQuitAlertApplyButton");
    EXPECT_EQ (findChild<juce::Label> (*sheet->cancelButton, "cancelLabel")->getText(), "Cancel");

    // "Apply" reports at once, before the sheet has moved, and the sheet stays.
    juce::Component::SafePointer<juce::Component> alive (sheet);
    sheet->buttonClicked (sheet->applyButton);
    ASSERT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (recorder.reports[0].sender, sheet->applyButton);
    // Still at the resting height, so the report came before any slide-out.
    EXPECT_EQ (recorder.reports[0].sheetY, -25);
    EXPECT_FALSE (sheet->isCurrentlyModal());
    EXPECT_FALSE (sheet->isTimerRunning (SxPluginAlertComponent::deleteTimerId));
    // Once one button has reported, another press on the same sheet adds nothing.
    sheet->buttonClicked (sheet->quitButton);
    EXPECT_EQ (recorder.reports.size(), 1u);
    delete sheet;

    // "Quit" reports after the slide-out; the sheet stays for its owner.
    sheet = makeSheet();
    alive = sheet;
    sheet->buttonClicked (sheet->quitButton);
    EXPECT_TRUE (recorder.reports.empty());
    EXPECT_EQ (sheet->getTimerInterval (SxPluginAlertComponent::quitTimerId), 300);
    sheet->timerCallback (SxPluginAlertComponent::quitTimerId);
    ASSERT_EQ (recorder.reports.size(), 1u);
    EXPECT_EQ (recorder.reports[0].sender, sheet->quitButton);
    // With no deletion timer running, the sheet outlives its report until the owner deletes it.
    EXPECT_FALSE (sheet->isTimerRunning (SxPluginAlertComponent::deleteTimerId));
    EXPECT_NE (alive.getComponent(), nullptr);
    delete sheet;

    // "Cancel" reports the sheet and deletes it.
    sheet = makeSheet();
    alive = sheet;
    sheet->buttonClicked (sheet->cancelButton);
    EXPECT_TRUE (recorder.reports.empty());
    sheet->timerCallback (SxPluginAlertComponent::reportTimerId);
    ASSERT_EQ (recorder.reports.size(), 1u);
    // Cancel names the sheet as sender, whereas Apply and Quit name their button; this is how the
    // owner tells them apart.
    EXPECT_EQ (recorder.reports[0].sender, sheet);
    sheet->timerCallback (SxPluginAlertComponent::deleteTimerId);
    EXPECT_EQ (alive.getComponent(), nullptr);
}

TEST_F (AlertFixture, FadeMessageTimingsAndClick)
{
    juce::Component tipsWizard;
    tipsWizard.setSize (500, 400);
    auto* fade = new SxAlertFadeMessage ("registeredMessage", "Registered", 800, &tipsWizard);
    juce::Component::SafePointer<juce::Component> alive (fade);
    EXPECT_EQ (fade->getParentComponent(), &tipsWizard);
    EXPECT_EQ (fade->getBounds(), tipsWizard.getLocalBounds());
    EXPECT_EQ (fade->getAlpha(), 0.0f);
    EXPECT_EQ (fade->getTimerInterval (SxAlertFadeMessage::fadeInTimerId), 1);
    auto* panel = fade->getChildComponent (0);
    ASSERT_NE (panel, nullptr);
    // Centred across the parent: (500 - 236) / 2 = 132.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (132, 96, 236, 169));
    EXPECT_EQ (findChild<juce::Label> (*panel, "SxAlertFadeMessageLabel")->getText(), "Registered");

    juce::uint32 now = 5000;
    // The fade now advances only when the test changes now, so the result does not depend on
    // machine speed. The lambda refers to the local variable, which must outlive the message.
    fade->animator.setClock ([&] { return now; });
    fade->timerCallback (SxAlertFadeMessage::fadeInTimerId);
    // 800 ms of fading in, then 1500 ms before fading out starts, 2300 in all.
    EXPECT_EQ (fade->getTimerInterval (SxAlertFadeMessage::fadeOutTimerId), 800 + 1500);
    now += 400;
    fade->animator.timerCallback();
    // Halfway through the 800 ms. The limits are wide, so the exact curve of the fade is left
    // open.
    EXPECT_GT (fade->getAlpha(), 0.1f);
    EXPECT_LT (fade->getAlpha(), 0.95f);
    now += 400;
    fade->animator.timerCallback();
    EXPECT_FLOAT_EQ (fade->getAlpha(), 1.0f);

    fade->timerCallback (SxAlertFadeMessage::fadeOutTimerId);
    // As long as the fade itself, so the message is deleted only once it has had time to fade out.
    EXPECT_EQ (fade->getTimerInterval (SxAlertFadeMessage::deleteTimerId), 800);
    fade->timerCallback (SxAlertFadeMessage::deleteTimerId);
    EXPECT_EQ (alive.getComponent(), nullptr);
    EXPECT_EQ (tipsWizard.getNumChildComponents(), 0);

    // A click while it fades in ends it at once; nothing fires later.
    fade = new SxAlertFadeMessage ("registeredMessage", "Registered", 800, &tipsWizard);
    alive = fade;
    fade->timerCallback (SxAlertFadeMessage::fadeInTimerId);
    // Deletes the message inside the call, so the plain pointer is dangling from here on.
    fade->mouseDown (widget_test::mouseEvent (*fade, { 10, 10 }, 0, { 10, 10 }));
    EXPECT_EQ (alive.getComponent(), nullptr);
    // Gives a timer left behind the chance to fire and show itself.
    widget_test::runMessageLoop (50);
    EXPECT_EQ (tipsWizard.getNumChildComponents(), 0);

    // Without a host it goes to the application component.
    fade = new SxAlertFadeMessage ("m", "Saved", 100);
    EXPECT_EQ (fade->getParentComponent(), &application);
    delete fade;
}

TEST (SxAlertPaintComponent, WrapsOverAtMostEightLines)
{
    SxAlertPaintComponent area;
    area.setSize (435, 90);
    juce::String longText;
    for (int i = 0; i < 80; ++i)
        longText << "layer" << i << " ";

    for (const auto& text : { longText, juce::String ("First line\nSecond line") })
    {
        area.text = text;
        juce::GlyphArrangement glyphs;
        area.layOutText (glyphs);
        ASSERT_GT (glyphs.getNumGlyphs(), 0);
        // The box round the laid-out glyphs must lie inside the 435 x 90 area, with half a pixel
        // allowed for rounding.
        const auto bounds = glyphs.getBoundingBox (0, -1, true);
        EXPECT_GE (bounds.getX(), -0.5f);
        EXPECT_GE (bounds.getY(), -0.5f);
        EXPECT_LE (bounds.getRight(), 435.5f);
        EXPECT_LE (bounds.getBottom(), 90.5f);
        // Glyphs on one line share a baseline, so the number of different rounded baselines is the
        // number of lines.
        std::set<int> baselines;
        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            baselines.insert (juce::roundToInt (glyphs.getGlyph (i).getBaselineY()));
        if (text == longText)
        {
            // The long text must wrap to between three and eight lines; the short one has exactly
            // the two its line break makes.
            EXPECT_LE (baselines.size(), 8u);
            EXPECT_GT (baselines.size(), 2u);
        }
        else
        {
            EXPECT_EQ (baselines.size(), 2u);
        }
    }
}

TEST_F (AlertFixture, AClickOutsideLeavesTheSheetOpenAndSounds)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    SxMainLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    int rings = 0;
    // The hook counts rings in a local variable, so it has to be cleared before the test returns.
    // The same goes for the default look and feel, which is a local object too.
    platform::setAlertBellHook ([&] { ++rings; });

    application.setTopLeftPosition (40, 40);
    application.addToDesktop (0);
    application.setVisible (true);
    auto* peer = application.getPeer();
    ASSERT_NE (peer, nullptr);

    auto* alert = new SxAlertComponent ("ExceededLayers", "Too Many Layers", "Cannot add this.", &recorder);
    juce::Component::SafePointer<juce::Component> alive (alert);
    alert->animator.cancelAllAnimations (true);

    // The sheet covers x from 200 to 800 and ends at y 175, so (100, 500) lies well outside it.
    widget_test::injectMouse (*peer, { 100, 500 }, true);
    widget_test::injectMouse (*peer, { 100, 500 }, false);
    // Called directly so that the refused press is dealt with now; the loop after it delivers
    // anything that was posted.
    checkRefusedModalInputs();
    widget_test::runMessageLoop (30);
    EXPECT_NE (alive.getComponent(), nullptr);
    EXPECT_TRUE (alert->isCurrentlyModal());
    // At least one, since press and release may each be refused.
    EXPECT_GE (rings, 1);
    EXPECT_TRUE (recorder.reports.empty());

    // No button was pressed, so the test must end the modal state itself before deleting the
    // sheet.
    host.endModalPanel (alert);
    delete alert;
    application.removeFromDesktop();
    platform::setAlertBellHook ({});
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
