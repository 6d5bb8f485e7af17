/*
 * Turns manifest text into a list of files, then reads those files into archive entries held in
 * memory. The two steps are separate, so a malformed line is reported before any listed file is
 * opened. Both keep the input order, clear their output first and stop at the first problem,
 * leaving what was gathered so far in the output.
 */
#include "tools/archive/ArchiveManifest.h"

juce::Result parseArchiveManifest (const juce::String& text, const juce::File& baseFolder,
                                   std::vector<ArchiveManifestLine>& lines)
{
    lines.clear();
    const auto rows = juce::StringArray::fromLines (text);
    for (int i = 0; i < rows.size(); ++i)
    {
        const juce::String row = rows[i].trimCharactersAtEnd ("\r");
        if (row.trim().isEmpty() || row.startsWithChar ('#'))
            continue;

        // With no quote characters given, quotes are ordinary text. Two adjacent tabs yield an
        // empty field, which the check below rejects.
        const auto fields = juce::StringArray::fromTokens (row, "\t", "");
        // Counts skipped lines too, so the number matches what an editor shows.
        const juce::String where = "manifest line " + juce::String (i + 1) + ": ";
        if (fields.size() != 3)
            return juce::Result::fail (where + "expected group, entry name and file separated by tabs");
        for (const auto& field : fields)
            if (field.isEmpty())
                return juce::Result::fail (where + "a field is empty");

        lines.push_back ({ fields[0], fields[1], baseFolder.getChildFile (fields[2]) });
    }
    return juce::Result::ok();
}

juce::Result loadArchiveEntries (const std::vector<ArchiveManifestLine>& lines,
                                 std::vector<ResourceArchiveEntry>& entries)
{
    entries.clear();
    for (const auto& line : lines)
    {
        ResourceArchiveEntry entry { line.group, line.name, {} };
        if (! line.file.existsAsFile() || ! line.file.loadFileAsData (entry.bytes))
            return juce::Result::fail ("cannot read " + line.file.getFullPathName());
        // Moving hands over the loaded bytes instead of duplicating a whole file.
        entries.push_back (std::move (entry));
    }
    return juce::Result::ok();
}
