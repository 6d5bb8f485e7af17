/*
 * Checks two dialogs that slide in over the application, and the preferences page with its stored
 * settings. The dialogs are made with new and delete themselves once they have slid out, so the
 * tests follow them through safe pointers and let the animations finish between steps. The naming
 * dialog reports after its slide-out, the text dialog at the press. The preferences are built
 * twice over the same settings, so the second build shows what was kept.
 */
#include "toolkit/FakeToolkitHost.h"
#include "toolkit/WidgetTestSupport.h"
#include "foundation/image/PackedColour.h"
#include "toolkit/widgets/SxCheckbox.h"
#include "toolkit/widgets/SxColorPicker.h"
#include "toolkit/widgets/SxLabelColorPicker.h"
#include "toolkit/widgets/SxNamingDialog.h"
#include "toolkit/widgets/SxPreferenceComponent.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"
#include "toolkit/widgets/SxTextEditSimpleDialog.h"

namespace
{
// Puts an application component of 800 x 600 on the desktop and makes it the host's application,
// which the dialogs use as their parent.
struct DialogHost
{
    DialogHost()
    {
        application.setBounds (30, 30, 800, 600);
        host.application = &application;
        application.addToDesktop (0);
        application.setVisible (true);
    }
    ~DialogHost() { application.removeFromDesktop(); }

    // Lets the slide animations run to their ends.
    static void settle() { widget_test::runMessageLoop (900); }

    FakeToolkitHost host;
    SxComponent application { "application" };
};

struct NameReports : SxNamingDialogCallback
{
    void namingDialogFinished (const juce::String& name, SxNamingDialog*) override { names.add (name); }
    juce::StringArray names;
};

struct TextReports : SxTextEditSimpleDialogCallback
{
    // Runs inside the report, after the text is stored, so a test can see the state the dialog is
    // in at that moment.
    std::function<void (SxTextEditSimpleDialog*)> onReport;
    void textEditFinished (const juce::String& text, SxTextEditSimpleDialog* dialog) override
    {
        texts.add (text);
        if (onReport)
            onReport (dialog);
    }
    juce::StringArray texts;
};
}

TEST (SxNamingDialog, NameFilterKeysAndOneReportAfterTheSlide)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    DialogHost f;
    NameReports reports;

    // The pointer turns null when the dialog deletes itself, so the test can check for the end of
    // its life without touching freed memory.
    juce::Component::SafePointer<SxNamingDialog> dialog (new SxNamingDialog ("PresetSaveDialog", &reports, "Save Preset"));
    EXPECT_EQ (dialog->getParentComponent(), &f.application);
    // The sheet is centred, (800 - 400) / 2 = 200, and starts just out of sight: with a height of
    // 150 and y at -151 it ends one pixel above the application.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (200, -151, 400, 150));
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_TRUE (f.host.soundAllowed);
    // The two buttons form a group centred in the 400 wide sheet: it runs from 124 to 276 with a
    // gap of 10 pixels between them.
    EXPECT_EQ (dialog->getOkButton()->getBounds(), juce::Rectangle<int> (205, 97, 71, 22));
    EXPECT_EQ (dialog->getCancelButton()->getBounds(), juce::Rectangle<int> (124, 97, 71, 22));

    EXPECT_TRUE (dialog->getAnimator().isAnimating (dialog.getComponent()));
    // Pressed while sliding in: ignored.
    dialog->buttonClicked (dialog->getOkButton());
    DialogHost::settle();
    ASSERT_NE (dialog.getComponent(), nullptr);
    // At rest the sheet stays 25 pixels above the top edge, so 125 of its 150 pixels are visible.
    EXPECT_EQ (dialog->getY(), -25);

    // Typed once the sheet is down.
    auto* editor = dialog->getNameEditor();
    // The name uses letters, digits, spaces, an underscore and a hyphen and is exactly as long as
    // the limit. It must go in whole, and the "Z" after it, as character 31, must be refused.
    const juce::String thirty = "Warm evening_light - 123 ABCxy";
    ASSERT_EQ (thirty.length(), 30);
    // The slash and the full stop are filtered out one by one; the rest of the inserted text is
    // kept.
    editor->insertTextAtCaret ("Warm/ evening.");
    EXPECT_EQ (editor->getText(), "Warm evening");
    editor->setText ({});
    widget_test::runMessageLoop(); // JUCE mirrors the text into its value later
    editor->insertTextAtCaret (thirty);
    editor->insertTextAtCaret ("Z");
    EXPECT_EQ (editor->getText(), thirty);

    // Return acts as "Ok"; a second press falls into the slide and is ignored.
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_TRUE (reports.names.isEmpty()); // only after the slide-out
    // The host's interface is enabled again as soon as the dialog is answered, while the sheet is
    // still sliding out.
    EXPECT_TRUE (f.host.interfaceEnabled);
    DialogHost::settle();
    EXPECT_EQ (reports.names.size(), 1);
    EXPECT_EQ (reports.names.joinIntoString ("|"), thirty);
    EXPECT_EQ (dialog.getComponent(), nullptr);

    // Escape acts as "Cancel" and reports nothing.
    dialog = new SxNamingDialog ("PresetSaveDialog", &reports, "Save Project");
    DialogHost::settle();
    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    DialogHost::settle();
    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_EQ (reports.names.size(), 1);
}

TEST (SxTextEditSimpleDialog, ReportsAtThePressWhileStillShown)
{
    if (! widget_test::haveDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";
    DialogHost f;
    TextReports reports;
    bool shownAtReport = false;
    // The answer is taken during the report itself. A y above -200 means that the sheet has not
    // been moved far out of view by then.
    reports.onReport = [&] (SxTextEditSimpleDialog* d) { shownAtReport = d->isShowing() && d->getY() > -200; };

    juce::Component::SafePointer<SxTextEditSimpleDialog> dialog (
        new SxTextEditSimpleDialog ("textEditDialog", &reports, "Hello", juce::Font (16.0f), true));
    EXPECT_EQ (dialog->getTextEditor()->getText(), "Hello");
    EXPECT_EQ (dialog->getOkButton()->getBounds(), juce::Rectangle<int> (205, 148, 71, 22));
    DialogHost::settle();
    // The text lands behind "Hello", which shows that the caret starts at the end of the given
    // text.
    dialog->getTextEditor()->insertTextAtCaret (" there");
    dialog->buttonClicked (dialog->getOkButton());
    EXPECT_EQ (reports.texts, juce::StringArray ({ "Hello there" }));
    EXPECT_TRUE (shownAtReport);
    EXPECT_TRUE (dialog->isCurrentlyModal()); // until the slide has ended
    DialogHost::settle();
    EXPECT_EQ (dialog.getComponent(), nullptr);
    EXPECT_TRUE (f.host.interfaceEnabled);
}

namespace
{
// Gives the host a settings file for tests and empties it, since the file stays on disk between
// runs and old values would hide the defaults. The storage parameters must be set before the
// settings are asked for. The returned object belongs to the host and lives no longer than it
// does.
juce::PropertiesFile& useFreshSettings (FakeToolkitHost& host)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "PreferencesTest";
    options.filenameSuffix = ".settings";
    options.folderName = "Quellaro Pro Tests";
    host.applicationProperties().setStorageParameters (options);
    auto* settings = host.applicationProperties().getUserSettings();
    settings->clear();
    return *settings;
}
}

TEST (SxPreferenceComponent, DefaultsLocationChoiceAndClampedColour)
{
    FakeToolkitHost host;
    auto& settings = useFreshSettings (host);
    {
        // The inner scope destroys this page before the stored values are changed, so the page
        // built afterwards has to read them afresh.
        SxPreferenceComponent preferences;
        EXPECT_TRUE (preferences.getUseImageLocationCheckbox()->isChecked());
        EXPECT_FALSE (preferences.getUseSaveLocationCheckbox()->isChecked());
        EXPECT_TRUE (preferences.getShowTooltipsCheckbox()->isChecked());
        // Without a stored colour the background is white with alpha 0, fully transparent.
        EXPECT_EQ (preferences.getBackgroundColour(), packColour (0, 255, 255, 255));
        EXPECT_EQ (preferences.getBackgroundChip()->getPicker()->getColour(), juce::Colour (255, 255, 255).withAlpha ((juce::uint8) 0));

        // "Last Saved Location" unchecks the other and is stored; clicking it again keeps it.
        auto* saved = preferences.getUseSaveLocationCheckbox();
        // The two location boxes act as a pair in which one stays chosen. A lone checkbox would
        // toggle off at the second click, but here that click leaves it checked.
        saved->buttonClicked (saved->getBox());
        EXPECT_TRUE (saved->isChecked());
        EXPECT_FALSE (preferences.getUseImageLocationCheckbox()->isChecked());
        EXPECT_FALSE (settings.getBoolValue ("useImageLocation", true));
        EXPECT_FALSE (host.imageLocation);
        saved->buttonClicked (saved->getBox());
        EXPECT_TRUE (saved->isChecked());

        auto* tips = preferences.getShowTooltipsCheckbox();
        tips->buttonClicked (tips->getBox());
        EXPECT_FALSE (settings.getBoolValue ("showToolTips", true));
        EXPECT_EQ (host.toolTipChanges, 1);

        // A picked background colour is stored byte by byte.
        preferences.getBackgroundChip()->colourPicked (nullptr, packColour (128, 10, 20, 30));
        EXPECT_EQ (settings.getIntValue ("backgroundColor.red"), 10);
        EXPECT_EQ (settings.getIntValue ("backgroundColor.green"), 20);
        EXPECT_EQ (settings.getIntValue ("backgroundColor.blue"), 30);
        EXPECT_EQ (settings.getIntValue ("backgroundColor.alpha"), 128);
        // Nothing is left waiting to be written, so the page has already saved the change to the
        // file.
        EXPECT_FALSE (settings.needsToBeSaved());
    }

    // Out-of-range values are held to 0..255 on reading.
    settings.setValue ("backgroundColor.red", 300);
    settings.setValue ("backgroundColor.green", -4);
    settings.setValue ("backgroundColor.blue", 256 + 7);
    settings.setValue ("backgroundColor.alpha", 1000);
    SxPreferenceComponent preferences;
    EXPECT_EQ (preferences.getBackgroundColour(), packColour (255, 255, 0, 255));
    // The location choice made on the first page comes back from the settings, where the default
    // would have the other box checked.
    EXPECT_FALSE (preferences.getUseImageLocationCheckbox()->isChecked());
    EXPECT_TRUE (preferences.getUseSaveLocationCheckbox()->isChecked());
}
