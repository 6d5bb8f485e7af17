#include "platform/Launcher.h"
#include "platform/SystemLog.h"

#include <memory>
#include <mutex>
#include <thread>

namespace platform
{
namespace
{
// Runs the program and waits for it on a thread of its own, so no child is left unreaped.
bool startReapedChild (const juce::StringArray& arguments)
{
    auto child = std::make_shared<juce::ChildProcess>();
    if (! child->start (arguments, 0))
        return false;
    std::thread ([child] { child->waitForProcessToFinish (-1); }).detach();
    return true;
}

std::mutex& starterLock()
{
    static std::mutex lock;
    return lock;
}

Launcher::Starter& currentStarter()
{
    static Launcher::Starter starter = startReapedChild;
    return starter;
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
    return true;
}

void Launcher::setStarter (Starter starter)
{
    std::lock_guard<std::mutex> l (starterLock());
    currentStarter() = starter ? std::move (starter) : Starter (startReapedChild);
}

bool Launcher::startProgram (const juce::StringArray& arguments)
{
    Starter starter;
    {
        std::lock_guard<std::mutex> l (starterLock());
        starter = currentStarter();
    }
    return starter (arguments);
}
}
