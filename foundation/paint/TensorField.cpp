#include "foundation/paint/TensorField.h"
#include "foundation/data/WorkerPool.h"

#include <cmath>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
// Sharpness 0 and full anisotropy keep only the direction along the structure.
constexpr float kSharpness = 0.0f;
constexpr float kAnisotropy = 1.0f;

float magnitudeScale (int w, int h)
{
    return (float) std::max (w, h) * 0.0009765625f;
}

// The three planes the tensors are computed from (byte values held as floats), at the
// working size unless fullResolution. The reduction picks source pixel (x * w / W, y * h /
// H): the nearest-neighbour resize of the whole image, without first copying it all. Rows
// are filled in bands, which also spreads the first touch of the large buffer.
template <typename ReadPixel>
SxTensorField makePlanes (int w, int h, bool fullResolution, ReadPixel readPixel)
{
    int fieldWidth = w, fieldHeight = h;
    if (! fullResolution)
        getTensorFieldWorkingSize (w, h, fieldWidth, fieldHeight);

    SxTensorField planes ((unsigned) fieldWidth, (unsigned) fieldHeight, 1, 3);
    std::vector<int> sourceX ((size_t) fieldWidth);
    for (int x = 0; x < fieldWidth; ++x)
        sourceX[(size_t) x] = (int) ((int64_t) x * w / fieldWidth);

    parallelForBands (fieldHeight, (int64_t) fieldWidth * 16, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            float* p0 = planes.data (0, (unsigned) y, 0, 0);
            float* p1 = planes.data (0, (unsigned) y, 0, 1);
            float* p2 = planes.data (0, (unsigned) y, 0, 2);
            const int sy = (int) ((int64_t) y * h / fieldHeight);
            for (int x = 0; x < fieldWidth; ++x)
            {
                uint8_t r = 0, g = 0, b = 0;
                readPixel (sourceX[(size_t) x], sy, r, g, b);
                p0[x] = r;
                p1[x] = g;
                p2[x] = b;
            }
        }
    });
    return planes;
}

// Blurs every channel as CImg's blur does: its recursive filter along each row, then along
// each column. The filter treats every line on its own, so rows run in bands of rows and
// columns in strips copied out side by side; each line sees the same numbers in the same
// order as in one whole-image call.
void blurChannels (SxTensorField& field, float sigma)
{
    // The filter leaves the image as it is below this width (and would cost the copies).
    if (sigma >= 0.0f && sigma < 0.1f)
        return;
    const int w = (int) field.width(), h = (int) field.height();
    for (int c = 0; c < (int) field.spectrum(); ++c)
    {
        SxTensorField channel = field.get_shared_channel ((unsigned) c);
        if (w > 1)
            parallelForBands (h, (int64_t) w * 8, [&] (int begin, int end)
            {
                SxTensorField rows = channel.get_shared_rows ((unsigned) begin, (unsigned) (end - 1));
                rows.vanvliet (sigma, 0, 'x', 1);
            });
        if (h > 1)
            parallelForBands (w, (int64_t) h * 16, [&] (int begin, int end)
            {
                // Strips of a few columns keep the copies in cache-sized pieces.
                constexpr int stripWidth = 16;
                for (int x0 = begin; x0 < end; x0 += stripWidth)
                {
                    const int n = std::min (stripWidth, end - x0);
                    SxTensorField strip ((unsigned) n, (unsigned) h);
                    for (int y = 0; y < h; ++y)
                        std::copy_n (channel.data ((unsigned) x0, (unsigned) y), n, strip.data (0, (unsigned) y));
                    strip.vanvliet (sigma, 0, 'y', 1);
                    for (int y = 0; y < h; ++y)
                        std::copy_n (strip.data (0, (unsigned) y), n, channel.data ((unsigned) x0, (unsigned) y));
                }
            });
    }
}

// CImg's normalize (0, 255): the extremes over every value, then each value mapped, in bands.
void normalizeTo255 (SxTensorField& field)
{
    if (field.is_empty())
        return;
    // The extremes band by band, then over the bands: the same two values in any order.
    const float* const values = field.data();
    const size_t n = field.size();
    const int chunks = (int) ((n + 65535) / 65536);
    std::vector<float> lows ((size_t) chunks), highs ((size_t) chunks);
    parallelForBands (chunks, (int64_t) 65536 * 4, [&] (int begin, int end)
    {
        for (int chunk = begin; chunk < end; ++chunk)
        {
            const size_t first = (size_t) chunk * 65536, last = std::min (n, first + 65536);
            float low = values[first], high = values[first];
            for (size_t i = first + 1; i < last; ++i)
            {
                low = std::min (low, values[i]);
                high = std::max (high, values[i]);
            }
            lows[(size_t) chunk] = low;
            highs[(size_t) chunk] = high;
        }
    });
    const float m = *std::min_element (lows.begin(), lows.end());
    const float M = *std::max_element (highs.begin(), highs.end());
    if (m == M)
    {
        field.fill (0.0f);
        return;
    }
    if (m == 0.0f && M == 255.0f)
        return;
    const float fm = m, fM = M;
    float* const data = field.data();
    parallelForBands (chunks, (int64_t) 65536 * 8, [&] (int begin, int end)
    {
        const size_t last = std::min (n, (size_t) end * 65536);
        for (size_t i = (size_t) begin * 65536; i < last; ++i)
            data[i] = (float) ((data[i] - fm) / (fM - fm) * (255.0f - 0.0f) + 0.0f);
    });
}

// The structure tensors (xx, xy, yy) of a 2D image summed over its channels, with central
// differences and the edge pixels repeated: CImg's get_structure_tensors, the rows in bands.
SxTensorField structureTensors (const SxTensorField& image)
{
    const int w = (int) image.width(), h = (int) image.height(), channels = (int) image.spectrum();
    // Left unfilled: each band clears its own rows first (CImg sums onto zeros).
    SxTensorField result ((unsigned) w, (unsigned) h, 1, 3);
    float* const xx = result.data (0, 0, 0, 0);
    float* const xy = result.data (0, 0, 0, 1);
    float* const yy = result.data (0, 0, 0, 2);
    parallelForBands (h, (int64_t) w * 4 * (3 + 3 * channels), [&] (int begin, int end)
    {
        const size_t from = (size_t) begin * (size_t) w, count = (size_t) (end - begin) * (size_t) w;
        std::fill_n (xx + from, count, 0.0f);
        std::fill_n (xy + from, count, 0.0f);
        std::fill_n (yy + from, count, 0.0f);
        for (int c = 0; c < channels; ++c)
        {
            for (int y = begin; y < end; ++y)
            {
                const float* row = image.data (0, (unsigned) y, 0, (unsigned) c);
                const float* above = image.data (0, (unsigned) std::max (y - 1, 0), 0, (unsigned) c);
                const float* below = image.data (0, (unsigned) std::min (y + 1, h - 1), 0, (unsigned) c);
                const size_t at = (size_t) y * (size_t) w;
                for (int x = 0; x < w; ++x)
                {
                    const float ix = (row[std::min (x + 1, w - 1)] - row[std::max (x - 1, 0)]) / 2;
                    const float iy = (below[x] - above[x]) / 2;
                    xx[at + (size_t) x] += ix * ix;
                    xy[at + (size_t) x] += ix * iy;
                    yy[at + (size_t) x] += iy * iy;
                }
            }
        }
    });
    return result;
}

// CImg's diffusion_tensors for a 2D image, with the 2 x 2 symmetric eigen-decomposition of
// every pixel written out (the same double-precision formula CImg's symmetric_eigen uses,
// without making a matrix object a pixel) and the blurs and the per-pixel steps on the
// worker pool.
void diffusionTensors (SxTensorField& field, float sharpness, float anisotropy, float alpha, float sigma,
                       float scaleAfter = 1.0f)
{
    const float nsharpness = std::max (sharpness, 1e-5f);
    const float power1 = nsharpness;
    const float power2 = power1 / (1e-7f + 1 - anisotropy);

    blurChannels (field, alpha);
    normalizeTo255 (field);
    SxTensorField tensors = structureTensors (field);
    blurChannels (tensors, sigma);

    const int w = (int) tensors.width(), h = (int) tensors.height();
    const bool applyScale = scaleAfter != 1.0f;
    float* const p0 = tensors.data (0, 0, 0, 0);
    float* const p1 = tensors.data (0, 0, 0, 1);
    float* const p2 = tensors.data (0, 0, 0, 2);
    parallelForBands (h, (int64_t) w * 12 * 8, [&] (int begin, int end)
    {
        for (size_t i = (size_t) begin * (size_t) w, last = (size_t) end * (size_t) w; i < last; ++i)
        {
            const double a = p0[i], b = p1[i], d = p2[i];
            const double e = a + d, f = std::sqrt (std::max (e * e - 4 * (a * d - b * b), 0.0));
            const double small = 0.5 * (e - f), large = 0.5 * (e + f);
            const double n = std::sqrt ((large - a) * (large - a) + b * b);
            float v0 = 1.0f, v2 = 0.0f;
            if (n > 0)
            {
                v0 = (float) (b / n);
                v2 = (float) ((large - a) / n);
            }
            const float _l1 = (float) small, _l2 = (float) large;
            const float l1 = _l1 > 0 ? _l1 : 0, l2 = _l2 > 0 ? _l2 : 0;
            const float ux = -v2, uy = v0, vx = v0, vy = v2;
            const float n1 = (float) std::pow (1 + l1 + l2, -power1);
            const float n2 = (float) std::pow (1 + l1 + l2, -power2);
            // Scaled after the tensor is stored as float, as a separate multiplication would.
            const float t0 = n1 * ux * ux + n2 * vx * vx;
            const float t1 = n1 * ux * uy + n2 * vx * vy;
            const float t2 = n1 * uy * uy + n2 * vy * vy;
            p0[i] = applyScale ? t0 * scaleAfter : t0;
            p1[i] = applyScale ? t1 * scaleAfter : t1;
            p2[i] = applyScale ? t2 * scaleAfter : t2;
        }
    });
    tensors.move_to (field);
}

// Diffusion tensors of the planes, scaled by the source's K / 1024.
SxTensorField& tensorsOfPlanes (SxTensorField& result, SxTensorField&& planes,
                                int w, int h, float smoothing, float preBlur)
{
    diffusionTensors (planes, kSharpness, kAnisotropy, preBlur, smoothing + 1.0f, magnitudeScale (w, h));
    return planes.move_to (result);
}
}

void getTensorFieldWorkingSize (int w, int h, int& fieldWidth, int& fieldHeight)
{
    if (w <= 0 || h <= 0)
    {
        fieldWidth = fieldHeight = 0;
        return;
    }

    const int64_t m = (int64_t) h * 1000 / w;
    if (m <= 1000)
    {
        fieldWidth = 1000;
        fieldHeight = (int) m;
    }
    else
    {
        fieldWidth = (int) ((int64_t) w * 1000 / h);
        fieldHeight = 1000;
    }
    ++fieldWidth;
    ++fieldHeight;
}

SxTensorField& computeTensorField (SxTensorField& result, const SxImageRgbaBytes& image,
                                   bool fullResolution, float smoothing, float preBlur)
{
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0 || image.getPixels() == nullptr)
        return result.assign();

    auto planes = makePlanes (w, h, fullResolution, [&image] (int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) {
        const uint8_t* p = image.getRow (y) + (size_t) x * 4;
        r = p[1];
        g = p[2];
        b = p[3];
    });
    return tensorsOfPlanes (result, std::move (planes), w, h, smoothing, preBlur);
}

SxTensorField computeTensorField (const SxImageRgbaBytes& image, bool fullResolution, float smoothing, float preBlur)
{
    SxTensorField result;
    computeTensorField (result, image, fullResolution, smoothing, preBlur);
    return result;
}

SxTensorField& computeTensorFieldFromAlpha (SxTensorField& result, const SxImageAlphaByte& alpha,
                                            float smoothing, float preBlur)
{
    const int w = alpha.width, h = alpha.height;
    if (w <= 0 || h <= 0 || alpha.pixels == nullptr)
        return result.assign();

    auto planes = makePlanes (w, h, false, [&alpha] (int x, int y, uint8_t& r, uint8_t& g, uint8_t& b) {
        r = g = b = alpha.getRow (y)[x];
    });
    return tensorsOfPlanes (result, std::move (planes), w, h, smoothing, preBlur);
}

SxTensorField computeTensorFieldFromAlpha (const SxImageAlphaByte& alpha, float smoothing, float preBlur)
{
    SxTensorField result;
    computeTensorFieldFromAlpha (result, alpha, smoothing, preBlur);
    return result;
}

SxTensorField& computeAlphaTensors (SxTensorField& result, const SxImageAlphaByte& alpha)
{
    const int w = alpha.width, h = alpha.height;
    if (w <= 0 || h <= 0 || alpha.pixels == nullptr)
        return result.assign();

    SxTensorField field ((unsigned) w, (unsigned) h, 1, 1);
    for (int y = 0; y < h; ++y)
        std::copy_n (alpha.getRow (y), w, field.data (0, y));

    const float scale = magnitudeScale (w, h);
    diffusionTensors (field, kSharpness, kAnisotropy, scale, 1.1f * scale);
    return field.move_to (result);
}

SxTensorField computeAlphaTensors (const SxImageAlphaByte& alpha)
{
    SxTensorField result;
    computeAlphaTensors (result, alpha);
    return result;
}
