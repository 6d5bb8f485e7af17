/*
 * Installs the bundled plug-in by copying it beside its destination and then swapping it in with
 * renames, so the old copy stays in place until the new one is complete. showPluginInstallerAlert
 * checks the source and leads to either all detected hosts or one chosen folder. Both paths end in
 * copyPluginBundle, which does its disk work through FileOps and reports failure in an
 * InstallerError. A permission error there decides the next step: Photoshop's folder gets a script
 * run through pkexec, an Affinity folder gets a folder panel. The caller's PluginInstallerInfo is
 * passed through and carries back the path of any leftover backup.
 */
#include "integration/PluginInstaller.h"

#include "foundation/data/XmlParsing.h"
#include "platform/ProductNames.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const installerDomain = "com.tesklab.PluginInstaller";
// Relative on purpose: getChildFile returns an absolute argument unchanged, so a leading slash
// would bypass roots.systemRoot.
const char* const photoshopBase = "Library/Application Support/Adobe/Plug-Ins/CC";

// The base folder shows that the host is there; the subfolder below it is where the plug-in goes
// and may not exist yet.
struct AffinityBase
{
    const char* name;
    const char* base;
    const char* subfolder;
};

// The order matters: results are listed in it, and the first base found supplies the start folder
// of the folder panel when none is remembered.
const AffinityBase affinityBases[] = {
    { "Affinity V3", "Library/Application Support/Affinity", "Plugins/TeskLab" },
    { "Affinity Photo 1 (App Store)", "Library/Containers/com.seriflabs.affinityphoto", "Data/Library/Application Support/Plugins/TeskLab" },
    { "Affinity Photo 2 (App Store)", "Library/Containers/com.seriflabs.affinityphoto2", "Data/Library/Application Support/Plugins/TeskLab" },
    { "Affinity Photo 1 (website)", "Library/Application Support/Affinity Photo", "Plugins/TeskLab" },
    { "Affinity Photo 2 (website)", "Library/Application Support/Affinity Photo 2", "Plugins/TeskLab" },
};

// The prefixes passed in start with a dot, which hides the item in folder listings. The fresh UUID
// keeps staging and backup names from meeting leftovers of an earlier run.
juce::String hiddenName (const char* prefix, const char* suffix)
{
    return prefix + juce::Uuid().toDashedString().toUpperCase() + suffix;
}

// The value elements of a plist's top dictionary, by key; null when the bytes are no plist dictionary.
const juce::XmlElement* findPlistValue (const juce::XmlElement& dict, const juce::String& key)
{
    // Only direct children are looked at, so a key inside a nested dictionary does not match. With
    // duplicate keys the first wins, and a key that is the last element gives null. The result
    // points into the dictionary's own tree.
    for (auto* child = dict.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (child->hasTagName ("key") && child->getAllSubText() == key)
            return child->getNextElement();
    return nullptr;
}

std::unique_ptr<juce::XmlElement> parsePlist (const void* data, size_t size)
{
    auto root = parseXmlBytes (data, size);
    if (root == nullptr || ! root->hasTagName ("plist"))
        return nullptr;
    return root;
}

// The returned pointer belongs to the plist passed in, so callers must keep that document alive
// while they use it.
const juce::XmlElement* plistDictionary (const juce::XmlElement& plist)
{
    // Text before the dictionary is skipped, but the first real element has to be the dict; one
    // further along is not searched for.
    auto* dict = plist.getFirstChildElement();
    while (dict != nullptr && dict->isTextElement())
        dict = dict->getNextElement();
    return dict != nullptr && dict->hasTagName ("dict") ? dict : nullptr;
}

// A string value, or nothing when the key is missing or not a string.
bool plistString (const juce::XmlElement& dict, const juce::String& key, juce::String& value)
{
    auto* v = findPlistValue (dict, key);
    if (v == nullptr || ! v->hasTagName ("string"))
        return false;
    // Written only on success, so a caller's value stays as it was when the key is missing or has
    // another type.
    value = v->getAllSubText();
    return true;
}

// Inside single quotes the shell expands nothing, so only the quote itself needs care: it closes
// the string, adds an escaped quote and opens it again. For example, it's becomes 'it'\''s'.
juce::String shellQuote (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

// Stops on any error or unset variable; writes only with the mask 022. The identity test
// matches the installer's own: a real folder whose Info.plist names the plug-in.
const char* const administratorScript = R"SH(set -eu
umask 022
fail() { printf '%s\n' "$1" >&2; exit 1; }
plist_value() {
    xmllint --nonet --xpath "string(/plist/dict/key[.='$2']/following-sibling::*[1][self::string])" "$1" 2>/dev/null || true
}
identity_ok() {
    [ ! -L "$1" ] && [ -d "$1" ] && [ -f "$1/Contents/Info.plist" ] || return 1
    id=$(plist_value "$1/Contents/Info.plist" CFBundleIdentifier)
    if [ -n "$id" ]; then
        [ "$id" = "$expected_id" ]
        return
    fi
    [ "$(plist_value "$1/Contents/Info.plist" CFBundleName)" = "$expected_name" ]
}
p=$folder
while [ -n "$p" ] && [ "$p" != "/" ] && [ "$p" != "." ]; do
    [ -L "$p" ] && fail "Plugin folder contains an alias: $p"
    p=$(dirname -- "$p")
done
mkdir -p -- "$folder"
cd -- "$folder"
dest=$folder/$plugin_filename
if [ -e "$dest" ] || [ -L "$dest" ]; then
    identity_ok "$dest" || fail "The destination contains a different item or alias."
fi
stage=$(mktemp -d /tmp/TeskPluginInstall.XXXXXXXX)
finish() {
    status=$?
    set +e
    if [ -e "$stage/previous.plugin" ]; then
        if [ ! -e "$dest" ] && [ ! -L "$dest" ]; then
            mv -- "$stage/previous.plugin" "$dest"
        fi
        if [ -e "$stage/previous.plugin" ]; then
            printf '%s\n' "Previous plugin retained at $stage/previous.plugin" >&2
            exit 1
        fi
    fi
    rm -rf -- "$stage"
    exit $status
}
trap finish EXIT
cp -R -- "$source" "$stage/new.plugin"
identity_ok "$stage/new.plugin" || fail "The bundled plugin is invalid."
chmod -R a+rX -- "$stage/new.plugin"
if [ -e "$dest" ] || [ -L "$dest" ]; then
    identity_ok "$dest" || fail "The destination changed during installation."
    mv -T -- "$dest" "$stage/previous.plugin"
fi
mv -T -- "$stage/new.plugin" "$dest"
rm -rf -- "$stage/previous.plugin"
)SH";
}

// The last field, retainedCopyPath, starts empty because it is filled by an install.
PluginInstallerInfo makeQuellaroInstallerInfo()
{
    return { productNames::product, "QuellaroPlugin.plugin", "com.tesklab.QuellaroPro.Plugin", "QuellaroPlugin", {} };
}

InstallerError InstallerError::installer (const juce::String& description)
{
    return { installerDomain, 1, description, 0 };
}

// The description joins the system's text and the path, so EACCES on /a/b reads like "Permission
// denied: /a/b".
InstallerError InstallerError::posix (int errnoValue, const juce::String& path)
{
    return { "NSPOSIXErrorDomain", errnoValue, juce::String (std::strerror (errnoValue)) + ": " + path, 0 };
}

// The domain has to be tested along with the code: installer errors use code 1, which is also the
// number of EPERM, and would otherwise pass for permission problems. Their real cause, if known,
// is in underlyingErrno.
bool InstallerError::isPermissionError() const
{
    auto permission = [] (int e) { return e == EACCES || e == EPERM; };
    return (domain == "NSPOSIXErrorDomain" && permission (code)) || permission (underlyingErrno);
}

int FileOps::inspect (const juce::String& path, Kind& kind)
{
    // lstat describes a link itself, so a dangling link counts as an existing item and not as
    // missing.
    struct stat info {};
    if (::lstat (path.toRawUTF8(), &info) != 0)
    {
        // Set on every failure, so kind is defined even for callers that ignore the result. ENOENT
        // and ENOTDIR (a parent that is a file) are plain absence and return 0; other errors
        // return their errno.
        kind = Kind::missing;
        return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    }
    kind = S_ISLNK (info.st_mode) ? Kind::link : S_ISDIR (info.st_mode) ? Kind::folder : S_ISREG (info.st_mode) ? Kind::file : Kind::other;
    return 0;
}

// Bytes may hold a partial file after a failed read, so use them only when the result is 0.
int FileOps::readFile (const juce::String& path, juce::MemoryBlock& bytes)
{
    // Info.plist files are small; a larger one is not ours.
    constexpr size_t limit = 1 << 20;
    // O_NOFOLLOW makes the open fail when the last path component is a link. Links in parent
    // folders are still followed.
    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    bytes.reset();
    char buffer[8192];
    for (;;)
    {
        const ssize_t n = ::read (fd, buffer, sizeof (buffer));
        if (n < 0)
        {
            // Saved before close, which may itself change errno.
            const int e = errno;
            ::close (fd);
            return e;
        }
        if (n == 0)
            break;
        // Checked before appending, so the block never grows past the limit. A file of exactly
        // 1048576 bytes is accepted; one byte more gives EFBIG.
        if (bytes.getSize() + (size_t) n > limit)
        {
            ::close (fd);
            return EFBIG;
        }
        bytes.append (buffer, (size_t) n);
    }
    ::close (fd);
    return 0;
}

// Works from the top down by recursion: the call for /a/b/c first makes sure of /a/b. An existing
// folder ends the recursion at once, and the root, which is its own parent, ends it at the latest.
int FileOps::makeFolders (const juce::String& path)
{
    const juce::File folder (path);
    if (folder.isDirectory())
        return 0;
    if (folder.getParentDirectory() != folder)
        if (const int e = makeFolders (folder.getParentDirectory().getFullPathName()))
            return e;
    // EEXIST is tolerated because another process may have made the folder since the test above.
    // The last test then tells a folder from a file of that name, which gives ENOTDIR.
    if (::mkdir (path.toRawUTF8(), 0755) != 0 && errno != EEXIST)
        return errno;
    return folder.isDirectory() ? 0 : ENOTDIR;
}

// Stops at the first error and leaves what was copied so far; copyPluginBundle removes the partial
// staging tree.
int FileOps::copyTree (const juce::String& from, const juce::String& to)
{
    struct stat info {};
    if (::lstat (from.toRawUTF8(), &info) != 0)
        return errno;
    if (S_ISLNK (info.st_mode))
    {
        char target[PATH_MAX];
        // readlink adds no terminating zero, so one byte of the buffer is kept back for it. The
        // link text is copied as it stands, so a relative link stays relative within the new tree.
        const ssize_t n = ::readlink (from.toRawUTF8(), target, sizeof (target) - 1);
        if (n < 0)
            return errno;
        target[n] = 0;
        return ::symlink (target, to.toRawUTF8()) == 0 ? 0 : errno;
    }
    if (S_ISDIR (info.st_mode))
    {
        // The owner bits are added so that the copy can be filled even when the source folder is
        // read-only: 0555 becomes 0755. An existing target fails with EEXIST, so trees are not
        // merged.
        if (::mkdir (to.toRawUTF8(), (info.st_mode & 07777) | 0700) != 0)
            return errno;
        DIR* dir = ::opendir (from.toRawUTF8());
        if (dir == nullptr)
            return errno;
        int result = 0;
        while (auto* entry = ::readdir (dir))
        {
            const juce::String name = juce::String::fromUTF8 (entry->d_name);
            if (name == "." || name == "..")
                continue;
            if ((result = copyTree (from + "/" + name, to + "/" + name)) != 0)
                break;
        }
        ::closedir (dir);
        return result;
    }
    // Pipes, sockets and devices have no contents to copy, so one of them makes the whole copy
    // fail.
    if (! S_ISREG (info.st_mode))
        return EINVAL;
    juce::FileInputStream in { juce::File (from) };
    if (! in.openedOk())
        return in.getStatus().getErrorMessage().isEmpty() ? EIO : EACCES;
    {
        juce::FileOutputStream out { juce::File (to) };
        if (! out.openedOk())
            return EACCES;
        // Write errors are looked for here and again after the flush, because buffered data may
        // reach the disk only then.
        if (out.writeFromInputStream (in, -1) < 0 || ! out.getStatus().wasOk())
            return EIO;
        out.flush();
        if (! out.getStatus().wasOk())
            return EIO;
    }
    // The mode is set after the stream's scope has closed the file. This restores the execute bits
    // that the plug-in's binary may need.
    return ::chmod (to.toRawUTF8(), info.st_mode & 07777) == 0 ? 0 : errno;
}

int FileOps::renameItem (const juce::String& from, const juce::String& to)
{
    return ::rename (from.toRawUTF8(), to.toRawUTF8()) == 0 ? 0 : errno;
}

// A link is unlinked and its target left alone, since lstat does not report it as a folder. A
// missing path is an error here (ENOENT), so callers test for existence first. After a failure the
// tree may be partly removed.
int FileOps::removeTree (const juce::String& path)
{
    struct stat info {};
    if (::lstat (path.toRawUTF8(), &info) != 0)
        return errno;
    if (S_ISDIR (info.st_mode))
    {
        DIR* dir = ::opendir (path.toRawUTF8());
        if (dir == nullptr)
            return errno;
        // The names are collected and the folder closed before anything is deleted, so the listing
        // is not changed while it is read and no descriptor stays open through the recursion.
        juce::StringArray names;
        while (auto* entry = ::readdir (dir))
            names.add (juce::String::fromUTF8 (entry->d_name));
        ::closedir (dir);
        for (const auto& name : names)
            if (name != "." && name != "..")
                if (const int e = removeTree (path + "/" + name))
                    return e;
        return ::rmdir (path.toRawUTF8()) == 0 ? 0 : errno;
    }
    return ::unlink (path.toRawUTF8()) == 0 ? 0 : errno;
}

juce::String FileOps::realPath (const juce::String& path)
{
    // realpath needs the whole path to exist; canonicalPathOfURL deals with paths whose last parts
    // do not.
    char resolved[PATH_MAX];
    return ::realpath (path.toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved) : juce::String();
}

int PluginInstallerHost::runInstallerProgram (const juce::StringArray& arguments, juce::String& errorOutput)
{
    juce::ChildProcess process;
    if (! process.start (arguments, juce::ChildProcess::wantStdErr))
        return -1;
    // Output is drained before waiting: a child that fills the pipe would otherwise block while
    // this process waits for it. The wait has no time limit, as the user may take long over a
    // password.
    errorOutput = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    return (int) process.getExitCode();
}

bool plistNamesPlugin (const void* data, size_t size, const juce::String& identifier, const juce::String& name)
{
    auto plist = parsePlist (data, size);
    auto* dict = plist != nullptr ? plistDictionary (*plist) : nullptr;
    if (dict == nullptr)
        return false;
    juce::String value;
    // A present identifier decides alone, even when it is not a string or does not match. The
    // bundle name counts only when the identifier key is absent, so another product with the same
    // name is not mistaken for this one.
    if (findPlistValue (*dict, "CFBundleIdentifier") != nullptr)
        return plistString (*dict, "CFBundleIdentifier", value) && value == identifier;
    return plistString (*dict, "CFBundleName", value) && value == name;
}

juce::String readPlistBundleIdentifier (const void* data, size_t size)
{
    auto plist = parsePlist (data, size);
    auto* dict = plist != nullptr ? plistDictionary (*plist) : nullptr;
    juce::String value;
    if (dict != nullptr)
        plistString (*dict, "CFBundleIdentifier", value);
    return value;
}

// The host is kept by reference and must outlive the installer. Without a FileOps the real
// file-system one is created.
PluginInstaller::PluginInstaller (PluginInstallerHost& h, InstallRoots r, juce::File s, juce::File bundle,
                                  std::unique_ptr<FileOps> fileOps)
    : host (h), roots (std::move (r)), source (std::move (s)), applicationBundle (std::move (bundle)),
      files (fileOps != nullptr ? std::move (fileOps) : std::make_unique<FileOps>())
{
}

juce::File PluginInstaller::findIncludedPlugin (const juce::String& bundleFileName)
{
    const auto programFolder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
    // The first folder that holds the bundle wins, so a copy beside the executable hides one in
    // the share folder.
    for (const auto& folder : { programFolder, programFolder.getChildFile ("../share").getChildFile (productNames::shareFolder) })
    {
        const auto bundle = folder.getChildFile ("PlugIns").getChildFile (bundleFileName);
        if (bundle.isDirectory())
            return bundle;
    }
    return {};
}

juce::String PluginInstaller::photoshopFolder (bool teskLabFolder) const
{
    auto folder = roots.systemRoot.getChildFile (photoshopBase);
    return (teskLabFolder ? folder.getChildFile ("TeskLab_Plugins") : folder).getFullPathName();
}

// TeskLab_Plugins is used only when an item with the bundle's name is already in it, so that copy
// is updated and no second one lands in the CC folder. In all other cases the target is the CC
// folder itself.
PluginHostTarget PluginInstaller::getPhotoshopTarget (const PluginInstallerInfo& info)
{
    const juce::File teskLab (photoshopFolder (true));
    FileOps::Kind kind;
    files->inspect (teskLab.getChildFile (info.bundleFileName).getFullPathName(), kind);
    return { "Photoshop CC", kind != FileOps::Kind::missing ? teskLab : juce::File (photoshopFolder (false)) };
}

juce::Array<PluginHostTarget> PluginInstaller::findAffinityPluginFolders() const
{
    juce::Array<PluginHostTarget> targets;
    for (const auto& base : affinityBases)
    {
        // Only the base folder has to exist. The plug-in subfolder is returned unchecked, and
        // copyPluginBundle creates it when needed.
        const auto folder = roots.home.getChildFile (base.base);
        if (folder.isDirectory())
            targets.add ({ base.name, folder.getChildFile (base.subfolder) });
    }
    return targets;
}

// True means the path may be written: either nothing is there or it is this plug-in. A file, a
// link or a foreign folder is refused, even a link that leads to the plug-in.
bool PluginInstaller::checkPluginIdentity (const PluginInstallerInfo& info, const juce::String& path, InstallerError& error)
{
    FileOps::Kind kind;
    if (const int e = files->inspect (path, kind))
    {
        error = InstallerError::posix (e, path);
        return false;
    }
    if (kind == FileOps::Kind::missing)
        return true;
    if (kind == FileOps::Kind::folder)
    {
        const auto plistPath = path + "/Contents/Info.plist";
        juce::MemoryBlock bytes;
        const int e = files->readFile (plistPath, bytes);
        // Permission failures keep their errno so that callers can move on to the password or
        // folder panel. Any other read failure, such as a missing Info.plist, means the item can't
        // be identified and is treated as unrelated.
        if (e == EACCES || e == EPERM)
        {
            error = InstallerError::posix (e, plistPath);
            return false;
        }
        if (e == 0 && plistNamesPlugin (bytes.getData(), bytes.getSize(), info.bundleIdentifier, info.bundleName))
            return true;
    }
    error = InstallerError::installer ("An unrelated item or alias already exists at " + path
                                       + ". Move it aside before installing.");
    return false;
}

// Resolves links in a path whose end may not exist yet. If /data/link leads to /opt/host and has
// no Plugins folder, /data/link/Plugins/TeskLab fails twice, /data/link resolves, and the result
// is /opt/host/Plugins/TeskLab.
juce::String PluginInstaller::canonicalPathOfURL (const juce::String& path)
{
    juce::String leading = juce::File (path).getFullPathName();
    juce::StringArray trailing;
    while (leading.isNotEmpty())
    {
        const auto resolved = files->realPath (leading);
        if (resolved.isNotEmpty())
        {
            leading = resolved;
            break;
        }
        if (leading == "/")
            break;
        // Parts are taken from the end of the path, so each goes in front of the earlier ones to
        // keep their order.
        trailing.insert (0, juce::File (leading).getFileName());
        leading = juce::File (leading).getParentDirectory().getFullPathName();
    }
    for (const auto& part : trailing)
        leading = (leading.endsWith ("/") ? leading : leading + "/") + part;
    return leading;
}

bool PluginInstaller::copyPluginBundle (PluginInstallerInfo& info, const juce::File& from, const juce::File& folder,
                                        InstallerError& error, const juce::File& forbidden)
{
    // Cleared on every call, so a caller that installs to several folders must collect the path
    // after each one.
    info.retainedCopyPath.clear();
    error = {};
    const auto folderPath = folder.getFullPathName();
    // The name comes from the source bundle, while other methods look for info.bundleFileName. The
    // two must be equal for an existing copy to be found.
    const auto destination = folder.getChildFile (from.getFileName()).getFullPathName();
    if (! checkPluginIdentity (info, destination, error))
        return false;

    const auto canonical = canonicalPathOfURL (destination);
    // Both sides are resolved first, so a link into the bundle is recognised. The added slash
    // limits the match to whole names: /app/PlugIns covers /app/PlugIns/x but not /app/PlugIns2/x.
    // An unset folder is skipped.
    for (const auto& inside : { applicationBundle, forbidden })
        if (inside != juce::File() && canonical.startsWith (canonicalPathOfURL (inside.getFullPathName()) + "/"))
        {
            error = InstallerError::installer ("Choose a plugin folder outside the application bundle.");
            return false;
        }

    if (const int e = files->makeFolders (folderPath))
    {
        error = InstallerError::posix (e, folderPath);
        return false;
    }

    // Staging lies in the destination folder itself, so the later rename stays within one folder
    // and needs no second copy.
    const auto staging = folderPath + "/" + hiddenName (".TeskPlugin-", ".plugin");
    auto result = [&]
    {
        if (const int e = files->copyTree (from.getFullPathName(), staging))
        {
            error = InstallerError::posix (e, staging);
            return false;
        }
        // Copying takes time and the destination may have changed meanwhile, so it is checked
        // again just before it is moved.
        if (! checkPluginIdentity (info, destination, error))
            return false;

        FileOps::Kind kind;
        files->inspect (destination, kind);
        juce::String backup;
        if (kind != FileOps::Kind::missing)
        {
            // The old copy is moved aside first because rename can't replace a folder that has
            // contents.
            backup = folderPath + "/" + hiddenName (".TeskPrevious-", "");
            if (const int e = files->renameItem (destination, backup))
            {
                error = InstallerError::posix (e, backup);
                return false;
            }
        }
        if (const int e = files->renameItem (staging, destination))
        {
            // The new copy could not be moved in, so the old one is put back. If that fails too,
            // its backup path is reported, and the errno of the first failure is kept so that
            // isPermissionError still sees it.
            if (backup.isNotEmpty() && files->renameItem (backup, destination) != 0)
            {
                info.retainedCopyPath = backup;
                error = InstallerError::installer ("Installation failed. The previous plugin is retained at " + backup + ".");
                error.underlyingErrno = e;
            }
            else
            {
                error = InstallerError::posix (e, destination);
            }
            return false;
        }
        // The new plug-in is already in place, so a backup that can't be deleted is only reported
        // and the install still succeeds.
        if (backup.isNotEmpty() && files->removeTree (backup) != 0)
            info.retainedCopyPath = backup;
        return true;
    }();
    FileOps::Kind kind;
    // After a successful swap the staging name no longer exists. Anything still there comes from a
    // failed attempt and is removed, whichever step failed.
    if (files->inspect (staging, kind) == 0 && kind != FileOps::Kind::missing)
        files->removeTree (staging);
    return result;
}

// The folder is both input and output: the detected folder goes in, and on success the folder
// really used comes out for the report.
bool PluginInstaller::getAffinityFolderAccess (PluginInstallerInfo& info, const juce::File& from, juce::File& folder,
                                               InstallerError& error, const juce::File& forbidden)
{
    const auto detected = folder.getFullPathName();
    // The stored text maps each detected folder to the folder the user chose for it. Empty or
    // malformed text gives a value without properties, so the lookup falls back to an empty path.
    auto bookmarks = juce::JSON::parse (host.getInstallerDefault (hostBookmarksKey));
    // A remembered folder that is gone is stale.
    const juce::File remembered (bookmarks.getProperty (detected, {}).toString());
    const auto used = remembered.getFullPathName().isNotEmpty() && juce::File::isAbsolutePath (remembered.getFullPathName())
                              && remembered.isDirectory() ? remembered : folder;
    if (copyPluginBundle (info, from, used, error, forbidden))
    {
        folder = used;
        return true;
    }
    // Only a permission problem can be solved by choosing a folder; an unrelated item or a full
    // disk is reported directly.
    if (! error.isPermissionError())
        return false;

    const auto chosen = host.chooseInstallFolder ("Allow Access to Affinity\u2019s Plugin Folder",
                                                  "Affinity\u2019s plugin folder was detected at " + detected + ". Select this folder to allow "
                                                      + info.applicationName + " to install its plugin. No administrator access is requested.",
                                                  folder, "Install Here");
    if (! chosen.isDirectory())
    {
        error = { "NSCocoaErrorDomain", 3072, "Folder access was cancelled; this Affinity plugin was not updated.", 0 };
        return false;
    }
    // The choice is remembered only after a copy into it has worked, so a folder that fails is not
    // stored.
    if (! copyPluginBundle (info, from, chosen, error, forbidden))
        return false;
    auto* object = bookmarks.getDynamicObject();
    // Nothing usable was stored before, so a new object is started. Otherwise the entries for
    // other detected folders are kept.
    if (object == nullptr)
    {
        bookmarks = juce::var (new juce::DynamicObject());
        object = bookmarks.getDynamicObject();
    }
    object->setProperty (detected, canonicalPathOfURL (chosen.getFullPathName()));
    host.setInstallerDefault (hostBookmarksKey, juce::JSON::toString (bookmarks, true));
    folder = chosen;
    return true;
}

// The assignments must come before the fixed script, which runs with set -u and would stop at the
// first unset variable. Every value is quoted, including those from the info record.
juce::String PluginInstaller::makeAdministratorScript (const PluginInstallerInfo& info, const juce::String& from,
                                                       const juce::String& folder)
{
    return "source=" + shellQuote (from) + "\nfolder=" + shellQuote (folder) + "\nexpected_id=" + shellQuote (info.bundleIdentifier)
           + "\nexpected_name=" + shellQuote (info.bundleName) + "\nplugin_filename=" + shellQuote (info.bundleFileName) + "\n"
           + administratorScript;
}

bool PluginInstaller::installPhotoshopPluginWithAdministratorRights (PluginInstallerInfo& info, const juce::File& from,
                                                                     const juce::String& folder, InstallerError& error)
{
    // Elevated rights are limited to the two folders that getPhotoshopTarget can return. Any other
    // path is refused before the password is asked for.
    if (folder != photoshopFolder (false) && folder != photoshopFolder (true))
    {
        error = InstallerError::installer ("Unsupported Photoshop installation folder.");
        return false;
    }
    // The script travels as one argument: no shell ever reads the paths as code.
    juce::String errorOutput;
    // The final "sh" becomes $0 of the script. The script stages its copy under /tmp, and its exit
    // trap moves the previous plug-in back if the destination is empty. Its messages go to the
    // error stream and come back as errorOutput.
    const int status = host.runInstallerProgram ({ "pkexec", "/bin/sh", "-c", makeAdministratorScript (info, from.getFullPathName(), folder), "sh" },
                                                 errorOutput);
    if (status == 0)
        return true;
    // 126: the password request was dismissed.
    if (status == 126)
        error = InstallerError::installer ("Photoshop installation was cancelled. Other successful installations are listed separately.");
    else
        error = InstallerError::installer (errorOutput.trim().isNotEmpty() ? errorOutput.trim()
                                                                            : juce::String ("macOS could not install the Photoshop plugin."));
    return false;
}

// Each target is tried on its own, so one failure does not stop the rest. Photoshop is attempted
// without a check that it is installed; Affinity only where a base folder was found.
juce::String PluginInstaller::runInstallToAllHosts (PluginInstallerInfo& info, const juce::File& forbidden, bool& anyFailure)
{
    const auto from = source;
    juce::StringArray successes, failures, kept;
    const auto affinity = findAffinityPluginFolders();
    juce::Array<PluginHostTarget> targets { getPhotoshopTarget (info) };
    targets.addArray (affinity);

    for (int i = 0; i < targets.size(); ++i)
    {
        auto folder = targets[i].folder;
        InstallerError error;
        bool ok;
        // Photoshop is put first in the list, so index 0 marks the one target that may use
        // administrator rights.
        if (i == 0)
        {
            ok = copyPluginBundle (info, from, folder, error, forbidden);
            // The administrator step runs only after a normal copy was denied, so no password is
            // asked for when the folder is writable. It replaces the first error with its own.
            if (! ok && error.isPermissionError())
                ok = installPhotoshopPluginWithAdministratorRights (info, from, folder.getFullPathName(), error);
        }
        else
        {
            ok = getAffinityFolderAccess (info, from, folder, error, forbidden);
        }
        // The folder is printed after the attempt because getAffinityFolderAccess may have changed
        // it.
        if (ok)
            successes.add (targets[i].name + "\n" + folder.getFullPathName());
        else
            failures.add (targets[i].name + ": " + (error.description.isNotEmpty() ? error.description : juce::String ("Installation failed.")));
        // Read for failures too: a failed roll-back also leaves a backup that the user has to know
        // about.
        if (info.retainedCopyPath.isNotEmpty())
            kept.add (info.retainedCopyPath);
    }

    juce::String text;
    if (! successes.isEmpty())
    {
        text << successes.joinIntoString ("\n\n") << "\n\nRestart these hosts before using the plugin.";
        if (! affinity.isEmpty())
            text << "\n\nIn Affinity\u2019s Settings > Photoshop Plugins, enable \u2018Allow Unknown plugins to be used\u2019 if the filter is listed as Unknown, then restart Affinity.";
    }
    if (affinity.isEmpty())
        text << "\n\nNo initialized Affinity V3 or Affinity Photo 1/2 installation was found. Open Affinity once, then run Install / Update again, or choose a custom folder.";
    if (! failures.isEmpty())
        text << "\n\nCould not install:\n" << failures.joinIntoString ("\n\n")
             << "\n\nFor Affinity, use Choose Folder and select its default Plugins folder, or a custom folder added in Affinity\u2019s Photoshop Plugins settings.";
    if (! kept.isEmpty())
        text << "\n\nOlder copies could not be deleted and were kept in hidden backup folders:\n" << kept.joinIntoString ("\n");
    // Kept backups do not count as failures; they appear only in the text.
    anyFailure = ! failures.isEmpty();
    return text;
}

void PluginInstaller::installPluginToAllHosts (PluginInstallerInfo& info, const juce::File& forbidden)
{
    bool anyFailure = false;
    const auto text = runInstallToAllHosts (info, forbidden, anyFailure);
    host.showInstallerAlert (anyFailure ? "Plugin installation results" : "Plugin installed", text);
}

void PluginInstaller::installPluginToChosenFolder (PluginInstallerInfo& info, const juce::File& forbidden)
{
    juce::File start (host.getInstallerDefault (installFolderKey));
    // A remembered folder may have been deleted or the setting may be empty. The panel then starts
    // at the first detected Affinity folder, or without a start folder if there is none.
    if (start.getFullPathName().isEmpty() || ! juce::File::isAbsolutePath (start.getFullPathName()) || ! start.isDirectory())
    {
        const auto affinity = findAffinityPluginFolders();
        start = affinity.isEmpty() ? juce::File() : affinity.getFirst().folder;
    }
    const auto chosen = host.chooseInstallFolder ("Install " + info.applicationName + " Plugin",
                                                  "Choose Photoshop\u2019s Plug-ins folder, or a folder you will add in Affinity\u2019s Photoshop Plugins settings. Restart the host after installing.",
                                                  start, "Install Here");
    // Cancelling gives no existing folder and ends quietly, without an alert.
    if (! chosen.isDirectory())
        return;

    const auto destination = chosen.getChildFile (info.bundleFileName);
    InstallerError error;
    // Checked before the question, so the user isn't asked to update an item that would be
    // refused. copyPluginBundle repeats the check when it does the work.
    bool ok = checkPluginIdentity (info, destination.getFullPathName(), error);
    if (ok)
    {
        FileOps::Kind kind;
        files->inspect (destination.getFullPathName(), kind);
        // Only button 0 goes on; Cancel (1) and a dismissed alert (-1) both leave the old copy
        // alone.
        if (kind != FileOps::Kind::missing
            && host.askInstaller ("Update " + info.applicationName + " Plugin?",
                                  "Replace the copy in " + chosen.getFullPathName() + ", then restart Photoshop or Affinity.", { "Update", "Cancel" }) != 0)
            return;
        ok = copyPluginBundle (info, source, chosen, error, forbidden);
    }
    if (! ok)
    {
        host.showInstallerAlert ("Plugin installation failed", error.description);
        return;
    }
    // Stored only after success and with links resolved, as the start folder for the next time.
    host.setInstallerDefault (installFolderKey, canonicalPathOfURL (chosen.getFullPathName()));
    juce::String text = destination.getFullPathName()
                        + "\n\nRestart Photoshop. In Affinity, add this folder under Settings (or Preferences) > Photoshop Plugins, enable \u2018Allow Unknown plugins to be used\u2019 if the filter is listed as Unknown, authorize supporting folders if requested, then restart Affinity. Choose the filter under the TeskLab filter menu.";
    if (info.retainedCopyPath.isNotEmpty())
        text << "\n\nThe older copy was retained at " << info.retainedCopyPath << ".";
    host.showInstallerAlert ("Plugin installed", text);
}

void PluginInstaller::showPluginInstallerAlert (PluginInstallerInfo& info)
{
    juce::MemoryBlock bytes;
    // The tests run in order, so the bytes are compared only after a successful read. The
    // identifier must match here; the bundle name is not accepted in its place.
    if (! source.isDirectory() || files->readFile (source.getChildFile ("Contents/Info.plist").getFullPathName(), bytes) != 0
        || readPlistBundleIdentifier (bytes.getData(), bytes.getSize()) != info.bundleIdentifier)
    {
        host.showInstallerAlert ("Plugin installation failed", "The included plugin is missing or invalid. Reinstall the complete application.");
        return;
    }
    const int choice = host.askInstaller (info.applicationName + " Photoshop/Affinity Plugin",
                                          "Install / Update copies the included plugin into Photoshop\u2019s shared CC folder and detected Affinity plugin folders. macOS may request an administrator password for Photoshop. Restart the hosts after installation. Choose Folder supports other versions and custom locations. Run Install / Update again after updating this app.",
                                          { "Install / Update", "Choose Folder\u2026", "Done" });
    // Done (2) and a dismissed alert (-1) match neither branch, so nothing is installed.
    if (choice == 0)
        installPluginToAllHosts (info);
    else if (choice == 1)
        installPluginToChosenFolder (info);
}
