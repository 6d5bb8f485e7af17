/*
 * Runs the progress window as a small scheduler on one thread: steps wait in a list with their due
 * times, and run takes the earliest while the window handles events in between. The launch step
 * queues the process check, and both the file check and the process check queue themselves again
 * until one of them stops the loop. DoUI builds a controller for a single run and blocks until it
 * ends. CloseUI reaches that controller through a global pointer, which is set only while run is
 * active.
 */
#include "plugin/PluginsMainUIController.h"
#include "plugin/ExchangeFolder.h"
#include "plugin/PluginServices.h"
#include "plugin/PluginSteps.h"

#include <algorithm>
#include <unistd.h>

namespace
{
PluginsMainUIController* gpluginsMainUIController = nullptr;
}

PluginsMainUIController::PluginsMainUIController (ProgressUI& u, PluginClock& c, ApplicationLauncher& l,
                                                  const std::string& folder)
    : ui (u), clock (c), launcher (l), exchangeFolder (folder)
{
}

// The delay counts from the moment of this call, so a repeated check drifts by the time its own
// work takes.
void PluginsMainUIController::schedule (double delay, Step step)
{
    scheduled.push_back ({ clock.now() + delay, step });
}

bool PluginsMainUIController::resultFlagExists() const
{
    std::string path = FxFlagFileIn;
    FrRelativeToAbsolutePath (path, exchangeFolder);
    return ::access (path.c_str(), F_OK) == 0;
}

void PluginsMainUIController::deleteAppFlagFile()
{
    std::string path = FxFlagFileIn;
    FrRelativeToAbsolutePath (path, exchangeFolder);
    ::unlink (path.c_str());
}

void PluginsMainUIController::run (const std::string& title)
{
    launchTimerTriggered = launchSuccessful = didFinishAndCloseUI = false;
    // A result flag left by an earlier run would end this one at once.
    deleteAppFlagFile();

    gpluginsMainUIController = this;
    ui.open (title);
    windowOpen = true;

    schedule (launchDelay, &PluginsMainUIController::launchFirstTime);
    schedule (firstFileCheck, &PluginsMainUIController::checkFiles);

    modalRunning = true;
    while (modalRunning)
    {
        // Of two steps due at the same time, the one queued first is taken.
        const auto next = std::min_element (scheduled.begin(), scheduled.end(),
                                            [] (const Scheduled& a, const Scheduled& b) { return a.due < b.due; });
        if (next == scheduled.end())
            break; // nothing can end the loop any more
        // True means that the user wants to close the window. The question may take a while, so
        // the earliest step is looked up again afterwards.
        if (ui.waitForEvents (next->due))
        {
            windowShouldClose();
            continue;
        }
        // The wait may return early; the step then stays queued.
        if (clock.now() < next->due)
            continue;
        const auto step = next->step;
        // Removed before it runs, because a step may queue others, and growing the vector would
        // make this iterator invalid.
        scheduled.erase (next);
        (this->*step)();
    }

    didFinishAndCloseUI = true;
    scheduled.clear();
    closeUI();
    if (gpluginsMainUIController == this)
        gpluginsMainUIController = nullptr;
}

void PluginsMainUIController::closeUI()
{
    // Both continue and the end of run may ask for this; windowOpen makes sure the window is
    // closed once.
    if (windowOpen)
        ui.close();
    windowOpen = false;
}

void PluginsMainUIController::windowShouldClose()
{
    if (ui.askYesNo ("Are You Sure You Want To Quit?", "This will cancel the plugin and close the plugin application."))
        closeAndCancel();
}

void PluginsMainUIController::closeAndCancel()
{
    launcher.terminate();
    // The loop does not stop here: the next checkFiles sees the flag and ends it, up to a second
    // later once the checks repeat.
    shouldQuit = true;
}

void PluginsMainUIController::launchFirstTime()
{
    launchApplication();
}

void PluginsMainUIController::launchApplication()
{
    const auto location = findApplication();
    if (location.status != ApplicationLocation::Status::found)
    {
        ui.showAlert (location.alertMessage, location.alertText);
        return;
    }

    std::string error;
    bool running = false;
    if (launcher.launch (location.path, "Photoshop" + exchangeFolder, error))
    {
        // The child is the application itself: after the settling pause it either runs, has
        // done its work and quit (launched all the same), or has failed at once.
        clock.sleepFor (launchSettle);
        running = launcher.isRunning() || ! launcher.endedWithFailure();
    }

    if (running)
    {
        launchSuccessful = true;
        schedule (launchedMark, &PluginsMainUIController::triggerLaunchedBool);
        schedule (firstRunningCheck, &PluginsMainUIController::checkAppRunning);
        return;
    }
    didFinishAndCloseUI = true;
    // The launcher's own error comes first, then what the process printed, then a general text.
    if (error.empty())
        error = launcher.getErrorOutput();
    ui.showAlert ("Failed to Launch", error.empty() ? std::string ("Tesklab Plugin Application failed to start") : error);
}

void PluginsMainUIController::checkFiles()
{
    const bool resultThere = resultFlagExists();
    if (resultThere || shouldQuit)
    {
        didFinishAndCloseUI = true;
        stopModal();
        // Shown when a cancel is seen before launchedMark has passed. With launch at 0.3 s and 0.2
        // s to settle, the mark falls at about 2.5 s, so the check at 2.0 s can show it and the
        // one at 3.0 s cannot.
        if (! resultThere && launchSuccessful && ! launchTimerTriggered)
            ui.showAlert ("TeskLab Plugin Application Failed", "TeskLab Plugin Application failed to run");
        return;
    }
    schedule (checkInterval, &PluginsMainUIController::checkFiles);
}

void PluginsMainUIController::checkAppRunning()
{
    if (didFinishAndCloseUI)
        return;
    // A process that ends without a result flag must end the loop too, or the window would wait
    // for a file that never comes.
    if (! launcher.isRunning())
    {
        didFinishAndCloseUI = true;
        stopModal();
        return;
    }
    schedule (checkInterval, &PluginsMainUIController::checkAppRunning);
}

int DoUI (bool setWindowTitle)
{
    auto& services = getPluginServices();
    // Declared before the controller, which keeps a reference to it and so must be destroyed
    // first.
    auto ui = services.createUI (*services.clock);
    PluginsMainUIController controller (*ui, *services.clock, *services.launcher, pluginModule().documentsPath);
    controller.run (setWindowTitle ? std::string (gEffectName) + " Plugin" : std::string());
    return 0;
}

int CloseUI()
{
    // After run has returned there is no controller, so the calls from continue end here; they
    // ignore the code.
    if (gpluginsMainUIController == nullptr)
        return -1279;
    gpluginsMainUIController->closeUI();
    return 0;
}

bool ApplicationIsRunning()
{
    return getPluginServices().launcher->isRunning();
}

bool KillApplication()
{
    return getPluginServices().launcher->terminate();
}
