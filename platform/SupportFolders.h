#pragma once

#include <juce_core/juce_core.h>

// The one place that builds the user's support paths. Everything else asks these.
namespace platform
{
// The user's application-support folder: JUCE's user application-data folder, ~/.config
// (JUCE takes another one only from ~/.config/user-dirs.dirs, never from the environment).
juce::File getApplicationSupportFolder();

// The product's own folder inside it, created on first use.
juce::File getProductFolder (const juce::String& productName);

// The folder shared with the filter plug-in for exchange files, created on first use: HOME (or,
// without it, the home folder of the user's password entry) + "/.config/TeskLabCommon", built
// the way the plug-in builds it, which links no JUCE.
juce::File getSharedExchangeFolder();

// A sandboxed host's documents folder, where its plug-in puts the exchange files: HOME (as
// above) + "/Library/Containers/<identifier>/Data/Documents". Not created.
juce::File getContainerDocumentsFolder (const juce::String& identifier);

// The program's private folder for temporary files (the system's temporary folder is
// shared with every user): $XDG_CACHE_HOME when it is absolute, else ~/.cache, then the
// program's file name; created when missing and readable by the user alone.
juce::File getTemporaryFolder();

// The rule above on given values: cacheHome as the environment holds it (XDG ignores a
// relative one), home the user's home folder.
juce::File temporaryFolderFor (const juce::String& cacheHome, const juce::File& home, const juce::String& programName);

// Deletes every file inside folder (recursively, hidden ones skipped), then every folder
// left empty. A symbolic link is removed itself and never followed, so nothing outside
// folder is touched.
void clearFolderContents (const juce::File& folder);
}
