/*
 * Turns XDG desktop entries into the list of programs a picture can be sent to, each with an ID, a
 * display name and a decoded icon. findApplications looks up the default PNG program's entry
 * first, then scans the system folders; a candidate is parsed by readSendToEntry and given its
 * image by findIcon. The object holds only the folders and the default-program callback and keeps
 * no results, so a new call reads the disk again. Lookups by ID or icon name try the data home
 * before the system folders.
 */
#include "integration/SxProShareApplicationFinder.h"

#include "platform/ImageDecoder.h"

#include <gio/gio.h>

#include <memory>

namespace
{
// Desktop entries are small; a larger file is not one.
constexpr size_t maxEntryBytes = 1 << 20;

// Lets a unique_ptr own the GKeyFile, so the early returns in readSendToEntry release it too.
struct KeyFileDeleter
{
    void operator() (GKeyFile* k) const { g_key_file_free (k); }
};

// Takes over a string allocated by GLib: copies it, then frees it with g_free, which accepts null.
// A failed lookup gives null and so becomes an empty string, which is why readSendToEntry needs no
// GError.
juce::String takeString (gchar* text)
{
    const auto s = text != nullptr ? juce::String::fromUTF8 (text) : juce::String();
    g_free (text);
    return s;
}

juce::String identifierOf (const juce::File& entry)
{
    return entry.getFileNameWithoutExtension();
}

// Gives the ID without its suffix, so "viewer.desktop" becomes "viewer", the form findEntry
// expects. The ID's characters belong to info and are copied before the reference is dropped.
juce::String gioDefaultPng()
{
    GAppInfo* info = g_app_info_get_default_for_type ("image/png", FALSE);
    if (info == nullptr)
        return {};
    const auto id = juce::String::fromUTF8 (g_app_info_get_id (info) != nullptr ? g_app_info_get_id (info) : "");
    g_object_unref (info);
    return id.upToLastOccurrenceOf (".desktop", false, false);
}
}

bool readSendToEntry (const void* data, size_t size, juce::String& name, juce::String& icon)
{
    if (data == nullptr || size == 0 || size > maxEntryBytes)
        return false;
    std::unique_ptr<GKeyFile, KeyFileDeleter> file (g_key_file_new());
    if (! g_key_file_load_from_data (file.get(), static_cast<const gchar*> (data), size, G_KEY_FILE_NONE, nullptr))
        return false;
    const char* group = G_KEY_FILE_DESKTOP_GROUP;
    // A missing Type reads as an empty string and is refused here as well.
    if (takeString (g_key_file_get_string (file.get(), group, G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr)) != G_KEY_FILE_DESKTOP_TYPE_APPLICATION)
        return false;
    // An absent flag reads as FALSE, so an entry needs neither key to be listed.
    for (const char* key : { G_KEY_FILE_DESKTOP_KEY_HIDDEN, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY })
        if (g_key_file_get_boolean (file.get(), group, key, nullptr))
            return false;
    // Both outputs may already be overwritten when an empty name makes the result false, so use
    // them only after true.
    name = takeString (g_key_file_get_locale_string (file.get(), group, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr)).trim();
    icon = takeString (g_key_file_get_string (file.get(), group, G_KEY_FILE_DESKTOP_KEY_ICON, nullptr)).trim();
    return name.isNotEmpty();
}

SxProShareApplicationFinder::Folders SxProShareApplicationFinder::Folders::fromEnvironment()
{
    Folders f;
    const auto home = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // An unset or relative XDG_DATA_HOME falls back to .local/share in the user's home.
    f.dataHome = juce::File::isAbsolutePath (home) ? juce::File (home)
                                                   : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    auto dirs = juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}), ":", {});
    dirs.removeEmptyStrings();
    // The defaults apply only when the list has no non-empty part: "::" brings them in, but a list
    // of relative paths alone leaves dataDirs empty.
    if (dirs.isEmpty())
        dirs = { "/usr/local/share", "/usr/share" };
    for (const auto& d : dirs)
        if (juce::File::isAbsolutePath (d))
            f.dataDirs.add (juce::File (d));
    return f;
}

// An empty callback is replaced here, so findApplications can call defaultPng untested; calling an
// empty std::function would throw.
SxProShareApplicationFinder::SxProShareApplicationFinder (Folders f, DefaultPngProgram png)
    : folders (std::move (f)), defaultPng (png ? std::move (png) : DefaultPngProgram (gioDefaultPng))
{
}

juce::Array<juce::File> SxProShareApplicationFinder::allDataDirs() const
{
    juce::Array<juce::File> dirs { folders.dataHome };
    dirs.addArray (folders.dataDirs);
    return dirs;
}

juce::File SxProShareApplicationFinder::findEntry (const juce::String& identifier) const
{
    for (const auto& dir : allDataDirs())
    {
        const auto entry = dir.getChildFile ("applications").getChildFile (identifier + ".desktop");
        if (entry.existsAsFile())
            return entry;
    }
    return {};
}

std::vector<SendToApplication> SxProShareApplicationFinder::findApplications (const juce::String& ownIdentifier) const
{
    std::vector<SendToApplication> found;
    // Both passes add through this lambda, so they share the same filters. Because the first
    // holder of a name stays, the default PNG program keeps its leading place when the scan meets
    // it again.
    auto add = [&] (const juce::File& entry)
    {
        const auto id = identifierOf (entry);
        if (id.equalsIgnoreCase (ownIdentifier))
            return;
        juce::MemoryBlock bytes;
        // The size is asked first, so an oversized file is not loaded into memory.
        if (entry.getSize() > (int64_t) maxEntryBytes || ! entry.loadFileAsData (bytes))
            return;
        juce::String name, icon;
        if (! readSendToEntry (bytes.getData(), bytes.getSize(), name, icon))
            return;
        for (const auto& app : found)
            if (app.name == name)
                return;
        found.push_back ({ id, name, entry, findIcon (icon) });
    };

    if (const auto png = defaultPng(); png.isNotEmpty())
        if (const auto entry = findEntry (png); entry.existsAsFile())
            add (entry);

    // The maker's programs in the system folders, an ID seen once (the first folder wins).
    juce::StringArray seen;
    juce::Array<juce::File> entries;
    for (const auto& dir : folders.dataDirs)
        for (const auto& entry : dir.getChildFile ("applications").findChildFiles (juce::File::findFiles, false, "*.desktop"))
            if (identifierOf (entry).containsIgnoreCase ("TeskLab") && ! seen.contains (identifierOf (entry)))
            {
                // The ID is marked before the entry is read: if this file turns out hidden or
                // damaged, a later folder's file with the same ID still does not replace it.
                seen.add (identifierOf (entry));
                entries.add (entry);
            }
    // Sorting is by display name, which is known only after parsing; add then reads each file
    // again to build its record.
    std::vector<std::pair<juce::String, juce::File>> named;
    for (const auto& entry : entries)
    {
        juce::MemoryBlock bytes;
        juce::String name, icon;
        if (entry.getSize() <= (int64_t) maxEntryBytes && entry.loadFileAsData (bytes) && readSendToEntry (bytes.getData(), bytes.getSize(), name, icon))
            named.emplace_back (name, entry);
    }
    // Natural order puts "Tool 2" before "Tool 10". Names that compare equal keep the order in
    // which they were found.
    std::stable_sort (named.begin(), named.end(), [] (const auto& a, const auto& b) { return a.first.compareNatural (b.first) < 0; });
    for (const auto& [name, entry] : named)
        add (entry);
    return found;
}

PlatformImage SxProShareApplicationFinder::findIcon (const juce::String& icon) const
{
    platform::ImageDecoder decoder;
    // A missing or undecodable file gives an empty image, and the loops below take a width of 0 as
    // the sign to try the next one.
    auto decode = [&] (const juce::File& file)
    {
        auto decoded = file.existsAsFile() ? decoder.decodeFile (file) : platform::DecodedImage();
        return decoded.succeeded() ? decoded.image : PlatformImage();
    };
    if (icon.isEmpty())
        return {};
    // An absolute path is final: if it is not a PNG or does not decode, the icon folders are not
    // searched.
    if (juce::File::isAbsolutePath (icon))
        return icon.endsWithIgnoreCase (".png") ? decode (juce::File (icon)) : PlatformImage();
    if (icon.containsAnyOf ("/\\"))
        return {};
    for (const auto& dir : allDataDirs())
    {
        // Sizes are folder names such as "48x48"; the largest up to 256 first.
        juce::Array<std::pair<int, juce::File>> sized;
        for (const auto& sizeFolder : dir.getChildFile ("icons/hicolor").findChildFiles (juce::File::findDirectories, false, "*"))
        {
            // "48x48" gives 48, "scalable" gives 0 and "512x512" gives 512; the last two fall
            // outside the range and are skipped.
            const int side = sizeFolder.getFileName().upToFirstOccurrenceOf ("x", false, false).getIntValue();
            const auto file = sizeFolder.getChildFile ("apps").getChildFile (icon + ".png");
            if (side > 0 && side <= 256 && file.existsAsFile())
                sized.add ({ side, file });
        }
        // Size counts only within one data folder: a 32 in the data home is taken before a 256 in
        // a system folder.
        std::sort (sized.begin(), sized.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [side, file] : sized)
            if (auto image = decode (file); image.getWidth() > 0)
                return image;
    }
    for (const auto& dir : allDataDirs())
        if (auto image = decode (dir.getChildFile ("pixmaps").getChildFile (icon + ".png")); image.getWidth() > 0)
            return image;
    return {};
}
