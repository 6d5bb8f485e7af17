// A host's 6000 x 4000 image through the exchange: the request read and converted to the
// working image, then the painting converted back and written as the result, in 8-bit and
// 16-bit RGBA, with and without a colour profile (a gamma 1.8 RGB one). Seconds per step.

#include "integration/HostRequestWriter.h"
#include "integration/HostResult.h"
#include "integration/PluginImageInfo.h"

#include <chrono>
#include <cstdio>

namespace
{
constexpr int width = 6000;
constexpr int height = 4000;

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
}

int main()
{
    // A name not yet in use, so the recursive delete at the end removes only what this run wrote.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quellaro-exchange-bench", "", false);
    folder.createDirectory();
    const auto profile = makeHostProfile (1.8);

    // Mode 3 is the 8-bit case and mode 11 the 16-bit one.
    for (int mode : { 3, 11 })
        for (bool withProfile : { false, true })
        {
            HostRequest request;
            request.imageMode = mode;
            // Index of the last plane: 0 to 3 are the four planes passed to getHostBytesPerPixel
            // below.
            request.inHiPlane = 3;
            request.right = width;
            request.bottom = height;
            request.inRowBytes = width * getHostBytesPerPixel (mode, 4);
            request.pixels.setSize ((size_t) height * (size_t) request.inRowBytes);
            auto* p = static_cast<uint8_t*> (request.pixels.getData());
            // Takes bits 24 to 31 of the product, a repeatable scatter of values: byte 0 gets 0
            // and byte 1 gets 158 (0x9e).
            for (size_t i = 0; i < request.pixels.getSize(); ++i)
                p[i] = (uint8_t) (i * 2654435761u >> 24);
            if (mode == 11)
                for (size_t i = 1; i < request.pixels.getSize(); i += 2)
                    p[i] &= 0x7f; // samples stay within 0..32767
            if (withProfile)
                request.iccProfile = profile;
            // Building the request is the host's part, so it stays outside the timing.
            const auto bytes = writeHostRequest (request);

            auto start = std::chrono::steady_clock::now();
            PluginImageInfo info;
            const auto read = readHostRequest (bytes.getData(), bytes.getSize(), info);
            auto images = convertHostRequest (info);
            // Works on the image in place, and the write step below sends this same image back as
            // the painting.
            convertFromHostProfile (*images.image, info.iccProfile);
            const double readSeconds = secondsSince (start);

            start = std::chrono::steady_clock::now();
            // Has to precede the write, which is given only info and not the images.
            const auto converted = convertResultForHost (info, *images.image, *images.hostMask);
            const auto written = writeHostResult (folder, "Quellaro Pro", "<plist/>", info);
            const double writeSeconds = secondsSince (start);

            // A failed step is only marked on its line; the remaining cases still run and the exit
            // code stays 0.
            std::printf ("mode %2d/4 %-10s read+convert %.3f s  convert+write %.3f s%s\n", mode,
                         withProfile ? "profile" : "no profile", readSeconds, writeSeconds,
                         read.wasOk() && converted.wasOk() && written.wasOk() ? "" : "  (FAILED)");
        }
    folder.deleteRecursively();
    return 0;
}
