#include "foundation/paint/TensorField.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Sharpness 0 and full anisotropy keep only the direction along the structure.
constexpr float kSharpness = 0.0f;
constexpr float kAnisotropy = 1.0f;

float magnitudeScale (int w, int h)
{
    return (float) std::max (w, h) * 0.0009765625f;
}

// Diffusion tensors of a three-channel byte image, reduced to the working size first unless
// fullResolution, scaled by the source's K / 1024.
SxTensorField& tensorsOfColourPlanes (SxTensorField& result, cimg_library::CImg<unsigned char>& planes,
                                      int w, int h, bool fullResolution, float smoothing, float preBlur)
{
    if (! fullResolution)
    {
        int fieldWidth = 0, fieldHeight = 0;
        getTensorFieldWorkingSize (w, h, fieldWidth, fieldHeight);
        planes.resize (fieldWidth, fieldHeight, -100, -100, 1);
    }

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
    if (w <= 0 || h <= 0 || image.pixels == nullptr)
        return result.assign();

    cimg_library::CImg<unsigned char> planes ((unsigned) w, (unsigned) h, 1, 3);
    for (int y = 0; y < h; ++y)
    {
        const uint8_t* p = image.getRow (y);
        for (int x = 0; x < w; ++x, p += 4)
        {
            planes (x, y, 0, 0) = p[1];
            planes (x, y, 0, 1) = p[2];
            planes (x, y, 0, 2) = p[3];
        }
    }
    return tensorsOfColourPlanes (result, planes, w, h, fullResolution, smoothing, preBlur);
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

    cimg_library::CImg<unsigned char> planes ((unsigned) w, (unsigned) h, 1, 3);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < h; ++y)
            std::copy_n (alpha.getRow (y), w, planes.data (0, y, 0, c));
    return tensorsOfColourPlanes (result, planes, w, h, false, smoothing, preBlur);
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
