// Bytes as an image store file: its keys are listed and each item's picture is loaded as
// the chooser loads it. Nothing may crash or hang, and a picture that loads has a size.

#include "FuzzSupport.h"
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ImageStore.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz_support::useTemporaryHome();
    static const juce::String name = "fuzz-" + juce::String ((int) ::getpid()) + ".db";
    const juce::File file (getImageDatabasePath (name));
    FUZZ_CHECK (file.replaceWithData (data, size));

    const auto keys = readImageDatabaseKeys ("Items", name);
    for (int i = 0; i < juce::jmin (keys.size(), 16); ++i)
    {
        const auto image = loadImageFromDatabase (keys[i], "Items", name);
        FUZZ_CHECK (image.isNull() || (image.getWidth() > 0 && image.getHeight() > 0));
        FUZZ_CHECK (readImageDatabaseBlob (keys[i], "Items", name).getSize() <= (size_t) imageStoreMaxValueBytes);
    }
    file.deleteFile();
    file.getSiblingFile (name + "-journal").deleteFile();
    return 0;
}
