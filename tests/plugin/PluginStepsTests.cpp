#include "PluginTestSupport.h"

#include "integration/ExchangePaths.h"
#include "integration/PluginExchangeFile.h"
#include "plugin/ExchangeFolder.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

using namespace plugin_testing;

namespace
{
class PluginSteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = testing_support::useFreshHome();
        useFakeApplicationProgram();
        ::unsetenv ("APP_SANDBOX_CONTAINER_ID");
    }

    juce::Array<juce::File> filesInExchangeFolder() const
    {
        return exchangeFolder().findChildFiles (juce::File::findFiles, false, "*");
    }

    juce::File home;
};

// The host's colour planes inverted, every other plane as it was.
void expectInverted (const TestFilterHost::Image& before, const TestFilterHost::Image& after, int colourPlanes)
{
    ASSERT_EQ (before.samples.size(), after.samples.size());
    size_t wrong = 0;
    for (size_t i = 0; i < (size_t) before.width * (size_t) before.height * (size_t) before.planes; ++i)
    {
        const bool colour = (int) (i % (size_t) before.planes) < colourPlanes;
        const uint8_t expected = colour ? (uint8_t) (255 - before.samples[i]) : before.samples[i];
        wrong += after.samples[i] != expected ? 1 : 0;
    }
    EXPECT_EQ (wrong, 0u);
}

// The host's sample rows without padding, as the request carries them.
juce::MemoryBlock requestRowsWithoutPadding (const PluginImageInfo& info, size_t rowBytes)
{
    juce::MemoryBlock rows;
    for (int y = 0; y < info.getHeight(); ++y)
        rows.append (static_cast<const char*> (info.pixels.getData()) + (size_t) y * (size_t) info.inRowBytes, rowBytes);
    return rows;
}
}

// Each layout: the request reads with the application's own reader and carries the host's
// pixels; the painting comes back into the image (colour planes inverted by the stand-in
// application, alpha and mask planes kept) without touching the output rows' padding.
TEST_F (PluginSteps, EveryLayoutGoesOutAndComesBack)
{
    struct Layout { int16_t mode; int planes; int colourPlanes; };
    for (auto layout : { Layout { 1, 1, 1 }, Layout { 1, 2, 1 }, Layout { 3, 3, 3 }, Layout { 3, 4, 3 }, Layout { 3, 5, 3 },
                         Layout { 10, 1, 0 }, Layout { 11, 3, 0 }, Layout { 11, 4, 0 } })
    {
        SCOPED_TRACE (testing::Message() << "mode " << layout.mode << ", planes " << layout.planes);
        PluginTestServices services;
        ApplicationRecord seen;
        services.standIn.action = invertingApplication (seen);
        TestFilterHost host (patternImage (7, 5, layout.mode, layout.planes));
        const auto before = host.getImage();

        const auto result = host.run (pluginMain);
        EXPECT_EQ (result.start, noErr);
        EXPECT_EQ (result.lastContinue, noErr);
        EXPECT_EQ (result.finish, noErr);
        ASSERT_TRUE (seen.requestRead) << seen.readError;
        EXPECT_EQ (seen.request.effectName, "Quellaro");
        EXPECT_EQ (seen.request.imageMode, layout.mode);
        EXPECT_EQ (seen.request.inHiPlane, layout.planes - 1);
        EXPECT_EQ (seen.request.inRowBytes, (int32_t) before.rowBytes() + host.inputRowPadding);
        EXPECT_EQ (requestRowsWithoutPadding (seen.request, before.rowBytes()),
                   juce::MemoryBlock (before.samples.data(), before.samples.size()));
        if (layout.colourPlanes > 0)
            expectInverted (before, host.getImage(), layout.colourPlanes);
        else
            EXPECT_NE (host.getImage().samples, before.samples);
        EXPECT_TRUE (host.outputPaddingIntact());
        EXPECT_EQ (host.getLiveHandles(), 1); // the globals record alone stays with the host
    }
}

// Without a profile and a selection both blocks are empty; with them, the profile's bytes and
// the mask's rows go out as the host holds them.
TEST_F (PluginSteps, ProfileAndMaskBlocks)
{
    for (bool withBoth : { false, true })
    {
        PluginTestServices services;
        ApplicationRecord seen;
        services.standIn.action = invertingApplication (seen);
        TestFilterHost host (patternImage (4, 3, 3, 3));
        if (withBoth)
        {
            host.iccProfile = { 1, 2, 3, 4, 5 };
            for (int i = 0; i < 12; ++i)
                host.mask.push_back ((uint8_t) (i * 20));
        }
        EXPECT_EQ (host.run (pluginMain).lastContinue, noErr);
        ASSERT_TRUE (seen.requestRead) << seen.readError;
        EXPECT_EQ (seen.request.haveMask, withBoth);
        EXPECT_EQ (seen.request.iccProfile.getSize(), withBoth ? 5u : 0u);
        EXPECT_EQ (seen.request.mask.getSize(), withBoth ? 3u * 5u : 0u);
        for (int y = 0; withBoth && y < 3; ++y)
            EXPECT_EQ (0, std::memcmp (static_cast<const uint8_t*> (seen.request.mask.getData()) + y * 5, host.mask.data() + y * 4, 4));
    }
}

// A host that cannot hand out more than three planes: the second fetch asks for three, and the
// request says so.
TEST_F (PluginSteps, FallsBackToThreePlanes)
{
    PluginTestServices services;
    ApplicationRecord seen;
    services.standIn.action = invertingApplication (seen);
    TestFilterHost host (patternImage (5, 4, 3, 4));
    host.failAboveThreePlanes = true;
    const auto before = host.getImage();
    EXPECT_EQ (host.run (pluginMain).lastContinue, noErr);
    ASSERT_TRUE (seen.requestRead) << seen.readError;
    EXPECT_EQ (seen.request.inHiPlane, 2);
    EXPECT_EQ (seen.request.inLoPlane, 0);
    expectInverted (before, host.getImage(), 3);
}

// A host without displayPixels is refused before anything is written or started.
TEST_F (PluginSteps, HostWithoutDisplayPixelsIsRefused)
{
    PluginTestServices services;
    TestFilterHost host (patternImage (4, 4, 3, 3));
    host.offerDisplayPixels = false;
    const auto before = host.getImage();
    const auto result = host.run (pluginMain);
    EXPECT_EQ (result.start, userCanceledErr);
    const auto& r = host.getRecord();
    EXPECT_TRUE (r.inRect.bottom == 0 && r.inRect.right == 0 && r.outRect.bottom == 0 && r.maskRect.bottom == 0);
    EXPECT_EQ (services.standIn.launches, 0);
    EXPECT_TRUE (filesInExchangeFolder().isEmpty());
    EXPECT_FALSE (services.ui.wasOpened);
    EXPECT_EQ (host.getImage().samples, before.samples);
}

// An image whose pixel block would pass 2^31 bytes cannot be described: refused before the
// request is written, and nothing starts.
TEST_F (PluginSteps, RequestTooLargeForItsBlockIsRefused)
{
    PluginTestServices services;
    TestFilterHost host (patternImage (4, 3, 3, 3));
    host.reportedInRowBytes = 0x40000000;
    EXPECT_EQ (host.run (pluginMain).start, writErr);
    EXPECT_EQ (services.standIn.launches, 0);
    EXPECT_FALSE (exchangeFolder().getChildFile (".TeskImg.dat").exists());
}

// With no exchange folder yet, start makes it (and its parents) and then writes the request
// and its flag; finish removes them.
TEST_F (PluginSteps, MakesTheExchangeFolder)
{
    ASSERT_FALSE (home.getChildFile (".config").exists());
    PluginTestServices services;
    ApplicationRecord seen;
    bool flagThere = false;
    auto paint = invertingApplication (seen);
    services.standIn.action = [&] (const juce::File& folder)
    {
        flagThere = getExchangeFile (folder, exchangeFiles::requestFlag).existsAsFile();
        paint (folder);
    };
    TestFilterHost host (patternImage (3, 3, 1, 1));
    EXPECT_EQ (host.run (pluginMain).lastContinue, noErr);
    EXPECT_TRUE (seen.requestRead) << seen.readError;
    EXPECT_TRUE (flagThere);
    EXPECT_EQ (services.standIn.lastArgument, "Photoshop" + exchangeFolder().getFullPathName().toStdString() + "/");
    EXPECT_TRUE (filesInExchangeFolder().isEmpty());
}

// Recorded parameters: sent only when the host replays (playInfo not 1) and its descriptor
// holds 'aeSA', then also written to the action file; the application's text is recorded for
// the host. A later run sends only what it read itself.
TEST_F (PluginSteps, RecordedParametersBothWays)
{
    struct Case
    {
        const char* name;
        bool offerDescriptors;
        int16_t playInfo;
        std::vector<std::pair<OSType, std::string>> items;
        const char* sent; // null: the int32 0 block
    };
    const OSType otherKey = makeOSType ('a', 'b', 'c', 'd');
    for (const auto& c : { Case { "replay", true, 0, { { recordedTextKey, "<old/>" } }, "<old/>" },
                           Case { "last item wins", true, 0, { { recordedTextKey, "a" }, { recordedTextKey, "bb" } }, "bb" },
                           Case { "dialog asked for", true, playInfoDisplayDialog, { { recordedTextKey, "<old/>" } }, nullptr },
                           Case { "no such item", true, 0, { { otherKey, "x" } }, nullptr },
                           Case { "no descriptor procedures", false, 0, { { recordedTextKey, "<old/>" } }, nullptr } })
    {
        SCOPED_TRACE (c.name);
        testing_support::useFreshHome();
        exchangeFolder().createDirectory();
        const auto actionFile = exchangeFolder().getChildFile (".TeskActionData.dat");
        actionFile.replaceWithText ("earlier");

        PluginTestServices services;
        ApplicationRecord seen;
        services.standIn.action = invertingApplication (seen, "<painted/>");
        TestFilterHost host (patternImage (3, 2, 3, 3));
        host.offerDescriptors = c.offerDescriptors;
        host.playInfo = c.playInfo;
        host.descriptorItems = c.items;
        EXPECT_EQ (host.run (pluginMain).lastContinue, noErr);
        ASSERT_TRUE (seen.requestRead) << seen.readError;

        // The request's second item, as the application's header reader sees it.
        const auto* raw = static_cast<const uint8_t*> (seen.requestBytes.getData());
        int32_t nameLength = 0, textLength = 0;
        std::memcpy (&nameLength, raw, 4);
        std::memcpy (&textLength, raw + 4 + nameLength, 4);
        if (c.sent == nullptr)
        {
            EXPECT_EQ (textLength, 0);
            EXPECT_EQ (seen.actionFileText, "earlier");
        }
        else
        {
            EXPECT_EQ (textLength, (int32_t) std::strlen (c.sent) + 1);
            EXPECT_EQ (0, std::memcmp (raw + 8 + nameLength, c.sent, std::strlen (c.sent) + 1));
            EXPECT_EQ (seen.actionFileText, c.sent);
            EXPECT_EQ (actionFile.loadFileAsString(), c.sent); // kept after the run, alone
            EXPECT_EQ (filesInExchangeFolder(), juce::Array<juce::File> { actionFile });
        }
        EXPECT_EQ (host.recorded, c.offerDescriptors);
        if (c.offerDescriptors)
        {
            ASSERT_EQ (host.recordedItems.size(), 1u);
            EXPECT_EQ (host.recordedItems[0].first, recordedTextKey);
            EXPECT_EQ (host.recordedItems[0].second, "<painted/>");
        }

        // The same host again, its descriptor now without the item: nothing is sent.
        host.descriptorItems.clear();
        ApplicationRecord again;
        services.standIn.action = invertingApplication (again, "<painted/>");
        EXPECT_EQ (host.run (pluginMain).lastContinue, noErr);
        std::memcpy (&textLength, static_cast<const uint8_t*> (again.requestBytes.getData()) + 4 + nameLength, 4);
        EXPECT_EQ (textLength, 0);
        EXPECT_EQ (host.getLiveHandles(), 1);
    }
}

// The application's answers: a text with a NUL inside is recorded up to it, no text records
// nothing; a result that is missing, cut short, of another size, framed with a negative
// length or followed by more bytes is refused with openErr and leaves the image as it was.
TEST_F (PluginSteps, ApplicationResultsAreChecked)
{
    using Maker = std::function<juce::MemoryBlock (const PluginImageInfo&, const juce::MemoryBlock&)>;
    auto text = [] (const char* bytes, size_t n) { return juce::MemoryBlock (bytes, n); };
    struct Case
    {
        const char* name;
        Maker make;
        int16_t expected;
        const char* recorded; // null: nothing recorded
    };
    const std::vector<Case> cases {
        { "text with a NUL inside",
          [&] (const PluginImageInfo&, const juce::MemoryBlock& p) { return frameResult (text ("ab\0cd", 6), 6, p.getData(), (int32_t) p.getSize(), p.getSize()); },
          noErr, "ab" },
        { "no text",
          [&] (const PluginImageInfo&, const juce::MemoryBlock& p) { return frameResult ({}, 0, p.getData(), (int32_t) p.getSize(), p.getSize()); },
          noErr, nullptr },
        { "pixels cut short",
          [&] (const PluginImageInfo&, const juce::MemoryBlock& p) { return frameResult (text ("t", 2), 2, p.getData(), (int32_t) p.getSize(), p.getSize() / 2); },
          openErr, nullptr },
        { "one row missing",
          [&] (const PluginImageInfo& i, const juce::MemoryBlock& p) { return frameResult (text ("t", 2), 2, p.getData(), (int32_t) (p.getSize() - (size_t) i.inRowBytes), p.getSize() - (size_t) i.inRowBytes); },
          openErr, nullptr },
        { "one row too many",
          [&] (const PluginImageInfo& i, const juce::MemoryBlock& p)
          {
              juce::MemoryBlock longer (p);
              longer.append (p.getData(), (size_t) i.inRowBytes);
              return frameResult (text ("t", 2), 2, longer.getData(), (int32_t) longer.getSize(), longer.getSize());
          },
          openErr, nullptr },
        { "negative text length",
          [&] (const PluginImageInfo&, const juce::MemoryBlock& p) { return frameResult ({}, -4, p.getData(), (int32_t) p.getSize(), p.getSize()); },
          openErr, nullptr },
        { "bytes after the pixels",
          [&] (const PluginImageInfo&, const juce::MemoryBlock& p)
          {
              auto bytes = frameResult (text ("t", 2), 2, p.getData(), (int32_t) p.getSize(), p.getSize());
              bytes.append ("x", 1);
              return bytes;
          },
          openErr, nullptr },
        { "flag without a result", [] (const PluginImageInfo&, const juce::MemoryBlock&) { return juce::MemoryBlock(); }, openErr, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        PluginTestServices services;
        ApplicationRecord seen;
        services.standIn.action = invertingApplication (seen, {}, c.make);
        TestFilterHost host (patternImage (5, 3, 3, 4));
        host.descriptorItems = { { recordedTextKey, "<old/>" } };
        const auto before = host.getImage();
        const auto result = host.run (pluginMain);
        EXPECT_EQ (result.lastContinue, c.expected);
        EXPECT_EQ (host.recorded, c.recorded != nullptr);
        if (c.recorded != nullptr)
        {
            ASSERT_EQ (host.recordedItems.size(), 1u);
            EXPECT_EQ (host.recordedItems[0].second, c.recorded);
        }
        if (c.expected == noErr)
            expectInverted (before, host.getImage(), 3);
        else
            EXPECT_EQ (host.getImage().samples, before.samples);
        const auto& r = host.getRecord();
        EXPECT_TRUE (r.inRect.bottom == 0 && r.outRect.bottom == 0 && r.maskRect.bottom == 0);
    }
}

// The application quits without a result: continue cancels, the image is unchanged; a stale
// result flag from an earlier run was gone before the launch, so it could not end the wait.
TEST_F (PluginSteps, QuitWithoutResultCancels)
{
    exchangeFolder().createDirectory();
    exchangeFolder().getChildFile (".TeskData.dat").replaceWithText ("stale");
    PluginTestServices services;
    bool staleFlagSeen = true;
    services.standIn.action = [&] (const juce::File& folder) { staleFlagSeen = getExchangeFile (folder, exchangeFiles::resultFlag).exists(); };
    TestFilterHost host (patternImage (4, 4, 3, 3));
    const auto before = host.getImage();
    const auto result = host.run (pluginMain);
    EXPECT_FALSE (staleFlagSeen);
    EXPECT_EQ (result.start, noErr);
    EXPECT_EQ (result.lastContinue, userCanceledErr);
    EXPECT_EQ (host.getImage().samples, before.samples);
    EXPECT_FALSE (host.recorded);
    EXPECT_TRUE (filesInExchangeFolder().isEmpty());
}

// The window's timings on the clock: a launch 0.3 s after it opens; an application that quits
// without a result is noticed by the process check, first 5 s after the launch was seen, then
// every second; cancelling before the 2-second mark says the application failed to run.
TEST_F (PluginSteps, WindowTimings)
{
    {
        PluginTestServices services;
        services.standIn.runFor = 1.0;
        TestFilterHost host (patternImage (2, 2, 3, 3));
        EXPECT_EQ (host.run (pluginMain).lastContinue, userCanceledErr);
        EXPECT_NEAR (services.standIn.launchedAt - services.ui.openedAt, 0.3, 1e-9);
        EXPECT_NEAR (services.ui.closedAt - services.ui.openedAt, 0.3 + 0.2 + 5.0, 1e-6);
        EXPECT_TRUE (services.ui.alerts.empty());
    }
    {
        PluginTestServices services;
        services.standIn.runFor = 8.0;
        TestFilterHost host (patternImage (2, 2, 3, 3));
        host.run (pluginMain);
        EXPECT_NEAR (services.ui.closedAt - services.ui.openedAt, 0.5 + 8.0, 1e-6);
    }
    {
        PluginTestServices services;
        services.standIn.runFor = 1000.0;
        services.ui.closeAfter (1.0);
        TestFilterHost host (patternImage (2, 2, 3, 3));
        EXPECT_EQ (host.run (pluginMain).lastContinue, userCanceledErr);
        ASSERT_EQ (services.ui.alerts.size(), 2u);
        EXPECT_EQ (services.ui.alerts[0].message, "Are You Sure You Want To Quit?");
        EXPECT_EQ (services.ui.alerts[1].message, "TeskLab Plugin Application Failed");
        EXPECT_EQ (services.ui.alerts[1].text, "TeskLab Plugin Application failed to run");
    }
}

// Cancelling: "No" leaves the application running, "Yes" ends it; the run is then cancelled.
TEST_F (PluginSteps, CancelAsksFirst)
{
    PluginTestServices services;
    services.standIn.runFor = 1000.0;
    services.ui.closeAfter (4.0);
    services.ui.answerNext (false);
    services.ui.closeAfter (9.0);
    services.ui.answerNext (true);
    TestFilterHost host (patternImage (3, 3, 3, 3));
    const auto before = host.getImage();
    EXPECT_EQ (host.run (pluginMain).lastContinue, userCanceledErr);
    ASSERT_EQ (services.ui.alerts.size(), 2u);
    EXPECT_TRUE (services.ui.alerts[0].isQuestion && services.ui.alerts[1].isQuestion);
    EXPECT_EQ (services.ui.alerts[0].text, "This will cancel the plugin and close the plugin application.");
    EXPECT_EQ (services.standIn.terminations, 1);
    EXPECT_NEAR (services.standIn.terminatedAt - services.ui.openedAt, 9.0, 1e-6);
    EXPECT_EQ (host.getImage().samples, before.samples);
}

// What the user is told when the application cannot be started; the run ends cancelled once
// the window is closed.
TEST_F (PluginSteps, LaunchFailuresAreShown)
{
    const auto notExecutable = home.getChildFile ("Quellaro Pro");
    notExecutable.replaceWithText ("#!/bin/sh\n");
    struct Case
    {
        const char* name;
        std::string application;
        std::string spawnError, errorOutput;
        bool failAtOnce;
        const char* message;
        std::string text;
    };
    for (const auto& c : { Case { "missing", "/nonexistent/Quellaro Pro", {}, {}, false, "Failed to Launch", "Tesklab Plugin Application not found" },
                           Case { "not executable", notExecutable.getFullPathName().toStdString(), {}, {}, false, "Permission Denied",
                                  "Tesklab Plugin Application (App) Has the incorrect permissions and cannot be launched" },
                           Case { "cannot be started", QUELLARO_FAKE_APPLICATION, "Exec format error", {}, false, "Failed to Launch", "Exec format error" },
                           Case { "fails at once", QUELLARO_FAKE_APPLICATION, {}, "no display", true, "Failed to Launch", "no display" } })
    {
        SCOPED_TRACE (c.name);
        ::setenv ("QUELLARO_PLUGIN_APPLICATION", c.application.c_str(), 1);
        PluginTestServices services;
        services.standIn.spawnError = c.spawnError;
        services.standIn.errorOutput = c.errorOutput;
        services.standIn.failAtOnce = c.failAtOnce;
        services.ui.closeAfter (29.5);
        TestFilterHost host (patternImage (2, 2, 3, 3));
        EXPECT_EQ (host.run (pluginMain).lastContinue, userCanceledErr);
        ASSERT_GE (services.ui.alerts.size(), 2u);
        EXPECT_EQ (services.ui.alerts[0].message, c.message);
        EXPECT_EQ (services.ui.alerts[0].text, c.text);
        EXPECT_EQ (services.ui.alerts[1].message, "Are You Sure You Want To Quit?");
        EXPECT_NEAR (services.ui.closedAt - services.ui.openedAt, 30.0, 1e-6); // the next file check after the answer
    }
}

// An Affinity host in its sandbox exchanges in the container's Documents folder; a missing or
// unsafe container name, or another host, keeps the shared folder.
TEST_F (PluginSteps, ExchangeFolderForEachHost)
{
    const auto homePath = home.getFullPathName().toStdString();
    const auto shared = homePath + "/.config/TeskLabCommon/";
    struct Case { OSType host; const char* container; std::string folder; };
    const OSType otherHost = makeOSType ('Q', 'T', 'H', 'o');
    for (const auto& c : { Case { hostSignatureAffinity, "com.example.photo", homePath + "/Library/Containers/com.example.photo/Data/Documents" },
                           Case { hostSignatureAffinity, nullptr, shared }, Case { hostSignatureAffinity, "..", shared },
                           Case { hostSignatureAffinity, ".", shared }, Case { hostSignatureAffinity, "a/../../b", shared },
                           Case { hostSignatureAffinity, "", shared }, Case { otherHost, "com.example.photo", shared } })
    {
        SCOPED_TRACE (c.container != nullptr ? c.container : "(unset)");
        if (c.container != nullptr)
            ::setenv ("APP_SANDBOX_CONTAINER_ID", c.container, 1);
        else
            ::unsetenv ("APP_SANDBOX_CONTAINER_ID");
        EXPECT_EQ (getImagePathDirectory (c.host), c.folder);
    }

    // A whole run in the sandbox: the folder is made, and the application is told about it.
    ::setenv ("APP_SANDBOX_CONTAINER_ID", "com.example.photo", 1);
    PluginTestServices services;
    ApplicationRecord seen;
    services.standIn.action = invertingApplication (seen);
    TestFilterHost host (patternImage (3, 2, 3, 3));
    host.hostSignature = hostSignatureAffinity;
    EXPECT_EQ (host.run (pluginMain).lastContinue, noErr);
    EXPECT_TRUE (seen.requestRead) << seen.readError;
    EXPECT_EQ (services.standIn.lastArgument, "Photoshop" + homePath + "/Library/Containers/com.example.photo/Data/Documents");
    ::unsetenv ("APP_SANDBOX_CONTAINER_ID");
}

// The plug-in names the exchange files and joins them to the folder exactly as the
// application does (the two share no code).
TEST_F (PluginSteps, PathJoiningMatchesTheApplication)
{
    EXPECT_STREQ (FxImageFile, exchangeFiles::request);
    EXPECT_STREQ (FxFlagFile, exchangeFiles::requestFlag);
    EXPECT_STREQ (FxFlagFileIn, exchangeFiles::resultFlag);
    EXPECT_STREQ (FxActionDataFile, exchangeFiles::actionData);

    for (const char* folder : { "/home/u/.config/TeskLabCommon/", "/x/Data/Documents", "/a//", "", "/" })
        for (const char* name : { "/.TeskImg.dat", ".TeskFlag.dat", "..\\up.dat", "\\\\.TeskData.dat", "plain", "../x", "./y", "//z" })
        {
            std::string joined = name;
            FrRelativeToAbsolutePath (joined, folder);
            EXPECT_EQ (juce::String (joined), FrRelativeToAbsolutePath (name, folder)) << folder << " + " << name;
        }
}
