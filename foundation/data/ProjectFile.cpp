/*
 * Reads a project from a file or from memory, and stores or reads its document keys in a property
 * set. The first four bytes choose the path: a known tag sends the data through the preset
 * container reader, anything else is tried as the older text-and-image form. Both paths fill the
 * settings, the photo and the resolution. The contents are cleared before reading and again after
 * a failure, so a caller sees a whole project or an empty one.
 */
#include "foundation/data/ProjectFile.h"

#include "foundation/data/PresetContainer.h"
#include "foundation/data/XmlParsing.h"

#include <cstring>
#include <limits>

namespace
{
// The older form: the text must end inside the file and the image record follows it.
juce::Result readOlderProject (const uint8_t* bytes, size_t size, ProjectContents& contents)
{
    // Guards the subtraction below: size is unsigned, so size - 4 would wrap to a huge length for
    // shorter data.
    if (size < 4)
        return juce::Result::fail ("it is cut short");
    const auto* text = bytes + 4;
    const auto* end = static_cast<const uint8_t*> (std::memchr (text, 0, size - 4));
    if (end == nullptr)
        return juce::Result::fail ("its settings run past the end of the file");
    juce::String error;
    auto xml = parseXmlBytes (text, (size_t) (end - text), &error);
    if (xml == nullptr)
        return juce::Result::fail ("it is no project (" + error + ")");
    contents.settings.restoreFromXml (*xml);
    // Only the resolution lasts from this call; the photo it sets is replaced by the image record
    // below.
    readProjectDocumentKeys (contents.settings, contents);

    // One past the NUL: a NUL at byte 14 puts the image record at byte 15.
    const auto blockStart = (size_t) (end - bytes) + 1;
    juce::MemoryInputStream in (bytes + blockStart, size - blockStart, false);
    auto status = juce::Result::ok();
    contents.photo = SxImageRgbaBytes::readFromStream (in, &status);
    if (contents.photo == nullptr)
        return juce::Result::fail ("its photo is damaged (" + status.getErrorMessage() + ")");
    return juce::Result::ok();
}

juce::Result readContents (const uint8_t* bytes, size_t size, ProjectContents& contents)
{
    // Data under four bytes gets tag 0, which matches neither container, so the older reader
    // refuses it as cut short.
    const int32_t tag = size >= 4 ? (int32_t) juce::ByteOrder::littleEndianInt (bytes) : 0;
    if (tag != presetContainerTag && tag != stateContainerTag)
        return readOlderProject (bytes, size, contents);

    PresetContents container;
    const auto read = readPresetContainer (bytes, size, true, container);
    // Keeps what lies between the first ": " and the last full stop, so the reason reads like the
    // bare ones given elsewhere here.
    if (read.failed())
        return juce::Result::fail (read.getErrorMessage().fromFirstOccurrenceOf (": ", false, false).upToLastOccurrenceOf (".", false, false));
    contents.settings = container.settings;
    readProjectDocumentKeys (contents.settings, contents);
    if (contents.photo == nullptr)
        return juce::Result::fail ("it holds no readable photo");
    return juce::Result::ok();
}
}

juce::Result writeProjectDocumentKeys (SxPropertySet& set, const SxImageRgbaBytes& photo, float horizontal, float vertical)
{
    // The photo goes first because storing it can fail; the resolution is then left unwritten.
    const auto stored = photo.saveToPropertySet (set, projectKeys::original);
    if (stored.failed())
        return stored;
    set.setFloatValue (projectKeys::widthResolution, horizontal);
    set.setFloatValue (projectKeys::heightResolution, vertical);
    return juce::Result::ok();
}

void readProjectDocumentKeys (const SxPropertySet& set, ProjectContents& contents)
{
    contents.photo = SxImageRgbaBytes::createFromPropertySet (set, projectKeys::original);
    contents.horizontalResolution = set.getFloatValue (projectKeys::widthResolution, 72.0f);
    contents.verticalResolution = set.getFloatValue (projectKeys::heightResolution, 72.0f);
}

juce::Result readProjectContainer (const void* data, size_t size, ProjectContents& contents)
{
    contents = ProjectContents();
    auto result = data != nullptr ? readContents (static_cast<const uint8_t*> (data), size, contents)
                                  : juce::Result::fail ("it is empty");
    if (result.failed())
        contents = ProjectContents();
    return result;
}

juce::Result readProjectFile (const juce::File& file, ProjectContents& contents)
{
    contents = ProjectContents();
    if (! file.existsAsFile())
        return juce::Result::fail ("it does not exist");
    if (file.getSize() > (juce::int64) std::numeric_limits<int32_t>::max())
        return juce::Result::fail ("it is too large to be a project");
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return juce::Result::fail ("it cannot be read");
    return readProjectContainer (bytes.getData(), bytes.getSize(), contents);
}
