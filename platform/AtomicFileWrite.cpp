/*
 * Saves by writing a new file and renaming it over the old one. The first overload checks the
 * target, lets the caller's function fill the temporary and words its failures through one lambda;
 * the second wraps a memory block in such a function.
 */
#include "platform/AtomicFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform
{
juce::Result writeFileAtomically (const juce::File& target, const FileContentWriter& write)
{
    const auto failed = [&target] (const juce::String& reason)
    {
        return juce::Result::fail ("\"" + target.getFullPathName() + "\" could not be saved: " + reason);
    };
    if (target == juce::File())
        return failed ("no file was chosen.");
    const juce::File folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return failed ("its folder does not exist.");

    // A short hidden name, so a target name near the length limit still leaves room for it.
    const juce::File temporary = folder.getNonexistentChildFile (".quellaro-saving", ".tmp", false);
    juce::Result result = juce::Result::ok();
    {
        // This block ends before the rename so that the stream is destroyed, and its file closed,
        // by then.
        juce::FileOutputStream out (temporary);
        if (! out.openedOk())
            return failed ("the folder is not writable (" + out.getStatus().getErrorMessage() + ").");
        result = write (out);
        out.flush();
        // Buffered bytes may fail only at the flush, so the stream's status counts too; an error
        // from write keeps its own reason.
        if (result.wasOk() && out.getStatus().failed())
            result = juce::Result::fail (out.getStatus().getErrorMessage());
    }
    if (result.wasOk() && std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        result = juce::Result::fail (juce::String ("the finished file could not replace it (") + juce::String (std::strerror (errno)) + ").");
    if (result.failed())
    {
        temporary.deleteFile();
        return failed (result.getErrorMessage());
    }
    return result;
}

juce::Result writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    // Capturing the bare pointer is enough because the lambda runs before this call returns.
    return writeFileAtomically (target, [data, size] (juce::OutputStream& out)
    {
        return out.write (data, size) ? juce::Result::ok() : juce::Result::fail ("the disk refused the bytes.");
    });
}
}
