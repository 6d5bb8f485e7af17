#include "foundation/data/SettingsFiles.h"

#include "foundation/data/XmlParsing.h"
#include "platform/SystemLog.h"

#include <cstring>

juce::String prepareSettingsFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return {}; // unreadable for JUCE as well: it starts empty
    if (bytes.isEmpty())
        return {};

    juce::String reason;
    if (auto tree = parseXmlBytes (bytes.getData(), bytes.getSize(), &reason))
    {
        const auto text = tree->toString();
        const auto size = text.getNumBytesAsUTF8();
        if (size == bytes.getSize() && std::memcmp (text.toRawUTF8(), bytes.getData(), size) == 0)
            return {};
        if (file.replaceWithData (text.toRawUTF8(), size))
            return {};
        reason = "it could not be rewritten";
    }

    const auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
    aside.deleteFile();
    if (! file.moveFileTo (aside))
        file.deleteFile();
    platform::writeToSystemLog ("Settings: " + file.getFullPathName() + " is damaged and was set aside as "
                                + aside.getFileName() + " (" + reason + ")");
    return reason.isNotEmpty() ? reason : juce::String ("damaged");
}
