/*
 * Builds the per-user folders for settings, exchange files and temporary files, and empties a
 * folder on request. Settings follow JUCE's idea of the application-data folder, while the
 * exchange, container and temporary paths start from the home folder worked out here. The folder
 * getters create what is missing, apart from the container path, and return the path without
 * reporting whether creation succeeded. Emptying takes two passes: files and links first, then the
 * folders left empty.
 */
#include "platform/SupportFolders.h"
#include "platform/ProductNames.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
// HOME, or without an absolute one the home folder of the user's password entry ("/" when
// neither exists): the rule the plug-in, which links no JUCE, follows too.
juce::File userHomeFolder()
{
    juce::String home;
    if (const char* variable = std::getenv ("HOME"); variable != nullptr && variable[0] == '/')
        home = juce::String::fromUTF8 (variable);
    else if (const auto* entry = getpwuid (getuid()); entry != nullptr && entry->pw_dir != nullptr)
        home = juce::String::fromUTF8 (entry->pw_dir);
    return juce::File (home.isEmpty() ? juce::String ("/") : home);
}
}

juce::File getApplicationSupportFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File getProductFolder (const juce::String& productName)
{
    auto folder = getApplicationSupportFolder().getChildFile (productName);
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::File getSharedExchangeFolder()
{
    // Built from the home folder and not from getApplicationSupportFolder(): JUCE may be pointed
    // elsewhere by the user's settings, and the plug-in would then look in a different folder.
    auto folder = userHomeFolder().getChildFile (".config").getChildFile (productNames::exchangeFolder);
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::File getContainerDocumentsFolder (const juce::String& identifier)
{
    return userHomeFolder().getChildFile ("Library/Containers").getChildFile (identifier).getChildFile ("Data/Documents");
}

juce::File temporaryFolderFor (const juce::String& cacheHome, const juce::File& home, const juce::String& programName)
{
    // With home /home/u and program "app", a cacheHome of "/tmp/c" gives /tmp/c/app; "c" or an
    // empty text gives /home/u/.cache/app.
    const auto base = juce::File::isAbsolutePath (cacheHome) ? juce::File (cacheHome) : home.getChildFile (".cache");
    return base.getChildFile (programName.isNotEmpty() ? programName : juce::String (productNames::product));
}

juce::File getTemporaryFolder()
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
    const auto folder = temporaryFolderFor (juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {}),
                                            userHomeFolder(), program);
    if (! folder.isDirectory())
        folder.createDirectory();
    // Photos pass through here: only this user may read them, whatever the umask made.
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    return folder;
}

namespace
{
bool isHidden (const juce::File& f)
{
    return f.getFileName().startsWithChar ('.');
}

void clearFiles (const juce::File& folder)
{
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
    {
        if (isHidden (child))
            continue;
        // File::isDirectory follows links; a link to a folder must go as a link.
        if (child.isSymbolicLink())
            ::unlink (child.getFullPathName().toRawUTF8());
        else if (child.isDirectory())
            clearFiles (child);
        else
            child.deleteFile();
    }
}

void removeEmptyFolders (const juce::File& folder)
{
    for (const auto& child : folder.findChildFiles (juce::File::findDirectories, false))
        if (! child.isSymbolicLink() && ! isHidden (child))
        {
            // Depth first, because rmdir removes a folder only when it is empty. A folder that
            // still holds a hidden file therefore stays, and so do the folders above it: with
            // a/b/.keep, both a and b remain.
            removeEmptyFolders (child);
            ::rmdir (child.getFullPathName().toRawUTF8());
        }
}
}

void clearFolderContents (const juce::File& folder)
{
    // A link given as the folder itself is refused, since listing it would reach the files of its
    // target.
    if (! folder.isDirectory() || folder.isSymbolicLink())
        return;
    clearFiles (folder);
    removeEmptyFolders (folder);
}
}
