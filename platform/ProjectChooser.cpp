/*
 * Asks the user which project file to open or save, through JUCE's file choosers. Opening blocks
 * until the panel closes and shares its start folder with the image chooser through the user
 * defaults. Saving returns at once and delivers the file through a callback, under the name the
 * panel gives it; adding the extension is a separate step.
 */
#include "platform/ProjectChooser.h"
#include "platform/ImageChooser.h"
#include "platform/ProductNames.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace platform
{
namespace
{
// Both letter cases: file names are case-sensitive here.
juce::String projectPatterns (const juce::String& extension)
{
    return "*." + extension.toLowerCase() + ";*." + extension.toUpperCase();
}
}

juce::String chooseProjectFileToOpen (const juce::String& extension)
{
    UserDefaults defaults (productNames::product);
    juce::FileChooser chooser ("Open Project", getImageChooserStartFolder (defaults), projectPatterns (extension));
    if (! chooser.browseForFileToOpen())
        return {};
    const auto chosen = chooser.getResult();
    // Failing to store the folder affects where the next panel starts, not this choice, so it is
    // logged and the path is still returned.
    if (! rememberImageChooserFolder (defaults, chosen))
        writeToSystemLog ("project chooser: the folder of " + chosen.getFullPathName() + " could not be remembered");
    return chosen.getFullPathName();
}

void chooseProjectFileToSave (const juce::File& startFolder, const juce::String& extension,
                              std::function<void (const juce::File&)> done)
{
    // The panel outlives this call; one at a time.
    static std::unique_ptr<juce::FileChooser> chooser;
    const auto folder = startFolder.isDirectory() ? startFolder : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    chooser = std::make_unique<juce::FileChooser> ("Save Project", folder.getChildFile ("Project." + extension),
                                                   projectPatterns (extension));
    const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                    | juce::FileBrowserComponent::warnAboutOverwriting;
    chooser->launchAsync (flags, [done] (const juce::FileChooser& c) {
        const auto result = c.getResult();
        // Posting done lets the chooser's own callback return first: done may open another save
        // panel, and that would destroy the static chooser while it is still calling.
        juce::MessageManager::callAsync ([done, result] { done (result); });
    });
}

juce::File withProjectExtension (const juce::File& chosen, const juce::String& extension)
{
    // A cancelled choice stays an empty file. With extension "abc", "Song.ABC" is kept and
    // "Song.v2" becomes "Song.v2.abc": the suffix is appended, not swapped for the part after the
    // last dot.
    if (chosen == juce::File() || chosen.getFileName().endsWithIgnoreCase ("." + extension))
        return chosen;
    return chosen.getSiblingFile (chosen.getFileName() + "." + extension);
}
}
