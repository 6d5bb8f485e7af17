#pragma once

#include "plugin/PluginClock.h"

#include <memory>
#include <string>
#include <vector>

// The progress window the plug-in shows while the application runs: a moving bar, a close
// button that asks first, and one-button alerts. The window controller drives it from its
// modal loop on the host's thread.
class ProgressUI
{
public:
    virtual ~ProgressUI() = default;

    virtual void open (const std::string& title) = 0;
    // Handles the window's events until the deadline (clock time) or until the user asks to
    // close the window; true in that case.
    virtual bool waitForEvents (double deadline) = 0;
    // A modal alert with one button.
    virtual void showAlert (const std::string& message, const std::string& text) = 0;
    // A modal question with "Yes" (default) and "No"; true for "Yes".
    virtual bool askYesNo (const std::string& message, const std::string& text) = 0;
    virtual void close() = 0;
};

// A window without a screen, for tests and for hosts without a display: alerts are recorded
// (and written to the error output), questions are answered from a list ("Yes" when it runs
// out), and the user's clicks on the close button come at given clock times.
class ScriptedProgressUI : public ProgressUI
{
public:
    explicit ScriptedProgressUI (PluginClock& clock);

    void open (const std::string& title) override;
    bool waitForEvents (double deadline) override;
    void showAlert (const std::string& message, const std::string& text) override;
    bool askYesNo (const std::string& message, const std::string& text) override;
    void close() override;

    // The user clicks the close button this long after the window opened.
    void closeAfter (double seconds) { closeTimes.push_back (seconds); }
    void answerNext (bool yes) { answers.push_back (yes); }

    struct Alert
    {
        std::string message, text;
        bool isQuestion = false;
    };
    std::vector<Alert> alerts;
    bool wasOpened = false, isOpen = false;
    double openedAt = 0, closedAt = 0; // clock times

private:
    PluginClock& clock;
    std::vector<double> closeTimes;
    std::vector<bool> answers;
};

// The window for this process: a real one when there is a display, else the scripted one.
std::unique_ptr<ProgressUI> createProgressUI (PluginClock& clock);
