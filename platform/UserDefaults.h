#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// Readies a settings file before JUCE's reader opens it, setting a damaged one aside (JUCE's
// reader hangs or reads past its buffer on some damaged files); returns the reason when it
// did. The XML checks live above this folder, so the program installs its check
// (prepareSettingsFile) at start-up, before any defaults are read.
using SettingsFileCheck = juce::String (*) (const juce::File&);
void setSettingsFileCheck (SettingsFileCheck check);

// The user's defaults: a few text values under keys such as "LastDirectory", kept in a
// properties file in the product's folder. The file is the only copy: every read sees
// what any other instance last wrote, and every change is written at once.
class UserDefaults
{
public:
    // The defaults of the named product ("Quellaro Pro"); its folder is created when missing.
    explicit UserDefaults (const juce::String& productName);

    // The stored text, or fallback when the key is missing.
    juce::String getString (const juce::String& key, const juce::String& fallback = {}) const;
    bool containsKey (const juce::String& key) const;

    // Store or remove a value and write the file; false when the file could not be written.
    bool setString (const juce::String& key, const juce::String& value);
    bool removeKey (const juce::String& key);

    // "UserDefaults.settings" in the product's folder.
    const juce::File& getFile() const noexcept { return file; }

private:
    juce::File file;
};
}
