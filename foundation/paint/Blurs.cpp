#include "foundation/paint/Blurs.h"
#include "foundation/data/WorkerPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined (__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Pixel rows of an image or buffer, stride bytes apart.
struct ConstPlane
{
    const uint8_t* data;
    size_t stride;
};

struct Plane
{
    uint8_t* data;
    size_t stride;
};

// The image bytes inside the w x h corner, packed without row gaps. Reading from this copy
// lets every operation write its destination even when it is the source.
std::vector<uint8_t> packedCopy (const uint8_t* pixels, size_t stride, int w, int h, int channels)
{
    const size_t rowBytes = (size_t) w * (size_t) channels;
    std::vector<uint8_t> out (rowBytes * (size_t) h);
    for (int y = 0; y < h; ++y)
        std::memcpy (out.data() + (size_t) y * rowBytes, pixels + (size_t) y * stride, rowBytes);
    return out;
}

// The common width and height of two images; false when it holds no pixel.
template <typename ImageA, typename ImageB>
bool getCommonSize (const ImageA& a, const ImageB& b, int& w, int& h)
{
    w = std::min (a.width, b.width);
    h = std::min (a.height, b.height);
    return w > 0 && h > 0 && a.getPixels() != nullptr && b.getPixels() != nullptr;
}

void copyRows (ConstPlane src, Plane dst, int w, int h, int channels)
{
    const size_t rowBytes = (size_t) w * (size_t) channels;
    for (int y = 0; y < h; ++y)
        std::memmove (dst.data + (size_t) y * dst.stride, src.data + (size_t) y * src.stride, rowBytes);
}

// The copy for radii too small to blur: the overlap of the two images, nothing when they
// are the same image.
void copyOverlap (const SxImageAlphaByte& source, SxImageAlphaByte& destination)
{
    int w = 0, h = 0;
    if (&source == &destination || ! getCommonSize (source, destination, w, h))
        return;
    copyRows ({ source.pixels, (size_t) source.width }, { destination.pixels, (size_t) destination.width }, w, h, 1);
}

void copyOverlap (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination)
{
    int w = 0, h = 0;
    if (&source == &destination || ! getCommonSize (source, destination, w, h))
        return;
    if (source.width == destination.width && source.height == destination.height)
        destination.copyPixelsFrom (source);
    else // the library copy expects the destination to be the larger image
        copyRows ({ source.getPixels(), (size_t) source.width * 4 }, { destination.getPixels(), (size_t) destination.width * 4 }, w, h, 4);
}

// Whole box radius of a blur radius. A window wider than the image covers all of it, so
// larger radii (and infinity) are cut to the image without changing any result.
int boxRadiusOf (float radius, int w, int h)
{
    const int limit = std::max (w, h);
    const float r = radius + 0.5f;
    if (r >= (float) limit)
        return limit;
    return (int) r;
}

// Rows first..end - 1 of the sliding-sum box blur with single-precision sums: a running sum
// per column over the rows of the window, and per output row a running sum of those column
// sums. The column sums are whole numbers below 2^24, so they are exact however they were
// reached: a band that starts its window afresh gets the same sums as one that slid there.
template <int C>
void boxBlurRows (ConstPlane src, Plane dst, int w, int h, int r, int first, int end)
{
    std::vector<float> columnSums ((size_t) w * C, 0.0f);
    int top = std::max (first - r, 0), bottom = top - 1;

    for (int y = first; y < end; ++y)
    {
        const int wantBottom = std::min (y + r, h - 1);
        while (bottom < wantBottom)
        {
            ++bottom;
            const uint8_t* row = src.data + (size_t) bottom * src.stride;
            for (size_t i = 0; i < (size_t) w * C; ++i)
                columnSums[i] += (float) row[i];
        }

        const int wantTop = std::max (y - r, 0);
        while (top < wantTop)
        {
            const uint8_t* row = src.data + (size_t) top * src.stride;
            for (size_t i = 0; i < (size_t) w * C; ++i)
                columnSums[i] -= (float) row[i];
            ++top;
        }

        const int rowsInWindow = bottom - top + 1;
        uint8_t* out = dst.data + (size_t) y * dst.stride;
        float run[C] = {};
        auto add = [&] (int x) { for (int c = 0; c < C; ++c) run[c] += columnSums[(size_t) x * C + c]; };
        auto subtract = [&] (int x) { for (int c = 0; c < C; ++c) run[c] -= columnSums[(size_t) x * C + c]; };
        auto emit = [&] (int x, float count) {
            for (int c = 0; c < C; ++c)
                out[(size_t) x * C + c] = (uint8_t) std::clamp ((int) (run[c] / count), 0, 255);
        };

#if defined (__SSE2__)
        if constexpr (C == 4)
        {
            // The same single-precision steps for the four channels at once: each lane adds,
            // subtracts and divides exactly as the scalar form below, the truncation is the
            // same, and the two saturating packs clamp to 0..255 as the scalar clamp does.
            __m128 sums = _mm_setzero_ps();
            for (int x = 0; x <= std::min (r, w - 1); ++x)
                sums = _mm_add_ps (sums, _mm_loadu_ps (columnSums.data() + (size_t) x * 4));
            for (int x = 0; x < w; ++x)
            {
                if (x > 0 && x + r < w)
                    sums = _mm_add_ps (sums, _mm_loadu_ps (columnSums.data() + (size_t) (x + r) * 4));
                if (x - r - 1 >= 0)
                    sums = _mm_sub_ps (sums, _mm_loadu_ps (columnSums.data() + (size_t) (x - r - 1) * 4));
                const int columns = std::min (x + r, w - 1) - std::max (x - r, 0) + 1;
                const __m128i whole = _mm_cvttps_epi32 (_mm_div_ps (sums, _mm_set1_ps ((float) ((int64_t) columns * rowsInWindow))));
                const __m128i words = _mm_packs_epi32 (whole, whole);
                const int bytes = _mm_cvtsi128_si32 (_mm_packus_epi16 (words, words));
                std::memcpy (out + (size_t) x * 4, &bytes, 4);
            }
            continue;
        }
#endif
        // Columns 0..r enter first; then every step adds the column r ahead and, once the
        // window is full, drops the column r + 1 behind.
        for (int x = 0; x <= std::min (r, w - 1); ++x)
            add (x);
        for (int x = 0; x < w; ++x)
        {
            if (x > 0 && x + r < w)
                add (x + r);
            if (x - r - 1 >= 0)
                subtract (x - r - 1);
            const int columns = std::min (x + r, w - 1) - std::max (x - r, 0) + 1;
            emit (x, (float) ((int64_t) columns * rowsInWindow));
        }
    }
}

// Column sums stay exact below this many rows (255 x rows < 2^24).
constexpr int maxExactColumnRows = 65792;

template <int C>
void boxBlur (ConstPlane src, Plane dst, int w, int h, int r)
{
    if (h > maxExactColumnRows)
    {
        boxBlurRows<C> (src, dst, w, h, r, 0, h);
        return;
    }
    parallelForBands (h, (int64_t) w * C * 2, [&] (int begin, int end) { boxBlurRows<C> (src, dst, w, h, r, begin, end); });
}

// A packed copy of the w x h corner in a buffer of this thread that is kept between calls,
// so repeated in-place blurs neither allocate nor clear a full-size buffer.
const uint8_t* scratchCopy (const uint8_t* pixels, size_t stride, int w, int h, int channels)
{
    thread_local std::vector<uint8_t> scratch;
    const size_t rowBytes = (size_t) w * (size_t) channels;
    if (scratch.size() < rowBytes * (size_t) h)
        scratch.resize (rowBytes * (size_t) h);
    uint8_t* const copy = scratch.data();
    // One thread does not reach the memory's speed on a large image: the rows are copied in bands.
    parallelForBands (h, (int64_t) rowBytes * 2, [&] (int begin, int end) {
        for (int y = begin; y < end; ++y)
            std::memcpy (copy + (size_t) y * rowBytes, pixels + (size_t) y * stride, rowBytes);
    });
    return copy;
}

// Box blur of an image of C bytes a pixel on the common part of source and destination;
// the source is read directly unless it is the destination.
template <int C, typename Image>
void boxBlurImage (const Image& source, Image& destination, float radius)
{
    if (! (radius >= 1.0f))
    {
        copyOverlap (source, destination);
        return;
    }

    int w = 0, h = 0;
    if (! getCommonSize (source, destination, w, h))
        return;

    const Plane out { destination.getPixels(), (size_t) destination.width * C };
    const int r = boxRadiusOf (radius, w, h);
    if (&source != &destination)
    {
        boxBlur<C> ({ source.getPixels(), (size_t) source.width * C }, out, w, h, r);
        return;
    }
    const uint8_t* in = scratchCopy (source.getPixels(), (size_t) source.width * C, w, h, C);
    boxBlur<C> ({ in, (size_t) w * C }, out, w, h, r);
}

// Box blur of a packed w x h mask into another packed buffer; radius below 1 copies.
void boxBlurMask (const uint8_t* in, uint8_t* out, int w, int h, float radius)
{
    if (! (radius >= 1.0f))
    {
        std::memcpy (out, in, (size_t) w * (size_t) h);
        return;
    }
    boxBlur<1> ({ in, (size_t) w }, { out, (size_t) w }, w, h, boxRadiusOf (radius, w, h));
}

// The radius-r cone, indexed by the column and row distances 0..maxDx and 0..maxDy: the
// only offsets that can occur inside the image.
std::vector<uint8_t> makeCone (int r, int maxDx, int maxDy)
{
    std::vector<uint8_t> cone ((size_t) (maxDx + 1) * (size_t) (maxDy + 1));
    const double rr = (double) r * (double) r;
    for (int dy = 0; dy <= maxDy; ++dy)
    {
        const double b = dy == 0 ? 0.0 : dy - 0.5;
        for (int dx = 0; dx <= maxDx; ++dx)
        {
            const double a = dx == 0 ? 0.0 : dx - 0.5;
            const double j = (a * a + b * b) / rr;
            cone[(size_t) dy * (size_t) (maxDx + 1) + (size_t) dx] =
                j < 1.0 ? (uint8_t) (int) (255.0 * (1.0 - std::sqrt (j))) : (uint8_t) 0;
        }
    }
    return cone;
}

// Edge flags of every row of a packed mask. The last row repeats the flags of the row
// above it; a one-row mask compares its row with itself.
std::vector<uint8_t> findEdgeFlags (const uint8_t* in, int w, int h, int threshold)
{
    std::vector<uint8_t> flags ((size_t) w * (size_t) h);
    auto row = [&] (int y) { return in + (size_t) y * (size_t) w; };

    if (h == 1)
    {
        markMaskEdgeRow (flags.data(), in, in, in, w, threshold);
        return flags;
    }

    parallelForBands (h - 1, (int64_t) w * 4, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
            markMaskEdgeRow (flags.data() + (size_t) y * (size_t) w, row (y == 0 ? 0 : y - 1), row (y), row (y + 1), w,
                             threshold);
    });
    std::memcpy (flags.data() + (size_t) (h - 1) * (size_t) w, flags.data() + (size_t) (h - 2) * (size_t) w, (size_t) w);
    return flags;
}

// Rows first..end - 1 of one growth pass over packed masks. The cone falls with the row
// distance in every column, so each column only needs its nearest edge pixel within r rows:
// that distance is kept per column and advanced one row at a time, and a pixel looks along
// its row at those distances. A band starts from the edges of the maxDy rows above it,
// which is all the rows before it could have told it.
void growMaskRows (const uint8_t* in, uint8_t* out, int w, int h, int r, bool edgesOnly,
                   const std::vector<uint8_t>& cone, const std::vector<uint8_t>& flags, int first, int end)
{
    const int maxDx = std::min (r, w - 1);
    const int maxDy = std::min (r, h - 1);
    const size_t coneStride = (size_t) maxDx + 1;

    std::vector<int> lastEdge ((size_t) w, -1);   // nearest edge row at or above y
    std::vector<int> nextEdge ((size_t) w, -1);   // nearest edge row at or below y, -1 when none within reach
    std::vector<int> scannedTo ((size_t) w, 0);   // rows below this one are not yet searched
    std::vector<int> distance ((size_t) w);       // row distance to the nearest edge, -1 when beyond r
    std::vector<int> hasEdgeBefore ((size_t) w + 1);

    for (int y = std::max (first - maxDy, 0); y < first; ++y)
        for (int x = 0; x < w; ++x)
            if (flags[(size_t) y * (size_t) w + (size_t) x] != 0)
                lastEdge[(size_t) x] = y;

    for (int y = first; y < end; ++y)
    {
        const int reach = std::min (y + maxDy, h - 1);
        for (int x = 0; x < w; ++x)
        {
            if (flags[(size_t) y * (size_t) w + (size_t) x] != 0)
                lastEdge[(size_t) x] = y;

            if (nextEdge[(size_t) x] < y)
            {
                nextEdge[(size_t) x] = -1;
                int s = std::max (scannedTo[(size_t) x], y);
                while (s <= reach && flags[(size_t) s * (size_t) w + (size_t) x] == 0)
                    ++s;
                if (s <= reach)
                {
                    nextEdge[(size_t) x] = s;
                    scannedTo[(size_t) x] = s + 1;
                }
                else
                {
                    scannedTo[(size_t) x] = reach + 1;
                }
            }

            int d = -1;
            if (lastEdge[(size_t) x] >= 0 && y - lastEdge[(size_t) x] <= maxDy)
                d = y - lastEdge[(size_t) x];
            if (nextEdge[(size_t) x] >= 0 && (d < 0 || nextEdge[(size_t) x] - y < d))
                d = nextEdge[(size_t) x] - y;
            distance[(size_t) x] = d;
            hasEdgeBefore[(size_t) x + 1] = hasEdgeBefore[(size_t) x] + (d >= 0 ? 1 : 0);
        }

        const uint8_t* src = in + (size_t) y * (size_t) w;
        uint8_t* dst = out + (size_t) y * (size_t) w;
        for (int x = 0; x < w; ++x)
        {
            const int x0 = std::max (x - maxDx, 0);
            const int x1 = std::min (x + maxDx, w - 1);
            int g = 0;
            if (hasEdgeBefore[(size_t) x1 + 1] != hasEdgeBefore[(size_t) x0])
            {
                for (int xe = x0; xe <= x1 && g < 255; ++xe)
                {
                    const int d = distance[(size_t) xe];
                    if (d >= 0)
                        g = std::max (g, (int) cone[(size_t) d * coneStride + (size_t) std::abs (xe - x)]);
                }
            }
            dst[x] = edgesOnly ? (uint8_t) g : (uint8_t) std::max (g, (int) src[x]);
        }
    }
}

void growMask (const uint8_t* in, uint8_t* out, int w, int h, int r, int threshold, bool edgesOnly)
{
    const std::vector<uint8_t> cone = makeCone (r, std::min (r, w - 1), std::min (r, h - 1));
    const std::vector<uint8_t> flags = findEdgeFlags (in, w, h, threshold);
    parallelForBands (h, (int64_t) w * (int64_t) (4 + 2 * std::min (r, w)), [&] (int begin, int end)
    {
        growMaskRows (in, out, w, h, r, edgesOnly, cone, flags, begin, end);
    });
}

// Filters the outputs first..last - 1 of n samples along one direction, sample i being the
// span bytes at in + i * span (a pixel for a row, a whole row for the columns), each byte
// separately. Where the window reaches past an end only the taps over existing samples
// count, renormalised by their sum.
void filterSamples (const uint8_t* in, uint8_t* out, int n, size_t span, int first, int last,
                    const std::vector<double>& kernel, std::vector<double>& sums)
{
    const int t = (int) kernel.size() / 2;
    sums.resize (span);
    for (int i = first; i < last; ++i)
    {
        const int k0 = std::max (-t, -i);
        const int k1 = std::min (t, n - 1 - i);
        std::fill (sums.begin(), sums.end(), 0.0);
        double weight = 0.0;
        for (int k = k0; k <= k1; ++k)
        {
            const double tap = kernel[(size_t) (k + t)];
            const uint8_t* sample = in + (size_t) (i + k) * span;
            for (size_t j = 0; j < span; ++j)
                sums[j] += (double) sample[j] * tap;
            weight += tap;
        }

        uint8_t* o = out + (size_t) i * span;
        if (k0 == -t && k1 == t)
            for (size_t j = 0; j < span; ++j)
                o[j] = (uint8_t) std::min (255, (int) (sums[j] + 0.5));
        else
            for (size_t j = 0; j < span; ++j)
                o[j] = (uint8_t) std::min (255, (int) (sums[j] / weight + 0.5));
    }
}

// A single-precision copy of a kernel, and how near a rounding step a single-precision sum
// of bytes through it must lie before it could round otherwise than the double-precision
// sum. Sums that land within that margin are summed again in double precision, so the
// bytes are the double form's on every input. Long kernels keep the double form: their
// margin would catch most sums.
constexpr size_t kMaxSinglePrecisionTaps = 65;

struct SinglePrecisionKernel
{
    std::vector<float> taps;
    float margin = 0.0f;
    bool usable = false;
};

SinglePrecisionKernel makeSinglePrecisionKernel (const std::vector<double>& kernel)
{
    SinglePrecisionKernel single;
    const size_t n = kernel.size();
    if (n > kMaxSinglePrecisionTaps)
        return single;
    double total = 0.0;
    for (double tap : kernel)
    {
        if (! (tap >= 0.0 && tap <= 1.0))
            return single;
        total += tap;
        single.taps.push_back ((float) tap);
    }
    // Symmetric pairs of taps are applied to the sum of their two bytes.
    for (size_t k = 0; k < n / 2; ++k)
        if (kernel[k] != kernel[n - 1 - k])
            return single;
    // Each tap and product rounds once and at most n - 1 additions follow: at most
    // gamma(n + 1) of the largest sum (255 times the taps' total), and the + 0.5 rounds once
    // more at up to 256. The double sum's own error is below 1e-12 here; the margin doubles
    // the whole bound.
    const double u = std::ldexp (1.0, -24);
    const double gamma = (double) (n + 1) * u / (1.0 - (double) (n + 1) * u);
    single.margin = (float) (2.0 * (gamma * 255.0 * total + 256.0 * u + 1e-12));
    single.usable = true;
    return single;
}

// Sums count outputs, output j being the bytes sources[k][j] through the taps k, and rounds
// them to bytes as the double form does, min (255, (int) (sum + 0.5)). Sixteen outputs at a
// time are summed in single precision, the two bytes of each symmetric pair of taps added
// first (a whole number, exact); a sum that lands within the margin of a rounding step, and
// every output where the instruction set has no four-lane floats, is summed again in double
// precision, tap by tap in kernel order.
void filterSinglePrecision (const uint8_t* const* sources, const std::vector<double>& kernel,
                            const SinglePrecisionKernel& single, uint8_t* out, size_t count)
{
    auto exactByte = [&] (size_t m)
    {
        double sum = 0.0;
        for (size_t k = 0; k < kernel.size(); ++k)
            sum += (double) sources[k][m] * kernel[k];
        return (uint8_t) std::min (255, (int) (sum + 0.5));
    };

    size_t j = 0;
#if defined (__SSE2__)
    const int t = (int) single.taps.size() / 2;
    const __m128i zero = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 low = _mm_set1_ps (single.margin), high = _mm_set1_ps (1.0f - single.margin);
    for (; j + 16 <= count; j += 16)
    {
        __m128 sums[4];
        auto add = [&] (__m128i lo, __m128i hi, float tap, bool first)
        {
            const __m128 weight = _mm_set1_ps (tap);
            const __m128i words[4] = { _mm_unpacklo_epi16 (lo, zero), _mm_unpackhi_epi16 (lo, zero),
                                       _mm_unpacklo_epi16 (hi, zero), _mm_unpackhi_epi16 (hi, zero) };
            for (int q = 0; q < 4; ++q)
            {
                const __m128 term = _mm_mul_ps (_mm_cvtepi32_ps (words[q]), weight);
                sums[q] = first ? term : _mm_add_ps (sums[q], term);
            }
        };
        const __m128i centre = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (sources[t] + j));
        add (_mm_unpacklo_epi8 (centre, zero), _mm_unpackhi_epi8 (centre, zero), single.taps[(size_t) t], true);
        for (int k = 1; k <= t; ++k)
        {
            const __m128i a = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (sources[t - k] + j));
            const __m128i b = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (sources[t + k] + j));
            add (_mm_add_epi16 (_mm_unpacklo_epi8 (a, zero), _mm_unpacklo_epi8 (b, zero)),
                 _mm_add_epi16 (_mm_unpackhi_epi8 (a, zero), _mm_unpackhi_epi8 (b, zero)),
                 single.taps[(size_t) (t + k)], false);
        }

        // The sums are positive, so truncation is the floor; the packs limit to 255.
        __m128i whole[4];
        int near = 0;
        for (int q = 0; q < 4; ++q)
        {
            const __m128 r = _mm_add_ps (sums[q], half);
            whole[q] = _mm_cvttps_epi32 (r);
            const __m128 f = _mm_sub_ps (r, _mm_cvtepi32_ps (whole[q]));
            near |= _mm_movemask_ps (_mm_or_ps (_mm_cmple_ps (f, low), _mm_cmpge_ps (f, high))) << (q * 4);
        }
        const __m128i bytes = _mm_packus_epi16 (_mm_packs_epi32 (whole[0], whole[1]), _mm_packs_epi32 (whole[2], whole[3]));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (out + j), bytes);
        for (; near != 0; near &= near - 1)
        {
            const size_t lane = j + (size_t) __builtin_ctz ((unsigned) near);
            out[lane] = exactByte (lane);
        }
    }
#endif
    for (; j < count; ++j)
        out[j] = exactByte (j);
}

// One row of w pixels. The pixels whose window lies inside the row are summed in single
// precision (checked as above); the few at either end go through filterSamples.
void filterRow (const uint8_t* in, uint8_t* out, int w, const std::vector<double>& kernel,
                const SinglePrecisionKernel& single, std::vector<double>& sums)
{
    const int t = (int) kernel.size() / 2;
    if (w <= 2 * t || ! single.usable)
    {
        filterSamples (in, out, w, 4, 0, w, kernel, sums);
        return;
    }

    const size_t begin = (size_t) t * 4, count = (size_t) (w - 2 * t) * 4;
    const uint8_t* sources[kMaxSinglePrecisionTaps];
    for (int k = -t; k <= t; ++k)
        sources[k + t] = in + begin + (std::ptrdiff_t) k * 4;
    filterSinglePrecision (sources, kernel, single, out + begin, count);

    filterSamples (in, out, w, 4, 0, t, kernel, sums);
    filterSamples (in, out, w, 4, w - t, w, kernel, sums);
}

// The column pass over whole rows: rows whose window lies inside the image sum in single
// precision, the rest through filterSamples.
void filterColumns (const uint8_t* in, uint8_t* out, int n, size_t span, int first, int last,
                    const std::vector<double>& kernel, const SinglePrecisionKernel& single,
                    std::vector<double>& sums)
{
    const int t = (int) kernel.size() / 2;
    if (! single.usable)
    {
        filterSamples (in, out, n, span, first, last, kernel, sums);
        return;
    }
    for (int i = first; i < last; ++i)
    {
        if (i < t || i > n - 1 - t)
        {
            filterSamples (in, out, n, span, i, i + 1, kernel, sums);
            continue;
        }
        const uint8_t* sources[kMaxSinglePrecisionTaps];
        for (int k = -t; k <= t; ++k)
            sources[k + t] = in + (size_t) (i + k) * span;
        filterSinglePrecision (sources, kernel, single, out + (size_t) i * span, span);
    }
}

// The unsharp step for one byte.
inline uint8_t unsharpByte (uint8_t o, uint8_t b, double amount) noexcept
{
    const double v = ((double) o - (double) b) * amount + (double) o;
    return v > 0.0 ? (uint8_t) (int) std::min (v, 255.0) : (uint8_t) 0;
}
}

void blurRgbaImage (const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius)
{
    boxBlurImage<4> (source, destination, radius);
}

void blurAlphaImage (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius)
{
    boxBlurImage<1> (source, destination, radius);
}

void blurAlphaImageSmooth (const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius)
{
    blurAlphaImageSmooth (source, destination, false, radius);
}

void blurAlphaImageSmooth (const SxImageAlphaByte& source, SxImageAlphaByte& destination, bool keepHigher, float radius)
{
    if (! (radius > 0.0f))
    {
        copyOverlap (source, destination);
        return;
    }

    int w = 0, h = 0;
    if (! getCommonSize (source, destination, w, h))
        return;

    // The packed input and the intermediate planes live in buffers of this thread that are
    // kept between calls: no full-size allocation or clearing per call.
    const size_t n = (size_t) w * (size_t) h;
    thread_local std::vector<uint8_t> inBuffer, resultBuffer, firstBuffer, secondBuffer;
    for (auto* buffer : { &inBuffer, &resultBuffer, &firstBuffer, &secondBuffer })
        if (buffer->size() < n)
            buffer->resize (n);
    uint8_t* const in = inBuffer.data();
    uint8_t* const result = resultBuffer.data();
    const int64_t rowCost = (int64_t) w * 3;
    parallelForBands (h, rowCost, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
            std::memcpy (in + (size_t) y * (size_t) w, source.getRow (y), (size_t) w);
    });

    if (radius >= 3.0f)
    {
        boxBlurMask (in, firstBuffer.data(), w, h, radius * 0.5f);
        boxBlurMask (firstBuffer.data(), result, w, h, radius * 0.5f);
    }
    else
    {
        const int whole = (int) radius;
        const float fraction = radius - (float) whole;
        if (fraction == 0.0f)
        {
            boxBlurMask (in, result, w, h, (float) whole);
        }
        else
        {
            const int weight = (int) (fraction * 256.0f);
            const uint8_t* const smaller = firstBuffer.data();
            const uint8_t* const larger = secondBuffer.data();
            boxBlurMask (in, firstBuffer.data(), w, h, (float) whole);
            boxBlurMask (in, secondBuffer.data(), w, h, (float) (whole + 1));
            parallelForBands (h, rowCost, [&] (int begin, int end)
            {
                for (size_t i = (size_t) begin * (size_t) w, last = (size_t) end * (size_t) w; i < last; ++i)
                    result[i] = (uint8_t) ((larger[i] * weight + smaller[i] * (256 - weight) + 127) >> 8);
            });
        }
    }

    parallelForBands (h, rowCost, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            uint8_t* const row = result + (size_t) y * (size_t) w;
            if (keepHigher)
            {
                const uint8_t* const original = in + (size_t) y * (size_t) w;
                for (int x = 0; x < w; ++x)
                    row[x] = std::max (row[x], original[x]);
            }
            std::memcpy (destination.getRow (y), row, (size_t) w);
        }
    });
}

void markMaskEdgeRow (uint8_t* out, const uint8_t* above, const uint8_t* row, const uint8_t* below, int width, int threshold)
{
    for (int x = 0; x < width; ++x)
    {
        bool edge = false;
        if (row[x] >= threshold)
        {
            const int x0 = std::max (x - 1, 0);
            const int x1 = std::min (x + 1, width - 1);
            for (int n = x0; n <= x1 && ! edge; ++n)
                edge = (above != nullptr && above[n] < threshold)
                    || (below != nullptr && below[n] < threshold)
                    || (n != x && row[n] < threshold);
        }
        out[x] = edge ? 255 : 0;
    }
}

void findMaskEdges (const SxImageAlphaByte& source, SxImageAlphaByte& destination, int radius,
                    int passes, bool edgesOnly, int threshold)
{
    if (radius < 1 || passes < 1)
    {
        copyOverlap (source, destination);
        return;
    }

    int w = 0, h = 0;
    if (! getCommonSize (source, destination, w, h))
        return;

    std::vector<uint8_t> current = packedCopy (source.pixels, (size_t) source.width, w, h, 1);
    std::vector<uint8_t> next (current.size());
    for (int pass = 0; pass < passes; ++pass)
    {
        growMask (current.data(), next.data(), w, h, radius, threshold, edgesOnly && pass == passes - 1);
        current.swap (next);
    }

    copyRows ({ current.data(), (size_t) w }, { destination.pixels, (size_t) destination.width }, w, h, 1);
}

std::vector<double> makeGaussianBlurKernel (double sigma, int maxHalfLength)
{
    if (! std::isfinite (sigma))
        return { 1.0 };

    const double s = std::abs (sigma) + 1.0;
    const double halfWidth = 2.0 * s;
    const double twoSs = 2.0 * s * s;
    const int t = (int) std::clamp (std::ceil (halfWidth - 0.5), 0.0, (double) std::max (0, maxHalfLength));
    std::vector<double> kernel ((size_t) (2 * t + 1));

    double centre = 0.0;
    for (int j = 0; j <= 50; ++j)
    {
        const double x = -0.5 + j * 0.02;
        centre += std::exp (-x * x / twoSs);
    }
    kernel[(size_t) t] = centre / 51.0;

    for (int k = 1; k <= t; ++k)
    {
        double sum = 0.0;
        for (int j = 1; j <= 50; ++j)
        {
            const double x = k - 0.5 + j * 0.02;
            if (x <= halfWidth)
                sum += std::exp (-x * x / twoSs);
        }
        kernel[(size_t) (t + k)] = kernel[(size_t) (t - k)] = sum / 50.0;
    }

    double total = 0.0;
    for (double tap : kernel)
        total += tap;
    for (double& tap : kernel)
        tap /= total;
    return kernel;
}

void gaussianBlur (SxImageRgbaBytes& destination, const SxImageRgbaBytes& source, double sigma, double amount)
{
    int w = 0, h = 0;
    if (! getCommonSize (source, destination, w, h))
        return;

    // Taps farther out than the longest line never meet a pixel, and every window of such a
    // long kernel is renormalised, so leaving them out changes no result and bounds the work.
    const std::vector<double> kernel = makeGaussianBlurKernel (sigma, std::max (w, h));

    // The source is read in place unless the result overwrites it.
    const size_t rowBytes = (size_t) w * 4;
    const size_t total = rowBytes * (size_t) h;
    std::vector<uint8_t> original;
    const uint8_t* in = source.getPixels();
    size_t inStride = (size_t) source.width * 4;
    if (&source == &destination)
    {
        original = packedCopy (source.getPixels(), inStride, w, h, 4);
        in = original.data();
        inStride = rowBytes;
    }
    thread_local std::vector<uint8_t> rowsFiltered, blurred;
    if (rowsFiltered.size() < total)
        rowsFiltered.resize (total);
    if (blurred.size() < total)
        blurred.resize (total);
    uint8_t* const filtered = rowsFiltered.data();
    uint8_t* const both = blurred.data();

    // Rows, then columns, then the mix: each output row of each step reads only the step
    // before, so every step runs in bands of rows.
    const SinglePrecisionKernel single = makeSinglePrecisionKernel (kernel);
    parallelForBands (h, (int64_t) rowBytes * (int64_t) kernel.size(), [&] (int begin, int end)
    {
        std::vector<double> sums;
        for (int y = begin; y < end; ++y)
            filterRow (in + (size_t) y * inStride, filtered + (size_t) y * rowBytes, w, kernel, single, sums);
    });
    // The column pass runs over whole rows at once.
    parallelForBands (h, (int64_t) rowBytes * (int64_t) kernel.size(), [&] (int begin, int end)
    {
        std::vector<double> sums;
        filterColumns (filtered, both, h, rowBytes, begin, end, kernel, single, sums);
    });

    // The mix depends only on the byte pair: on larger images it comes from a table of all
    // 64 K pairs, each entry the same expression.
    std::vector<uint8_t> mixTable;
    if (total >= ((size_t) 1 << 20))
    {
        mixTable.resize (65536);
        parallelForBands (256, 65536 * 8, [&] (int begin, int end)
        {
            for (int o = begin; o < end; ++o)
                for (int b = 0; b < 256; ++b)
                    mixTable[(size_t) (o << 8 | b)] = unsharpByte ((uint8_t) o, (uint8_t) b, amount);
        });
    }
    parallelForBands (h, (int64_t) rowBytes * 3, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const uint8_t* o = in + (size_t) y * inStride;
            const uint8_t* b = both + (size_t) y * rowBytes;
            uint8_t* out = destination.getRow (y);
            if (! mixTable.empty())
            {
                const uint8_t* table = mixTable.data();
                for (size_t i = 0; i < rowBytes; ++i)
                    out[i] = table[(size_t) o[i] << 8 | b[i]];
            }
            else
            {
                for (size_t i = 0; i < rowBytes; ++i)
                    out[i] = unsharpByte (o[i], b[i], amount);
            }
        }
    });
}
