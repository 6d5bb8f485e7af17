// quellaro-pack-archive [--plain-index] [--masked] <manifest>... <archive>
// Packs the files the manifests list, in order, into a resource archive. The index is compressed
// unless --plain-index is given; --masked masks every entry's bytes. The archive is
// written to a temporary file first, so a failed run leaves the old one in place.

#include "tools/archive/ArchiveManifest.h"

#include <iostream>

namespace
{
// Returns the exit status 1, so main can report and leave in one statement. Wrong usage gives 2
// instead.
int fail (const juce::String& message)
{
    std::cerr << "quellaro-pack-archive: " << message << std::endl;
    return 1;
}
}

int main (int argc, char** argv)
{
    ResourceArchiveWriteOptions options;
    juce::StringArray paths;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument == "--plain-index")
            options.compressedIndex = false;
        else if (argument == "--masked")
            options.masked = true;
        else
            paths.add (argument);
    }
    // At least one manifest and the archive are needed; the last path is the archive, whatever
    // options stand between the paths.
    if (paths.size() < 2)
    {
        std::cerr << "usage: quellaro-pack-archive [--plain-index] [--masked] <manifest>... <archive>" << std::endl;
        return 2;
    }

    const juce::File archiveFile = juce::File::getCurrentWorkingDirectory().getChildFile (paths[paths.size() - 1]);
    std::vector<ArchiveManifestLine> lines;
    auto result = juce::Result::ok();
    // Entries from all manifests gather in one list, in command-line order. A parse failure ends
    // the loop through its condition and is reported after it.
    for (int i = 0; i < paths.size() - 1 && result.wasOk(); ++i)
    {
        const juce::File manifestFile = juce::File::getCurrentWorkingDirectory().getChildFile (paths[i]);
        if (! manifestFile.existsAsFile())
            return fail ("no manifest at " + manifestFile.getFullPathName());
        std::vector<ArchiveManifestLine> more;
        // The manifest's own folder is the base for its relative paths, so manifests from
        // different folders can be combined.
        result = parseArchiveManifest (manifestFile.loadFileAsString(), manifestFile.getParentDirectory(), more);
        lines.insert (lines.end(), more.begin(), more.end());
    }
    std::vector<ResourceArchiveEntry> entries;
    if (result.wasOk())
        result = loadArchiveEntries (lines, entries);
    if (result.failed())
        return fail (result.getErrorMessage());

    if (! archiveFile.getParentDirectory().createDirectory())
        return fail ("cannot create " + archiveFile.getParentDirectory().getFullPathName());

    // Lies beside the target, and is deleted by its destructor on any early return.
    juce::TemporaryFile temporary (archiveFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return fail ("cannot write " + temporary.getFile().getFullPathName());
        // Both the writer's result and the stream's status count: a full disk may show only once
        // the buffer is flushed. The writer's own error takes precedence.
        result = writeResourceArchive (entries, options, out);
        out.flush();
        if (result.wasOk() && out.getStatus().failed())
            result = out.getStatus();
    }
    if (result.failed())
        return fail (result.getErrorMessage());
    // Comes after the inner block because the stream must be closed by then; some systems refuse
    // to move a file that is still open.
    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot replace " + archiveFile.getFullPathName());
    return 0;
}
