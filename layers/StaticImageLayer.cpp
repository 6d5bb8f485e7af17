/*
 * Serves the photo itself as the base of the stack, together with a mask that is kept between
 * renders and made again when the photo's size changes.
 */
#include "layers/StaticImageLayer.h"

#include "foundation/geometry/ClipRect.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

StaticImageLayer::~StaticImageLayer() = default;

std::unique_ptr<Layer> StaticImageLayer::clone() const
{
    // The copy has no photo until one is assigned to it.
    return std::make_unique<StaticImageLayer>();
}

SxImageRgbaBytes* StaticImageLayer::getRenderedImage (LayerRenderInfo& info)
{
    setNeedsRender (false);
    if (photo == nullptr || photo->width <= 0 || photo->height <= 0)
    {
        info.mask = nullptr;
        return nullptr;
    }

    if (mask == nullptr || mask->width != photo->width || mask->height != photo->height)
    {
        mask.reset();
        mask = makeSxRef<SxImageAlphaByte> (photo->width, photo->height);
    }

    // Clipped first, so that the fill stays inside the mask.
    clipRectToBounds (info.dirtyRect, imageBoundsRect (photo->width, photo->height));
    mask->fillRect (info.dirtyRect, 0);
    info.mask = mask.get();
    return photo;
}
