/*
 * Exercises sending a picture to another program that is described by a desktop entry. The fixture
 * writes entries and icons into temporary data folders; the finder reads them, and the controller
 * takes the picture from the host, saves it as a numbered PNG and passes entry and PNG to a launch
 * function that only records them. A controller needs time to load its list, so tests wait for
 * hasFinished before sending. The last test launches through GIO for real, with a shell script as
 * the program.
 */
#include "integration/SxProShareSendToAppController.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace
{
// The extra text lands in the same group as the other keys, so it must consist of whole lines
// ending in a newline.
juce::String entry (const juce::String& name, const juce::String& extra = {})
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true %f\n" + extra;
}

// The side length identifies a file later by the width of the loaded image. The return type must
// be void, because a failing gtest ASSERT leaves the function with a plain return.
void writePng (const juce::File& file, int side)
{
    file.getParentDirectory().createDirectory();
    juce::Image image (juce::Image::ARGB, side, side, true);
    juce::FileOutputStream out (file);
    // JUCE opens an existing file at its end, so without these two calls a second write would
    // append to the old picture.
    out.setPosition (0);
    out.truncate();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

class FakeSendHost final : public SendToHost
{
public:
    // 4 x 3 pixels at 4 bytes each give the 48 bytes.
    PlatformImage image { 4, 3, std::vector<uint8_t> (48, 0xFF) };
    juce::File photo { "/photos/Beach.jpg" };
    juce::StringArray alerts;

    PlatformImage renderForSending() override { return image; }
    juce::File getSendPhotoFile() const override { return photo; }
    // Runs the work at once, so launches and alerts can be checked right after sendToApplication.
    void runSavingActivity (std::function<void()> work) override { work(); }
    void showSendAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + ": " + message); }
};

class SendToTest : public ::testing::Test
{
protected:
    juce::TemporaryFile temp;
    juce::File root, home, system1, system2, pictures;
    FakeSendHost host;
    juce::Array<std::pair<juce::File, juce::File>> launches;

    void SetUp() override
    {
        root = temp.getFile();
        home = root.getChildFile ("home");
        system1 = root.getChildFile ("local");
        system2 = root.getChildFile ("usr");
        pictures = root.getChildFile ("Pictures");
        for (const auto& d : { home, system1, system2 })
            d.getChildFile ("applications").createDirectory();
    }
    void TearDown() override { root.deleteRecursively(); }

    void write (const juce::File& dataDir, const juce::String& id, const juce::String& text)
    {
        dataDir.getChildFile ("applications").getChildFile (id + ".desktop").replaceWithText (text, false, false, "\n");
    }
    // The lambda takes the place of the lookup for the default PNG program and keeps its own copy
    // of the id.
    SxProShareApplicationFinder finder (const juce::String& png = "org.viewer.Photos")
    {
        return SxProShareApplicationFinder ({ home, { system1, system2 } }, [png] { return png; });
    }
    std::unique_ptr<SxProShareSendToAppController> makeController (SxProShareApplicationFinder f)
    {
        auto c = std::make_unique<SxProShareSendToAppController> (host, "com.tesklab.QuellaroProMac", pictures, std::move (f),
            [this] (const juce::File& e, const juce::File& png) { launches.add ({ e, png }); return juce::Result::ok(); });
        // Waits with the message loop running, so that work posted to this thread can complete.
        while (! c->hasFinished())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        return c;
    }
};

TEST_F (SendToTest, ListsThePngProgramFirstThenTheMakersProgramsByName)
{
    write (home, "org.viewer.Photos", entry ("Viewer"));
    write (system1, "com.tesklab.Zeta", entry ("Zeta"));
    write (system1, "com.tesklab.Alpha", entry ("Alpha"));
    // Same id as the entry in the first system folder, which wins, so this name must not appear.
    write (system2, "com.tesklab.Alpha", entry ("Shadowed"));
    write (system2, "com.TeskLab.Again", entry ("Alpha"));
    write (system2, "com.tesklab.QuellaroProMac", entry ("Quellaro Pro"));
    write (system2, "com.tesklab.Hidden", entry ("Hidden", "Hidden=true\n"));
    write (system2, "com.tesklab.NoDisplay", entry ("Gone", "NoDisplay=true\n"));
    write (system2, "com.tesklab.Damaged", "[Desktop Entry\nType=Application\nName=Damaged\n");
    write (system2, "com.tesklab.Link", "[Desktop Entry]\nType=Link\nName=Link\nURL=https://x\n");
    // Not listed, although Viewer in the same folder is: home is searched for the PNG program, but
    // this maker's entry there is left out.
    write (home, "com.tesklab.HomeOnly", entry ("Home Only"));

    juce::StringArray names;
    for (const auto& app : finder().findApplications ("com.tesklab.QuellaroProMac"))
        names.add (app.name);
    EXPECT_EQ (names, juce::StringArray ({ "Viewer", "Alpha", "Zeta" }));

    // Our own entry as the PNG program: no Photos entry.
    names.clear();
    for (const auto& app : finder ("com.tesklab.QuellaroProMac").findApplications ("com.tesklab.QuellaroProMac"))
        names.add (app.name);
    EXPECT_EQ (names, juce::StringArray ({ "Alpha", "Zeta" }));
}

TEST_F (SendToTest, IconsComeFromAnAbsolutePngOrTheLargestThemeSize)
{
    writePng (root.getChildFile ("abs.png"), 5);
    writePng (system1.getChildFile ("icons/hicolor/32x32/apps/tool.png"), 32);
    writePng (system1.getChildFile ("icons/hicolor/128x128/apps/tool.png"), 128);
    writePng (system1.getChildFile ("icons/hicolor/512x512/apps/tool.png"), 512);
    writePng (system2.getChildFile ("pixmaps/pix.png"), 7);
    auto f = finder();
    EXPECT_EQ (f.findIcon (root.getChildFile ("abs.png").getFullPathName()).getWidth(), 5);
    // Sizes 32, 128 and 512 all exist, and 128 is expected: the 512 file is passed over.
    EXPECT_EQ (f.findIcon ("tool").getWidth(), 128);
    EXPECT_EQ (f.findIcon ("pix").getWidth(), 7);
    // Width 0 is a null image, meaning that no icon was found.
    EXPECT_EQ (f.findIcon ("missing").getWidth(), 0);
    EXPECT_EQ (f.findIcon ("../pix").getWidth(), 0);
}

TEST_F (SendToTest, SendingWritesNumberedPngsAndLaunchesOnlyWhatWasWritten)
{
    write (home, "org.viewer.Photos", entry ("Viewer"));
    auto controller = makeController (finder());
    ASSERT_EQ (controller->getApplications().size(), 1u);

    // Ids start at 100, so with one application only 100 is valid; 101 and 99 are ignored. The
    // second send finds Beach.png taken and becomes Beach(1).png.
    controller->sendToApplication (100);
    controller->sendToApplication (100);
    controller->sendToApplication (101);
    controller->sendToApplication (99);
    ASSERT_EQ (launches.size(), 2);
    EXPECT_EQ (launches[0].second, pictures.getChildFile ("TeskLab/Beach.png"));
    EXPECT_EQ (launches[1].second, pictures.getChildFile ("TeskLab/Beach(1).png"));
    EXPECT_EQ (launches[0].first, home.getChildFile ("applications/org.viewer.Photos.desktop"));
    EXPECT_TRUE (host.alerts.isEmpty());

    // A folder that cannot be made: an alert, nothing launched.
    pictures.getChildFile ("TeskLab").deleteRecursively();
    // A plain file with the folder's name keeps the folder from being created.
    pictures.getChildFile ("TeskLab").replaceWithText ("in the way");
    controller->sendToApplication (100);
    EXPECT_EQ (launches.size(), 2);
    EXPECT_EQ (host.alerts.size(), 1);

    // No picture: an alert, nothing launched.
    host.image = {};
    controller->sendToApplication (100);
    EXPECT_EQ (launches.size(), 2);
    EXPECT_EQ (host.alerts.size(), 2);
}

TEST_F (SendToTest, GioStartsTheEntrysProgramWithThePng)
{
    const auto script = root.getChildFile ("stand-in.sh");
    const auto record = root.getChildFile ("record.txt");
    // Writes to a temporary name and then renames, so the loop below cannot see a half-written
    // record. Each argument gets its own line, so a path split at its spaces would show up.
    script.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.getFullPathName() + ".tmp'\nmv '" + record.getFullPathName()
                            + ".tmp' '" + record.getFullPathName() + "'\n", false, false, "\n");
    script.setExecutePermission (true);
    const auto entryFile = home.getChildFile ("applications/com.tesklab.StandIn.desktop");
    entryFile.replaceWithText ("[Desktop Entry]\nType=Application\nName=Stand In\nExec=\"" + script.getFullPathName() + "\" %f\n");
    const auto png = root.getChildFile ("it's a (test).png");
    writePng (png, 3);

    ASSERT_TRUE (SxProShareSendToAppController::launchWithGio (entryFile, png).wasOk());
    // The launch does not wait for the program, so this polls for at most 1000 x 10 ms, about ten
    // seconds.
    for (int i = 0; i < 1000 && ! record.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    EXPECT_EQ (record.loadFileAsString().trim(), png.getFullPathName());

    EXPECT_TRUE (SxProShareSendToAppController::launchWithGio (root.getChildFile ("none.desktop"), png).failed());
}
}
