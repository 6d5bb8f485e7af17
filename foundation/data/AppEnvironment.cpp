/*
 * Answers the program's questions about its name, archive and folders, through an installed
 * environment or a built-in default. Callers go through get(), so an override takes effect once
 * install has stored it.
 */
#include "foundation/data/AppEnvironment.h"
#include "platform/ProductNames.h"
#include "platform/SupportFolders.h"

#include <atomic>

namespace
{
std::atomic<AppEnvironment*> installedEnvironment { nullptr };
}

juce::String AppEnvironment::getProductName() const
{
    return productNames::product;
}

juce::String AppEnvironment::getResourceArchiveName() const
{
    return productNames::archiveBaseName;
}

std::unique_ptr<juce::InputStream> AppEnvironment::openResourceArchiveStream()
{
    return nullptr;
}

juce::File AppEnvironment::getUserApplicationDataFolder() const
{
    return platform::getApplicationSupportFolder();
}

juce::File AppEnvironment::getProductFolder() const
{
    return platform::getProductFolder (getProductName());
}

AppEnvironment& AppEnvironment::get()
{
    // The default is built on the first call, and the pointer is loaded once so that test and
    // dereference see the same value.
    static AppEnvironment defaultEnvironment;
    auto* env = installedEnvironment.load();
    return env != nullptr ? *env : defaultEnvironment;
}

void AppEnvironment::install (AppEnvironment* env)
{
    installedEnvironment.store (env);
}
