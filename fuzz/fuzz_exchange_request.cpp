// A host's request file: its bytes as the application reads them, the checks, the conversion
// to the working image, the colour round trip, the result in the host's layout, and the
// result read back the way the plug-in reads it. An 8-bit RGBA request without a profile comes
// back as it was sent.

#include "FuzzSupport.h"
#include "integration/PluginExchangeFile.h"
#include "integration/PluginImageInfo.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    PluginImageInfo info;
    if (readHostRequest (data, size, info).failed())
        return 0;

    const int width = info.getWidth(), height = info.getHeight();
    const int bytesPerPixel = getHostBytesPerPixel (info.imageMode, info.getPlaneCount());
    FUZZ_CHECK (width > 0 && height > 0 && bytesPerPixel > 0);
    FUZZ_CHECK (info.pixels.getSize() == (size_t) height * (size_t) info.inRowBytes);

    auto images = convertHostRequest (info);
    FUZZ_CHECK (images.image->width == width && images.image->height == height);
    FUZZ_CHECK (images.hostMask->width == width && images.hostMask->height == height);
    convertFromHostProfile (*images.image, info.iccProfile);

    FUZZ_CHECK (convertResultForHost (info, *images.image, *images.hostMask).wasOk());
    FUZZ_CHECK (info.result.getSize() == info.pixels.getSize());

    if (info.imageMode == hostImageModes::rgb && info.getPlaneCount() == 4 && info.iccProfile.getSize() == 0)
    {
        const auto* sent = static_cast<const uint8_t*> (info.pixels.getData());
        const auto* back = static_cast<const uint8_t*> (info.result.getData());
        for (int y = 0; y < height; ++y)
            FUZZ_CHECK (std::memcmp (sent + (size_t) y * (size_t) info.inRowBytes,
                                     back + (size_t) y * (size_t) info.inRowBytes, (size_t) width * 4) == 0);
    }
    return 0;
}
