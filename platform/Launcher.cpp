/*
 * Hands addresses and documents to xdg-open and reports openings that fail. openDocument and
 * openAddress go through startProgram, which calls the current starter; the default one starts a
 * child process and waits for it on a detached thread. The exit status comes back through
 * childExited, which passes a failure on to the message thread. Starter and reporter are shared
 * state behind one mutex; both are copied under it and called after it is released.
 */
#include "platform/Launcher.h"
#include "platform/SystemLog.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <thread>

namespace platform
{
namespace
{
// Runs the program and waits for it on a thread of its own, so no child is left unreaped
// and its exit status is heard.
bool startReapedChild (const juce::StringArray& arguments)
{
    // The waiting thread outlives this call, so it holds a share of the child.
    auto child = std::make_shared<juce::ChildProcess>();
    if (! child->start (arguments, 0))
        return false;
    std::thread ([child, arguments] {
        if (child->waitForProcessToFinish (-1))
            Launcher::childExited (arguments, (int) child->getExitCode());
    }).detach();
    return true;
}

std::mutex& launcherLock()
{
    static std::mutex lock;
    return lock;
}

Launcher::Starter& currentStarter()
{
    static Launcher::Starter starter = startReapedChild;
    return starter;
}

Launcher::FailureReporter& currentReporter()
{
    static Launcher::FailureReporter reporter;
    return reporter;
}

// xdg-open's exit statuses that mean nothing opened; others (1: bad arguments, 2: no such
// file) cannot arise from the checked targets.
juce::String failureReason (int exitCode)
{
    switch (exitCode)
    {
        case 255: return "xdg-open could not be started.";
        case 3:   return "No program was found to open it.";
        case 4:   return "The program that should open it failed.";
        default:  return {};
    }
}
}

bool Launcher::isOpenableAddress (const juce::String& address)
{
    for (auto c : address)
        if (c < 0x20 || c == 0x7f)
            return false;

    const auto lower = address.toLowerCase();
    if (lower.startsWith ("http://") || lower.startsWith ("https://"))
        return address.length() > (lower.startsWith ("https://") ? 8 : 7);
    if (lower.startsWith ("mailto:"))
        return address.length() > 7;
    return false;
}

bool Launcher::openAddress (const juce::String& address)
{
    if (! isOpenableAddress (address))
    {
        writeToSystemLog ("Refused to open the address: " + address.quoted());
        return false;
    }
    if (! startProgram ({ "xdg-open", address }))
    {
        writeToSystemLog ("Could not start xdg-open for " + address.quoted());
        return false;
    }
    // Tells only that xdg-open was started; whether it could open the address shows when it exits.
    return true;
}

// A path that does not exist, such as "/tmp/gone.pdf", ends up in openAddress, which refuses it
// for lack of a scheme.
bool Launcher::openDocument (const juce::String& target)
{
    writeToSystemLog ("Opening document: " + target.quoted());
    // A relative path would be resolved against whatever folder xdg-open starts in.
    if (! juce::File::isAbsolutePath (target) || ! juce::File (target).exists())
        return openAddress (target);
    if (! startProgram ({ "xdg-open", target }))
    {
        writeToSystemLog ("Could not start xdg-open for " + target.quoted());
        return false;
    }
    return true;
}

void Launcher::setStarter (Starter starter)
{
    std::lock_guard<std::mutex> l (launcherLock());
    // An empty starter brings back the default, so startProgram has one to call.
    currentStarter() = starter ? std::move (starter) : Starter (startReapedChild);
}

bool Launcher::startProgram (const juce::StringArray& arguments)
{
    Starter starter;
    {
        // The lock is not held during the call below, so a starter may itself call setStarter.
        std::lock_guard<std::mutex> l (launcherLock());
        starter = currentStarter();
    }
    return starter (arguments);
}

void Launcher::setFailureReporter (FailureReporter reporter)
{
    std::lock_guard<std::mutex> l (launcherLock());
    currentReporter() = std::move (reporter);
}

void Launcher::childExited (const juce::StringArray& arguments, int exitCode)
{
    const auto reason = failureReason (exitCode);
    // Other programs, and statuses without a reason such as 0, end here unlogged.
    if (reason.isEmpty() || arguments.size() < 2 || arguments[0] != "xdg-open")
        return;
    const auto target = arguments[arguments.size() - 1];
    writeToSystemLog ("xdg-open ended with " + juce::String (exitCode) + " for " + target.quoted());
    // The reporter is read when the message arrives, so one cleared meanwhile hears nothing.
    juce::MessageManager::callAsync ([target, reason] {
        FailureReporter reporter;
        {
            std::lock_guard<std::mutex> l (launcherLock());
            reporter = currentReporter();
        }
        if (reporter)
            reporter (target, reason);
    });
}
}
