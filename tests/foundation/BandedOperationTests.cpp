// The pixel operations that run in bands of rows on the worker pool must give the same
// bytes as on one thread, whatever the size and wherever a clip cuts the bands.

#include "foundation/data/WorkerPool.h"
#include "foundation/geometry/SxTransform.h"
#include "foundation/image/BlendModes.h"
#include "foundation/image/ColourConversion.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/Blurs.h"
#include "foundation/paint/PaletteExtraction.h"
#include "foundation/paint/TensorField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace
{
// Runs of transparent, opaque and partly covered pixels, as painted layers hold them.
SxImageRgbaBytes layerOf (int w, int h, unsigned seed)
{
    SxImageRgbaBytes img (w, h);
    // The seed alone decides the image. An operation builds its inputs anew for each run, so the
    // single-threaded and the banded run start from the same bytes.
    std::mt19937 rng (seed);
    for (int y = 0; y < h; ++y)
    {
        uint8_t* p = img.getRow (y);
        // Both start again on each row, so no run of pixels carries over into the next.
        int kind = 0, left = 0;
        for (int x = 0; x < w; ++x, p += 4)
        {
            // The count is tested before it is lowered, so a draw of 2 gives a run of 3 pixels:
            // the one it was drawn at and two more. Runs are 1 to 40 pixels long.
            if (left-- <= 0)
            {
                kind = (int) (rng() % 3);
                left = (int) (rng() % 40);
            }
            // Byte 0 is the coverage. Transparent pixels still get random colour bytes below, so
            // an operation that lets hidden colour through in one run only is noticed.
            p[0] = kind == 0 ? 0 : (kind == 1 ? 255 : (uint8_t) (rng() & 255u));
            p[1] = (uint8_t) rng(); p[2] = (uint8_t) rng(); p[3] = (uint8_t) rng();
        }
    }
    return img;
}

SxRef<SxImageAlphaByte> maskOf (int w, int h, unsigned seed)
{
    auto mask = makeSxRef<SxImageAlphaByte> (w, h);
    std::mt19937 rng (seed);
    // At least a quarter of the bytes are empty on average, so code that skips uncovered pixels is
    // used along with the blending.
    for (size_t i = 0; i < mask->getNumBytes(); ++i)
        mask->pixels[i] = (rng() % 4) == 0 ? 0 : (uint8_t) (rng() & 255u);
    return mask;
}

std::vector<uint8_t> bytesOf (const SxImageRgbaBytes& img)
{
    // A copy, so the bytes outlive the image, which is usually a local of the operation.
    return std::vector<uint8_t> (img.getPixels(), img.getPixels() + img.getNumBytes());
}

std::vector<uint8_t> bytesOf (const SxImageAlphaByte& img)
{
    return std::vector<uint8_t> (img.pixels, img.pixels + img.getNumBytes());
}

// A w x h image drawn scaled from a sw x sh layer over the whole of both.
std::vector<uint8_t> scaled (int w, int h, int sw, int sh, SxImageRgbaBytes::Resampling mode)
{
    SxImageRgbaBytes out (w, h);
    // The edges name the last pixel, hence the -1: an image one pixel wide spans 0 to 0.
    out.drawImageScaled (layerOf (sw, sh, 25), SxRect (0.0f, 0.0f, (float) sw - 1.0f, (float) sh - 1.0f),
                         SxRect (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f), mode);
    return bytesOf (out);
}

// A mask drawn turned over a w x h layer through a transform that reaches past it.
std::vector<uint8_t> placedMask (int w, int h, bool bilinear)
{
    SxImageAlphaByte out (w, h);
    // The target starts with noise and not empty, so the drawing meets existing coverage, and
    // pixels the placed mask does not reach are compared as well.
    std::memcpy (out.pixels, maskOf (w, h, 27)->pixels, out.getNumBytes());
    SxTransform placement;
    placement.center = SxPoint ((float) w * 0.45f, (float) h * 0.55f);
    // The added 2 keeps the placement larger than a pixel at the smallest size: 2.9 by 3.2 for a 1
    // x 1 layer.
    placement.scale = SxPoint ((float) w * 0.9f + 2.0f, (float) h * 1.2f + 2.0f);
    placement.orientation = 0.3;
    // The added 3 and 2 keep the mask from being empty when the divisions give 0: a 1 x 1 layer
    // gets a 3 x 2 mask.
    placement.drawAlphaImage (out, *maskOf (w / 2 + 3, h / 3 + 2, 28), bilinear, nullptr, 0.8f);
    return bytesOf (out);
}

// The operation's output bytes for one size, computed by run (w, h).
using Operation = std::function<std::vector<uint8_t> (int w, int h)>;

// Every range split into many bands (the pool cuts even tiny images) for the scope.
struct ManyBands
{
    // The setting is global to the pool and the destructor puts back 0, not the value found, so
    // these scopes must not be nested.
    ManyBands() { setWorkerPoolMinimumSplitCost (1); }
    ~ManyBands() { setWorkerPoolMinimumSplitCost (0); }
};

// Runs the operation twice for each size, first on one thread and then in many bands, and compares
// the bytes. The operation must depend on nothing but its size: a result that drew on state left
// by the first run would fail here without any fault in the bands.
void expectBandedEqualsSingleThread (const char* name, const Operation& run)
{
    // A single pixel that cannot be split, one column, one row, and an odd size with enough rows
    // for several uneven bands.
    const std::pair<int, int> sizes[] = { { 1, 1 }, { 1, 300 }, { 300, 1 }, { 1023, 77 } };
    for (const auto& [w, h] : sizes)
    {
        std::vector<uint8_t> single, banded;
        {
            // The inner block ends this scope before the banded run; otherwise both runs would use
            // one thread and agree whatever the bands did.
            const ScopedSingleThreadedPixelWork oneThread;
            single = run (w, h);
        }
        {
            const ManyBands bands;
            banded = run (w, h);
        }
        // Vectors of different length are unequal too, which matters for results whose length is
        // not fixed by the size.
        EXPECT_EQ (banded, single) << name << " at " << w << " x " << h;
    }
}
}

TEST (BandedOperations, CompositesMatchOneThread)
{
    // On one thread both runs would be the same, and the test would pass without comparing
    // anything.
    ASSERT_GT (getWorkerPoolConcurrency(), 1) << "the comparison needs more than one thread";
    // A clip that starts and ends inside rows and columns of several bands.
    const SxRect cuts (3.5f, 5.0f, 700.25f, 60.0f);
    for (int mode = 0; mode < numCompositeModes; ++mode)
    {
        // The cast gives both entries one type, which the list needs in order to be deduced.
        for (const SxRect* clip : { (const SxRect*) nullptr, &cuts })
        {
            // Kept in a local because the call below takes a bare pointer into its text.
            const juce::String name = juce::String (getCompositeModeName (mode)) + (clip != nullptr ? " clipped" : "");
            expectBandedEqualsSingleThread (name.toRawUTF8(), [mode, clip] (int w, int h)
            {
                // Canvas and layer use different seeds, so transparent, opaque and partial runs
                // meet in many combinations.
                SxImageRgbaBytes canvas = layerOf (w, h, 1);
                compositeLayerImage (canvas, layerOf (w, h, 2), mode, clip);
                return bytesOf (canvas);
            });
        }
    }

    expectBandedEqualsSingleThread ("opacity", [&cuts] (int w, int h)
    {
        SxImageRgbaBytes canvas = layerOf (w, h, 3);
        canvas.drawImageWithOpacity (layerOf (w, h, 4), &cuts, 0.6f);
        return bytesOf (canvas);
    });
    expectBandedEqualsSingleThread ("through mask", [] (int w, int h)
    {
        SxImageRgbaBytes canvas = layerOf (w, h, 5);
        canvas.drawImageThroughMask (layerOf (w, h, 6), *maskOf (w, h, 7));
        return bytesOf (canvas);
    });
    expectBandedEqualsSingleThread ("lighten by a factor", [] (int w, int h)
    {
        SxImageRgbaBytes canvas = layerOf (w, h, 8);
        // The canvas is both an input and the output, so a band must not read pixels that another
        // band has already replaced.
        blendLighten (canvas, canvas, layerOf (w, h, 9), 0.8f);
        return bytesOf (canvas);
    });
}

TEST (BandedOperations, BlursEdgesAndColourPassesMatchOneThread)
{
    ASSERT_GT (getWorkerPoolConcurrency(), 1);
    // The in-place cases pass one image as source and target. The radius of 500 is larger than
    // every height used and every width but 1023, so its window runs over the edges. The scaled
    // sizes are not whole multiples: 1023 is drawn from 2047 or from 512.
    const struct { const char* name; Operation run; } cases[] = {
        { "box blur", [] (int w, int h) { SxImageRgbaBytes out (w, h); blurRgbaImage (layerOf (w, h, 10), out, 3.0f); return bytesOf (out); } },
        { "box blur past the image", [] (int w, int h) { SxImageRgbaBytes out (w, h); blurRgbaImage (layerOf (w, h, 11), out, 500.0f); return bytesOf (out); } },
        { "box blur in place", [] (int w, int h) { SxImageRgbaBytes img = layerOf (w, h, 12); blurRgbaImage (img, img, 4.0f); return bytesOf (img); } },
        { "mask box blur", [] (int w, int h) { SxImageAlphaByte out (w, h); blurAlphaImage (*maskOf (w, h, 13), out, 5.0f); return bytesOf (out); } },
        { "smooth blur 2.5", [] (int w, int h) { SxImageAlphaByte out (w, h); blurAlphaImageSmooth (*maskOf (w, h, 14), out, 2.5f); return bytesOf (out); } },
        { "smooth blur 2 keeping the higher", [] (int w, int h) { SxImageAlphaByte out (w, h); blurAlphaImageSmooth (*maskOf (w, h, 26), out, true, 2.0f); return bytesOf (out); } },
        { "smooth blur 7", [] (int w, int h) { SxImageAlphaByte out (w, h); blurAlphaImageSmooth (*maskOf (w, h, 15), out, 7.0f); return bytesOf (out); } },
        { "gaussian blur", [] (int w, int h) { SxImageRgbaBytes out (w, h); gaussianBlur (out, layerOf (w, h, 16), 1.5, 0.65); return bytesOf (out); } },
        { "gaussian blur in place", [] (int w, int h) { SxImageRgbaBytes img = layerOf (w, h, 17); gaussianBlur (img, img, 0.65, 0.65); return bytesOf (img); } },
        { "mask edges", [] (int w, int h) { SxImageAlphaByte out (w, h); findMaskEdges (*maskOf (w, h, 18), out, 3, 2, true, 128); return bytesOf (out); } },
        { "mask growth", [] (int w, int h) { SxImageAlphaByte out (w, h); findMaskEdges (*maskOf (w, h, 19), out, 12, 1, false, 64); return bytesOf (out); } },
        { "saturation", [] (int w, int h) { SxImageRgbaBytes out (w, h); adjustSaturation (layerOf (w, h, 20), out, 0.5f); return bytesOf (out); } },
        { "lightness in place", [] (int w, int h) { SxImageRgbaBytes img = layerOf (w, h, 21); adjustLightness (img, img, -0.3f); return bytesOf (img); } },
        { "scaled down", [] (int w, int h) { return scaled (w, h, 2 * w + 1, 2 * h + 1, SxImageRgbaBytes::Resampling::boxAverage); } },
        { "scaled up", [] (int w, int h) { return scaled (w, h, w / 2 + 1, h / 2 + 1, SxImageRgbaBytes::Resampling::bilinear); } },
        { "scaled nearest", [] (int w, int h) { return scaled (w, h, w + 7, h + 3, SxImageRgbaBytes::Resampling::nearest); } },
        { "placed mask, turned", [] (int w, int h) { return placedMask (w, h, true); } },
        { "placed mask, nearest", [] (int w, int h) { return placedMask (w, h, false); } },
        { "palette", [] (int w, int h)
          {
              std::vector<uint8_t> bytes;
              // Each colour is split into four bytes by shifting, lowest first, so its order
              // counts in the comparison and so does the number of colours returned.
              for (uint32_t c : extractPalette (layerOf (w, h, 24), 8, false, 3))
                  for (int k = 0; k < 4; ++k)
                      bytes.push_back ((uint8_t) (c >> (8 * k)));
              return bytes;
          } },
    };
    for (const auto& c : cases)
        expectBandedEqualsSingleThread (c.name, c.run);
}

TEST (BandedOperations, TensorFieldsMatchOneThread)
{
    ASSERT_GT (getWorkerPoolConcurrency(), 1);
    // Comparing the floats by their bytes asks for identical bits. A plain float comparison would
    // take 0 and -0 as equal and would fail on two identical values that are not numbers.
    const auto asBytes = [] (const SxTensorField& field)
    {
        const auto* p = reinterpret_cast<const uint8_t*> (field.data());
        // The size counts floats and not tensors, hence the one factor. The copy is made while the
        // field passed in, often a temporary, still exists.
        return std::vector<uint8_t> (p, p + field.size() * sizeof (float));
    };
    expectBandedEqualsSingleThread ("full-resolution field", [&asBytes] (int w, int h)
    {
        return asBytes (computeTensorField (layerOf (w, h, 22), true, 1.75f, 0.0f));
    });
    expectBandedEqualsSingleThread ("alpha tensors", [&asBytes] (int w, int h)
    {
        // Starts from a mask and not a picture, so the tensors built from coverage alone are
        // compared as well.
        return asBytes (computeAlphaTensors (*maskOf (w, h, 23)));
    });
}
