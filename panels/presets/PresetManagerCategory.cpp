#include "panels/presets/PresetManagerCategory.h"
#include "panels/presets/PresetBrowserHost.h"

namespace
{
const char* const projectsName = "Projects";

struct NaturalFolderOrder
{
    static int compareElements (const juce::File& a, const juce::File& b) { return compareFileNamesNaturally (a, b); }
};
}

//==============================================================================
PresetImageListCategory::PresetImageListCategory (PresetBrowserHost& h, const juce::String& rootFolder)
    : PresetImageList (h, juce::String(), false), root (rootFolder)
{
}

juce::String PresetImageListCategory::getEffectPresetsFolder (const juce::String& group) const
{
    auto path = root;
    if (folderName.isNotEmpty())
        path << folderName << "/";
    if (group.isNotEmpty())
        path << group << "/";
    return path;
}

juce::Array<juce::File> PresetImageListCategory::listEffectPresetFiles (const juce::String& group) const
{
    const juce::File folder (getEffectPresetsFolder (group));
    if (! folder.isDirectory())
        return {};
    juce::Array<juce::File> files;
    if (getHost().hasProjectGroup() && folder.getFileName() == projectsName)
        files = folder.findChildFiles (juce::File::findFiles, false, "*." + getHost().getProjectExtension());
    files.addArray (folder.findChildFiles (juce::File::findFiles, false, "*.pre*"));
    return files;
}

//==============================================================================
juce::Array<juce::File> PresetManagerCategory::listSubfolders (const juce::File& folder)
{
    juce::Array<juce::File> found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findDirectories))
        if (! entry.isHidden() && ! entry.getFile().getFileName().startsWithChar ('.'))
            found.add (entry.getFile());
    NaturalFolderOrder order;
    found.sort (order, true);
    return found;
}

void PresetManagerCategory::scanFolders()
{
    const auto root = rootFolder();
    auto top = listSubfolders (root);
    if (projectsEnabled)
    {
        // Any "Projects" in another letter case is hidden rather than merged in.
        const auto projects = root.getChildFile (projectsName);
        top.removeIf ([] (const juce::File& f) { return f.getFileName().equalsIgnoreCase (projectsName); });
        projects.createDirectory();
        top.insert (0, projects);
    }

    juce::String newSignature ("|");
    bool twoLevels = false;
    for (const auto& folder : top)
    {
        newSignature << folder.getFileName() << "/";
        for (const auto& sub : listSubfolders (folder))
        {
            newSignature << sub.getFileName() << ":";
            twoLevels = true;
        }
        newSignature << "|";
    }

    allFolders = top;
    if (twoLevels)
    {
        groups = top;
        currentGroup = juce::jlimit (0, groups.size() - 1, currentGroup);
        categories = listSubfolders (groups[currentGroup]);
    }
    else
    {
        groups.clear();
        currentGroup = -1;
        categories = top;
    }
    signature = newSignature;
}

juce::String PresetManagerCategory::getRelativeFolder (const juce::File& folder) const
{
    const auto root = rootFolder();
    if (folder == root || ! folder.isAChildOf (root))
        return {};
    return folder.getRelativePathFrom (root);
}

juce::File PresetManagerCategory::findFolderForPreset (const juce::String& text) const
{
    auto wanted = text.trim();
    if (wanted.isEmpty())
        return {};
    const auto root = rootFolder();
    const auto rootPrefix = root.getFileName() + "/";
    if (wanted.startsWith (rootPrefix))
        wanted = wanted.substring (rootPrefix.length());
    // A path below the root, never one that climbs out of it.
    if (wanted.isNotEmpty() && ! juce::File::isAbsolutePath (wanted))
    {
        const auto below = root.getChildFile (wanted);
        if (below.isDirectory() && below.isAChildOf (root))
            return below;
    }
    for (const auto& category : categories)
        if (category.getFileName() == wanted)
            return category;
    for (const auto& group : groups)
        for (const auto& sub : listSubfolders (group))
            if (sub.getFileName() == wanted)
                return sub;
    for (const auto& folder : allFolders)
        if (folder.getFileName() == wanted)
            return folder;
    return {};
}

//==============================================================================
std::unique_ptr<PresetImageList> PresetManagerCategory::createList()
{
    return std::make_unique<PresetImageListCategory> (host, getRootPresetFolder());
}

void PresetManagerCategory::buildPanel()
{
    if (getList() != nullptr && getEffectStrip() != nullptr)
    {
        // A changed tree gets new tabs; otherwise only the files are read again.
        const auto before = signature;
        scanFolders();
        if (signature != before)
            rebuildEffectStrip();
        getList()->buildList();
        return;
    }
    scanFolders();
    PresetManager::buildPanel();
    showFolder (0);
}

juce::StringArray PresetManagerCategory::getEffectNames() const
{
    juce::StringArray names;
    for (const auto& category : categories)
        names.add (category.getFileName());
    return names;
}

void PresetManagerCategory::showFolder (int index)
{
    auto* list = getList();
    if (list == nullptr)
        return;
    if (auto* strip = getEffectStrip(); strip != nullptr && juce::isPositiveAndBelow (index, strip->getSegments().size()))
        strip->selectSegment (index);
    list->folderName = juce::isPositiveAndBelow (index, categories.size()) ? getRelativeFolder (categories[index])
                                                                          : getRelativeFolder (groups[currentGroup]);
    list->buildList();
}

juce::String PresetManagerCategory::getPresetFolder() const
{
    const auto* list = getList();
    const auto relative = list != nullptr ? list->folderName : juce::String();
    return relative.isEmpty() ? getRootPresetFolder() : rootFolder().getChildFile (relative).getFullPathName() + "/";
}
