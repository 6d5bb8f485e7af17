/*
 * Plays a window's part on a timeline instead of a screen, and chooses at run time between that
 * and a real X window. open records the start time, waitForEvents sleeps on the PluginClock until
 * the next scripted click or the deadline, and close records the end.
 */
#include "plugin/ProgressUI.h"
#include "plugin/XlibProgressUI.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

ScriptedProgressUI::ScriptedProgressUI (PluginClock& c) : clock (c) {}

void ScriptedProgressUI::open (const std::string&)
{
    wasOpened = isOpen = true;
    openedAt = clock.now();
}

bool ScriptedProgressUI::waitForEvents (double deadline)
{
    if (! closeTimes.empty())
    {
        const auto first = std::min_element (closeTimes.begin(), closeTimes.end());
        const double clickAt = openedAt + *first;
        // Click times count from open: opened at 10 with a click after 2, a deadline of 11 returns
        // false and one of 12 returns true. The click is then erased, so it comes once.
        if (clickAt <= deadline)
        {
            clock.sleepFor (clickAt - clock.now());
            closeTimes.erase (first);
            return true;
        }
    }
    clock.sleepFor (deadline - clock.now());
    return false;
}

void ScriptedProgressUI::showAlert (const std::string& message, const std::string& text)
{
    alerts.push_back ({ message, text, false });
    std::fprintf (stderr, "QuellaroPlugin: %s: %s\n", message.c_str(), text.c_str());
}

bool ScriptedProgressUI::askYesNo (const std::string& message, const std::string& text)
{
    alerts.push_back ({ message, text, true });
    if (answers.empty())
        return true;
    const bool yes = answers.front();
    answers.erase (answers.begin());
    return yes;
}

void ScriptedProgressUI::close()
{
    isOpen = false;
    closedAt = clock.now();
}

std::unique_ptr<ProgressUI> createProgressUI (PluginClock& clock)
{
    // An empty DISPLAY counts as none, and a failed connect also falls through to the scripted
    // window.
    if (const char* display = std::getenv ("DISPLAY"); display != nullptr && display[0] != 0)
        if (auto window = XlibProgressUI::connect (clock))
            return window;
    return std::make_unique<ScriptedProgressUI> (clock);
}
