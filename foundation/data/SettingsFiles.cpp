#include "foundation/data/SettingsFiles.h"

#include "foundation/data/XmlParsing.h"
#include "platform/SystemLog.h"

#include <cstring>

namespace
{
// An element holding both text and elements. JUCE's single-line writer, which the
// properties reader runs on every stored XML value, writes a null line break (a crash) for
// an element that follows a text; no value the program stores mixes the two.
bool hasMixedContent (const juce::XmlElement& element)
{
    bool text = false, elements = false;
    for (auto* child : element.getChildIterator())
    {
        if (child->isTextElement())
        {
            text = true;
            continue;
        }
        elements = true;
        if (hasMixedContent (*child))
            return true;
    }
    return text && elements;
}

// Brings the stored values into the form juce::PropertiesFile reads and writes safely.
// A text value that starts like XML is parsed again by JUCE's reader whenever the file is
// saved, so it becomes here the child element that saving would make of it (and must be
// well-formed). Returns the reason when a value cannot be made safe.
juce::String makeValuesSafe (juce::XmlElement& root)
{
    if (! root.hasTagName ("PROPERTIES"))
        return {}; // JUCE reads nothing from such a file
    for (auto* value : root.getChildWithTagNameIterator ("VALUE"))
    {
        const auto text = value->getStringAttribute ("val");
        if (value->getFirstChildElement() == nullptr && text.trimStart().startsWithChar ('<'))
        {
            juce::String reason;
            auto parsed = parseXmlText (text, &reason);
            if (parsed == nullptr)
                return "the value " + value->getStringAttribute ("name").quoted() + " is damaged XML (" + reason + ")";
            value->removeAttribute ("val");
            value->addChildElement (parsed.release());
        }
        if (auto* nested = value->getFirstChildElement(); nested != nullptr && hasMixedContent (*nested))
            return "the value " + value->getStringAttribute ("name").quoted() + " mixes text and elements";
    }
    return {};
}
}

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
    auto tree = parseXmlBytes (bytes.getData(), bytes.getSize(), &reason);
    if (tree != nullptr)
        reason = makeValuesSafe (*tree);
    if (tree != nullptr && reason.isEmpty())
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
