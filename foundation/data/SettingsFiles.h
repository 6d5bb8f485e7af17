#pragma once

#include <juce_core/juce_core.h>

// Readies a settings file for juce::PropertiesFile, whose XML reader loops forever or reads
// past its buffer on some damaged files (a processing instruction followed by text, an
// entity or a UTF-8 sequence cut off at the end). Call it before JUCE opens the file:
// - a file that parseXmlBytes reads is kept, and rewritten in the form JUCE's own writer
//   gives its tree when it is not already in that form (what JUCE wrote stays untouched);
// - a file it cannot read is renamed "<name>.damaged", so that the program starts with its
//   defaults instead of hanging, and the reason is logged.
// Returns the reason when the file was set aside, empty otherwise.
juce::String prepareSettingsFile (const juce::File& file);
