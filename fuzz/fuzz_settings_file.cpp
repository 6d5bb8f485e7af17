// A settings file as juce::PropertiesFile reads it after prepareSettingsFile: JUCE's reader
// must never see a file it hangs or crashes on, a file set aside is gone, and a kept file is
// in JUCE's own form (preparing it again changes nothing). Stored XML values are read back
// as the program reads them, and the file is saved and read again.

#include "FuzzSupport.h"
#include "foundation/data/SettingsFiles.h"

#include <juce_data_structures/juce_data_structures.h>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz_support::useTemporaryHome();
    static const juce::File file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                       .getChildFile ("fuzz-" + juce::String ((int) ::getpid()) + ".settings");
    static const juce::File aside = file.getSiblingFile (file.getFileName() + ".damaged");
    aside.deleteFile();
    FUZZ_CHECK (file.replaceWithData (data, size));

    const auto reason = prepareSettingsFile (file);
    if (reason.isNotEmpty())
    {
        FUZZ_CHECK (! file.exists());
        FUZZ_CHECK (aside.existsAsFile() && aside.getSize() == (juce::int64) size);
    }
    else if (file.existsAsFile())
    {
        juce::MemoryBlock kept;
        FUZZ_CHECK (file.loadFileAsData (kept));
        FUZZ_CHECK (prepareSettingsFile (file).isEmpty());
        juce::MemoryBlock again;
        FUZZ_CHECK (file.loadFileAsData (again));
        FUZZ_CHECK (again == kept);
    }

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 0; // every change is saved at once, as the program does
    juce::PropertiesFile settings (file, options);
    const auto& values = settings.getAllProperties().getAllValues();
    for (int i = 0; i < values.size(); ++i)
        if (values[i].startsWithChar ('<'))
            (void) settings.getXmlValue (settings.getAllProperties().getAllKeys()[i]);

    // Saving parses every value again with JUCE's reader; what it saves reads back the same.
    if (file.existsAsFile())
    {
        settings.setValue ("fuzzSaved", 1);
        juce::PropertiesFile reread (file, options);
        FUZZ_CHECK (reread.getAllProperties() == settings.getAllProperties());
    }
    file.deleteFile();
    return 0;
}
