#pragma once

#include "foundation/data/SxPropertySet.h"
#include "platform/Download.h"

#include <juce_graphics/juce_graphics.h>

// What the news and the notification share: the rules for names taken from downloads, the
// property-set files they keep, and their pictures.
namespace serviceFiles
{
// The largest property-set file read from the cache (a picture is inside it).
constexpr size_t maxCacheFileBytes = 12 * 1024 * 1024;

// A server's address as a setting holds it, trimmed and without trailing slashes, and the
// address of path on it (empty while the server is).
juce::String serverBase (const juce::String& setting);
juce::String addressOnServer (const juce::String& server, const char* path);

// A name from outside used as a file name: not empty, not "." or "..", no "/" and no
// control character, at most 200 bytes.
bool isPlainFileName (const juce::String& name);

// The leading decimal number of text (an optional sign, then digits); 0 when it has none
// or when it does not fit an int.
int leadingNumber (const juce::String& text);

// The last path component of an address without query, cut at its last ".".
juce::String fileNameWithoutExtension (const juce::String& address);

// True when any comma-separated entry of list, lower-cased and trimmed, occurs inside
// identifier (lower-cased and trimmed); an empty entry occurs in every identifier. False
// for an empty list.
bool listMatches (const juce::String& list, const juce::String& identifier);

// Reads a property-set XML file; false when it is missing, too large or not well-formed.
bool readPropertySetFile (const juce::File& file, SxPropertySet& set);
// Parses downloaded bytes as a property set.
bool readPropertySetBytes (const juce::MemoryBlock& bytes, SxPropertySet& set);
// Writes set as UTF-8 XML with line width 60, through a temporary file and a rename.
bool writePropertySetFile (const juce::File& file, const SxPropertySet& set);

// A picture in the stored-text form as JPEG at quality 0.8; empty for an empty picture.
juce::String pictureToStoredText (const juce::Image& picture);
// The picture a stored text holds (PNG or JPEG); null when it holds none.
juce::Image pictureFromStoredText (const juce::String& text);

// Downloads and decodes a picture (limits as given, the byte cap a picture's); null on any failure and for a 0 x 0 picture.
juce::Image downloadPicture (const juce::String& address, platform::DownloadLimits limits = {});
// Downloads a property-set document (limits as given, the byte cap a document's).
bool downloadPropertySet (const juce::String& address, SxPropertySet& set, platform::DownloadLimits limits = {});
}
