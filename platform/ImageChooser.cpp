#include "platform/ImageChooser.h"
#include "platform/ProductNames.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace platform
{
namespace
{
juce::String otherCase (const juce::String& type)
{
    const auto upper = type.toUpperCase();
    return upper == type ? type.toLowerCase() : upper;
}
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

juce::File getImageChooserStartFolder (const UserDefaults& defaults)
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

bool rememberImageChooserFolder (UserDefaults& defaults, const juce::File& chosenFile)
{
    const auto folder = chosenFile.getParentDirectory();
    return defaults.setString (lastDirectoryKey, juce::URL (folder).toString (false));
}

juce::String chooseImageFile()
{
    UserDefaults defaults (productNames::product);

    juce::FileChooser chooser ("Open Image", getImageChooserStartFolder (defaults), getImageFilePatterns());
    if (! chooser.browseForFileToOpen())
        return {};

    const auto chosen = chooser.getResult();
    // The file is still opened; only the next dialog starts elsewhere.
    if (! rememberImageChooserFolder (defaults, chosen))
        writeToSystemLog ("image chooser: the folder of " + chosen.getFullPathName() + " could not be remembered");
    return chosen.getFullPathName();
}
}
