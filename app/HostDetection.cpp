/*
 * Works out which host program launched the application and what that means for the session.
 * detectHost() settles a host word first, from the processes and then from the first launch
 * argument, and turns it into a number; if that gives none, it searches the arguments for Photos
 * paths. The other functions work on that number: those in hostTypes sort it into groups, and
 * getHostExchangeFolder() picks the folder for its files. No state is kept between calls.
 */
#include "app/HostDetection.h"

#include "integration/ExchangePaths.h"
#include "platform/ProcessInfo.h"
#include "platform/SupportFolders.h"

namespace hostTypes
{
bool usesExchangeFiles (int hostType) noexcept
{
    return hostType == photoshop || hostType == paintShop || hostType == affinity || hostType == affinity2;
}

bool isFileHost (int hostType) noexcept
{
    return hostType == 3 || hostType == lightroom || hostType == photos;
}

bool matchesKind (int hostType, int kind) noexcept
{
    // Kinds 1 and 7 stand for groups, the others for themselves: kind 7 accepts types 5, 6 and 7,
    // while kind 5 accepts 5 alone. Kind 1 leaves out 0 and 5 to 7.
    switch (kind)
    {
        case any: return hostType == 1 || hostType == 2 || hostType == 3 || usesExchangeFiles (hostType) || hostType == 4 || hostType == 8;
        case 7: return hostType >= 5 && hostType <= 7;
        default: return hostType == kind;
    }
}
}

namespace
{
// A sandboxed host's request counts only when it is running and both files are there.
bool hasContainerRequest (const platform::ProcessInfo& processes, const char* identifier)
{
    // Files left behind by a host that has since quit are ignored here, before its container is
    // looked up.
    if (! processes.isRunning (identifier))
        return false;
    const auto folder = platform::getContainerDocumentsFolder (identifier);
    return getExchangeFile (folder, exchangeFiles::request).existsAsFile()
        && getExchangeFile (folder, exchangeFiles::requestFlag).existsAsFile();
}

// The Affinity words must match in full, while the first three may sit inside a longer word.
// "PHOTOS" gives none, which leaves that session to the path search in detectHost().
int hostTypeForWord (const juce::String& word)
{
    if (word.containsIgnoreCase ("lightroom"))
        return hostTypes::lightroom;
    if (word.containsIgnoreCase ("photoshop"))
        return hostTypes::photoshop;
    if (word.containsIgnoreCase ("paintShop"))
        return hostTypes::paintShop;
    if (word.equalsIgnoreCase ("Affinity"))
        return hostTypes::affinity;
    if (word.equalsIgnoreCase ("Affinity2"))
        return hostTypes::affinity2;
    return hostTypes::none;
}
}

bool isPhotosPath (const juce::String& path)
{
    return path.containsIgnoreCase ("Container") && path.containsIgnoreCase ("PhotosPlugin");
}

HostDetection detectHost (const juce::StringArray& arguments, const platform::ProcessInfo& processes)
{
    HostDetection found;
    found.arguments = arguments;

    // The order is the precedence: a Lightroom parent wins over waiting Affinity requests, and
    // Affinity wins over Affinity2 when both have one.
    if (processes.getParentBundleIdentifier().containsIgnoreCase (hostIdentifiers::lightroom))
        found.word = "lightroom";
    else if (hasContainerRequest (processes, hostIdentifiers::affinity))
        found.word = "Affinity";
    else if (hasContainerRequest (processes, hostIdentifiers::affinity2))
        found.word = "Affinity2";

    // Only the first argument carries a word: a photo's path may hold "Photoshop" anywhere.
    if (! found.arguments.isEmpty())
    {
        // A reference into the array: cutting the text changes found.arguments itself, and it must
        // not be used after remove (0).
        auto& first = found.arguments.getReference (0);
        if (first.startsWith ("Photoshop"))
        {
            first = first.substring (9);
            if (found.word.isEmpty())
                found.word = "Photoshop";
            // The folder after the word is not used: the exchange folder is the session's.
            found.arguments.remove (0);
        }
        else if (first.startsWith ("PHOTOS"))
        {
            // Drops the six letters and keeps the rest as a path: "PHOTOS/a/b.jpg" becomes
            // "/a/b.jpg".
            first = first.substring (6);
            if (found.word.isEmpty())
                found.word = "PHOTOS";
        }
    }

    found.hostType = hostTypeForWord (found.word);
    // Photos hands its files over as paths inside its plug-in's container.
    if (found.hostType == hostTypes::none)
        for (const auto& a : found.arguments)
            if (isPhotosPath (a))
                found.hostType = hostTypes::photos;
    return found;
}

juce::File getHostExchangeFolder (int hostType)
{
    if (hostType == hostTypes::affinity2)
        return platform::getContainerDocumentsFolder (hostIdentifiers::affinity2);
    if (hostType == hostTypes::affinity)
        return platform::getContainerDocumentsFolder (hostIdentifiers::affinity);
    return platform::getSharedExchangeFolder();
}
