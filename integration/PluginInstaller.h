#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Copies the included filter plug-in into the hosts' plug-in folders, replacing an older
// copy of itself safely (hidden staging copy, hidden backup, roll-back) and refusing to
// overwrite anything else.

// The record the installer works on. retainedCopyPath is an output: an older copy that
// could not be removed or put back.
struct PluginInstallerInfo
{
    juce::String applicationName;
    juce::String bundleFileName;
    juce::String bundleIdentifier;
    juce::String bundleName;
    juce::String retainedCopyPath;
};

// The product's record.
PluginInstallerInfo makeQuellaroInstallerInfo();

// Where the hosts' folders are looked for: the system root stands for "/" of the host
// folders ("/Library/..."), home holds the Affinity base folders. Tests pass temporary ones.
struct InstallRoots
{
    juce::File systemRoot { "/" };
    juce::File home;
};

// An installer error: the installer's own ("com.tesklab.PluginInstaller", code 1), a POSIX
// error (the errno), or the cancelled folder access ("NSCocoaErrorDomain", 3072). underlying
// carries the errno behind an installer-level failure, so permission problems are seen.
struct InstallerError
{
    juce::String domain;
    int code = 0;
    juce::String description;
    int underlyingErrno = 0;

    static InstallerError installer (const juce::String& description);
    static InstallerError posix (int errnoValue, const juce::String& path);
    // Access or operation not permitted anywhere in the chain.
    bool isPermissionError() const;
};

// The file-system steps the installer takes; tests replace single steps to make them fail.
// Each returns 0 or the errno.
class FileOps
{
public:
    virtual ~FileOps() = default;

    enum class Kind { missing, file, folder, link, other };
    // The item itself, links not followed; errno when it cannot be read (not for missing).
    virtual int inspect (const juce::String& path, Kind& kind);
    virtual int readFile (const juce::String& path, juce::MemoryBlock& bytes);
    virtual int makeFolders (const juce::String& path);
    // A whole tree; links are copied as links.
    virtual int copyTree (const juce::String& from, const juce::String& to);
    virtual int renameItem (const juce::String& from, const juce::String& to);
    virtual int removeTree (const juce::String& path);
    // The real path (links and relative parts resolved), empty when it does not exist.
    virtual juce::String realPath (const juce::String& path);
};

// What the installer needs of the program: modal alerts, folder panels and two defaults.
class PluginInstallerHost
{
public:
    virtual ~PluginInstallerHost() = default;
    virtual void showInstallerAlert (const juce::String& title, const juce::String& message) = 0;
    // The index of the chosen button, -1 when dismissed.
    virtual int askInstaller (const juce::String& title, const juce::String& message, const juce::StringArray& buttons) = 0;
    // A folder or a non-existent file when cancelled.
    virtual juce::File chooseInstallFolder (const juce::String& title, const juce::String& message,
                                            const juce::File& start, const juce::String& prompt) = 0;
    virtual juce::String getInstallerDefault (const juce::String& key) = 0;
    virtual void setInstallerDefault (const juce::String& key, const juce::String& value) = 0;
    // Runs a program from its argument vector and waits; its exit code, its error output
    // in errorOutput; -1 when it could not start.
    virtual int runInstallerProgram (const juce::StringArray& arguments, juce::String& errorOutput);
};

// One host target: its name and its plug-in folder.
struct PluginHostTarget
{
    juce::String name;
    juce::File folder;
};

class PluginInstaller
{
public:
    // source: the included bundle; applicationBundle: the folder nothing may be installed
    // into (the included plug-ins' folder).
    PluginInstaller (PluginInstallerHost& host, InstallRoots roots, juce::File source, juce::File applicationBundle,
                     std::unique_ptr<FileOps> fileOps = nullptr);

    static constexpr const char* hostBookmarksKey = "TeskPluginHostBookmarks";
    static constexpr const char* installFolderKey = "TeskPluginInstallFolder";

    // The included plug-in: "PlugIns/<bundle>" beside the executable, else in the product's
    // share folder; a non-existent file when neither exists.
    static juce::File findIncludedPlugin (const juce::String& bundleFileName);

    void showPluginInstallerAlert (PluginInstallerInfo& info);
    void installPluginToAllHosts (PluginInstallerInfo& info, const juce::File& forbidden = {});
    void installPluginToChosenFolder (PluginInstallerInfo& info, const juce::File& forbidden = {});

    // The result text of an install into all hosts.
    juce::String runInstallToAllHosts (PluginInstallerInfo& info, const juce::File& forbidden, bool& anyFailure);

    PluginHostTarget getPhotoshopTarget (const PluginInstallerInfo& info);
    juce::Array<PluginHostTarget> findAffinityPluginFolders() const;

    bool copyPluginBundle (PluginInstallerInfo& info, const juce::File& source, const juce::File& folder,
                           InstallerError& error, const juce::File& forbidden = {});
    bool getAffinityFolderAccess (PluginInstallerInfo& info, const juce::File& source, juce::File& folder,
                                  InstallerError& error, const juce::File& forbidden = {});
    bool installPhotoshopPluginWithAdministratorRights (PluginInstallerInfo& info, const juce::File& source,
                                                        const juce::String& folder, InstallerError& error);
    bool checkPluginIdentity (const PluginInstallerInfo& info, const juce::String& path, InstallerError& error);
    juce::String canonicalPathOfURL (const juce::String& path);

    // The administrator step's script: the quoted values, then the fixed installer script.
    static juce::String makeAdministratorScript (const PluginInstallerInfo& info, const juce::String& source,
                                                 const juce::String& folder);

private:
    juce::String photoshopFolder (bool teskLabFolder) const;

    PluginInstallerHost& host;
    InstallRoots roots;
    juce::File source, applicationBundle;
    std::unique_ptr<FileOps> files;
};

// Whether a bundle's Info.plist bytes name the plug-in: a dictionary whose
// "CFBundleIdentifier" is the identifier, or without one and whose "CFBundleName" is the
// name. Outside bytes: anything malformed is simply not the plug-in.
bool plistNamesPlugin (const void* data, size_t size, const juce::String& identifier, const juce::String& name);
// The plist's "CFBundleIdentifier", empty when there is none or the bytes are not a plist.
juce::String readPlistBundleIdentifier (const void* data, size_t size);
