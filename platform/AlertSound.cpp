#include "platform/AlertSound.h"

#include <X11/Xlib.h>

namespace
{
std::function<void()>& bellHook()
{
    static std::function<void()> hook;
    return hook;
}

void ringXBell()
{
    // One connection of our own for the process; JUCE keeps its display to itself.
    static Display* const display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;
    XBell (display, 0);
    XFlush (display);
}
}

namespace platform
{
void ringAlertBell()
{
    if (auto& hook = bellHook())
        hook();
    else
        ringXBell();
}

void setAlertBellHook (std::function<void()> hook)
{
    bellHook() = std::move (hook);
}
}
