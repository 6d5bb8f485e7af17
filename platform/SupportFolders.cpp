#include "platform/SupportFolders.h"
#include "platform/ProductNames.h"

#include <sys/stat.h>

namespace platform
{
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
    auto folder = getApplicationSupportFolder().getChildFile (productNames::exchangeFolder);
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

juce::File temporaryFolderFor (const juce::String& cacheHome, const juce::File& home, const juce::String& programName)
{
    const auto base = juce::File::isAbsolutePath (cacheHome) ? juce::File (cacheHome) : home.getChildFile (".cache");
    return base.getChildFile (programName.isNotEmpty() ? programName : juce::String (productNames::product));
}

juce::File getTemporaryFolder()
{
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileNameWithoutExtension();
    const auto folder = temporaryFolderFor (juce::SystemStats::getEnvironmentVariable ("XDG_CACHE_HOME", {}),
                                            juce::File::getSpecialLocation (juce::File::userHomeDirectory), program);
    if (! folder.isDirectory())
        folder.createDirectory();
    // Photos pass through here: only this user may read them, whatever the umask made.
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    return folder;
}
}
