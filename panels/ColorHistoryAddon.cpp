/*
 * Keeps a list of colours in memory and moves it between a settings file and a project's property
 * set. Both forms hold four integers per colour, each under a channel name plus an index, so
 * readColour and writeColour serve both and take the key names and the accessor as arguments.
 * Reading a project replaces the list, tells the listener and then writes the settings file, which
 * is opened afresh for each load and save.
 */
#include "panels/ColorHistoryAddon.h"

#include "foundation/data/SettingsFiles.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/image/PackedColour.h"
#include "platform/ProductNames.h"
#include "platform/SupportFolders.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <memory>
#include <set>

namespace
{
const char* const channelNames[] = { "red", "green", "blue", "alpha" };
const char* const projectChannelNames[] = { "ColorRed", "ColorGreen", "ColorBlue", "ColorAlpha" };

uint8_t channel (int value) noexcept
{
    return (uint8_t) juce::jlimit (0, 255, value);
}

// The names must run red, green, blue, alpha, because the result is packed from v[3], v[0], v[1]
// and v[2] in that order. Index 4 with channelNames reads "red4", "green4", "blue4" and "alpha4".
template <typename Read>
uint32_t readColour (const char* const (&names)[4], int index, Read read)
{
    int v[4];
    for (int c = 0; c < 4; ++c)
        v[c] = read (juce::String (names[c]) + juce::String (index));
    return packColour (channel (v[3]), channel (v[0]), channel (v[1]), channel (v[2]));
}

template <typename Write>
void writeColour (const char* const (&names)[4], int index, uint32_t colour, Write write)
{
    const int v[4] = { packedRed (colour), packedGreen (colour), packedBlue (colour), packedAlpha (colour) };
    for (int c = 0; c < 4; ++c)
        write (juce::String (names[c]) + juce::String (index), v[c]);
}

// How many entries from index 0 on the set holds a "Color...<i>" key for, without a gap:
// never more than the set has keys, whatever the indices say.
int entriesPresent (const SxPropertySet& set)
{
    std::set<int> indices;
    for (const auto& key : const_cast<SxPropertySet&> (set).getAllProperties().getAllKeys())
        for (auto* name : projectChannelNames)
            if (key.startsWith (name))
            {
                const auto digits = key.substring ((int) strlen (name));
                // Nine digits at most keep the value within an int.
                if (digits.isNotEmpty() && digits.length() <= 9 && digits.containsOnly ("0123456789"))
                    indices.insert (digits.getIntValue());
                break;
            }
    int present = 0;
    // Indices 0, 1 and 3 give 2, since the count stops at the gap. One channel key is enough for
    // an index to count; its missing channels are read as 0.
    while (indices.count (present) != 0)
        ++present;
    return present;
}

std::unique_ptr<juce::PropertiesFile> openFile (const juce::File& file)
{
    // JUCE's reader hangs on some damaged files: checked (and set aside) before it opens.
    prepareSettingsFile (file);
    juce::PropertiesFile::Options options;
    options.applicationName = file.getFileNameWithoutExtension();
    options.filenameSuffix = "plist";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay turns off the timed save, so the many setValue calls end in one write by
    // save().
    options.millisecondsBeforeSaving = -1;
    return std::make_unique<juce::PropertiesFile> (file, options);
}
}

juce::File ColorHistoryAddon::getColorHistoryFile() const
{
    // The folder is named after the application object (the product name in tests).
    auto* application = juce::JUCEApplicationBase::getInstance();
    const juce::String name = application != nullptr ? application->getApplicationName() : juce::String (productNames::product);
    return platform::getProductFolder (name).getChildFile (storageName + ".plist");
}

void ColorHistoryAddon::loadFromPropertiesFile()
{
    colours.clear();
    auto file = openFile (getColorHistoryFile());
    for (int i = 0; i < capacity; ++i)
        colours.push_back (readColour (channelNames, i, [&] (const juce::String& key) { return file->getIntValue (key, 0); }));
}

void ColorHistoryAddon::saveToPropertiesFile()
{
    auto file = openFile (getColorHistoryFile());
    for (size_t i = 0; i < colours.size(); ++i)
        writeColour (channelNames, (int) i, colours[i], [&] (const juce::String& key, int value) { file->setValue (key, value); });
    // Values equal to those already in the file do not mark it as changed, and then nothing is
    // written.
    if (file->needsToBeSaved())
        file->save();
}

void ColorHistoryAddon::readFromPropertySet (const SxPropertySet& set)
{
    colours.clear();
    // Without a count, capacity entries of whatever keys the set holds.
    const int count = set.containsKey ("totalColors")
                        ? juce::jlimit (0, entriesPresent (set), set.getIntValue ("totalColors"))
                        : capacity;
    // A "totalColors" of 50 in a set with keys for 12 entries gives a count of 12, so a large
    // number cannot force a large reservation.
    colours.reserve ((size_t) count);
    for (int i = 0; i < count; ++i)
        colours.push_back (readColour (projectChannelNames, i, [&] (const juce::String& key) { return set.getIntValue (key, 0); }));
    if (listener != nullptr)
        listener->colorHistoryChanged (colours);
    // From here on loadFromPropertiesFile finds the project's colours.
    saveToPropertiesFile();
}

void ColorHistoryAddon::writeToPropertySet (SxPropertySet& set) const
{
    set.setIntValue ("totalColors", (int) colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        writeColour (projectChannelNames, (int) i, colours[i], [&] (const juce::String& key, int value) { set.setIntValue (key, value); });
}
