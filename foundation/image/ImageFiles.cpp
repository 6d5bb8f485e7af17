#include "foundation/image/ImageFiles.h"
#include "foundation/data/AppEnvironment.h"
#include "platform/ImageDecoder.h"
#include "platform/UserDefaults.h"

#include <juce_gui_basics/juce_gui_basics.h>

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
    juce::FileInputStream in (file);
    return in.openedOk();
}

juce::String otherCase (const juce::String& type)
{
    const auto upper = type.toUpperCase();
    return upper == type ? type.toLowerCase() : upper;
}
}

bool isCameraRawFile (const juce::String& path)
{
    const auto extension = fileForPath (path).getFileExtension();
    return extension.equalsIgnoreCase (".NEF") || extension.equalsIgnoreCase (".CR2");
}

std::unique_ptr<SxImageRgbaBytes> loadImageFile (const juce::String& path, juce::Result* status)
{
    platform::ImageDecoder decoder;
    return loadImageFile (path, decoder, status);
}

std::unique_ptr<SxImageRgbaBytes> loadImageFile (const juce::String& path, platform::ImageDecoder& decoder,
                                                 juce::Result* status)
{
    const auto file = fileForPath (path);
    platform::DecodedImage decoded;

    if (isCameraRawFile (path))
    {
        if (! canBeRead (file))
        {
            if (status != nullptr)
                *status = juce::Result::fail ("Could not read \"" + file.getFileName() + "\".");
            return nullptr;
        }
        decoded = decoder.decodeCameraRawFile (file);
    }
    else
    {
        decoded = decoder.decodeFile (file);
    }

    if (status != nullptr)
        *status = decoded.succeeded() ? juce::Result::ok() : juce::Result::fail (decoded.error);

    if (! decoded.succeeded())
        return std::make_unique<SxImageRgbaBytes>();
    return std::make_unique<SxImageRgbaBytes> (decoded.image);
}

const juce::StringArray& getImageFileTypes()
{
    static const juce::StringArray types { "NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd" };
    return types;
}

juce::String getImageFilePatterns()
{
    juce::StringArray patterns;
    for (const auto& type : getImageFileTypes())
    {
        patterns.add ("*." + type);
        patterns.add ("*." + otherCase (type));
    }
    return patterns.joinIntoString (";");
}

juce::File getImageChooserStartFolder (const platform::UserDefaults& defaults)
{
    const auto stored = defaults.getString (lastDirectoryKey).trim();

    juce::File folder;
    if (stored.startsWithIgnoreCase ("file:"))
        folder = juce::URL (stored).getLocalFile();
    else if (juce::File::isAbsolutePath (stored))
        folder = juce::File (stored);

    if (folder != juce::File() && folder.isDirectory())
        return folder;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

bool rememberImageChooserFolder (platform::UserDefaults& defaults, const juce::File& chosenFile)
{
    const auto folder = chosenFile.getParentDirectory();
    return defaults.setString (lastDirectoryKey, juce::URL (folder).toString (false));
}

juce::String chooseImageFile()
{
    platform::UserDefaults defaults (AppEnvironment::get().getProductName());

    juce::FileChooser chooser ("Open Image", getImageChooserStartFolder (defaults), getImageFilePatterns());
    if (! chooser.browseForFileToOpen())
        return {};

    const auto chosen = chooser.getResult();
    rememberImageChooserFolder (defaults, chosen);
    return chosen.getFullPathName();
}
