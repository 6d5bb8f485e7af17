// The export writers, given the outside bytes an opened photo hands on to them: its Exif
// block and its colour profile. The first byte picks the format, the next two give the
// Exif block's length, the rest is the profile. A write either fails with a reason or
// gives a file that decodes again at the image's size.

#include "FuzzSupport.h"
#include "platform/ImageDecoder.h"
#include "platform/ImageFileWriters.h"

#include <unistd.h>

namespace
{
// A small picture as the decoder hands one over: straight A, R, G, B, some of it
// transparent.
PlatformImage decodedPicture()
{
    const int w = 9, h = 7;
    std::vector<uint8_t> argb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            argb.insert (argb.end(), { (uint8_t) (x == 0 ? 0 : 255 - 20 * y), (uint8_t) (28 * x), (uint8_t) (36 * y), (uint8_t) (7 * x * y) });
    return PlatformImage (w, h, std::move (argb));
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const platform::ImageFileType types[] = { platform::ImageFileType::jpeg, platform::ImageFileType::jpeg2000,
                                                     platform::ImageFileType::png, platform::ImageFileType::tiff };
    static const char* const extensions[] = { "jpg", "jp2", "png", "tif" };
    static const PlatformImage picture = decodedPicture();
    if (size < 3)
        return 0;

    const int format = data[0] % 4;
    const size_t exifSize = std::min ((size_t) (data[1] << 8 | data[2]), size - 3);
    platform::ImageWriteProperties properties;
    properties.exif.assign (data + 3, data + 3 + exifSize);
    properties.iccProfile.assign (data + 3 + exifSize, data + size);

    juce::MemoryOutputStream out;
    const auto written = platform::writeImageFile (types[format], picture, properties, out);
    if (written.failed())
    {
        FUZZ_CHECK (written.getErrorMessage().isNotEmpty());
        return 0;
    }

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("quellaro-fuzz-writers-" + juce::String (::getpid()) + "." + extensions[format]);
    FUZZ_CHECK (file.replaceWithData (out.getData(), out.getDataSize()));
    const auto decoded = platform::ImageDecoder().decodeFile (file);
    FUZZ_CHECK (decoded.succeeded());
    FUZZ_CHECK (decoded.image.getWidth() == picture.getWidth() && decoded.image.getHeight() == picture.getHeight());
    return 0;
}
