/*
 * Exercises the plug-in installer against folder trees made under a temporary root. The fixture
 * builds an application bundle with a small plug-in bundle inside it and gives the installer two
 * replaceable parts: file operations that fail on request, and a host that scripts the user's
 * answers and records what was shown. A test arranges a failure or an answer, calls the installer,
 * then inspects marker texts, folder contents and messages. The last test installs the built
 * plug-in and runs that copy in a separate process.
 */
#include "integration/PluginInstaller.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>
#include <cerrno>
#include <map>

namespace
{
// Entries go in unescaped, so callers must pass well-formed key and value elements. Several
// entries can simply be joined with +.
juce::String plist (const juce::String& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

// Identifier and name have separate helpers so that a bundle can carry either one alone or both,
// which the identity check tells apart.
juce::String idEntry (const juce::String& id) { return "<key>CFBundleIdentifier</key><string>" + id + "</string>"; }
juce::String nameEntry (const juce::String& name) { return "<key>CFBundleName</key><string>" + name + "</string>"; }

// A bundle folder with an Info.plist and a marker file telling copies apart.
juce::File makeBundle (const juce::File& at, const juce::String& plistEntries, const juce::String& marker = "new")
{
    // Creating Contents/Linux also creates Contents, so both writes below have a parent folder. In
    // an existing bundle the two files are overwritten and other files stay.
    at.getChildFile ("Contents/Linux").createDirectory();
    at.getChildFile ("Contents/Info.plist").replaceWithText (plist (plistEntries));
    at.getChildFile ("Contents/Linux/QuellaroPlugin.so").replaceWithText (marker);
    return at;
}

// The marker shows which copy is in place. A missing file reads as an empty string, so a lost
// bundle fails the comparison too.
juce::String markerOf (const juce::File& bundle)
{
    return bundle.getChildFile ("Contents/Linux/QuellaroPlugin.so").loadFileAsString();
}

// Everything in a folder but the installed bundle (hidden staging copies and backups).
juce::StringArray leftovers (const juce::File& folder)
{
    juce::StringArray names;
    // Two passes list every name once: this one skips names with a leading dot, the next takes
    // only those.
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*"))
        names.add (f.getFileName());
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
        names.add (f.getFileName());
    names.removeString ("QuellaroPlugin.plugin");
    return names;
}

// Fails the chosen steps: a rename or removal whose path holds a text, folder creation under a path.
class FailingFileOps final : public FileOps
{
public:
    // Each text is a path filter, and an empty one switches its failure off. The removal and
    // folder filters keep failing until cleared, while renames also depend on the count below.
    juce::String failRenameFrom, failRenameTo, failRemove, failMakeFolders;
    // Number of matching renames still to fail. It drops with each match, even past zero, so set
    // it again before each scenario.
    int failRenameCount = 0;
    // Used for folder creation only; renames give EIO and removals EBUSY. The default is the
    // permission error that leads the installer to its folder panel or administrator prompt.
    int failWith = EACCES;

    int renameItem (const juce::String& from, const juce::String& to) override
    {
        // With a count of 1, the first match sees 1 > 0 and fails, leaving 0; the next match sees
        // 0 and reaches the real rename.
        if ((failRenameFrom.isNotEmpty() && from.contains (failRenameFrom)) || (failRenameTo.isNotEmpty() && to.contains (failRenameTo)))
            if (failRenameCount-- > 0)
                return EIO;
        return FileOps::renameItem (from, to);
    }
    int removeTree (const juce::String& path) override
    {
        return failRemove.isNotEmpty() && path.contains (failRemove) ? EBUSY : FileOps::removeTree (path);
    }
    int makeFolders (const juce::String& path) override
    {
        return failMakeFolders.isNotEmpty() && path.startsWith (failMakeFolders) ? failWith : FileOps::makeFolders (path);
    }
};

// Plays the user and the system prompt. Answers and folders are queues used from the front; once
// empty they give -1 or an empty File instead of waiting. The alerts list mixes two kinds of
// dialog: notices as "title|message" and questions as the title alone.
class FakeInstallerHost final : public PluginInstallerHost
{
public:
    juce::StringArray alerts;
    std::vector<int> answers;
    juce::Array<juce::File> folders;
    juce::StringArray panelTitles;
    std::map<juce::String, juce::String> defaults;
    juce::StringArray lastArguments;
    // Empty: the program really runs; else the exit code returned without running.
    int programStatus = -2;
    juce::String programError;

    void showInstallerAlert (const juce::String& title, const juce::String& message) override { alerts.add (title + "|" + message); }
    int askInstaller (const juce::String& title, const juce::String&, const juce::StringArray&) override
    {
        alerts.add (title);
        if (answers.empty())
            return -1;
        const int a = answers.front();
        answers.erase (answers.begin());
        return a;
    }
    juce::File chooseInstallFolder (const juce::String& title, const juce::String&, const juce::File&, const juce::String&) override
    {
        panelTitles.add (title);
        // An empty File is how a cancelled panel looks to the installer.
        if (folders.isEmpty())
            return {};
        auto f = folders.getFirst();
        folders.remove (0);
        return f;
    }
    juce::String getInstallerDefault (const juce::String& key) override { return defaults[key]; }
    void setInstallerDefault (const juce::String& key, const juce::String& value) override { defaults[key] = value; }
    int runInstallerProgram (const juce::StringArray& arguments, juce::String& errorOutput) override
    {
        // Recorded before the branch, so a test can inspect the command even when nothing is run.
        lastArguments = arguments;
        if (programStatus != -2)
        {
            errorOutput = programError;
            return programStatus;
        }
        // A stand-in pkexec: the rest of the vector runs as this user.
        juce::StringArray rest (arguments);
        // Removes "pkexec", so five elements become the four of a plain shell call.
        rest.remove (0);
        return PluginInstallerHost::runInstallerProgram (rest, errorOutput);
    }
};

// The installer is declared last and so destroyed first, while the host it works with still
// exists.
class PluginInstallerTest : public ::testing::Test
{
protected:
    // Supplies a unique path and is meant for a single file. SetUp makes a folder of it, so
    // TearDown has to delete the tree itself.
    juce::TemporaryFile tempRoot;
    juce::File root, systemRoot, home, appBundle, source, photoshop;
    FakeInstallerHost host;
    // Also carries results: the installer writes retainedCopyPath into this object, and tests read
    // it after copyInto.
    PluginInstallerInfo info = makeQuellaroInstallerInfo();
    // Not owned. The installer takes the object over, so the pointer is valid only while the
    // installer lives.
    FailingFileOps* ops = nullptr;
    std::unique_ptr<PluginInstaller> installer;

    void SetUp() override
    {
        root = tempRoot.getFile();
        root.createDirectory();
        systemRoot = root.getChildFile ("system");
        home = root.getChildFile ("home");
        home.createDirectory();
        appBundle = root.getChildFile ("share/quellaro-pro");
        // The source lies inside appBundle, so the refusal test can aim at the very folder it
        // comes from.
        source = makeBundle (appBundle.getChildFile ("PlugIns/QuellaroPlugin.plugin"), idEntry (info.bundleIdentifier));
        photoshop = systemRoot.getChildFile ("Library/Application Support/Adobe/Plug-Ins/CC");
        auto fileOps = std::make_unique<FailingFileOps>();
        // Must be taken before the move below, which leaves fileOps null.
        ops = fileOps.get();
        installer = std::make_unique<PluginInstaller> (host, InstallRoots { systemRoot, home }, source, appBundle, std::move (fileOps));
    }
    void TearDown() override { root.deleteRecursively(); }

    bool copyInto (const juce::File& folder, InstallerError& error)
    {
        return installer->copyPluginBundle (info, source, folder, error);
    }
};

// The name counts only when there is no identifier: foreign.plugin has the right name but another
// identifier and is refused, while nameonly.plugin passes. A link is refused even though it leads
// to a bundle that passes by itself.
TEST_F (PluginInstallerTest, IdentityPassesOnlyForNothingOrThePluginItself)
{
    const auto folder = root.getChildFile ("ids");
    folder.createDirectory();
    makeBundle (folder.getChildFile ("ours.plugin"), idEntry (info.bundleIdentifier));
    makeBundle (folder.getChildFile ("foreign.plugin"), idEntry ("com.other.Plugin") + nameEntry ("QuellaroPlugin"));
    makeBundle (folder.getChildFile ("nameonly.plugin"), nameEntry ("QuellaroPlugin"));
    makeBundle (folder.getChildFile ("othername.plugin"), nameEntry ("Other"));
    folder.getChildFile ("file.plugin").replaceWithText ("x");
    // The object the call is made on is the target; the argument is the link to create.
    folder.getChildFile ("ours.plugin").createSymbolicLink (folder.getChildFile ("link.plugin"), true);
    folder.getChildFile ("noplist.plugin").createDirectory();

    const std::pair<const char*, bool> cases[] = { { "absent.plugin", true },     { "ours.plugin", true },       { "nameonly.plugin", true },
                                                   { "foreign.plugin", false },   { "othername.plugin", false }, { "file.plugin", false },
                                                   { "link.plugin", false },      { "noplist.plugin", false } };
    for (const auto& [name, passes] : cases)
    {
        // A fresh error for each case, so a message left by an earlier one cannot satisfy the
        // check.
        InstallerError error;
        const auto path = folder.getChildFile (name).getFullPathName();
        EXPECT_EQ (installer->checkPluginIdentity (info, path, error), passes) << name;
        if (! passes)
        {
            EXPECT_EQ (error.description, "An unrelated item or alias already exists at " + path + ". Move it aside before installing.") << name;
        }
    }
}

TEST_F (PluginInstallerTest, CopiesFreshAndReplacesWithoutHiddenLeftovers)
{
    // Neither "target" nor "deep" exists yet, so the copy has to create the whole path.
    const auto folder = root.getChildFile ("target/deep");
    InstallerError error;
    ASSERT_TRUE (copyInto (folder, error)) << error.description;
    EXPECT_EQ (markerOf (folder.getChildFile ("QuellaroPlugin.plugin")), "new");
    EXPECT_TRUE (leftovers (folder).isEmpty());

    // An older copy that names itself only by its bundle name is replaced.
    folder.getChildFile ("QuellaroPlugin.plugin").deleteRecursively();
    makeBundle (folder.getChildFile ("QuellaroPlugin.plugin"), nameEntry ("QuellaroPlugin"), "old");
    ASSERT_TRUE (copyInto (folder, error)) << error.description;
    EXPECT_EQ (markerOf (folder.getChildFile ("QuellaroPlugin.plugin")), "new");
    // Replacing moves the old bundle to a hidden backup. An empty list shows that both this backup
    // and the staging copy are gone.
    EXPECT_TRUE (leftovers (folder).isEmpty()) << leftovers (folder).joinIntoString (",");
    EXPECT_TRUE (info.retainedCopyPath.isEmpty());
}

// Replacement renames in a fixed order: the old copy to .TeskPrevious-, the staged .TeskPlugin-
// copy to the final name and, if that fails, the backup to the final name again. The parts below
// break the first step, the second, and then the second and third together.
TEST_F (PluginInstallerTest, FailedRenamesKeepTheOldCopy)
{
    const auto folder = root.getChildFile ("target");
    const auto installed = folder.getChildFile ("QuellaroPlugin.plugin");
    InstallerError error;

    // The backup rename fails: nothing changes, the POSIX error is reported.
    makeBundle (installed, idEntry (info.bundleIdentifier), "old");
    ops->failRenameTo = ".TeskPrevious-";
    ops->failRenameCount = 1;
    EXPECT_FALSE (copyInto (folder, error));
    EXPECT_EQ (error.domain, "NSPOSIXErrorDomain");
    EXPECT_EQ (error.code, EIO);
    EXPECT_EQ (markerOf (installed), "old");
    EXPECT_TRUE (leftovers (folder).isEmpty());

    // The final rename fails: the old copy is put back.
    ops->failRenameTo = {};
    // Matching on the source name hits the staged copy's rename only. Putting the backup back
    // starts from .TeskPrevious- and goes through.
    ops->failRenameFrom = ".TeskPlugin-";
    ops->failRenameCount = 1;
    EXPECT_FALSE (copyInto (folder, error));
    EXPECT_EQ (error.code, EIO);
    EXPECT_EQ (markerOf (installed), "old");
    EXPECT_TRUE (leftovers (folder).isEmpty());

    // Both the final rename and putting back fail: the backup is reported as retained.
    ops->failRenameFrom = {};
    // The filter is now on the destination. Moving the old copy to its backup name does not match;
    // the final rename uses up the first failure and the attempt to restore uses up the second.
    ops->failRenameTo = "QuellaroPlugin.plugin";
    ops->failRenameCount = 2;
    EXPECT_FALSE (copyInto (folder, error));
    // Stops the test if no path was reported, since the checks below read from it.
    ASSERT_TRUE (info.retainedCopyPath.contains ("/.TeskPrevious-"));
    EXPECT_EQ (error.description, "Installation failed. The previous plugin is retained at " + info.retainedCopyPath + ".");
    EXPECT_EQ (markerOf (juce::File (info.retainedCopyPath)), "old");
    EXPECT_EQ (leftovers (folder), juce::StringArray (juce::File (info.retainedCopyPath).getFileName()));
}

TEST_F (PluginInstallerTest, AFailedBackupRemovalStillSucceedsAndReportsThePath)
{
    const auto folder = root.getChildFile ("target");
    makeBundle (folder.getChildFile ("QuellaroPlugin.plugin"), idEntry (info.bundleIdentifier), "old");
    ops->failRemove = ".TeskPrevious-";
    InstallerError error;
    // The new copy is already in place when the removal fails, so the result is success and only
    // the retained path tells the caller that a backup remains.
    EXPECT_TRUE (copyInto (folder, error));
    EXPECT_EQ (markerOf (folder.getChildFile ("QuellaroPlugin.plugin")), "new");
    ASSERT_TRUE (info.retainedCopyPath.isNotEmpty());
    EXPECT_TRUE (juce::File (info.retainedCopyPath).isDirectory());
}

TEST_F (PluginInstallerTest, RefusesFoldersInsideTheBundleAlsoThroughALink)
{
    // Comparing the paths as text would let link/x through, because it does not begin with the
    // bundle's path.
    const auto link = root.getChildFile ("link");
    appBundle.createSymbolicLink (link, true);
    for (const auto& folder : { appBundle.getChildFile ("PlugIns"), appBundle.getChildFile ("new/deeper"), link.getChildFile ("x") })
    {
        InstallerError error;
        EXPECT_FALSE (copyInto (folder, error)) << folder.getFullPathName();
        EXPECT_EQ (error.description, "Choose a plugin folder outside the application bundle.");
    }
    // The refusal has to come before any folder is made, or the failed attempt would leave "new"
    // inside the application bundle.
    EXPECT_FALSE (appBundle.getChildFile ("new").exists());
}

TEST_F (PluginInstallerTest, ResultTextsNameTheHostsTheHintsAndTheFailures)
{
    // Starts as the opposite of the expected value, so the check proves that the installer wrote
    // it.
    bool failed = true;
    auto text = installer->runInstallToAllHosts (info, {}, failed);
    EXPECT_FALSE (failed);
    // The system-wide target is used with no folder prepared for it. The per-user targets depend
    // on folders in home, which is still empty, hence the hint.
    EXPECT_EQ (text, "Photoshop CC\n" + photoshop.getFullPathName() + "\n\nRestart these hosts before using the plugin."
                         "\n\nNo initialized Affinity V3 or Affinity Photo 1/2 installation was found. Open Affinity once, then run "
                         "Install / Update again, or choose a custom folder.");

    // An installed copy in TeskLab_Plugins is updated there.
    const auto teskLab = photoshop.getChildFile ("TeskLab_Plugins");
    // The first run left a copy directly in the parent folder, yet the text expected below names
    // only this subfolder: an existing copy here decides the target.
    makeBundle (teskLab.getChildFile ("QuellaroPlugin.plugin"), idEntry (info.bundleIdentifier), "old");
    // These two folders are what makes the per-user targets detected. The Plugins/TeskLab part
    // below them is created by the install.
    home.getChildFile ("Library/Application Support/Affinity Photo 2").createDirectory();
    home.getChildFile ("Library/Containers/com.seriflabs.affinityphoto").createDirectory();
    text = installer->runInstallToAllHosts (info, {}, failed);
    EXPECT_FALSE (failed);
    EXPECT_EQ (markerOf (teskLab.getChildFile ("QuellaroPlugin.plugin")), "new");
    const auto appStore = home.getChildFile ("Library/Containers/com.seriflabs.affinityphoto/Data/Library/Application Support/Plugins/TeskLab");
    const auto website = home.getChildFile ("Library/Application Support/Affinity Photo 2/Plugins/TeskLab");
    EXPECT_EQ (text, "Photoshop CC\n" + teskLab.getFullPathName() + "\n\nAffinity Photo 1 (App Store)\n" + appStore.getFullPathName()
                         + "\n\nAffinity Photo 2 (website)\n" + website.getFullPathName()
                         + "\n\nRestart these hosts before using the plugin.\n\nIn Affinity\u2019s Settings > Photoshop Plugins, enable "
                           "\u2018Allow Unknown plugins to be used\u2019 if the filter is listed as Unknown, then restart Affinity.");

    // A foreign item fails its target only.
    website.getChildFile ("QuellaroPlugin.plugin").deleteRecursively();
    website.getChildFile ("QuellaroPlugin.plugin").replaceWithText ("foreign");
    text = installer->runInstallToAllHosts (info, {}, failed);
    EXPECT_TRUE (failed);
    EXPECT_TRUE (text.contains ("Affinity Photo 1 (App Store)\n"));
    EXPECT_TRUE (text.contains ("\n\nCould not install:\nAffinity Photo 2 (website): An unrelated item or alias already exists at "
                                + website.getChildFile ("QuellaroPlugin.plugin").getFullPathName()));
    EXPECT_TRUE (text.endsWith ("or a custom folder added in Affinity\u2019s Photoshop Plugins settings."));
    // Runs the same install through the entry point that reports by dialog, so the result is read
    // from the last alert.
    installer->installPluginToAllHosts (info);
    EXPECT_TRUE (host.alerts[host.alerts.size() - 1].startsWith ("Plugin installation results|"));
}

TEST_F (PluginInstallerTest, AnAffinityPermissionErrorInstallsIntoThePanelsFolderAndRemembersIt)
{
    home.getChildFile ("Library/Application Support/Affinity").createDirectory();
    const auto detected = home.getChildFile ("Library/Application Support/Affinity/Plugins/TeskLab");
    const auto granted = root.getChildFile ("granted");
    granted.createDirectory();
    // Works as a prefix: the detected folder and paths below it fail with EACCES, while the
    // granted folder lies outside it.
    ops->failMakeFolders = detected.getFullPathName();
    host.folders.add (granted);

    bool failed = true;
    auto text = installer->runInstallToAllHosts (info, {}, failed);
    EXPECT_FALSE (failed) << text;
    EXPECT_EQ (host.panelTitles, juce::StringArray ("Allow Access to Affinity\u2019s Plugin Folder"));
    // The chosen folder is used as it is, with no TeskLab folder added beneath it.
    EXPECT_TRUE (text.contains ("Affinity V3\n" + granted.getFullPathName()));
    EXPECT_TRUE (granted.getChildFile ("QuellaroPlugin.plugin").isDirectory());

    // The next run goes straight to the remembered folder.
    text = installer->runInstallToAllHosts (info, {}, failed);
    // The folder queue is empty by now, so a second panel would have raised this count and come
    // back cancelled.
    EXPECT_EQ (host.panelTitles.size(), 1);
    EXPECT_TRUE (text.contains ("Affinity V3\n" + granted.getFullPathName()));

    // Gone: the detected folder is tried again, and a cancelled panel fails only this target.
    granted.deleteRecursively();
    // The failure is still set, so the detected folder is refused again, the panel opens and the
    // empty queue returns no folder.
    text = installer->runInstallToAllHosts (info, {}, failed);
    EXPECT_TRUE (failed);
    EXPECT_TRUE (text.contains ("Affinity V3: Folder access was cancelled; this Affinity plugin was not updated."));
    EXPECT_TRUE (text.startsWith ("Photoshop CC\n"));
}

TEST_F (PluginInstallerTest, APhotoshopPermissionErrorRunsTheScriptThroughTheAdministratorPrompt)
{
    // Blocks folder creation through FileOps only. The script makes its folder with shell commands
    // and so can succeed where the direct copy failed.
    ops->failMakeFolders = photoshop.getFullPathName();
    bool failed = true;
    // The stand-in prompt runs the script as this user: the plug-in lands in the folder.
    auto text = installer->runInstallToAllHosts (info, {}, failed);
    EXPECT_FALSE (failed) << text;
    ASSERT_EQ (host.lastArguments.size(), 5);
    EXPECT_EQ (host.lastArguments[0], "pkexec");
    EXPECT_EQ (host.lastArguments[1], "/bin/sh");
    // The shell takes the word after the script text as its own name, $0, not as an argument.
    EXPECT_EQ (host.lastArguments[4], "sh");
    EXPECT_EQ (markerOf (photoshop.getChildFile ("QuellaroPlugin.plugin")), "new");

    // Status 126 is reported as a cancelled prompt, while 1 below gives the general failure text.
    host.programStatus = 126;
    text = installer->runInstallToAllHosts (info, {}, failed);
    EXPECT_TRUE (text.contains ("Photoshop CC: Photoshop installation was cancelled. Other successful installations are listed separately."));
    host.programStatus = 1;
    text = installer->runInstallToAllHosts (info, {}, failed);
    EXPECT_TRUE (text.contains ("Photoshop CC: macOS could not install the Photoshop plugin."));

    InstallerError error;
    // The status is still 1, so running the script would have given the failure text above. The
    // different message shows that the folder check decides first.
    EXPECT_FALSE (installer->installPhotoshopPluginWithAdministratorRights (info, source, root.getFullPathName(), error));
    EXPECT_EQ (error.description, "Unsupported Photoshop installation folder.");
}

TEST_F (PluginInstallerTest, TheScriptInstallsReplacesAndRefusesLinksAndForeignItems)
{
    // Paths with quotes and spaces stay data.
    const auto folder = root.getChildFile ("it's \"here\" $(x)/Plug-Ins");
    auto run = [&] (const juce::File& target, juce::String& errors)
    {
        // The qualified call bypasses the fake's override, so the script really runs and returns
        // its own exit code and error text.
        return host.PluginInstallerHost::runInstallerProgram (
            { "/bin/sh", "-c", PluginInstaller::makeAdministratorScript (info, source.getFullPathName(), target.getFullPathName()), "sh" },
            errors);
    };
    juce::String errors;
    ASSERT_EQ (run (folder, errors), 0) << errors;
    const auto installed = folder.getChildFile ("QuellaroPlugin.plugin");
    EXPECT_EQ (markerOf (installed), "new");

    // Without this change a second run that did nothing would still read "new".
    installed.getChildFile ("Contents/Linux/QuellaroPlugin.so").replaceWithText ("old");
    ASSERT_EQ (run (folder, errors), 0) << errors;
    EXPECT_EQ (markerOf (installed), "new");
    EXPECT_TRUE (leftovers (folder).isEmpty());

    const auto linked = root.getChildFile ("linked");
    folder.createSymbolicLink (linked, true);
    // The link is a parent of the target, not the target itself, so the script has to look at the
    // path above it too. Its message names the link, not the folder behind it.
    EXPECT_NE (run (linked.getChildFile ("sub"), errors), 0);
    EXPECT_EQ (errors.trim(), "Plugin folder contains an alias: " + linked.getFullPathName());

    installed.deleteRecursively();
    makeBundle (installed, idEntry ("com.other.Plugin"), "foreign");
    EXPECT_NE (run (folder, errors), 0);
    EXPECT_EQ (errors.trim(), "The destination contains a different item or alias.");
    EXPECT_EQ (markerOf (installed), "foreign");
}

TEST_F (PluginInstallerTest, ChosenFolderAsksBeforeUpdatingAndRemembersTheFolder)
{
    const auto chosen = root.getChildFile ("chosen");
    chosen.createDirectory();
    host.folders.add (chosen);
    installer->installPluginToChosenFolder (info);
    EXPECT_TRUE (host.alerts[host.alerts.size() - 1].startsWith ("Plugin installed|" + chosen.getChildFile ("QuellaroPlugin.plugin").getFullPathName()));
    EXPECT_EQ (host.defaults[PluginInstaller::installFolderKey], chosen.getFullPathName());

    // Replacing asks first; Cancel leaves it.
    host.folders.add (chosen);
    // The only queued answer, and the one that stands for Cancel.
    host.answers = { 1 };
    const int before = host.alerts.size();
    installer->installPluginToChosenFolder (info);
    // One more alert is the question itself. A notice about a result would have made it two.
    EXPECT_EQ (host.alerts.size(), before + 1);
    EXPECT_EQ (host.alerts[host.alerts.size() - 1], "Update Quellaro Pro Plugin?");

    appBundle.getChildFile ("Other").createDirectory();
    host.folders.add (appBundle.getChildFile ("Other"));
    installer->installPluginToChosenFolder (info);
    EXPECT_EQ (host.alerts[host.alerts.size() - 1], "Plugin installation failed|Choose a plugin folder outside the application bundle.");
}

TEST_F (PluginInstallerTest, AMissingOrForeignIncludedPluginStopsAtOnce)
{
    // Changed after the installer was constructed, so the source has to be examined at the time of
    // the call.
    source.getChildFile ("Contents/Info.plist").replaceWithText (plist (idEntry ("com.other.Plugin")));
    installer->showPluginInstallerAlert (info);
    // Comparing the whole list also shows that no question came first, since questions are
    // recorded there too.
    EXPECT_EQ (host.alerts, juce::StringArray ("Plugin installation failed|The included plugin is missing or invalid. Reinstall the complete application."));
}

// The built plug-in, installed by the installer, runs in the test host.
TEST (PluginInstallerBuiltPlugin, TheTestHostRunsAnInstalledCopy)
{
    juce::TemporaryFile temp;
    const auto root = temp.getFile();
    FakeInstallerHost host;
    auto info = makeQuellaroInstallerInfo();
    const juce::File bundle (QUELLARO_PLUGIN_BUNDLE);
    // The bundle's parent folder acts as the application bundle, so the temporary target lies
    // outside it.
    PluginInstaller installer (host, { root.getChildFile ("system"), root.getChildFile ("home") }, bundle, bundle.getParentDirectory());
    InstallerError error;
    const auto folder = root.getChildFile ("Plug-Ins");
    ASSERT_TRUE (installer.copyPluginBundle (info, bundle, folder, error)) << error.description;
    // The built Info.plist passes the identity check: the copy is replaced.
    ASSERT_TRUE (installer.copyPluginBundle (info, bundle, folder, error)) << error.description;

    // The root folder exists only because the install above created Plug-Ins beneath it.
    const auto image = root.getChildFile ("in.png");
    {
        // The enclosing block closes the stream before the process starts, so the PNG is complete
        // on disk.
        juce::Image pixels (juce::Image::ARGB, 8, 6, true);
        pixels.clear (pixels.getBounds(), juce::Colours::orange);
        juce::FileOutputStream out (image);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (pixels, out));
    }
    testing_support::useFreshHome();
    // Set before the start, because the child gets its copy of the environment at that moment.
    setenv ("QUELLARO_PLUGIN_APPLICATION", QUELLARO_FAKE_FILTER_APPLICATION, 1);
    juce::ChildProcess process;
    const auto output = root.getChildFile ("out.png");
    ASSERT_TRUE (process.start ({ QUELLARO_TEST_HOST, "--plugin", folder.getChildFile ("QuellaroPlugin.plugin").getFullPathName(), "--image",
                                  image.getFullPathName(), "--output", output.getFullPathName() }));
    // Read before waiting: a child that fills its output pipe blocks until someone reads, and the
    // wait below has no time limit.
    const auto log = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    EXPECT_EQ (process.getExitCode(), 0u) << log;
    EXPECT_TRUE (output.existsAsFile());
    // The environment belongs to the whole test process, so later tests would otherwise see this
    // value.
    unsetenv ("QUELLARO_PLUGIN_APPLICATION");
    root.deleteRecursively();
}
}
