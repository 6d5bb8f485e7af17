/*
 * Runs the open dialog for an image and carries its folder from one use to the next through the
 * user defaults. The folder is written as a file URL and read back either as such or as a plain
 * path. Reading accepts only an absolute path to an existing directory, so damaged or outdated
 * entries end at the home folder. The wildcard list is built from the same type list that callers
 * can query.
 */
#include "platform/ImageChooser.h"
#include "platform/ProductNames.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "platform/Utf8Text.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace platform
{
namespace
{
// "NEF" gives "nef" and "jpeg" gives "JPEG"; a type in mixed case would give its upper-case form.
juce::String otherCase (const juce::String& type)
{
    const auto upper = type.toUpperCase();
    return upper == type ? type.toLowerCase() : upper;
}

// The path a "file:" address names, or the empty text when its escapes do not decode to
// UTF-8: JUCE's own decoder makes a text of any bytes, and its path code then loops for
// ever on ill-formed ones ("%81" in a stored address).
juce::String pathOfFileAddress (const juce::String& address)
{
    auto rest = address.substring (5);
    if (rest.startsWith ("//"))
        rest = rest.substring (2).fromFirstOccurrenceOf ("/", true, false); // the host, if any, goes
    const auto* text = rest.toRawUTF8();
    const auto hexDigit = [text] (size_t i) { return juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (uint8_t) text[i]); };
    std::string bytes;
    for (size_t i = 0, n = rest.getNumBytesAsUTF8(); i < n; ++i)
    {
        // An escape needs two hex digits inside the text: "%20" becomes 2 * 16 + 0 = 32, a space.
        // A percent sign without them is kept as an ordinary character.
        const int high = text[i] == '%' && i + 2 < n ? hexDigit (i + 1) : -1;
        const int low = high >= 0 ? hexDigit (i + 2) : -1;
        if (low >= 0)
        {
            bytes += (char) (high * 16 + low);
            i += 2;
        }
        else
        {
            bytes += text[i];
        }
    }
    juce::String path;
    return textFromExactUtf8 (bytes.data(), bytes.size(), path) ? path : juce::String();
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
    {
        const auto path = pathOfFileAddress (stored);
        // An address that failed to decode comes back empty, which is not absolute, so folder
        // stays unset and the home folder is used.
        if (juce::File::isAbsolutePath (path))
            folder = juce::File (path);
    }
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
