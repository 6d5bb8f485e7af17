#include "platform/SupportFolders.h"
#include "platform/ProductNames.h"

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
}
