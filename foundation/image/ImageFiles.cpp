/*
 * Loads image files and in-memory picture bytes through the platform decoder. loadImageFile
 * resolves the path, chooses the raw or the ordinary decoding route by extension and returns
 * either a complete LoadedImage or one holding just a failure status. decodeImageBytes has no
 * status to return, so it logs the error.
 */
#include "foundation/image/ImageFiles.h"
#include "platform/ImageDecoder.h"
#include "platform/SystemLog.h"

namespace
{
juce::File fileForPath (const juce::String& path)
{
    // A relative path is taken from the working folder rather than refused.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

bool canBeRead (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;
    // Existing is not enough: opening the file also reveals missing permissions. The stream closes
    // again on return.
    juce::FileInputStream in (file);
    return in.openedOk();
}

LoadedImage failure (const juce::String& why)
{
    LoadedImage result;
    result.status = juce::Result::fail (why);
    return result;
}
}

bool isCameraRawFile (const juce::String& path)
{
    const auto extension = fileForPath (path).getFileExtension();
    return extension.equalsIgnoreCase (".NEF") || extension.equalsIgnoreCase (".CR2");
}

LoadedImage loadImageFile (const juce::String& path)
{
    platform::ImageDecoder decoder;
    return loadImageFile (path, decoder);
}

LoadedImage loadImageFile (const juce::String& path, platform::ImageDecoder& decoder)
{
    const auto file = fileForPath (path);
    platform::DecodedImage decoded;

    if (isCameraRawFile (path))
    {
        if (! canBeRead (file))
            return failure ("Could not read \"" + file.getFileName() + "\".");
        decoded = decoder.decodeCameraRawFile (file);
    }
    else
    {
        decoded = decoder.decodeFile (file);
    }

    if (! decoded.succeeded())
        return failure (decoded.error);
    // Decoding can succeed and still deliver no pixels; this is reported as a failure, so a result
    // with an ok status has an image.
    if (decoded.image.isEmpty())
        return failure ("\"" + file.getFileName() + "\" holds no pixels.");

    LoadedImage result;
    result.image = makeSxRef<SxImageRgbaBytes> (decoded.image);
    result.horizontalResolution = decoded.horizontalResolution;
    result.verticalResolution = decoded.verticalResolution;
    // The profile and Exif blocks are moved out, so decoded must not be read for them afterwards.
    result.iccProfile = std::move (decoded.iccProfile);
    result.exif = std::move (decoded.exif);
    return result;
}

juce::Image decodeImageBytes (const void* data, size_t size, const juce::String& name)
{
    auto decoded = platform::ImageDecoder().decodeMemory (data, size, name);
    if (! decoded.succeeded())
    {
        platform::writeToSystemLog (decoded.error);
        return {};
    }
    juce::Image image;
    SxImageRgbaBytes (decoded.image).toJuceImage (image);
    return image;
}
