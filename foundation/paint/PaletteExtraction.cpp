#include "foundation/paint/PaletteExtraction.h"

#include "foundation/image/PackedColour.h"
#include "foundation/image/RowBands.h"

#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr double kImageGamma = 0.45455;
// The exponent from the quantiser's 8-bit palette back to its internal colour form.
constexpr double kInternalExponent = 0.5499 / 0.45455;
constexpr int kShrinkAbove = 499;
constexpr int kShrunkSide = 250;

struct AttrDeleter      { void operator() (liq_attr* p) const noexcept      { liq_attr_destroy (p); } };
struct ImageDeleter     { void operator() (liq_image* p) const noexcept     { liq_image_destroy (p); } };
struct HistogramDeleter { void operator() (liq_histogram* p) const noexcept { liq_histogram_destroy (p); } };
struct ResultDeleter    { void operator() (liq_result* p) const noexcept    { liq_result_destroy (p); } };

juce::String describe (liq_error e)
{
    switch (e)
    {
        case LIQ_OK:                  return "no error";
        case LIQ_QUALITY_TOO_LOW:     return "the quality limit was not reached";
        case LIQ_VALUE_OUT_OF_RANGE:  return "a setting is out of range";
        case LIQ_OUT_OF_MEMORY:       return "out of memory";
        case LIQ_ABORTED:             return "aborted";
        case LIQ_BITMAP_NOT_AVAILABLE: return "no bitmap";
        case LIQ_BUFFER_TOO_SMALL:    return "buffer too small";
        case LIQ_INVALID_POINTER:     return "invalid pointer";
        case LIQ_UNSUPPORTED:         return "unsupported";
        default:                      return "error " + juce::String ((int) e);
    }
}

juce::Result failure (const juce::String& step, liq_error e)
{
    return juce::Result::fail ("Palette extraction: " + step + ": " + describe (e));
}

uint8_t toInternalForm (uint8_t c)
{
    return (uint8_t) (int) (255.0 * std::pow (c / 255.0, kInternalExponent));
}

// Area average of the image into w x h pixels; each target pixel takes the mean of the
// source pixels its cell covers (at least one).
SxImageRgbaBytes shrinkTo (const SxImageRgbaBytes& image, int w, int h)
{
    SxImageRgbaBytes out (w, h);
    // Each output row averages its own block of source rows.
    forEachRowInBands (0, h - 1, (int64_t) image.width * 4 * std::max (1, image.height / std::max (h, 1)), [&] (int y)
    {
        const int y0 = (int) ((int64_t) y * image.height / h);
        const int y1 = std::max (y0 + 1, (int) ((int64_t) (y + 1) * image.height / h));
        uint8_t* dst = out.getRow (y);
        for (int x = 0; x < w; ++x, dst += 4)
        {
            const int x0 = (int) ((int64_t) x * image.width / w);
            const int x1 = std::max (x0 + 1, (int) ((int64_t) (x + 1) * image.width / w));
            uint64_t sums[4] = {};
            for (int sy = y0; sy < y1; ++sy)
            {
                const uint8_t* src = image.getRow (sy) + (size_t) x0 * 4;
                for (int sx = x0; sx < x1; ++sx, src += 4)
                    for (int c = 0; c < 4; ++c)
                        sums[c] += src[c];
            }
            const uint64_t count = (uint64_t) (x1 - x0) * (uint64_t) (y1 - y0);
            for (int c = 0; c < 4; ++c)
                dst[c] = (uint8_t) ((sums[c] + count / 2) / count);
        }
    });
    return out;
}
}

namespace
{
// Sets the quantiser's OpenMP thread count for parallel steps this thread starts, and puts
// it back afterwards (the setting belongs to the calling thread only). 0 keeps it.
class OpenMpThreadsOnThisThread
{
public:
    explicit OpenMpThreadsOnThisThread (int threads) : previous (omp_get_max_threads()), changed (threads > 0)
    {
        if (changed)
            omp_set_num_threads (threads);
    }
    ~OpenMpThreadsOnThisThread()
    {
        if (changed)
            omp_set_num_threads (previous);
    }

private:
    const int previous;
    const bool changed;
};
}

juce::Result extractPaletteChecked (std::vector<uint32_t>& result, const SxImageRgbaBytes& image,
                                    int maxColours, int speed)
{
    result.clear();
    if (maxColours < 1)
        return juce::Result::ok();
    if (image.width <= 0 || image.height <= 0 || image.getPixels() == nullptr)
        return juce::Result::fail ("Palette extraction: the image is empty");

    std::unique_ptr<liq_attr, AttrDeleter> attr (liq_attr_create());
    if (attr == nullptr)
        return failure ("creating the quantiser", LIQ_OUT_OF_MEMORY);

    // The quantiser needs at least two entries; a smaller request keeps the first of them.
    if (const liq_error e = liq_set_max_colors (attr.get(), std::clamp (maxColours, 2, 256)); e != LIQ_OK)
        return failure ("colour count", e);
    if (const liq_error e = liq_set_speed (attr.get(), speed); e != LIQ_OK)
        return failure ("speed " + juce::String (speed), e);

    // The quantiser reads R, G, B, A; reorder a copy so the caller's image stays as it is.
    SxImageRgbaBytes work (image);
    work.convertArgbToRgba();
    std::vector<void*> rows ((size_t) work.height);
    for (int y = 0; y < work.height; ++y)
        rows[(size_t) y] = work.getRow (y);

    std::unique_ptr<liq_image, ImageDeleter> liqImage (
        liq_image_create_rgba_rows (attr.get(), rows.data(), work.width, work.height, kImageGamma));
    if (liqImage == nullptr)
        return juce::Result::fail ("Palette extraction: the quantiser refused an image of "
                                   + juce::String (work.width) + " x " + juce::String (work.height));

    // The quantiser starts a thread per core for every parallel step; on a small image that
    // costs far more than the work, so below a megapixel it runs on this thread alone.
    const OpenMpThreadsOnThisThread threads ((int64_t) work.width * work.height < 1000000 ? 1 : 0);

    std::unique_ptr<liq_histogram, HistogramDeleter> histogram (liq_histogram_create (attr.get()));
    if (histogram == nullptr)
        return failure ("creating the histogram", LIQ_OUT_OF_MEMORY);
    if (const liq_error e = liq_histogram_add_image (histogram.get(), attr.get(), liqImage.get()); e != LIQ_OK)
        return failure ("building the histogram", e);

    liq_result* rawResult = nullptr;
    const liq_error e = liq_histogram_quantize (histogram.get(), attr.get(), &rawResult);
    std::unique_ptr<liq_result, ResultDeleter> quantised (rawResult);
    if (e != LIQ_OK)
        return failure ("searching the palette", e);
    if (quantised == nullptr)
        return failure ("searching the palette", LIQ_INVALID_POINTER);

    const liq_palette* palette = liq_get_palette (quantised.get());
    if (palette == nullptr)
        return failure ("reading the palette", LIQ_INVALID_POINTER);

    const unsigned count = std::min ({ palette->count, (unsigned) maxColours, 256u });
    result.reserve (count);
    for (unsigned i = 0; i < count; ++i)
    {
        const liq_color& c = palette->entries[i];
        result.push_back (packColour (255, toInternalForm (c.r), toInternalForm (c.g), toInternalForm (c.b)));
    }
    return juce::Result::ok();
}

std::vector<uint32_t>& extractPalette (std::vector<uint32_t>& result, const SxImageRgbaBytes& image,
                                       int maxColours, int speed)
{
    if (extractPaletteChecked (result, image, maxColours, speed).failed())
        result.clear();
    return result;
}

std::vector<uint32_t> extractPalette (const SxImageRgbaBytes& image, int count, bool fullSize, int speed)
{
    std::vector<uint32_t> result;
    if (! fullSize && (image.width > kShrinkAbove || image.height > kShrinkAbove) && image.getPixels() != nullptr)
        extractPalette (result, shrinkTo (image, kShrunkSide, kShrunkSide), count, speed);
    else
        extractPalette (result, image, count, speed);
    return result;
}
