/*
 * Holds the application's commands and menus as constant tables, so that a command's text, key,
 * active test and action stand in one row. The function pointers in a row take the component as an
 * argument and ask it or call it; the tables keep no state of their own. Menu entries name
 * commands by id, either one of these rows or one of JUCE's standard ids, and carry a separate
 * test for being shown. Rows are read through getCommandTable and findCommandRow, and menus by an
 * index that getMenuNames and getMenuEntries must agree on.
 */
#include "app/CommandTable.h"

#include "app/GenericAppComponent.h"
#include "document/GenericAppDocument.h"
#include "platform/UpdateChecker.h"

namespace
{
using Component = GenericAppComponent;

// JUCE's command modifier is Ctrl on Linux, so 's' with cmd | shift is Ctrl+Shift+S there.
constexpr int cmd = juce::ModifierKeys::commandModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int alt = juce::ModifierKeys::altModifier;
// Keeps a row out of JUCE's key mapping editor; the Tab row uses it.
constexpr int hidden = juce::ApplicationCommandInfo::hiddenFromKeyEditor;
// Descriptions the program has always carried on rows they do not describe.
constexpr const char* applyBack = "This will Apply your last change back";

// For commands that stay active while the interface is switched off, such as Preferences and the
// about box.
bool always (const Component&) { return true; }
// Rows whose work belongs to a part of the program not connected yet.
bool notYet (const Component&) { return false; }
bool enabled (const Component& c) { return c.isInterfaceEnabled(); }
// A render's overlay switches the controls off; undo and redo asked for meanwhile are
// taken when it ends.
bool enabledOrRendering (const Component& c) { return c.isInterfaceEnabled() || c.isRendering(); }
// Host type 0 is the value outside a host session; project commands are active only there.
bool outsideHosts (const Component& c) { return c.isHost (0); }
bool hasAddress (const Component& c, ServiceAddress service)
{
    return c.getServiceAddress (service).isNotEmpty();
}

// Takes the step as a member pointer so that the zoom rows share one null check; without a
// document the command does nothing.
void zoom (Component& c, void (GenericAppDocument::*step)())
{
    if (auto* document = c.getDocument())
        (document->*step)();
}

// Values follow the field order of CommandRow, and a row that ends after its active test gets a
// null action. Ids must stay unique, as findCommandRow returns the first match. Get Photo and Pen
// Gesture accept a switched-off interface as long as no image is shown; with an image they need it
// on. The vector is filled during static initialisation, so static initialisers in other files
// must not read it.
const std::vector<CommandRow> commandRows = {
    { 0x2011, "Get Photo...", "Saves your current effect into a preset", 'o', cmd, 0,
      [] (const Component& c) { return c.isHost (0) && (c.isInterfaceEnabled() || ! c.showsImage()); },
      [] (Component& c) { c.openImageChooser(); } },
    { 0x5000, "Open Project", "Opens a Project File", 0, 0, 0, outsideHosts, [] (Component& c) { c.openProjectChooser(); } },
    { 0x2000, "Save Preset", "Saves your current effect into a preset", 's', cmd | shift, 0, enabled,
      [] (Component& c) { c.showSavePresetDialog(); } },
    { 0x2001, "Save Photo...", "Saves your current photo", 's', cmd, 0, enabled,
      [] (Component& c) { c.saveOrApplyPhoto(); } },
    { 0x5001, "Save Project", "Saves your current effect into a project", 0, 0, 0,
      [] (const Component& c) { return c.isInterfaceEnabled() && c.isHost (0); }, [] (Component& c) { c.saveProject (false); } },
    { 0x5002, "New Project", "Start a new workspace", 'n', cmd, 0, outsideHosts },
    { 0x2010, "Preferences", "Preferences", 0, 0, 0, always, [] (Component& c) { c.showPreferences(); } },
    { 0x2012, "Print", "Prints your current photo", 'p', cmd, 0, enabled, [] (Component& c) { c.printImage(); } },
    { 0x2002, "Undo", "This will revert your last change", 'z', cmd, 0, enabledOrRendering,
      [] (Component& c) { c.stepUndoHistory (false); } },
    { 0x2003, "Redo", applyBack, 'z', cmd | shift, 0, enabledOrRendering,
      [] (Component& c) { c.stepUndoHistory (true); } },
    { 0x2004, "Cut", applyBack, 'x', cmd, 0, enabled },
    { 0x2005, "Copy", applyBack, 'c', cmd, 0, enabled },
    { 0x2006, "Paste", applyBack, 'v', cmd, 0, enabled },
    { 0x2007, "Past and Match Style", applyBack, 'v', cmd | alt | shift, 0, enabled },
    { 0x2008, "Delete", applyBack, 0, 0, 0, enabled },
    { 0x2009, "Select All", "Selects All", 'a', cmd, 0, enabled, [] (Component& c) { c.selectAll(); } },
    { 0x3001, "Zoom In", applyBack, '=', cmd, 0, enabled, [] (Component& c) { zoom (c, &GenericAppDocument::zoomIn); } },
    { 0x3002, "Zoom Out", applyBack, '-', cmd, 0, enabled, [] (Component& c) { zoom (c, &GenericAppDocument::zoomOut); } },
    { 0x3003, "Fit In Window", applyBack, '0', cmd, 0, enabled,
      [] (Component& c) { if (auto* d = c.getDocument()) d->fitInWindow (true); } },
    { 0x3004, "Actual Size", applyBack, '1', cmd, 0, enabled, [] (Component& c) { zoom (c, &GenericAppDocument::actualSize); } },
    // Taken so that Tab never moves the focus between the window's controls.
    { 0x3005, "Tab", "Reserved for app-specific Tab handling", juce::KeyPress::tabKey, 0, hidden, always },
    { 0x4008, "About ", "", 0, 0, 0, always, [] (Component& c) { c.showAboutBox(); } },
    { 0x4001, "Tesklab Info", "", 0, 0, 0, [] (const Component& c) { return hasAddress (c, ServiceAddress::infoPage); },
      [] (Component& c) { c.openInfoPage(); } },
    { 0x4004, "Product Tips", "", 0, 0, 0, enabled, [] (Component& c) { c.showProductTips (true); } },
    { 0x4007, "Product Tips", "", 0, 0, 0, enabled },
    { 0x4002, "Tesklab Products", "", 0, 0, 0, [] (const Component& c) { return hasAddress (c, ServiceAddress::productsPage); },
      [] (Component& c) { c.openProductsPage(); } },
    { 0x4005, "Check for Updates", "", 0, 0, 0, always, [] (Component& c) { c.checkForUpdatesNow(); } },
    { 0x4006, "Reveal Preset Folder", "", 0, 0, 0, notYet },
    { 0x4100, "Photoshop/Affinity Plugin...", "Install or locate the included plugin", 0, 0, 0,
      [] (const Component& c) { return c.hasPluginInstaller() && c.isHost (0); }, [] (Component& c) { c.installPlugin(); } },
    { 0x4101, "Define Current Settings as Defaults", "", 0, 0, 0, enabled,
      [] (Component& c) { c.defineCurrentSettingsAsDefaults(); } },
    { 0x4102, "Reset Default Settings", "", 0, 0, 0, enabled, [] (Component& c) { c.resetDefaultSettings(); } },
    { 0x11101, "Pen Gesture", "", 0, 0, 0,
      [] (const Component& c) { return ! (c.showsImage() && ! c.isInterfaceEnabled()); },
      [] (Component& c) { c.penGesture(); } },
};

bool shown (const Component&) { return true; }
bool projects (const Component& c) { return c.hasProjects(); }
bool installer (const Component& c) { return c.hasPluginInstaller(); }
bool layered (const Component& c) { return c.hasLayersPanel(); }
bool layerDefaults (const Component& c) { return c.offersLayerDefaults(); }
bool tips (const Component& c) { return c.hasProductTips(); }
// Hides the update entry unless the trimmed address passes the update checker's own test; command
// 0x4005 itself stays active either way. The cast is needed because getUpdateFeedAddress is not a
// const method.
bool updateFeed (const Component& c)
{
    return platform::UpdateChecker::isAcceptableFeed (const_cast<Component&> (c).getUpdateFeedAddress().trim());
}

// Id 0 means a line, so no command may use it. Where a line belongs to an optional group, as after
// 0x4100, the tables write { 0, installer } instead, and the line vanishes with its group.
constexpr MenuEntry line { 0, shown };

// A list's position is its menu index: 0 File, 1 Edit, 2 Window, 3 Help. Being shown is separate
// from being active: Select All appears only with a layers panel, while its row decides whether it
// can be chosen.
const std::vector<MenuEntry> menus[] = {
    { // File; JUCE's quit ends it, as no application menu holds it on Linux.
      { 0x2011, shown }, { 0x2001, shown }, line, { 0x5000, projects }, { 0x5001, projects }, { 0x5002, projects }, line,
      { 0x2000, shown }, line, { 0x4100, installer }, { 0, installer }, { 0x2010, shown }, line, { 0x2012, shown }, line,
      { juce::StandardApplicationCommandIDs::quit, shown } },
    { // Edit; JUCE's standard editing commands show only where something registers them.
      { 0x2002, shown }, { 0x2003, shown }, line, { juce::StandardApplicationCommandIDs::cut, shown },
      { juce::StandardApplicationCommandIDs::copy, shown }, { juce::StandardApplicationCommandIDs::paste, shown },
      { 0x2009, layered }, { juce::StandardApplicationCommandIDs::deselectAll, shown } },
    { // Window
      { 0x3001, shown }, { 0x3002, shown }, { 0x3003, shown }, { 0x3004, shown } },
    { // Help; the about item closes it, as no application menu holds it on Linux.
      { 0x4006, layered }, { 0, layered }, { 0x4101, layerDefaults }, { 0x4102, layerDefaults }, { 0, layerDefaults },
      { 0x4001, shown }, { 0x4004, tips }, { 0x4005, updateFeed }, { 0x4002, shown }, line, { 0x4008, shown } },
};
}

const std::vector<CommandRow>& getCommandTable()
{
    return commandRows;
}

// JUCE's standard ids, such as quit, have no row and give null. The table is const, so a returned
// pointer stays good while the program runs.
const CommandRow* findCommandRow (juce::CommandID id)
{
    for (const auto& row : commandRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

const juce::StringArray& getMenuNames()
{
    // One name for each list in menus, in the same order; a new menu needs an entry in both.
    static const juce::StringArray names { "File", "Edit", "Window", "Help" };
    return names;
}

const std::vector<MenuEntry>& getMenuEntries (int menuIndex)
{
    // An index outside the table gives this shared empty list, so the returned reference is valid
    // for any argument: 3 gives Help, 4 and -1 give the empty list.
    static const std::vector<MenuEntry> none;
    return juce::isPositiveAndBelow (menuIndex, (int) std::size (menus)) ? menus[menuIndex] : none;
}
