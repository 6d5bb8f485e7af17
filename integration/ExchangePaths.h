#pragma once

#include <juce_core/juce_core.h>

// The names of the four exchange files and the one rule that joins them to the exchange
// folder, the same on the plug-in's side.
namespace exchangeFiles
{
inline constexpr const char* request = "/.TeskImg.dat";     // the request, later the result
inline constexpr const char* requestFlag = "/.TeskFlag.dat"; // the request is complete
inline constexpr const char* resultFlag = "/.TeskData.dat";  // the result is complete
inline constexpr const char* actionData = "/.TeskActionData.dat";
}

// Joins a relative name to a base folder: backslashes become slashes ("\\" one slash), a
// leading ".." climbs to the base's parent, a leading "." is dropped, and exactly one slash
// stands between folder and name.
juce::String FrRelativeToAbsolutePath (const juce::String& relative, const juce::String& base);

// The exchange file of that name in a folder.
juce::File getExchangeFile (const juce::File& folder, const char* name);
