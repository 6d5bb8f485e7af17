/*
 * Identifies processes by the program name that starts their command line in /proc. The parent
 * query reads one process and the running query scans them until a name matches; both extract the
 * name with bundleIdentifierFromCmdline. get() prefers an installed replacement, which is not
 * owned and must outlive its use.
 */
#include "platform/ProcessInfo.h"
#include "platform/Utf8Text.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace platform
{
namespace
{
// The first bytes of /proc/<pid>/cmdline; empty when it cannot be read (a process that
// ended, or one of another user that hides it).
juce::String readBundleIdentifier (const juce::String& pid)
{
    const auto path = "/proc/" + pid + "/cmdline";
    std::FILE* f = std::fopen (path.toRawUTF8(), "rb");
    if (f == nullptr)
        return {};
    juce::HeapBlock<char> buffer (maxCmdlineBytes);
    const size_t n = std::fread (buffer.get(), 1, maxCmdlineBytes, f);
    std::fclose (f);
    return bundleIdentifierFromCmdline (buffer.get(), n);
}

class ProcFileSystemInfo final : public ProcessInfo
{
public:
    juce::String getParentBundleIdentifier() const override
    {
        const pid_t parent = getppid();
        // The id is 0 when the parent lies outside this process's PID namespace.
        return parent > 0 ? readBundleIdentifier (juce::String ((int) parent)) : juce::String();
    }

    bool isRunning (const juce::String& bundleIdentifier) const override
    {
        // Unreadable command lines give an empty name, so an empty query would match those
        // processes.
        if (bundleIdentifier.isEmpty())
            return false;
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*",
                                                                juce::File::findDirectories))
        {
            const auto name = entry.getFile().getFileName();
            // Only all-digit folders are processes. The calling process is among them and can
            // match itself.
            if (name.containsOnly ("0123456789") && readBundleIdentifier (name) == bundleIdentifier)
                return true;
        }
        return false;
    }
};

std::atomic<const ProcessInfo*> installed { nullptr };
}

juce::String bundleIdentifierFromCmdline (const void* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
        return {};
    const auto* text = static_cast<const char*> (bytes);
    const auto* end = static_cast<const char*> (std::memchr (text, 0, size));
    // A zero byte ends each argument; without one in the buffer, all the bytes read are taken as
    // the first argument.
    const size_t length = end != nullptr ? (size_t) (end - text) : size;
    // JUCE's own check lets overlong forms through (C0 80 reads as a zero), after which the
    // string's length and its bytes disagree.
    juce::String first;
    if (length == 0 || ! platform::textFromExactUtf8 (text, length, first))
        return {};
    // "/usr/bin/tool" gives "tool"; a name without a slash is returned whole.
    return first.fromLastOccurrenceOf ("/", false, false);
}

const ProcessInfo& ProcessInfo::get()
{
    static const ProcFileSystemInfo procInfo;
    const auto* info = installed.load();
    return info != nullptr ? *info : procInfo;
}

void ProcessInfo::install (const ProcessInfo* info)
{
    installed = info;
}
}
