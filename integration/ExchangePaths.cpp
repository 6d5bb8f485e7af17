/*
 * Joins a relative name to a base folder as text, without touching the disk, and wraps the result
 * as a file for callers that have a folder.
 */
#include "integration/ExchangePaths.h"

juce::String FrRelativeToAbsolutePath (const juce::String& relative, const juce::String& base)
{
    const auto name = relative.replace ("\\\\", "/").replace ("\\", "/");
    auto result = base;
    int start = 0;

    if (name.startsWith (".."))
    {
        // Trailing slashes go first, or cutting at the last slash would remove nothing but that
        // slash. Base "/a/b/" with "../c" becomes "/a", then "/a/c".
        while (result.endsWithChar ('/') && result.length() > 1)
            result = result.dropLastCharacters (1);
        const int slash = result.lastIndexOfChar ('/');
        result = slash >= 0 ? result.substring (0, slash) : juce::String();
        start = 2;
    }
    else if (name.startsWithChar ('.'))
    {
        start = 1;
    }
    else if (! name.startsWithChar ('/'))
    {
        if (! result.endsWithChar ('/'))
            result << "/";
    }

    // Avoids a doubled slash: "/x/" with "./c" gives "/x/c".
    if (result.endsWithChar ('/') && start < name.length() && name[start] == '/')
        ++start;
    return result + name.substring (start);
}

juce::File getExchangeFile (const juce::File& folder, const char* name)
{
    return juce::File (FrRelativeToAbsolutePath (name, folder.getFullPathName()));
}
