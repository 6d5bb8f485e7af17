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

// The three byte planes the tensors are computed from, at the working size unless
// fullResolution. The reduction picks source pixel (x * w / W, y * h / H): the nearest-
// neighbour resize of the whole image, without first copying it all.
template <typename ReadPixel>
cimg_library::CImg<unsigned char> makePlanes (int w, int h, bool fullResolution, ReadPixel readPixel)
{
    int fieldWidth = w, fieldHeight = h;
    if (! fullResolution)
        getTensorFieldWorkingSize (w, h, fieldWidth, fieldHeight);

    cimg_library::CImg<unsigned char> planes ((unsigned) fieldWidth, (unsigned) fieldHeight, 1, 3);
    std::vector<int> sourceX ((size_t) fieldWidth);
    for (int x = 0; x < fieldWidth; ++x)
        sourceX[(size_t) x] = (int) ((int64_t) x * w / fieldWidth);

    unsigned char* p0 = planes.data (0, 0, 0, 0);
    unsigned char* p1 = planes.data (0, 0, 0, 1);
    unsigned char* p2 = planes.data (0, 0, 0, 2);
    for (int y = 0; y < fieldHeight; ++y)
    {
        const int sy = (int) ((int64_t) y * h / fieldHeight);
        for (int x = 0; x < fieldWidth; ++x)
            readPixel (sourceX[(size_t) x], sy, *p0++, *p1++, *p2++);
    }
    return planes;
}

// Blurs every channel as CImg's blur does, the channels side by side on the worker pool.
void blurChannels (SxTensorField& field, float sigma)
{
    const int channels = (int) field.spectrum();
    parallelForBands (channels, (int64_t) 1 << 30, [&field, sigma] (int begin, int end)
    {
        for (int c = begin; c < end; ++c)
        {
            auto channel = field.get_shared_channel ((unsigned) c);
            channel.blur (sigma);
        }
    });
}

// The structure tensors (xx, xy, yy) of a 2D image summed over its channels, with central
// differences and the edge pixels repeated: CImg's get_structure_tensors, the rows in bands.
SxTensorField structureTensors (const SxTensorField& image)
{
    const int w = (int) image.width(), h = (int) image.height(), channels = (int) image.spectrum();
    SxTensorField result ((unsigned) w, (unsigned) h, 1, 3, 0.0f);
    float* const xx = result.data (0, 0, 0, 0);
    float* const xy = result.data (0, 0, 0, 1);
    float* const yy = result.data (0, 0, 0, 2);
    parallelForBands (h, (int64_t) w * 4 * (3 + 3 * channels), [&] (int begin, int end)
    {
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
void diffusionTensors (SxTensorField& field, float sharpness, float anisotropy, float alpha, float sigma)
{
    const float nsharpness = std::max (sharpness, 1e-5f);
    const float power1 = nsharpness;
    const float power2 = power1 / (1e-7f + 1 - anisotropy);

    blurChannels (field, alpha);
    field.normalize (0, 255);
    SxTensorField tensors = structureTensors (field);
    blurChannels (tensors, sigma);

    const int w = (int) tensors.width(), h = (int) tensors.height();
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
            p0[i] = n1 * ux * ux + n2 * vx * vx;
            p1[i] = n1 * ux * uy + n2 * vx * vy;
            p2[i] = n1 * uy * uy + n2 * vy * vy;
        }
    });
    tensors.move_to (field);
}

// Diffusion tensors of the planes, scaled by the source's K / 1024.
SxTensorField& tensorsOfPlanes (SxTensorField& result, cimg_library::CImg<unsigned char>&& planes,
                                int w, int h, float smoothing, float preBlur)
{
    SxTensorField field (planes);
    planes.assign();
    diffusionTensors (field, kSharpness, kAnisotropy, preBlur, smoothing + 1.0f);
    field *= magnitudeScale (w, h);
    return field.move_to (result);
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
