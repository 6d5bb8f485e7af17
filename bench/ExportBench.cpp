// Export of a full-size painting in each format: seconds and bytes. A painting-like picture
// (smooth colour fields broken by stroke-sized texture) rather than noise or a flat field,
// which would flatter or punish the compressors.

#include "platform/ImageWriter.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int width = 6000;
constexpr int height = 4000;

PlatformImage painting()
{
    // Widening the first factor makes the whole product size_t. Here it comes to 96,000,000 bytes.
    std::vector<uint8_t> argb ((size_t) width * height * 4);
    uint32_t state = 12345u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Unsigned arithmetic wraps by definition, so the fixed start value gives the same
            // grain on every run.
            state = state * 1664525u + 1013904223u;
            // Lies within -1..1; the inner sine bends the bands so that they do not run straight
            // down the picture.
            const float stroke = std::sin ((float) x * 0.05f + std::sin ((float) y * 0.013f) * 3.0f) * std::cos ((float) y * 0.04f);
            // The top four bits give 0..15, shifted to -8..7.
            const int grain = (int) (state >> 28) - 8;
            uint8_t* p = argb.data() + ((size_t) y * width + (size_t) x) * 4;
            p[0] = 255;
            // x / 80 adds 0 to 74 from left to right. At the right edge the sum can reach 120 + 70
            // + 7 + 74 = 271, hence the clamp.
            p[1] = (uint8_t) std::clamp (120 + (int) (70.0f * stroke) + grain + x / 80, 0, 255);
            p[2] = (uint8_t) std::clamp (100 + (int) (50.0f * std::sin ((float) x * 0.002f)) + grain, 0, 255);
            p[3] = (uint8_t) std::clamp (90 + y / 40 - (int) (40.0f * stroke) + grain, 0, 255);
        }
    // The buffer is moved, which avoids copying the 96 MB.
    return PlatformImage (width, height, std::move (argb));
}
}

int main()
{
    const PlatformImage image = painting();
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quellaro-export-bench", "", false);
    folder.createDirectory();
    std::printf ("%d x %d painting\n", width, height);
    // The two JPEG 2000 rows differ only in quality, 1.0 being the lossless one.
    const struct { platform::ImageFileType type; float quality; const char* label; } runs[] = {
        { platform::ImageFileType::jpeg, 0.8f, "JPEG 80" },
        { platform::ImageFileType::png, 0.8f, "PNG" },
        { platform::ImageFileType::tiff, 0.8f, "TIFF LZW" },
        { platform::ImageFileType::jpeg2000, 0.8f, "JPEG 2000 80" },
        { platform::ImageFileType::jpeg2000, 1.0f, "JPEG 2000 lossless" },
    };
    for (const auto& run : runs)
    {
        platform::ImageWriteProperties properties;
        properties.quality = run.quality;
        properties.horizontalResolution = properties.verticalResolution = 300.0;
        // Both JPEG 2000 runs use the same file name, so the size has to be read before the next
        // run writes.
        const juce::File file = folder.getChildFile ("painting." + platform::extensionOf (run.type));
        const platform::ImageWriter writer (run.type, file, properties);
        // Only the write is timed; making the picture and the writer comes before.
        const auto start = std::chrono::steady_clock::now();
        const auto result = writer.write (image);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        // The joined error text is a temporary that lives until the end of this statement, long
        // enough for printf to read it.
        std::printf ("%-20s %7.2f s %12lld bytes%s\n", run.label, seconds, (long long) file.getSize(),
                     result.wasOk() ? "" : (" failed: " + result.getErrorMessage()).toRawUTF8());
    }
    folder.deleteRecursively();
    return 0;
}
