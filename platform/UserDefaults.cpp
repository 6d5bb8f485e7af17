/*
 * Opens the settings file afresh for each read or change, under one process-wide lock: the
 * installed check runs first, JUCE then parses the file, and a change is saved before the lock is
 * released. No parsed copy outlives a call, so instances share only the lock and the check
 * pointer. The check has to be installed before the first access, or the file is opened without
 * it.
 */
#include "platform/UserDefaults.h"
#include "platform/SupportFolders.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>

namespace platform
{
namespace
{
// Reads and changes of the file by instances in this process do not interleave.
juce::CriticalSection& fileLock()
{
    static juce::CriticalSection lock;
    return lock;
}

std::atomic<SettingsFileCheck> settingsFileCheck { nullptr };

// The file as JUCE reads it, after the installed check.
std::unique_ptr<juce::PropertiesFile> openFile (const juce::File& file)
{
    // Loaded once, so the pointer tested is the pointer called; null until a check is installed.
    if (const auto check = settingsFileCheck.load())
        check (file);
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1; // written explicitly, at once
    return std::make_unique<juce::PropertiesFile> (file, options);
}
}

void setSettingsFileCheck (SettingsFileCheck check)
{
    settingsFileCheck.store (check);
}

UserDefaults::UserDefaults (const juce::String& productName)
    : file (getProductFolder (productName).getChildFile ("UserDefaults.settings"))
{
}

juce::String UserDefaults::getString (const juce::String& key, const juce::String& fallback) const
{
    const juce::ScopedLock sl (fileLock());
    return openFile (file)->getValue (key, fallback);
}

bool UserDefaults::containsKey (const juce::String& key) const
{
    const juce::ScopedLock sl (fileLock());
    return openFile (file)->containsKey (key);
}

bool UserDefaults::setString (const juce::String& key, const juce::String& value)
{
    const juce::ScopedLock sl (fileLock());
    // The lock spans reading, changing and saving. A save writes the whole file, so another
    // instance's change made in between would be lost.
    auto properties = openFile (file);
    properties->setValue (key, value);
    return properties->save();
}

bool UserDefaults::removeKey (const juce::String& key)
{
    const juce::ScopedLock sl (fileLock());
    auto properties = openFile (file);
    properties->removeValue (key);
    return properties->save();
}
}
