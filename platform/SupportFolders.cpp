#include "platform/SupportFolders.h"
#include "platform/ProductNames.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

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
    juce::String home;
    if (const char* variable = std::getenv ("HOME"); variable != nullptr && variable[0] == '/')
        home = juce::String::fromUTF8 (variable);
    else if (const auto* entry = getpwuid (getuid()); entry != nullptr && entry->pw_dir != nullptr)
        home = juce::String::fromUTF8 (entry->pw_dir);
    auto folder = juce::File (home.isEmpty() ? juce::String ("/") : home)
                      .getChildFile (".config").getChildFile (productNames::exchangeFolder);
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}
}
