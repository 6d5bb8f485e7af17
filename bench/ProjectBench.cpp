// Saving and opening a project of a 6000 x 4000 photo: seconds and bytes. The file is
// written as the program writes it (stack, colour history, the photo's document keys, the
// thumbnail of a working-size composite, through a temporary that is then renamed) and read
// back whole. The photo is painting-like (smooth fields with grain), as compressors see
// real photos; the stack's own render for the thumbnail is not timed.

#include "foundation/data/PresetContainer.h"
#include "foundation/data/ProjectFile.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int width = 6000;
constexpr int height = 4000;

SxRef<SxImageRgbaBytes> photo (int w, int h)
{
    auto image = makeSxRef<SxImageRgbaBytes> (w, h);
    uint32_t state = 12345u;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* p = image->getRow (y);
        for (int x = 0; x < w; ++x, p += 4)
        {
            state = state * 1664525u + 1013904223u;
            const float field = std::sin ((float) x * 0.003f + std::sin ((float) y * 0.002f) * 2.0f);
            const int grain = (int) (state >> 29) - 4;
            p[0] = 255;
            p[1] = (uint8_t) std::clamp (120 + (int) (70.0f * field) + grain + x / 80, 0, 255);
            p[2] = (uint8_t) std::clamp (100 + (int) (50.0f * std::sin ((float) x * 0.002f)) + grain, 0, 255);
            p[3] = (uint8_t) std::clamp (90 + y / 40 - (int) (40.0f * field) + grain, 0, 255);
        }
    }
    return image;
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
}

int main()
{
    const auto full = photo (width, height);
    const auto composite = photo (2000, 1333);
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quellaro-project-bench", ".qzpr", false);
    std::printf ("%d x %d project\n", width, height);

    auto start = std::chrono::steady_clock::now();
    SxPropertySet set;
    set.setIntValue ("LayerCount", 0);
    set.setIntValue ("totalColors", 0);
    if (writeProjectDocumentKeys (set, *full, 300.0f, 300.0f).failed())
        return 1;
    const auto written = writePresetFile (file, set, *composite);
    const double saveSeconds = secondsSince (start);
    if (written.failed())
    {
        std::printf ("save failed: %s\n", written.getErrorMessage().toRawUTF8());
        return 1;
    }

    start = std::chrono::steady_clock::now();
    ProjectContents contents;
    const auto read = readProjectFile (file, contents);
    const double openSeconds = secondsSince (start);
    if (read.failed() || contents.photo == nullptr || contents.photo->width != width)
    {
        std::printf ("open failed: %s\n", read.getErrorMessage().toRawUTF8());
        return 1;
    }
    std::printf ("save %.2f s, open %.2f s, %lld bytes (%.1f%% of the raw pixels)\n", saveSeconds, openSeconds,
                 (long long) file.getSize(), 100.0 * (double) file.getSize() / ((double) width * height * 4));
    file.deleteFile();
    return 0;
}
