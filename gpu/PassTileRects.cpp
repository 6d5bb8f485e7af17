/*
 * Does the pixel arithmetic of the tiled passes: it widens a tile by its margin, finds the texture
 * part that lies over a tile, and copies a rectangle's rows out of a larger read-back.
 */
#include "gpu/PassTileRects.h"

#include <algorithm>
#include <cstring>

SxRect growTileRect (const SxRect& tile, int margin, int width, int height)
{
    return { (float) std::max ((int) tile.left - margin, 0),
             (float) std::max ((int) tile.top - margin, 0),
             (float) std::min ((int) tile.right + margin, width - 1),
             (float) std::min ((int) tile.bottom + margin, height - 1) };
}

SxRect stretchedTextureRect (const SxRect& tile, int width, int height, int textureWidth, int textureHeight)
{
    const float sx = (float) textureWidth / (float) width;
    const float sy = (float) textureHeight / (float) height;
    const auto clampTo = [] (float v, int size) { return (int) std::clamp (v, 0.0f, (float) (size - 1)); };

    const int left = clampTo (tile.left * sx, textureWidth);
    const int top = clampTo (tile.top * sy, textureHeight);
    // right + 1 is the exclusive edge; it is scaled and then made inclusive again. A 1000-texel
    // texture over 4000 pixels gives tile 2000..3999 the texels 500..999.
    const int right = clampTo ((tile.right + 1.0f) * sx - 1.0f, textureWidth);
    const int bottom = clampTo ((tile.bottom + 1.0f) * sy - 1.0f, textureHeight);
    // With 10 texels over 4000 pixels, tile 500..599 gives left 1 but right 0, so right is raised
    // to left.
    return { (float) left, (float) top, (float) std::max (right, left), (float) std::max (bottom, top) };
}

void copyFromReadBack (const uint8_t* buffer, int rowBytes, int originX, int originY,
                       SxImageRgbaBytes& image, const SxRect& rect)
{
    const int x0 = (int) rect.left;
    const int y0 = (int) rect.top;
    const size_t rowLength = (size_t) ((int) rect.right - x0 + 1) * 4;
    for (int y = y0; y <= (int) rect.bottom; ++y)
    {
        // Both differences are cast to unsigned, so rect must not start above or left of the
        // origin.
        const uint8_t* from = buffer + (size_t) (y - originY) * (size_t) rowBytes + (size_t) (x0 - originX) * 4;
        std::memcpy (image.getRow (y) + (size_t) x0 * 4, from, rowLength);
    }
}
