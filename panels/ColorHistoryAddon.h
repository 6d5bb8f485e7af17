#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SxPropertySet;

// Told of the list a project brought.
class ColorHistoryListener
{
public:
    virtual ~ColorHistoryListener() = default;
    virtual void colorHistoryChanged (const std::vector<uint32_t>& colours) = 0;
};

// The application's recently used colours: read from "Color History.plist" in the
// product's folder at start-up, taken from every opened project (and then written back to
// that file), written into every saved project. Entries are packed colours (alpha in the
// low byte).
class ColorHistoryAddon
{
public:
    ColorHistoryAddon() = default;

    // Empties the list and reads capacity entries from the file, "red<i>", "green<i>",
    // "blue<i>", "alpha<i>" (each 0 when missing, clamped to 0..255). A damaged file is set
    // aside first, so it reads as missing.
    void loadFromPropertiesFile();
    // Writes every entry's four keys into the file; keys of higher indices stay.
    void saveToPropertiesFile();
    // Empties the list and reads "totalColors" (capacity when missing) entries
    // "ColorRed<i>"... from a project's set, then saves the file. The count is limited to
    // the entries the set holds keys for (a negative one is 0), so a damaged count costs
    // nothing; channels are clamped to 0..255. The listener hears of the new list.
    void readFromPropertySet (const SxPropertySet& set);
    // "totalColors" and every entry's four "ColorRed<i>"... keys.
    void writeToPropertySet (SxPropertySet& set) const;

    // The file the list lives in: the product's folder, storageName + ".plist".
    juce::File getColorHistoryFile() const;
    const std::vector<uint32_t>& getColorHistory() const noexcept { return colours; }
    void setColorHistoryListener (ColorHistoryListener* newListener) noexcept { listener = newListener; }

protected:
    int32_t capacity = 27;
    juce::String storageName { "Color History" };
    ColorHistoryListener* listener = nullptr; // not owned
    std::vector<uint32_t> colours;
};
