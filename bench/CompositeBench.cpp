// Composites a 4000 x 3000 layer onto a backdrop in each blend mode and prints megapixels
// per second, beside a plain memory copy of the same bytes in the same run. Each mode also
// prints a line "<mode>: <best ms> ms ratio=<time / copy time>" for scripts.

#include "foundation/image/BlendModes.h"
#include "foundation/image/PackedColour.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <algorithm>
#include <vector>

namespace
{
constexpr int width = 4000;
constexpr int height = 3000;
constexpr int runs = 5;

uint32_t nextRandom (uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A layer as painting layers leave it: runs of 8 to 71 pixels that are transparent (a
// quarter), opaque (a quarter) or partly covered with alphas varying along the run; every
// colour random.
void fillLayer (SxImageRgbaBytes& img, uint32_t seed)
{
    for (int y = 0; y < img.height; ++y)
    {
        int x = 0;
        while (x < img.width)
        {
            const uint32_t r = nextRandom (seed);
            const int run = 8 + (int) ((r >> 2) % 64);
            const uint32_t kind = r & 3u;
            for (int i = 0; i < run && x < img.width; ++i, ++x)
            {
                const uint32_t c = nextRandom (seed);
                const uint8_t a = kind == 0 ? 0 : (kind == 1 ? 255 : (uint8_t) (1 + (c >> 24) % 254));
                img.setPixel (packColour (a, (uint8_t) c, (uint8_t) (c >> 8), (uint8_t) (c >> 16)), x, y);
            }
        }
    }
}

void fillBackdrop (SxImageRgbaBytes& img, uint32_t seed)
{
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
        {
            const uint32_t c = nextRandom (seed);
            img.setPixel (packColour (255, (uint8_t) c, (uint8_t) (c >> 8), (uint8_t) (c >> 16)), x, y);
        }
}

template <typename Work>
double bestSeconds (Work work, const std::function<void()>& before)
{
    double best = 1.0e30;
    for (int i = 0; i < runs; ++i)
    {
        before();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min (best, took.count());
    }
    return best;
}

double megapixelsPerSecond (double seconds)
{
    return (double) width * (double) height / 1.0e6 / seconds;
}
}

int main()
{
    SxImageRgbaBytes layer (width, height), backdrop (width, height), canvas (width, height);
    fillLayer (layer, 12345u);
    fillBackdrop (backdrop, 678u);
    const std::function<void()> reset = [&] { std::memcpy (canvas.getPixels(), backdrop.getPixels(), canvas.getNumBytes()); };

    const double copySeconds = bestSeconds ([&] { std::memcpy (canvas.getPixels(), layer.getPixels(), canvas.getNumBytes()); },
                                            [] {});
    const double copyRate = megapixelsPerSecond (copySeconds);
    std::printf ("%d x %d layer, best of %d runs\n", width, height, runs);
    std::printf ("%-14s %10.1f MP/s\n", "memory copy", copyRate);
    std::vector<std::pair<const char*, double>> lines;

    uint32_t checksum = 0;
    for (int mode = 0; mode < numCompositeModes; ++mode)
    {
        const double seconds = bestSeconds ([&] { compositeLayerImage (canvas, layer, mode, nullptr); }, reset);
        checksum += canvas.getPixel (width / 2, height / 2);
        const double rate = megapixelsPerSecond (seconds);
        std::printf ("%-14s %10.1f MP/s  (%5.1f%% of the copy)\n", getCompositeModeName (mode), rate,
                     100.0 * rate / copyRate);
        lines.emplace_back (getCompositeModeName (mode), seconds);
    }
    std::printf ("memory copy: %.2f ms ratio=1.00\n", copySeconds * 1000.0);
    for (const auto& [name, seconds] : lines)
        std::printf ("%s: %.2f ms ratio=%.2f\n", name, seconds * 1000.0, seconds / copySeconds);
    std::printf ("checksum %08x\n", checksum);
    return 0;
}
