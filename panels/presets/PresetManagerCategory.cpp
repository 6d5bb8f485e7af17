/*
 * Shows a tree of preset folders below one root, either flat, with a tab for each folder, or in
 * two levels, with a group button choosing which group's subfolders become the tabs. scanFolders
 * turns the disk into the shared state (groups, categories, currentGroup, signature), and the tabs
 * are then built from categories, so a scan has to come before a rebuild. Choices pass through
 * setCurrentGroup and selectCategory, which point the list at a folder and, on request, store it
 * in the user settings and tell the callback. Projects are saved and opened from timers, after an
 * activity message has been put up.
 */
#include "panels/presets/PresetManagerCategory.h"
#include "foundation/data/PresetFolders.h"
#include "panels/presets/PresetBrowserHost.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/core/ToolkitHost.h"
#include "toolkit/widgets/SxNamingDialog.h"
#include "toolkit/widgets/SxPopoverComboBox.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"
#include "toolkit/widgets/SxScroller.h"

#include <content/BinaryData.h>

namespace
{
const char* const projectsName = "Projects";

// Callers test the result for null and then go on without remembered folders.
juce::PropertiesFile* settings()
{
    return ToolkitHost::get().applicationProperties().getUserSettings();
}

// In pixels; 0 for an empty array.
int widestName (const juce::Array<juce::File>& folders, const juce::Font& font)
{
    int w = 0;
    for (const auto& folder : folders)
        w = juce::jmax (w, font.getStringWidth (folder.getFileName()));
    return w;
}

// Folder paths as the shell compares them (the folder names come from the user).
bool sameFolder (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

// juce::Array::sort takes an object with compareElements rather than a function.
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

// The result ends in a slash, which relies on root ending in one. With folderName "Nature/Trees"
// and an empty group it is root + "Nature/Trees/"; with both empty it is root itself.
juce::String PresetImageListCategory::getEffectPresetsFolder (const juce::String& group) const
{
    auto path = root;
    if (folderName.isNotEmpty())
        path << folderName << "/";
    if (group.isNotEmpty())
        path << group << "/";
    return path;
}

// Looks in the one folder without descending. In the projects folder the project files come first
// and the presets follow; a missing folder gives an empty array.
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
    // Natural order compares numbers by value, and the flag passed to sort keeps equal names in
    // the order they were found.
    NaturalFolderOrder order;
    found.sort (order, true);
    return found;
}

// A single subfolder under any top folder makes the whole tree two-level: every top folder is then
// a group, even one without subfolders. Otherwise the top folders themselves are the categories.
void PresetManagerCategory::scanFolders()
{
    const auto root = rootFolder();
    auto top = listSubfolders (root);
    if (projectsEnabled)
    {
        // Any "Projects" in another letter case is hidden rather than merged in.
        const auto projects = root.getChildFile (projectsName);
        top.removeIf ([] (const juce::File& f) { return f.getFileName().equalsIgnoreCase (projectsName); });
        // Creating the folder here gives a new tree its projects entry at once; nothing happens
        // when it exists. It is inserted after the sort, so it stays first whatever the other
        // names are.
        projects.createDirectory();
        top.insert (0, projects);
    }

    // The signature spells out both levels, so buildPanel can tell a changed tree from changed
    // files. Folders A (with subfolder x) and B (empty) give "|A/x:|B/|".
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

    // Kept in both layouts, since findFolderForPreset falls back on the top folders.
    allFolders = top;
    if (twoLevels)
    {
        groups = top;
        // The position is kept, not the name, so after folders come or go buildPanel looks the
        // shown group up again. Coming from a flat tree, -1 becomes 0.
        currentGroup = juce::jlimit (0, groups.size() - 1, currentGroup);
        categories = listSubfolders (groups[currentGroup]);
    }
    else
    {
        groups.clear();
        // -1 marks a tree without groups; selectFolder's range check relies on it.
        currentGroup = -1;
        categories = top;
    }
    signature = newSignature;
}

// Root/Nature/Trees gives "Nature/Trees". The root itself and a folder outside it both give an
// empty string, which the list reads as the root.
juce::String PresetManagerCategory::getRelativeFolder (const juce::File& folder) const
{
    const auto root = rootFolder();
    if (folder == root || ! folder.isAChildOf (root))
        return {};
    return folder.getRelativePathFrom (root);
}

// Accepts a relative path, with or without the root's own name in front, or a bare folder name. A
// path is tried first, then the current tabs, the subfolders of all groups and the top folders, so
// a name used twice resolves to the current group first. An empty File means nothing was found.
juce::File PresetManagerCategory::findFolderForPreset (const juce::String& text) const
{
    auto wanted = text.trim();
    if (wanted.isEmpty())
        return {};
    const auto root = rootFolder();
    // With a root named "Presets", "Presets/Nature" becomes "Nature".
    const auto rootPrefix = root.getFileName() + "/";
    if (wanted.startsWith (rootPrefix))
        wanted = wanted.substring (rootPrefix.length());
    // A path below the root, never one that climbs out of it.
    if (wanted.isNotEmpty() && ! juce::File::isAbsolutePath (wanted))
    {
        // getChildFile resolves "..", so "Nature/../../Other" becomes a folder beside the root and
        // fails the isAChildOf test below.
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

// The first call builds the controls and picks the starting folder. Later calls keep the shown
// folder if it still exists, and neither store a choice nor notify the callback.
void PresetManagerCategory::buildPanel()
{
    if (getList() != nullptr && getEffectStrip() != nullptr)
    {
        // A changed tree gets new groups and tabs; otherwise only the files are read again.
        const auto before = signature;
        // The scan overwrites signature, so the old one has to be copied first.
        scanFolders();
        if (signature == before)
        {
            getList()->buildList();
            return;
        }
        // The shown folder is remembered by path because a new or removed folder shifts the
        // indices. If it is gone, the loops below leave index at 0.
        const auto shown = getList()->folderName.isEmpty() ? rootFolder() : rootFolder().getChildFile (getList()->folderName);
        if (! groups.isEmpty())
        {
            int index = 0;
            for (int i = 0; i < groups.size(); ++i)
                if (sameFolder (groups[i], shown) || shown.isAChildOf (groups[i]))
                    index = i;
            setCurrentGroup (index, false, shown, false);
            return;
        }
        rebuildEffectStrip();
        int index = 0;
        for (int i = 0; i < categories.size(); ++i)
            if (sameFolder (categories[i], shown))
                index = i;
        if (categories.isEmpty())
            showListFolder (rootFolder());
        else
            selectCategory (index, false, false);
        return;
    }
    // getEffectNames reads categories, so the scan has to come before the base class builds the
    // tabs.
    scanFolders();
    PresetManager::buildPanel();

    groupButton = new PresetGroupButton ("presetGroupButton");
    groupButton->setAlwaysOnTop (true);
    groupButton->setWantsKeyboardFocus (true);
    groupButton->addListener (this);
    if (auto* inside = getMainInside())
        inside->addAndMakeVisible (groupButton);
    if (getGroupStrip() != nullptr)
    {
        groupButton->textColour = juce::Colour (230, 230, 230);
        auto* changeApp = new SxRoundRectangleButton ("changeAppButton", "Change App", "Choose which application you would like to use.", 3,
                                                      0xD4C34FFFu, 0x818181FFu, 0x313131FFu, 0x3B3B3BFFu);
        addAndMakeVisible (changeApp);
        setBoundsExpression (*changeApp, "50, 3, left + 120, top + 22");
        changeApp->addListener (this);
        changeApp->setEnabled (false);
        setChangeAppButton (changeApp);
    }
    // In a flat tree choosing the folder does not lay out the button, so the layout call after it
    // is needed there; with groups, setCurrentGroup has already done one.
    chooseStartingFolder();
    layoutGroupButton();
}

// With groups the stored folder path is used. In a flat tree it counts only for layer-stack
// presets, with the stored tab index as second choice. Failing both, the first tab is selected.
// Nothing is stored here, so starting up does not change what was remembered.
void PresetManagerCategory::chooseStartingFolder()
{
    juce::File folder;
    if (host.usesLayerStackPresets() || ! groups.isEmpty())
        if (auto* s = settings())
            folder = findFolderForPreset (s->getValue (lastFolderKey));
    if (! groups.isEmpty())
    {
        int index = 0;
        for (int i = 0; i < groups.size(); ++i)
            if (folder != juce::File() && (sameFolder (groups[i], folder) || folder.isAChildOf (groups[i])))
                index = i;
        setCurrentGroup (index, false, folder, false);
        return;
    }
    if (categories.isEmpty())
    {
        showListFolder (rootFolder());
        return;
    }
    int index = 0;
    bool found = false;
    for (int i = 0; i < categories.size(); ++i)
        if (folder != juce::File() && sameFolder (categories[i], folder))
        {
            index = i;
            found = true;
        }
    // A stored 0 needs no handling, as index is already 0; an index past the last tab is ignored
    // because folders may have gone since.
    if (! found && host.usesLayerStackPresets())
        if (auto* s = settings())
            if (const int stored = s->getIntValue (lastCategoryKey); stored > 0 && stored < categories.size())
                index = stored;
    selectCategory (index, false, false);
}

// A project save or opening still waiting for its timer is dropped. The chooser holds this object
// as its callback, so it is closed while the object is still whole.
PresetManagerCategory::~PresetManagerCategory()
{
    stopTimer (saveProjectTimerId);
    stopTimer (openProjectTimerId);
    closeGroupChooser();
}

// The tabs follow the order of categories, so tab i stands for categories[i]; the selection code
// uses one index for both.
juce::StringArray PresetManagerCategory::getEffectNames() const
{
    juce::StringArray names;
    for (const auto& category : categories)
        names.add (category.getFileName());
    return names;
}

// Stores nothing and does not notify; segmentClicked does both around this call. selectCategory
// ignores an index out of range.
void PresetManagerCategory::showFolder (int index)
{
    if (getList() == nullptr || getEffectStrip() == nullptr)
        buildPanel();
    selectCategory (index, false, false);
}

void PresetManagerCategory::rebuildEffectStrip()
{
    PresetManager::rebuildEffectStrip();
    auto* strip = getEffectStrip();
    if (strip == nullptr)
        return;
    if (auto* holder = strip->getParentComponent())
    {
        // Without categories the holder shrinks to nothing. Otherwise it takes the new tabs'
        // width, and the view returns to the left edge, as the old offset belonged to the old
        // tabs.
        holder->setSize (categories.isEmpty() ? 0 : strip->getTotalWidth(), stripHeight);
        if (auto* scroller = getEffectScroller(); scroller != nullptr && scroller->getViewedComponent() == holder)
            scroller->setViewPosition (0, 0);
    }
    layoutGroupButton();
}

void PresetManagerCategory::showListFolder (const juce::File& folder)
{
    if (auto* list = getList())
    {
        list->folderName = getRelativeFolder (folder);
        list->buildList();
    }
}

// The path is stored relative to the root, so it still holds when the root moves. saveIfNeeded
// also writes values set just before, such as the tab index.
void PresetManagerCategory::saveLastPresetFolder (const juce::File& folder)
{
    if (auto* s = settings())
    {
        s->setValue (lastFolderKey, getRelativeFolder (folder));
        s->saveIfNeeded();
    }
}

// Clamps index, reloads the group's subfolders and selects one of them. An empty preferred folder
// means the stored one; a target that is not directly one of the tabs gives the first tab. In a
// flat tree the call does nothing.
void PresetManagerCategory::setCurrentGroup (int index, bool save, const juce::File& preferred, bool notify)
{
    if (groups.isEmpty() || getList() == nullptr)
        return;
    currentGroup = juce::jlimit (0, groups.size() - 1, index);
    const auto group = groups[currentGroup];
    categories = listSubfolders (group);
    if (groupButton != nullptr)
    {
        groupButton->setButtonText (group.getFileName());
        groupButton->setTooltip ("Preset group: " + group.getFileName() + ". Click to choose another group.");
    }
    // The tabs have to match the new categories before selectCategory, which rejects an index
    // without a tab.
    rebuildEffectStrip();
    if (! categories.isEmpty())
    {
        auto target = preferred;
        if (target == juce::File())
            if (auto* s = settings(); s != nullptr && s->getValue (lastFolderKey).isNotEmpty())
                target = rootFolder().getChildFile (s->getValue (lastFolderKey));
        int category = 0;
        for (int i = 0; i < categories.size(); ++i)
            if (target != juce::File() && sameFolder (categories[i], target))
                category = i;
        selectCategory (category, save, notify);
        return;
    }
    // A group without subfolders shows its own files. selectCategory is not reached here, so
    // storing and notifying are done on the spot.
    showListFolder (group);
    if (save)
        saveLastPresetFolder (group);
    if (notify && callback != nullptr)
        callback->presetFolderChanged();
}

// Checks index against both the folders and the tabs, so a strip not yet rebuilt cannot be indexed
// past its end.
void PresetManagerCategory::selectCategory (int index, bool save, bool notify)
{
    auto* strip = getEffectStrip();
    if (strip == nullptr || index < 0 || index >= categories.size() || index >= strip->getSegments().size())
        return;
    strip->selectSegment (index);
    if (auto* scroller = getEffectScroller())
    {
        auto* tab = strip->getSegments()[index];
        // Puts the tab's middle in the middle of the view: a tab at 300, 100 wide, in a view of
        // 240 gives 350 - 120 = 230.
        const int x = (int) ((float) tab->getWidth() * 0.5f + (float) tab->getX()) - scroller->getViewWidth() / 2;
        scroller->scrollToAnimated ({ x, scroller->getViewPositionY() }, false, true);
    }
    showListFolder (categories[index]);
    if (save)
    {
        // Set before the folder is saved, because saveLastPresetFolder writes the settings file
        // for both values.
        if (auto* s = settings())
            s->setValue (lastCategoryKey, index);
        saveLastPresetFolder (categories[index]);
    }
    if (notify && callback != nullptr)
        callback->presetFolderChanged();
}

// Stores the choice as well as showing it. Another group is switched to first; within the current
// group the folder has to be one of the tabs, otherwise the selection stays as it is.
void PresetManagerCategory::selectFolder (const juce::File& folder, bool notify)
{
    if (getList() == nullptr || getEffectStrip() == nullptr)
        buildPanel();
    int group = -1;
    for (int i = 0; i < groups.size() && group < 0; ++i)
        if (sameFolder (groups[i], folder) || folder.isAChildOf (groups[i]))
            group = i;
    // Staying in the same group skips the rebuild of its tabs.
    if (group >= 0 && group != currentGroup)
    {
        setCurrentGroup (group, true, folder, notify);
        return;
    }
    if (! categories.isEmpty())
    {
        int category = -1;
        for (int i = 0; i < categories.size() && category < 0; ++i)
            if (sameFolder (categories[i], folder))
                category = i;
        if (category < 0)
            return;
        // Going through segmentClicked handles the folder like a click on its tab, with the
        // storing and the callback included.
        auto* strip = getEffectStrip();
        if (notify && strip != nullptr && category < strip->getSegments().size())
            segmentClicked (category, strip, strip->getSegments()[category]);
        else
            selectCategory (category, true, notify);
        return;
    }
    // Without groups currentGroup is -1, so a flat tree with no folders stops here.
    if (! juce::isPositiveAndBelow (currentGroup, groups.size()))
        return;
    showListFolder (groups[currentGroup]);
    saveLastPresetFolder (groups[currentGroup]);
    if (notify && callback != nullptr)
        callback->presetFolderChanged();
}

// Text that matches no folder leaves the selection alone.
void PresetManagerCategory::showFolderForPreset (const juce::String& text)
{
    const auto folder = findFolderForPreset (text);
    if (folder != juce::File())
        selectFolder (folder, true);
}

// A category tab is stored, shown and then reported once, after the list has its new folder. A tab
// of the other strip stands for a layer group, not a preset group, and is passed on to the
// callback.
void PresetManagerCategory::segmentClicked (int index, PresetSegmentController* strip, juce::Button* tab)
{
    if (! isBrowserEnabled() || strip == nullptr || tab == nullptr)
        return;
    if (strip == getEffectStrip())
    {
        if (! juce::isPositiveAndBelow (index, categories.size()))
            return;
        if (auto* scroller = getEffectScroller())
            centreTab (*scroller, *tab);
        if (auto* s = settings())
            s->setValue (lastCategoryKey, index);
        saveLastPresetFolder (categories[index]);
        showFolder (index);
        if (callback != nullptr)
            callback->presetFolderChanged();
    }
    else if (strip == getGroupStrip() && callback != nullptr)
        callback->selectGroupByIndex (index, 0, true);
}

void PresetManagerCategory::setEnabled (bool flag)
{
    PresetManager::setEnabled (flag);
    if (groupButton != nullptr)
        groupButton->setEnabled (flag);
}

void PresetManagerCategory::resized()
{
    PresetManager::resized();
    // The expanded grid lays out the group button through layoutTabs instead.
    if (! isExpandedLayoutApplied())
        layoutGroupButton();
}

void PresetManagerCategory::handleButton (juce::Button* button)
{
    if (button != nullptr && button == groupButton)
        showGroupChooser();
    else if (button != nullptr && button->getName() == "addPresetButton")
    {
        // A save is waiting for its timer, and another one would replace its pendingProjectPath.
        if (isTimerRunning (saveProjectTimerId))
            return;
        if (showsProjects())
            namingDialog = new SxNamingDialog ("PresetSaveDialog", this, "Save Project");
        else
            host.showSavePresetDialog();
    }
    else
        PresetManager::handleButton (button);
}

// True when the host has projects, they are enabled and the list shows the projects folder. The
// list's path ends in a slash, which juce::File drops, so getFileName gives the folder's name.
bool PresetManagerCategory::showsProjects() const
{
    const auto* list = dynamic_cast<const PresetImageListCategory*> (getList());
    return host.hasProjectGroup() && projectsEnabled && list != nullptr
           && juce::File (list->getEffectPresetsFolder ({})).getFileName() == projectsName;
}

void PresetManagerCategory::namingDialogFinished (const juce::String& name, SxNamingDialog* dialog)
{
    // The exchange comes before the test for an empty name, so a cancelled dialog is forgotten
    // too, and a second answer from the same dialog no longer matches.
    if (dialog == nullptr || dialog != std::exchange (namingDialog, nullptr) || name.isEmpty() || isTimerRunning (saveProjectTimerId))
        return;
    const auto* list = dynamic_cast<const PresetImageListCategory*> (getList());
    if (list == nullptr)
        return;
    // The name becomes a file name in the shown folder: the presets' rule keeps it there.
    if (const auto refusal = checkPresetName (name); refusal.isNotEmpty())
    {
        host.showAlert ("Project Not Saved", refusal);
        return;
    }
    const auto target = juce::File (list->getEffectPresetsFolder ({})).getChildFile (name + "." + host.getProjectExtension());
    pendingProjectPath = target.getFullPathName();
    // The replace question may be answered after the browser is gone, hence the SafePointer. The
    // 100 ms give the message loop a chance to paint the activity text before the save occupies
    // it.
    const auto save = [safe = juce::Component::SafePointer<PresetManagerCategory> (this)] {
        if (safe != nullptr)
        {
            safe->host.showActivity ("Saving Project...");
            safe->startTimer (saveProjectTimerId, 100);
        }
    };
    if (target.exists())
        host.askToReplaceProject (name, [save] (bool replace) {
            if (replace)
                save();
        });
    else
        save();
}

// The parent folder's name decides, not the file's extension: what lies in the projects folder is
// opened as a project. A second request while one is waiting is ignored.
void PresetManagerCategory::loadPreset (const juce::String& path)
{
    const juce::File file (path);
    if (projectsEnabled && file.getParentDirectory().getFileName() == projectsName)
    {
        if (isTimerRunning (openProjectTimerId))
            return;
        pendingProjectPath = path;
        host.showActivity ("Laoding Project...");
        startTimer (openProjectTimerId, 100);
        return;
    }
    PresetManager::loadPreset (path);
}

void PresetManagerCategory::timerCallback (int timerId)
{
    if (timerId == saveProjectTimerId)
    {
        // A juce::MultiTimer repeats until stopped, so stopping first makes this a single shot.
        stopTimer (timerId);
        host.saveProjectFile (pendingProjectPath);
        // The rebuild comes after the save, so the list picks up the new file, and the activity
        // text stays up until it is done.
        buildPanel();
        host.hideActivity();
    }
    else if (timerId == openProjectTimerId)
    {
        stopTimer (timerId);
        host.openProject (juce::File (pendingProjectPath));
    }
    else
        PresetManager::timerCallback (timerId);
}

//==============================================================================
void PresetManagerCategory::closeGroupChooser()
{
    // Deleting the list closes its call-out box, which leaves the modal state with it.
    groupChooser.reset();
}

// Sizes the popup to the room around the button and the widest name. The early return for no
// groups also keeps the division by count valid.
void PresetManagerCategory::showGroupChooser()
{
    if (groups.isEmpty() || ! isBrowserEnabled() || groupButton == nullptr)
        return;
    closeGroupChooser();
    const int count = groups.size();
    int itemHeight = 26;
    if (auto* parent = getParentComponent())
    {
        const auto button = parent->getLocalArea (groupButton, groupButton->getLocalBounds());
        const int space = juce::jmax (button.getY(), parent->getHeight() - button.getBottom());
        // q is the height each row may take, including its gap of 3, in the larger space above or
        // below the button less 48. A space of 384 with 12 groups gives q = 28, so items of 25 and
        // a list of 12 * 28 = 336. Below 25 the items stay at 22, and the list can be taller than
        // the space.
        const int q = (space - 48) / count;
        itemHeight = q < 25 ? 22 : q < 29 ? q - 3 : 26;
    }
    const int w = widestName (groups, juce::Font (14.0f));
    // A widest name of 100 gives 140; the width stays between 110 and 240.
    const int width = w >= 200 ? 240 : w >= 70 ? w + 40 : 110;
    groupChooser = std::make_unique<SxPopoverComboBox> ("presetGroupList", width, count * (itemHeight + 3), true);
    groupChooser->setItemHeight (itemHeight);
    groupChooser->callback = this;
    for (int i = 0; i < count; ++i)
        groupChooser->addItem (groups[i].getFileName(), 14, i == currentGroup ? juce::Colour (0xFF00BACAu) : juce::Colour (250, 250, 250));
    // Only a button on screen can anchor the call-out box.
    if (groupButton->isShowing())
        groupChooser->showPopover (groupButton);
}

// Choosing the current group again does nothing. The empty preferred folder lets setCurrentGroup
// use the stored one if it lies in the new group, else the first tab.
void PresetManagerCategory::popoverItemSelected (SxPopoverComboBox* sender, int itemIndex)
{
    if (sender != nullptr && sender == groupChooser.get() && juce::isPositiveAndBelow (itemIndex, groups.size()) && itemIndex != currentGroup)
        setCurrentGroup (itemIndex, true, {}, true);
}

// Sizes the button to the widest group name, so it keeps its width when another group is chosen,
// and gives the tabs what is left.
void PresetManagerCategory::layoutGroupButton()
{
    auto* area = getStripArea();
    // resized can come here before buildPanel has made the button.
    if (groupButton == nullptr || area == nullptr)
        return;
    const bool hasGroups = ! groups.isEmpty();
    int width = 80;
    if (hasGroups)
    {
        const int w = widestName (groups, juce::Font (14.0f, juce::Font::bold));
        // The name plus 46 for the arrow and margins, kept between 80 and 200: a name of 100 gives
        // 146.
        width = w >= 154 ? 200 : w >= 34 ? w + 46 : 80;
    }
    groupButton->setVisible (hasGroups);
    setBoundsExpression (*groupButton, "0, 0, left + " + juce::String (width) + ", top + " + juce::String (stripHeight));
    const bool groupStrip = getGroupStrip() != nullptr;
    const int x = hasGroups ? width + 30 : groupStrip ? 30 : 60;
    // The text ends in "top + " because setStripAreaBounds adds the height of the tab rows. With x
    // = 176, no group strip and a parent 800 wide, the area is 800 - 309 = 491 wide and ends at
    // 667, 133 short of the right edge.
    setStripAreaBounds (juce::String (x) + ", 0, left + parent.width - " + juce::String (x + 30 + (groupStrip ? 0 : 103)) + ", top + ");
    area->setVisible (! categories.isEmpty());
    // The tabs are laid out again in the area's new bounds. The base versions are named
    // explicitly, since a virtual call would reach the overrides here, which call this method
    // again.
    if (isExpandedLayoutApplied())
        PresetManager::layoutTabs();
    else
        PresetManager::resized();
}

void PresetManagerCategory::layoutTabs()
{
    PresetManager::layoutTabs();
    layoutGroupButton();
}

//==============================================================================
void PresetGroupButton::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    // Disabled takes precedence over pressed, and pressed over hovered; the text fades with the
    // arrow.
    const float alpha = ! isEnabled() ? 0.4f : isButtonDown ? 0.5f : isMouseOver ? 0.75f : 1.0f;
    const auto arrow = juce::ImageCache::getFromMemory (BinaryData::presetArrowDown_png, BinaryData::presetArrowDown_pngSize);
    g.setOpacity (alpha);
    g.drawImage (arrow, juce::Rectangle<float> (0.0f, 0.0f, 41.0f, (float) getHeight()), juce::RectanglePlacement::centred);
    // The text starts at 38 and leaves 4 at the right, so a button under 43 wide has no room for
    // it and shows the arrow alone.
    if (getWidth() < 43)
        return;
    g.setColour (textColour.withMultipliedAlpha (alpha));
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawFittedText (getButtonText(), 38, 0, getWidth() - 42, getHeight(), juce::Justification::centredLeft, 1, 0.8f);
}

// Both results end in a slash: the root's path already has one, and getFullPathName gives none, so
// it is added here.
juce::String PresetManagerCategory::getPresetFolder() const
{
    const auto* list = getList();
    const auto relative = list != nullptr ? list->folderName : juce::String();
    return relative.isEmpty() ? getRootPresetFolder() : rootFolder().getChildFile (relative).getFullPathName() + "/";
}
