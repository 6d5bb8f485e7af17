#pragma once

#include "integration/PluginImageInfo.h"

class SxPropertySet;

// The recorded parameters handed back to the host: the saved layer stack plus "EffectName"
// (the type of the first layer above the photo, "" when there is none), as an XML document
// with its declaration, UTF-8, lines wrapped at 60.
juce::String makePluginActionText (const SxPropertySet& savedStack, const juce::String& effectName);

// The recorded parameters of an earlier apply, read back (".TeskActionData.dat"): an XML
// property-set document of at most maxActionTextBytes, parsed safely. Fails with the reason
// when the bytes are empty, too long, not XML or hold no values.
juce::Result readPluginActionText (const void* bytes, size_t size, SxPropertySet& savedStack);
inline constexpr size_t maxActionTextBytes = 64 * 1024 * 1024;

// Writes the result record (application name, action text, info.result as the pixel block)
// over the request file in the folder, then the result flag. Every write, flush and close is
// checked; on a failure the partial result is deleted, no flag is written and the reason is
// returned.
juce::Result writeHostResult (const juce::File& folder, const juce::String& applicationName,
                              const juce::String& actionText, const PluginImageInfo& info);
