#pragma once

#include "platform/PlatformImage.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// One program the picture can be sent to: its desktop entry's ID (the file name less
// ".desktop", the bundle identifier), its display name, the entry's file and its icon.
struct SendToApplication
{
    juce::String identifier;
    juce::String name;
    juce::File entryFile;
    PlatformImage icon;
};

// Reads a desktop entry's bytes: true for a shown application (Type=Application, neither
// Hidden nor NoDisplay, with a Name), with its name and its Icon= value. Outside bytes: a
// damaged entry is simply not listed.
bool readSendToEntry (const void* data, size_t size, juce::String& name, juce::String& icon);

// Finds the programs of the "Send To..." section among the desktop entries: the default
// PNG program first (it stands for Photos), then every entry whose ID holds "TeskLab" in the
// system folders, by name; never this program itself, and a name once.
class SxProShareApplicationFinder
{
public:
    struct Folders
    {
        // $XDG_DATA_HOME, then $XDG_DATA_DIRS (each with "applications" below it).
        juce::File dataHome;
        juce::Array<juce::File> dataDirs;
        static Folders fromEnvironment();
    };

    // The ID of the default image/png program, empty when there is none (GIO's answer by default).
    using DefaultPngProgram = std::function<juce::String()>;

    SxProShareApplicationFinder (Folders folders, DefaultPngProgram defaultPng = {});

    std::vector<SendToApplication> findApplications (const juce::String& ownIdentifier) const;

    // The icon named by an entry: an absolute PNG, else the name's largest PNG (at most
    // 256) in hicolor/*/apps, then in pixmaps; empty when none decodes.
    PlatformImage findIcon (const juce::String& icon) const;

private:
    // The entry file of an ID, the first folder holding it; a non-existent file when none.
    juce::File findEntry (const juce::String& identifier) const;
    juce::Array<juce::File> allDataDirs() const;

    Folders folders;
    DefaultPngProgram defaultPng;
};
