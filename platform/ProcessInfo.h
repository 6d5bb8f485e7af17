#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace platform
{
// What the host detection asks about processes. On Linux a process's "bundle identifier" is
// the last path element of its first argument (the command name in /proc/<pid>/comm is cut
// at 15 bytes, too short for a reverse-domain name). Tests install a table in its place.
class ProcessInfo
{
public:
    virtual ~ProcessInfo() = default;

    // The parent process's identifier; empty when the parent cannot be read.
    virtual juce::String getParentBundleIdentifier() const = 0;
    // Whether a process with that identifier runs.
    virtual bool isRunning (const juce::String& bundleIdentifier) const = 0;

    // The installed information (the one that reads /proc when none is installed).
    static const ProcessInfo& get();
    // Installs info (not owned; null restores /proc).
    static void install (const ProcessInfo* info);
};

// The identifier in the bytes of a /proc/<pid>/cmdline file (NUL-separated arguments, at
// most the size given): the last path element of the first argument, empty when there is
// none or it is not UTF-8.
juce::String bundleIdentifierFromCmdline (const void* bytes, size_t size);

// The files /proc is read for are never larger than this; longer command lines are cut.
constexpr size_t maxCmdlineBytes = 65536;
}
