/*
 * Reads presets in three forms and writes two of them. The leading four-byte tag picks the form: a
 * container with a header and thumbnail, a bare tagged settings record, or, when neither tag
 * matches and the caller allows it, XML. Inner readers return sentence fragments as errors, which
 * readPresetContainer wraps into a full message while clearing the contents. Writing mirrors this
 * layout, so a change to the header or the order of the parts must be made on both sides.
 */
#include "foundation/data/PresetContainer.h"

#include "foundation/data/XmlParsing.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "platform/AtomicFileWrite.h"
#include "platform/ImageFileWriters.h"
#include "platform/PlatformImage.h"

namespace
{
constexpr size_t headerSize = 12;

// Reads four bytes without a length check, so callers test the size first. The byte order matches
// what juce::OutputStream::writeInt produces.
int32_t readInt32 (const uint8_t* bytes) noexcept
{
    return (int32_t) juce::ByteOrder::littleEndianInt (bytes);
}

// The record between begin and end; a record cut short or damaged gives nothing.
juce::Result readRecord (const uint8_t* begin, size_t length, SxPropertySet& settings)
{
    juce::MemoryInputStream in (begin, length, false);
    juce::Result status = juce::Result::ok();
    // Reading goes into a local set, so a record that breaks off halfway leaves the caller's
    // settings untouched.
    SxPropertySet read;
    read.readFromStream (in, &status);
    if (status.failed())
        return juce::Result::fail ("its settings are damaged (" + status.getErrorMessage() + ")");
    settings = read;
    return juce::Result::ok();
}

juce::Result readVersion3 (const uint8_t* bytes, size_t size, PresetContents& contents)
{
    if (size < headerSize)
        return juce::Result::fail ("its header is cut short");
    // Both fields are widened to 64 bits so that their sum below cannot overflow.
    const auto offset = (juce::int64) readInt32 (bytes + 4);
    const auto length = (juce::int64) readInt32 (bytes + 8);
    size_t bodyEnd = size;
    // Offset and length both zero mean there is no thumbnail, and the settings then run to the end
    // of the data.
    if (offset != 0 || length != 0)
    {
        // In a file of 1000 bytes, offset 700 with length 300 just fits, while length 301 is
        // refused. The settings then fill bytes 12 to 699, which is 688 bytes.
        if (offset < (juce::int64) headerSize || length < 0 || offset + length > (juce::int64) size)
            return juce::Result::fail ("its thumbnail lies outside the file");
        bodyEnd = (size_t) offset;
    }
    auto result = readRecord (bytes + headerSize, bodyEnd - headerSize, contents.settings);
    if (result.failed())
        return result;
    if (offset != 0 || length != 0)
        contents.thumbnail.replaceAll (bytes + offset, (size_t) length);
    return result;
}

juce::Result readContents (const uint8_t* bytes, size_t size, bool containersOnly, PresetContents& contents)
{
    const int32_t tag = size >= 4 ? readInt32 (bytes) : 0;
    if (tag == presetContainerTag)
    {
        contents.form = PresetContents::Form::ver3;
        return readVersion3 (bytes, size, contents);
    }
    if (tag == stateContainerTag)
    {
        contents.form = PresetContents::Form::ver2;
        // This form has no offset or length fields: the record starts right after the tag and
        // takes all that remains.
        return readRecord (bytes + 4, size - 4, contents.settings);
    }
    if (containersOnly)
        return juce::Result::fail ("it is not a preset container");

    juce::String error;
    auto xml = parseXmlBytes (bytes, size, &error);
    if (xml == nullptr)
        return juce::Result::fail ("it is neither a preset container nor a property list (" + error + ")");
    contents.form = PresetContents::Form::xml;
    contents.settings.restoreFromXml (*xml);
    return juce::Result::ok();
}
}

juce::Result readPresetContainer (const void* data, size_t size, bool containersOnly, PresetContents& contents)
{
    auto result = data != nullptr ? readContents (static_cast<const uint8_t*> (data), size, containersOnly, contents)
                                  : juce::Result::fail ("it is empty");
    // XML that parses but yields no properties raises no error of its own, so it is turned away
    // here.
    if (result.wasOk() && contents.settings.getAllProperties().size() == 0)
        result = juce::Result::fail ("it holds no settings");
    if (result.failed())
    {
        // The form, and perhaps more, was already filled in before the failure, so everything is
        // reset and no half-read preset reaches the caller.
        contents = PresetContents();
        return juce::Result::fail ("The preset cannot be read: " + result.getErrorMessage() + ".");
    }
    return result;
}

juce::Result readPresetFile (const juce::File& file, bool containersOnly, PresetContents& contents)
{
    contents = PresetContents();
    if (! file.existsAsFile())
        return juce::Result::fail ("The preset \"" + file.getFileName() + "\" does not exist.");
    // The size is checked before loading, so an oversized file is never pulled into memory.
    if (file.getSize() > maxPresetFileSize)
        return juce::Result::fail ("The preset \"" + file.getFileName() + "\" is too large to be a preset.");
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return juce::Result::fail ("The preset \"" + file.getFileName() + "\" cannot be read.");
    return readPresetContainer (bytes.getData(), bytes.getSize(), containersOnly, contents);
}

SxRef<SxImageRgbaBytes> makePresetThumbnail (const SxImageRgbaBytes& composite)
{
    constexpr int side = presetThumbnailSize;
    auto thumbnail = makeSxRef<SxImageRgbaBytes> (side, side);
    if (composite.width > 0 && composite.height > 0)
    {
        // The longer side fills the square and the shorter one follows the aspect, centred: a 2000
        // x 1000 composite has aspect 2, so it takes the full width, half the height and starts
        // about a quarter of the way down.
        const float aspect = (float) composite.width / (float) composite.height;
        const int w = aspect > 1.0f ? side : (int) ((float) side * aspect);
        const int h = aspect > 1.0f ? (int) ((float) side / aspect) : side;
        const int x = (side - w) / 2;
        const int y = (side - h) / 2;
        // A very long, thin composite can truncate to a side of 0 and is then not drawn. The
        // target rectangle names its last pixel, hence the w - 1 and h - 1.
        if (w > 0 && h > 0)
            thumbnail->drawImageScaled (composite, imageBoundsRect (composite.width, composite.height),
                                        SxRect ((float) x, (float) y, (float) (x + w - 1), (float) (y + h - 1)),
                                        SxImageRgbaBytes::Resampling::boxAverage);
    }
    // JPEG has no alpha channel, so the bars and any transparent parts are made black before
    // encoding.
    thumbnail->flattenOntoColour (packColour (255, 0, 0, 0));
    return thumbnail;
}

juce::Result writePresetContainer (juce::OutputStream& out, const SxPropertySet& settings,
                                   const SxImageRgbaBytes& composite)
{
    // The settings go to memory first because the header, which precedes them, needs their size.
    // The thumbnail is encoded before out is touched too, so a failure in either leaves out
    // without a single byte.
    juce::MemoryOutputStream body;
    if (! settings.writeToStream (body))
        return juce::Result::fail ("the settings could not be written.");

    juce::MemoryOutputStream jpeg;
    platform::ImageWriteProperties properties;
    properties.quality = 0.85f;
    const auto encoded = platform::writeJpegImage (makePresetThumbnail (composite)->createCGImage(), properties, jpeg);
    if (encoded.failed())
        return encoded;

    // The thumbnail follows the settings directly: a 500-byte record puts it at offset 512.
    const auto offset = (juce::int64) headerSize + (juce::int64) body.getDataSize();
    // The header's fields are signed 32-bit, so the end of the file must fit that range before the
    // casts below.
    if (offset + (juce::int64) jpeg.getDataSize() > std::numeric_limits<int32_t>::max())
        return juce::Result::fail ("the preset is too large.");
    // The order of these calls is the file's byte order, and the chain stops at the first write
    // that fails.
    const bool written = out.writeInt (presetContainerTag) && out.writeInt ((int) offset)
                      && out.writeInt ((int) jpeg.getDataSize())
                      && out.write (body.getData(), body.getDataSize())
                      && out.write (jpeg.getData(), jpeg.getDataSize());
    return written ? juce::Result::ok() : juce::Result::fail ("the disk refused the bytes.");
}

juce::Result writePresetFile (const juce::File& target, const SxPropertySet& settings, const SxImageRgbaBytes& composite)
{
    return platform::writeFileAtomically (target, [&] (juce::OutputStream& out)
    {
        return writePresetContainer (out, settings, composite);
    });
}

juce::Result writeStateFile (const juce::File& target, const SxPropertySet& settings)
{
    // Missing parent folders are created as well, and a folder that already exists counts as
    // success.
    if (! target.getParentDirectory().createDirectory())
        return juce::Result::fail ("the folder " + target.getParentDirectory().getFullPathName() + " could not be created.");
    return platform::writeFileAtomically (target, [&] (juce::OutputStream& out)
    {
        // The record follows the tag with nothing between, which is where readContents expects it.
        if (! out.writeInt (stateContainerTag) || ! settings.writeToStream (out))
            return juce::Result::fail ("the settings could not be written.");
        return juce::Result::ok();
    });
}
