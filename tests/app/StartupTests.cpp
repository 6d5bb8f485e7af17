/*
 * Runs the product component and its main window against an empty home folder, and checks what a
 * start leaves on disk and what the next start makes of it. A run is usually a component built,
 * set up and destroyed in a scope of its own, so the following one has to read its settings and
 * presets from files. Between runs a test may change the stored version or the preset folder to
 * put the next start in a chosen situation. The window tests wrap the same component and check the
 * first size and the saved state.
 */
#include "app/QuellaroAppComponent.h"
#include "app/TeskMainWindow.h"
#include "app/WindowRules.h"
#include "platform/ImageChooser.h"
#include "platform/UserDefaults.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
// The sizes passed on are sizeof, so the closing zero is written too: 11 bytes here and 19 for the
// second preset. The different lengths let a test recognise each preset by its file size alone.
const char presetA[] = "VER3 first";
const char presetB[] = "VER3 second preset";

// The product component with two stand-in preset files; alerts are counted.
class ComponentWithPresets : public QuellaroAppComponent
{
public:
    std::vector<FactoryPresetFile> getFactoryPresetFiles() const override
    {
        return { { "24 Ultra Prima.pre", presetA, sizeof (presetA) }, { "12 Meringue.pre", presetB, sizeof (presetB) } };
    }
    void showAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + ": " + message); }
    juce::StringArray alerts;
};

// The product component carrying no preset files.
class ComponentWithoutPresets : public QuellaroAppComponent
{
public:
    std::vector<FactoryPresetFile> getFactoryPresetFiles() const override { return {}; }
};

juce::File productFolder (const juce::File& home)
{
    return home.getChildFile (".config/Quellaro Pro");
}

// Edits the settings file directly, so it belongs between two components' scopes, after a setup
// has created the file and its version entry. A failed ASSERT here leaves this helper, not the
// calling test.
void storeVersion (const juce::File& home, int version)
{
    auto settings = productFolder (home).getChildFile ("Quellaro Pro.plist");
    auto xml = juce::parseXML (settings);
    ASSERT_NE (xml, nullptr);
    for (auto* e : xml->getChildIterator())
        if (e->getStringAttribute ("name") == "lastVersionNumber")
            e->setAttribute ("val", version);
    ASSERT_TRUE (xml->writeTo (settings));
}
}

TEST (Startup, InitialWindowSizeFollowsTheDisplayWidth)
{
    struct Case { int displayWidth, width, height; };
    // The stream after each check prints the display width, which tells the cases apart when one
    // fails. The widths 1024 and 1920 share a result, so the smallest size holds over that span.
    const Case cases[] = { { 1920, 1024, 601 }, { 5120, 1536, 998 }, { 8000, 1920, 1560 }, { 1024, 1024, 601 } };
    for (const auto& c : cases)
    {
        const auto size = computeInitialWindowSize (c.displayWidth);
        EXPECT_EQ (size.x, c.width) << c.displayWidth;
        EXPECT_EQ (size.y, c.height) << c.displayWidth;
    }
}

TEST (Startup, SetupWritesBothSettingsFilesWithTheCurrentVersion)
{
    const auto home = testing_support::useFreshHome();
    {
        QuellaroAppComponent component;
        component.setup();
        // The stored version is the one found at the start, not the one setup writes: 0 in an
        // empty home, then 67618 for the second component below.
        EXPECT_EQ (component.getStoredVersion(), 0);
        EXPECT_EQ (GenericAppComponent::getInstance(), &component);
        EXPECT_EQ (&ToolkitHost::get(), &component);
        EXPECT_EQ (&ToolkitHost::get().applicationProperties(), &component.applicationProperties());
    }
    const auto folder = productFolder (home);
    const auto settings = folder.getChildFile ("Quellaro Pro.plist");
    ASSERT_TRUE (settings.existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Quellaro Pro_DefaultLayerSettings.plist").existsAsFile());

    QuellaroAppComponent second;
    second.setup();
    EXPECT_EQ (second.getStoredVersion(), 67618);
    EXPECT_EQ (second.getSettings()->getFile(), settings);
}

TEST (Startup, TheImageChoosersDefaultsAreCheckedOnceTheProgramHasStarted)
{
    // Bytes on which JUCE's reader reads past its buffer: after setup the chooser's file is
    // checked before it is read, set aside, and the chooser starts at home.
    const auto home = testing_support::useFreshHome();
    QuellaroAppComponent component;
    component.setup();
    platform::UserDefaults defaults ("Quellaro Pro");
    const char damaged[] = "<PROPERTIES>\xff";
    // The -1 drops the literal's closing zero, so the file is exactly 13 bytes: the 12 of the tag
    // and the stray 0xff at its end.
    ASSERT_TRUE (defaults.getFile().replaceWithData (damaged, sizeof (damaged) - 1));
    EXPECT_EQ (platform::getImageChooserStartFolder (defaults), home);
    EXPECT_FALSE (defaults.getFile().exists());
    EXPECT_TRUE (defaults.getFile().getSiblingFile ("UserDefaults.settings.damaged").existsAsFile());
}

TEST (Startup, FactoryPresetsAreWrittenOnFirstStartAndAfterAnOlderVersion)
{
    const auto home = testing_support::useFreshHome();
    const auto presets = productFolder (home).getChildFile ("EffectPresets");
    const auto first = presets.getChildFile ("24 Ultra Prima.pre");

    { ComponentWithPresets c; c.setup(); }
    ASSERT_TRUE (first.existsAsFile());
    EXPECT_EQ (first.getSize(), (juce::int64) sizeof (presetA));
    EXPECT_TRUE (presets.getChildFile ("12 Meringue.pre").existsAsFile());

    // Up to date with the folder in place: nothing is written, even after a deletion.
    ASSERT_TRUE (first.deleteFile());
    // 66816 still counts as up to date and 66815, used next, as older, so the two runs fix both
    // sides of the limit.
    storeVersion (home, 66816);
    { ComponentWithPresets c; c.setup(); }
    EXPECT_FALSE (first.existsAsFile());

    // An older version rewrites them.
    storeVersion (home, 66815);
    { ComponentWithPresets c; c.setup(); }
    EXPECT_TRUE (first.existsAsFile());

    // The preferences' rebuild writes them again whatever the version, leaving no temporary.
    {
        ComponentWithPresets c;
        c.setup();
        // The new text is 15 bytes, so finding 11 afterwards proves the rebuild replaced it. The
        // setup just before wrote nothing, because the previous run had already stored the current
        // version.
        ASSERT_TRUE (first.replaceWithText ("changed by hand"));
        ToolkitHost::get().rebuildDefaultPresets();
        EXPECT_EQ (first.getSize(), (juce::int64) sizeof (presetA));
        EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);
        EXPECT_TRUE (c.alerts.isEmpty());
    }

    // A preset that cannot be written (here a folder in its place: the tests run as a user
    // whom a read-only folder does not stop) leaves no broken file, is told once and keeps
    // the older version, so the next start writes them all.
    ASSERT_TRUE (presets.deleteRecursively());
    // Creating the folder under the preset's own name also creates the preset folder above it, so
    // one preset is blocked while the other can still be written.
    ASSERT_TRUE (first.createDirectory());
    storeVersion (home, 66815);
    {
        ComponentWithPresets c;
        c.setup();
        EXPECT_EQ (c.alerts.size(), 1) << c.alerts.joinIntoString ("\n");
        EXPECT_TRUE (c.alerts[0].contains ("24 Ultra Prima.pre")) << c.alerts[0];
    }
    EXPECT_TRUE (first.isDirectory());
    EXPECT_EQ (presets.getChildFile ("12 Meringue.pre").getSize(), (juce::int64) sizeof (presetB));
    // The blocked name is a folder and is not counted as a file, which leaves the second preset.
    // The next check looks for hidden files, where a leftover temporary could escape this count.
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
    ASSERT_TRUE (first.deleteRecursively());
    {
        ComponentWithPresets c;
        c.setup();
        // Still 66815 although a run has passed since it was stored: the failed write kept the
        // version back. This run then succeeds, because the folder in the way is gone.
        EXPECT_EQ (c.getStoredVersion(), 66815);
        EXPECT_TRUE (c.alerts.isEmpty());
    }
    EXPECT_EQ (first.getSize(), (juce::int64) sizeof (presetA));
    EXPECT_EQ (presets.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);
}

TEST (Startup, NoPresetsMakeNoFolder)
{
    const auto home = testing_support::useFreshHome();
    { ComponentWithoutPresets c; c.setup(); }
    EXPECT_FALSE (productFolder (home).getChildFile ("EffectPresets").exists());
}

TEST (Startup, WindowStateIsWrittenOnceAfterTheLastMoveAndRestored)
{
    testing_support::useFreshHome();
    // Declared outside the scope because the window, its component and the settings are destroyed
    // before the second window is compared with it.
    juce::String written;
    {
        TeskMainWindow window (std::make_unique<QuellaroAppComponent>());
        auto* settings = window.getMainComponent()->getSettings();
        EXPECT_EQ (window.getName(), "Quellaro Pro");
        EXPECT_TRUE (settings->getBoolValue ("freshProject"));

        // Two changes in a row leave the timer running and the setting empty, so a drag does not
        // write at each step.
        window.setTopLeftPosition (40, 50);
        window.setBounds (120, 90, 1100, 700);
        EXPECT_TRUE (window.isTimerRunning());
        EXPECT_TRUE (settings->getValue ("windowSavedState").isEmpty());

        // Called by hand, so the test does not wait for the interval.
        window.timerCallback();
        written = settings->getValue ("windowSavedState");
        EXPECT_EQ (written, window.getWindowStateAsString());
        EXPECT_FALSE (window.isTimerRunning());
        // A second timer run finds nothing waiting.
        settings->setValue ("windowSavedState", "");
        window.timerCallback();
        EXPECT_TRUE (settings->getValue ("windowSavedState").isEmpty());
        // Puts back the state that was blanked to detect a second write, and saves it so that the
        // next window finds it on disk.
        settings->setValue ("windowSavedState", written);
        settings->save();
    }
    ASSERT_TRUE (written.isNotEmpty());
    TeskMainWindow next (std::make_unique<QuellaroAppComponent>());
    EXPECT_EQ (next.getWindowStateAsString(), written);
}

TEST (Startup, FirstWindowContentFollowsTheSizeRule)
{
    testing_support::useFreshHome();
    TeskMainWindow window (std::make_unique<QuellaroAppComponent>());
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    // The rule gives the size of the content, not of the window with its frame, and takes the
    // width of the user area, which can be smaller than the display. The empty home matters: a
    // stored state would be restored instead.
    const auto expected = computeInitialWindowSize (display->userArea.getWidth());
    EXPECT_EQ (window.getMainComponent()->getWidth(), expected.x);
    EXPECT_EQ (window.getMainComponent()->getHeight(), expected.y);
}
