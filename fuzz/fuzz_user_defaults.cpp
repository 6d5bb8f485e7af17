// The image chooser's defaults file ("UserDefaults.settings", holding "LastDirectory") as
// the program reads it: through the settings-file check the program installs, then JUCE's
// properties reader. A damaged file is set aside and the chooser starts in the home folder;
// a kept one answers a folder and takes a new value.

#include "FuzzSupport.h"
#include "foundation/data/SettingsFiles.h"
#include "platform/ImageChooser.h"
#include "platform/UserDefaults.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::useTemporaryHome();
    platform::setSettingsFileCheck (&prepareSettingsFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    platform::UserDefaults defaults ("Quellaro Pro");
    const auto& file = defaults.getFile();
    const auto aside = file.getSiblingFile (file.getFileName() + ".damaged");
    aside.deleteFile();
    FUZZ_CHECK (file.replaceWithData (data, size));

    const auto folder = platform::getImageChooserStartFolder (defaults);
    FUZZ_CHECK (folder.isDirectory());
    if (aside.existsAsFile())
        FUZZ_CHECK (folder == juce::File::getSpecialLocation (juce::File::userHomeDirectory));

    const auto chosen = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("photo.jpg");
    FUZZ_CHECK (platform::rememberImageChooserFolder (defaults, chosen));
    FUZZ_CHECK (platform::getImageChooserStartFolder (defaults) == chosen.getParentDirectory());
    file.deleteFile();
    return 0;
}
