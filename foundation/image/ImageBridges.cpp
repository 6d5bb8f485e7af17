/*
 * Copies pixels between the platform image type and SxImageRgbaBytes; the three create methods
 * form a chain that ends in createCGImage.
 */
#include "foundation/image/SxImageRgbaBytes.h"
#include "platform/PlatformImage.h"

#include <cstring>

SxImageRgbaBytes::SxImageRgbaBytes (const PlatformImage& image)
{
    adoptBuffer (copyCGImagePixels (image), image.getWidth(), image.getHeight());
}

std::unique_ptr<uint8_t[]> SxImageRgbaBytes::copyCGImagePixels (const PlatformImage& image)
{
    // An empty image gives no block, so adoptBuffer then receives null together with the image's
    // size.
    if (image.isEmpty())
        return nullptr;

    std::unique_ptr<uint8_t[]> block (new uint8_t[image.getNumBytes()]());
    std::memcpy (block.get(), image.getPixels(), image.getNumBytes());
    return block;
}

PlatformImage SxImageRgbaBytes::createCGImage() const
{
    // An image without pixels becomes an empty platform image.
    if (pixels == nullptr)
        return {};
    return PlatformImage (width, height, pixels);
}

PlatformImage SxImageRgbaBytes::createBitmapImageRep() const
{
    return createCGImage();
}

PlatformImage SxImageRgbaBytes::createNSImage() const
{
    return createBitmapImageRep();
}
