#pragma once

// What the plug-in's tests share: a clock that jumps, a window that forwards to a scripted one
// the test keeps, a stand-in for the application's process, an in-process application on the
// application's own exchange code, and a host image to run the filter on.

#include "integration/PluginImageInfo.h"
#include "support/FakePainting.h"
#include "plugin/PluginServices.h"
#include "plugin/PluginSteps.h"
#include "tools/testhost/TestFilterHost.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>

namespace plugin_testing
{
using fake_painting::frameResult;

class FakeClock : public PluginClock
{
public:
    double now() override { return time; }
    // Real processes run beside it: a short real pause keeps waits on them from spinning.
    void sleepFor (double seconds) override;
    double time = 1000.0;
    // Called after each step forward: a test may wait here for a real process to catch up.
    std::function<void()> afterStep;
};

// The progress window a run shows, forwarded to a scripted one the test owns.
class ForwardingUI : public ProgressUI
{
public:
    explicit ForwardingUI (ScriptedProgressUI& s) : target (s) {}
    void open (const std::string& title) override { target.open (title); }
    bool waitForEvents (double deadline) override { return target.waitForEvents (deadline); }
    void showAlert (const std::string& m, const std::string& t) override { target.showAlert (m, t); }
    bool askYesNo (const std::string& m, const std::string& t) override { return target.askYesNo (m, t); }
    void close() override { target.close(); }

private:
    ScriptedProgressUI& target;
};

// The application as a process that runs on the fake clock: it does its work at launch (the
// action, given the exchange folder) and quits runFor seconds later.
class StandInLauncher : public ApplicationLauncher
{
public:
    explicit StandInLauncher (PluginClock& c) : clock (c) {}

    bool launch (const std::string& path, const std::string& argument, std::string& error) override;
    bool isRunning() override { return running && clock.now() < launchedAt + runFor; }
    bool endedWithFailure() override { return failAtOnce; }
    bool terminate() override;
    std::string getErrorOutput() override { return errorOutput; }

    std::function<void (const juce::File& folder)> action;
    double runFor = 1.0;
    bool failAtOnce = false;
    std::string spawnError, errorOutput;

    int launches = 0, terminations = 0;
    std::string lastPath, lastArgument;
    double launchedAt = 0, terminatedAt = 0;

private:
    PluginClock& clock;
    bool running = false;
};

// What the in-process application saw and answered.
struct ApplicationRecord
{
    bool requestRead = false;
    juce::String readError;
    PluginImageInfo request;
    juce::MemoryBlock requestBytes;
    bool resultFlagThere = false;      // at launch: a stale result flag survived
    bool actionFileThere = false;
    juce::String actionFileText;
};

// Reads the request as the application does and answers with the colours inverted and the
// text (or, with writeRaw, with the bytes it makes from the request instead).
std::function<void (const juce::File&)> invertingApplication (
    ApplicationRecord& record, const juce::String& text = "<settings>recorded</settings>",
    std::function<juce::MemoryBlock (const PluginImageInfo&, const juce::MemoryBlock& painted)> writeRaw = {});

// A width x height image in the mode and planes with a pattern of distinct samples.
TestFilterHost::Image patternImage (int width, int height, int16_t mode, int planes);

// Puts the fake clock, the scripted window and the launcher in place for a test; restores the
// real ones afterwards.
class PluginTestServices
{
public:
    explicit PluginTestServices (ApplicationLauncher* launcher = nullptr);
    ~PluginTestServices();

    FakeClock clock;
    ScriptedProgressUI ui { clock };
    StandInLauncher standIn { clock };
};

juce::File exchangeFolder();
// Points QUELLARO_PLUGIN_APPLICATION at the stand-in application program.
void useFakeApplicationProgram();
}
