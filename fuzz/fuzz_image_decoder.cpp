// The image decoder, one harness per file format (QUELLARO_FUZZ_FORMAT is the file
// extension). PNG and JPEG are decoded from memory as archive entries are, and from a
// file as photos are; the other formats from a file. A decoded image must have the
// pixels it says it has, within the decoder's limit.

#include "FuzzSupport.h"
#include "platform/ImageDecoder.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const juce::String extension (QUELLARO_FUZZ_FORMAT);
    static const juce::File file = juce::File ("/dev/shm").isDirectory()
        ? juce::File ("/dev/shm").getChildFile ("quellaro-fuzz-" + juce::String (::getpid()) + "." + extension)
        : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quellaro-fuzz-" + juce::String (::getpid()) + "." + extension);

    platform::ImageDecoder decoder;
    const auto check = [] (const platform::DecodedImage& decoded)
    {
        if (! decoded.succeeded())
        {
            FUZZ_CHECK (decoded.image.isEmpty());
            return;
        }
        const auto& image = decoded.image;
        FUZZ_CHECK (image.getWidth() > 0 && image.getHeight() > 0);
        FUZZ_CHECK ((int64_t) image.getWidth() * image.getHeight() <= platform::ImageDecoder::maxPixels);
        FUZZ_CHECK (image.getNumBytes() == (size_t) image.getWidth() * (size_t) image.getHeight() * 4);
    };

    if (extension == "png" || extension == "jpg")
        check (decoder.decodeMemory (data, size, "input." + extension));

    FUZZ_CHECK (file.replaceWithData (data, size));
    check (extension == "nef" ? decoder.decodeCameraRawFile (file) : decoder.decodeFile (file));
    return 0;
}
