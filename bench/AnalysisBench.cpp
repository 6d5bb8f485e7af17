// Times the image analysis that steers strokes (tensor fields, blurs, mask growth and the
// palette) on a generated 4000 x 3000 picture with the look of a photograph.

#include "foundation/image/ColourConversion.h"
#include "foundation/paint/Blurs.h"
#include "foundation/paint/PaletteExtraction.h"
#include "foundation/paint/TensorField.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace
{
// Sky-to-ground gradient, soft overlapping discs of varied colour, a few hard-edged bars and
// sensor-like noise: enough structure for the field and the quantiser to work on.
SxImageRgbaBytes makePhotoLike (int w, int h)
{
    SxImageRgbaBytes img (w, h);
    // The fixed seed makes a build generate the same picture on every run, so its timings can be
    // compared.
    std::mt19937 rng (2024);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    struct Disc { float x, y, radius, r, g, b; };
    std::vector<Disc> discs;
    // Radii run from 3 % to 15 % of the width, 120 to 600 pixels at 4000. Centres lie inside the
    // picture, though a disc may reach over its edge.
    for (int i = 0; i < 40; ++i)
        discs.push_back ({ unit (rng) * w, unit (rng) * h, (0.03f + 0.12f * unit (rng)) * w,
                           255.0f * unit (rng), 255.0f * unit (rng), 255.0f * unit (rng) });

    std::normal_distribution<float> noise (0.0f, 4.0f);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* p = img.getRow (y);
        const float t = (float) y / (float) h;
        for (int x = 0; x < w; ++x, p += 4)
        {
            float r = 90.0f + 120.0f * (1.0f - t), g = 120.0f + 80.0f * (1.0f - t), b = 200.0f - 150.0f * t;
            for (const Disc& d : discs)
            {
                const float dx = (float) x - d.x, dy = (float) y - d.y;
                // Squared distance over squared radius: 0 at the centre and 1 at the rim, with no
                // square root needed.
                const float q = (dx * dx + dy * dy) / (d.radius * d.radius);
                if (q < 1.0f)
                {
                    // The weight falls from 0.7 at the centre to 0 at the rim, which keeps the
                    // discs soft-edged. Later discs blend over earlier ones.
                    const float k = 0.7f * (1.0f - q);
                    r += (d.r - r) * k; g += (d.g - g) * k; b += (d.b - b) * k;
                }
            }
            // Bars are 150 pixels wide and repeat every 1050: columns 450 to 599, then 1500 to
            // 1649 and so on, in the lower half only. They replace the colour outright, which
            // gives the hard edges.
            if ((x / 150) % 7 == 3 && y > h / 2)
                r = g = b = 40.0f;
            // Alpha comes first in each pixel, followed by red, green and blue.
            p[0] = 255;
            // The noise can push a value outside 0..255, and converting such a float to a byte is
            // undefined, so it is clamped first.
            p[1] = (uint8_t) std::clamp (r + noise (rng), 0.0f, 255.0f);
            p[2] = (uint8_t) std::clamp (g + noise (rng), 0.0f, 255.0f);
            p[3] = (uint8_t) std::clamp (b + noise (rng), 0.0f, 255.0f);
        }
    }
    return img;
}

// Best of a few runs, in milliseconds.
double timeIt (int runs, const std::function<void()>& work)
{
    // Larger than any real run, so the first run always replaces it. Taking the minimum discards
    // runs slowed by other work on the machine.
    double best = 1e30;
    for (int i = 0; i < runs; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min (best, took.count());
    }
    return best;
}

// The memory copy of the 4000 x 3000 picture measured in this run; every figure is also
// printed as "<operation>: <best ms> ms ratio=<ms / copy ms>" for scripts.
double copyMs = 0.0;

void report (const char* what, const char* operation, double ms)
{
    std::printf ("%-58s %9.1f ms\n", what, ms);
    // Until the copy has been timed copyMs is 0, and the ratio is then printed as 0.00 instead of
    // dividing by zero.
    std::printf ("%s: %.2f ms ratio=%.2f\n", operation, ms, copyMs > 0.0 ? ms / copyMs : 0.0);
    // Flushed so that each figure appears as soon as it is known, even when the output goes to a
    // pipe.
    std::fflush (stdout);
}
}

int main()
{
    const int w = 4000, h = 3000;
    const SxImageRgbaBytes photo = makePhotoLike (w, h);
    // Shared output of the colour operations below; each one leaves its result here for the next.
    SxImageRgbaBytes colourOut (w, h);

    SxImageAlphaByte grey (w, h), greyOut (w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = photo.getRow (y) + x * 4;
            // Plain mean of the three colour bytes, skipping alpha at p[0]. The sum is at most 765
            // and is formed as an int, so it cannot overflow.
            grey.getRow (y)[x] = (uint8_t) ((p[1] + p[2] + p[3]) / 3);
        }

    std::printf ("image %d x %d\n", w, h);
    {
        SxImageRgbaBytes copy (w, h);
        // Must run before the first report, which divides by this time.
        copyMs = timeIt (5, [&] { std::memcpy (copy.getPixels(), photo.getPixels(), photo.getNumBytes()); });
        std::printf ("memory copy: %.2f ms ratio=1.00\n", copyMs);
    }

    SxTensorField field;
    report ("computeTensorField, reduced (1001 x 751), 1.75 / 1.0", "tensor field reduced",
            timeIt (3, [&] { computeTensorField (field, photo, false, 1.75f, 1.0f); }));
    // A single run, so unlike the figures taken from three runs this one is not a best-of.
    report ("computeTensorField, full resolution, 1.75 / 0.0", "tensor field full",
            timeIt (1, [&] { computeTensorField (field, photo, true, 1.75f, 0.0f); }));
    report ("computeTensorFieldFromAlpha, 1.75 / 1.0", "tensor field from alpha",
            timeIt (3, [&] { computeTensorFieldFromAlpha (field, grey, 1.75f, 1.0f); }));
    report ("computeAlphaTensors, full resolution", "alpha tensors full",
            timeIt (1, [&] { computeAlphaTensors (field, grey); }));
    field.assign();

    report ("blurRgbaImage radius 10", "box blur r10", timeIt (3, [&] { blurRgbaImage (photo, colourOut, 10.0f); }));
    report ("blurRgbaImage radius 60", "box blur r60", timeIt (3, [&] { blurRgbaImage (photo, colourOut, 60.0f); }));
    // Source and destination are the same image. It starts from the radius 60 result, and each of
    // the three runs blurs the output of the one before.
    report ("blurRgbaImage radius 10, in place", "box blur r10 in place", timeIt (3, [&] { blurRgbaImage (colourOut, colourOut, 10.0f); }));
    report ("blurAlphaImage radius 10", "alpha box blur r10", timeIt (3, [&] { blurAlphaImage (grey, greyOut, 10.0f); }));
    report ("blurAlphaImageSmooth radius 2.75", "smooth blur r2.75", timeIt (3, [&] { blurAlphaImageSmooth (grey, greyOut, 2.75f); }));
    report ("blurAlphaImageSmooth radius 7", "smooth blur r7", timeIt (3, [&] { blurAlphaImageSmooth (grey, greyOut, 7.0f); }));
    // The destination comes first here, the reverse of the blurs above; photo is const and serves
    // as the source.
    report ("gaussianBlur sigma 0.65, amount 0.65", "gaussianBlur", timeIt (3, [&] { gaussianBlur (colourOut, photo, 0.65, 0.65); }));

    report ("adjustSaturation 0.5", "saturation", timeIt (3, [&] { adjustSaturation (photo, colourOut, 0.5f); }));
    report ("adjustLightness 0.3", "lightness", timeIt (3, [&] { adjustLightness (photo, colourOut, 0.3f); }));

    // A sheet-like mask: the darker half of the picture as set pixels.
    SxImageAlphaByte mask (w, h);
    // One flat index serves both images, which works because they have the same size and format. A
    // grey of 119 is set to 255, while 120 becomes 0.
    for (size_t i = 0; i < mask.getNumBytes(); ++i)
        mask.pixels[i] = grey.pixels[i] < 120 ? 255 : 0;
    // greyOut is reused as the output; the blurred grey it held is no longer needed.
    report ("findMaskEdges radius 3", "findMaskEdges r3", timeIt (3, [&] { findMaskEdges (mask, greyOut, 3); }));
    report ("findMaskEdges radius 12", "findMaskEdges r12", timeIt (3, [&] { findMaskEdges (mask, greyOut, 12); }));

    std::vector<uint32_t> palette;
    // The palette is assigned outside the lambda so that the last run's result survives and its
    // size can be printed.
    report ("extractPalette 30 colours, shrunk to 250 x 250, speed 3", "palette 30",
            timeIt (3, [&] { palette = extractPalette (photo, 30, false, 3); }));
    std::printf ("palette entries: %zu\n", palette.size());
    return 0;
}
