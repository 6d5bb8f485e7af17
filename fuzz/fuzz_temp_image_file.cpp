// The private image file in the product's folder. A file that reads must have been exactly
// its declared size, and must write and read back to the same pixels.

#include "FuzzSupport.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/TempImageFile.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz_support::useTemporaryHome();
    const juce::String name ("fuzzImage.tmp");
    const auto file = getTempImageFile (name);
    FUZZ_CHECK (file.replaceWithData (data, size));

    SxImageRgbaBytes image;
    if (image.readFromTempFile (name))
    {
        FUZZ_CHECK ((juce::int64) size == 8 + (juce::int64) image.width * image.height * 4);
        FUZZ_CHECK (image.writeToTempFile (name));
        SxImageRgbaBytes again;
        FUZZ_CHECK (again.readFromTempFile (name));
        FUZZ_CHECK (again.width == image.width && again.height == image.height);
        FUZZ_CHECK (std::memcmp (again.getRow (0), image.getRow (0), (size_t) image.width * image.height * 4) == 0);
    }
    else
    {
        FUZZ_CHECK (image.width == 0 && image.height == 0);
    }
    deleteTempImageFile (name);
    return 0;
}
