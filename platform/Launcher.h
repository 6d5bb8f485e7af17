#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace platform
{
// Opens web and mail addresses and documents in the user's programs. The target travels as
// one element of an argument vector to "xdg-open" (never through a shell); only http,
// https and mailto addresses and existing absolute paths are opened.
class Launcher
{
public:
    // Starts a program from an argument vector; false when it could not be started. A
    // starter reports the program's exit through childExited once it has ended.
    using Starter = std::function<bool (const juce::StringArray&)>;
    // Hears, on the message thread, of a target that xdg-open could not open, with the
    // reason in words.
    using FailureReporter = std::function<void (const juce::String& target, const juce::String& reason)>;

    // Whether the address is one this launcher opens.
    static bool isOpenableAddress (const juce::String& address);

    // Opens the address; false (and logged) when it is refused or nothing could start.
    static bool openAddress (const juce::String& address);

    // Opens a document: an existing absolute path as a file, anything else as an address.
    // The target is logged first; false (and logged) when it is refused or nothing could
    // start.
    static bool openDocument (const juce::String& target);

    // The program starter (a reaped child process by default); tests replace it.
    static void setStarter (Starter starter);
    static bool startProgram (const juce::StringArray& arguments);

    // Where failures that only the exit status shows go (none: the log alone).
    static void setFailureReporter (FailureReporter reporter);
    // A started program ended with exitCode: xdg-open's "could not start" (255), "no
    // program for it" (3) and "the program failed" (4) reach the failure reporter.
    static void childExited (const juce::StringArray& arguments, int exitCode);
};
}
