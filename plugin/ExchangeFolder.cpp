/*
 * Works out the exchange folder from the environment and the host's signature, joins file names to
 * it and creates it on disk. The folder may come with or without a final slash, and the joining
 * step evens that out. Only createFolderWithParents touches the file system.
 */
#include "plugin/ExchangeFolder.h"
#include "platform/ProductNames.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// HOME when absolute, else the password entry's home folder, else "/": the application's rule.
std::string userHome()
{
    if (const char* home = std::getenv ("HOME"); home != nullptr && home[0] == '/')
        return home;
    if (const auto* entry = getpwuid (getuid()); entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] != 0)
        return entry->pw_dir;
    return "/";
}

std::string withoutTrailingSlashes (std::string folder)
{
    // Stops at one character, so "/" stays the root instead of becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// A container name must stay one folder inside "Containers": no slash, no climbing.
bool isPlainFolderName (const char* name)
{
    const std::string text (name);
    return ! text.empty() && text != "." && text != ".." && text.find ('/') == std::string::npos;
}
}

std::string getImagePathDirectory (OSType hostSignature)
{
    const auto home = withoutTrailingSlashes (userHome());
    // A home of "/" becomes empty here, or the results below would begin with two slashes.
    const auto base = home == "/" ? std::string() : home;
    if (hostSignature == hostSignatureAffinity)
        if (const char* container = std::getenv ("APP_SANDBOX_CONTAINER_ID"); container != nullptr && isPlainFolderName (container))
            return base + "/Library/Containers/" + container + "/Data/Documents";
    return base + "/.config/" + productNames::exchangeFolder + "/";
}

void FrRelativeToAbsolutePath (std::string& path, const std::string& folder)
{
    std::string name;
    for (size_t i = 0; i < path.size(); ++i)
    {
        if (path[i] == '\\')
        {
            name += '/';
            // A pair counts as one separator, so three backslashes in a row give two slashes.
            if (i + 1 < path.size() && path[i + 1] == '\\')
                ++i;
        }
        else
        {
            name += path[i];
        }
    }

    std::string result = folder;
    size_t start = 0;
    // Folder "/a/b/" with "../c" loses its final slash, is cut to "/a", and the remaining "/c"
    // gives "/a/c".
    if (name.compare (0, 2, "..") == 0)
    {
        while (result.size() > 1 && result.back() == '/')
            result.pop_back();
        const auto slash = result.find_last_of ('/');
        result = slash == std::string::npos ? std::string() : result.substr (0, slash);
        start = 2;
    }
    else if (! name.empty() && name[0] == '.')
    {
        start = 1;
    }
    else if (name.empty() || name[0] != '/')
    {
        if (result.empty() || result.back() != '/')
            result += '/';
    }

    // Drops the name's slash when the folder already ends in one: "/a/" with "./c" or "/c" gives
    // "/a/c". A leading slash therefore does not make the name absolute.
    if (! result.empty() && result.back() == '/' && start < name.size() && name[start] == '/')
        ++start;
    path = result + name.substr (start);
}

bool createFolderWithParents (const std::string& folder)
{
    const auto target = withoutTrailingSlashes (folder);
    // Searching from 1 skips the root's slash. "/a/b" makes "/a" first and then, when no slash is
    // left, the whole path.
    for (size_t slash = target.find ('/', 1);; slash = target.find ('/', slash + 1))
    {
        const auto part = slash == std::string::npos ? target : target.substr (0, slash);
        // A part that already exists is no failure, even when another process has just made it.
        if (::mkdir (part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // mkdir also answers EEXIST for a plain file of that name, so the type is checked at the end.
    struct stat info {};
    return ::stat (target.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
}
