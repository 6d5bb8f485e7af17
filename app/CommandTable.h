#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class GenericAppComponent;

// One row per command of the main component. Registration, the command descriptions, the
// default keys, the active states, perform and the menus all read these rows.
struct CommandRow
{
    juce::CommandID id;
    const char* text;        // as the program has always stored it
    const char* description;
    int keyCode;             // 0: no default key
    int modifiers;
    int flags;               // juce::ApplicationCommandInfo flags beside the active state
    bool (*isActive) (const GenericAppComponent&);
    void (*action) (GenericAppComponent&) = nullptr; // none: performed, does nothing
};

// The rows in registration order.
const std::vector<CommandRow>& getCommandTable();
// The row of a command; null for any other id.
const CommandRow* findCommandRow (juce::CommandID id);

// One entry of a menu: a command, or a line (id 0), shown when its question says so.
struct MenuEntry
{
    juce::CommandID id;
    bool (*isShown) (const GenericAppComponent&);
};

// The menu bar's names, and each menu's entries in order.
const juce::StringArray& getMenuNames();
const std::vector<MenuEntry>& getMenuEntries (int menuIndex);
