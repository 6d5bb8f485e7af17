/*
 * Checks the byte count before filling an image; input that fails leaves it at 0 x 0 without
 * pixels.
 */
#include "platform/PlatformImage.h"

namespace
{
size_t bytesFor (int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Widened before multiplying: 30000 x 30000 x 4 is 3,600,000,000, too much for a 32-bit int.
    return (size_t) width * (size_t) height * 4;
}
}

PlatformImage::PlatformImage (int w, int h, const uint8_t* argb)
{
    const auto bytes = bytesFor (w, h);
    if (bytes == 0 || argb == nullptr)
        return;

    pixels.assign (argb, argb + bytes);
    width = w;
    height = h;
}

PlatformImage::PlatformImage (int w, int h, std::vector<uint8_t>&& argb)
{
    const auto bytes = bytesFor (w, h);
    if (bytes == 0 || argb.size() != bytes)
        return;

    pixels = std::move (argb);
    width = w;
    height = h;
}
