#pragma once

#include "foundation/geometry/SxRect.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <cstdint>

// Rectangles and copies shared by the tiled image passes. Rectangles hold whole pixels with
// inclusive edges.

// The tile grown by margin on every side and clipped to a width x height image.
SxRect growTileRect (const SxRect& tile, int margin, int width, int height);

// The part of a textureWidth x textureHeight texture that is stretched over one tile of a
// width x height image: the tile's edges scaled into the texture, clamped to it and
// truncated. Never narrower than one texel, even when the texture has fewer texels than the
// image has tiles.
SxRect stretchedTextureRect (const SxRect& tile, int width, int height, int textureWidth, int textureHeight);

// Copies rect of image (inclusive edges, inside the image) from a read-back of a larger
// working rectangle whose first pixel is image pixel (originX, originY) and whose rows are
// rowBytes apart.
void copyFromReadBack (const uint8_t* buffer, int rowBytes, int originX, int originY,
                       SxImageRgbaBytes& image, const SxRect& rect);
