#include "foundation/paint/TensorField.h"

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

// Diffusion tensors of the planes, scaled by the source's K / 1024.
SxTensorField& tensorsOfPlanes (SxTensorField& result, cimg_library::CImg<unsigned char>&& planes,
                                int w, int h, float smoothing, float preBlur)
{
    SxTensorField field (planes);
    planes.assign();
    field.diffusion_tensors (kSharpness, kAnisotropy, preBlur, smoothing + 1.0f, false);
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
    field.diffusion_tensors (kSharpness, kAnisotropy, scale, 1.1f * scale, false);
    return field.move_to (result);
}

SxTensorField computeAlphaTensors (const SxImageAlphaByte& alpha)
{
    SxTensorField result;
    computeAlphaTensors (result, alpha);
    return result;
}
