#pragma once

#include "plugin/ApplicationProcess.h"
#include "plugin/PluginClock.h"
#include "plugin/ProgressUI.h"

#include <string>
#include <vector>

// The progress window's controller: from inside the window's modal loop it starts the
// application, watches for its result flag and for its process, and asks before cancelling.
// Its delayed steps run in that loop on the host's thread, for every host.
class PluginsMainUIController
{
public:
    PluginsMainUIController (ProgressUI& ui, PluginClock& clock, ApplicationLauncher& launcher,
                             const std::string& exchangeFolder);

    // Shows the window and runs it modally until the result is there, the application has
    // quit or the user has cancelled (the constructor-and-run of the window's first call).
    void run (const std::string& title);
    void closeUI();

    // The close button: asks, and on "Yes" ends the application and the loop.
    void windowShouldClose();

    static constexpr double launchDelay = 0.3, firstFileCheck = 2.0, checkInterval = 1.0;
    static constexpr double launchSettle = 0.2;
    static constexpr double launchedMark = 2.0, firstRunningCheck = 5.0;

private:
    using Step = void (PluginsMainUIController::*)();
    void schedule (double delay, Step step);
    void stopModal() { modalRunning = false; }

    void deleteAppFlagFile();
    void closeAndCancel();
    void launchFirstTime();
    void launchApplication();
    void triggerLaunchedBool() { launchTimerTriggered = true; }
    void checkFiles();
    void checkAppRunning();
    bool resultFlagExists() const;

    ProgressUI& ui;
    PluginClock& clock;
    ApplicationLauncher& launcher;
    std::string exchangeFolder;

    struct Scheduled
    {
        double due;
        Step step;
    };
    std::vector<Scheduled> scheduled;
    bool modalRunning = false;
    bool windowOpen = false;

    bool shouldQuit = false;
    bool launchTimerTriggered = false;
    bool launchSuccessful = false;
    bool didFinishAndCloseUI = false;
};

// Plain calls of the steps: run the window (0), close it (-1279 when there is none), and the
// started application's state.
int DoUI (bool setWindowTitle);
int CloseUI();
bool ApplicationIsRunning();
bool KillApplication();
