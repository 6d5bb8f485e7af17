#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace platform
{
// Opens web and mail addresses in the user's programs. The address travels as one element
// of an argument vector to "xdg-open" (never through a shell), and only http, https and
// mailto addresses are opened.
class Launcher
{
public:
    // Starts a program from an argument vector; false when it could not be started.
    using Starter = std::function<bool (const juce::StringArray&)>;

    // Whether the address is one this launcher opens.
    static bool isOpenableAddress (const juce::String& address);

    // Opens the address; false (and logged) when it is refused or nothing could start.
    static bool openAddress (const juce::String& address);

    // The program starter (a reaped child process by default); tests replace it.
    static void setStarter (Starter starter);
    static bool startProgram (const juce::StringArray& arguments);
};
}
