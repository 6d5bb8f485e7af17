/*
 * Cuts an image into tiles and runs the pass's renderTile on each, normally on a working copy that
 * holds the tile plus its margin. The inner part alone is copied back, so margin pixels serve as
 * input and are then dropped. A failing tile ends the walk at once, with the earlier tiles already
 * written.
 */
#include "gpu/GpuTiledPass.h"

#include "gpu/GpuTiling.h"
#include "gpu/PassTileRects.h"

bool runGpuTiledPass (SxImageRgbaBytes& image, const GpuTiledPass& pass)
{
    if (pass.tileEdge <= 0 || pass.margin < 0 || ! pass.renderTile)
        return false;
    if (pass.source != nullptr && (pass.source->width != image.width || pass.source->height != image.height))
        return false;

    const int width = image.width, height = image.height;
    // An image without width or height gives no columns or no rows, so the walk does nothing and
    // returns true.
    const TileCount grid = tileCount ((float) width, (float) height, pass.tileEdge);
    const bool single = grid.columns == 1 && grid.rows == 1;
    const SxPoint origin (0.0f, 0.0f);

    for (int column = 0; column < grid.columns; ++column)
    {
        for (int row = 0; row < grid.rows; ++row)
        {
            GpuTile tile;
            tile.column = column;
            tile.row = row;
            tile.inner = tileRect ((float) width, (float) height, pass.tileEdge, column, row);
            tile.outer = growTileRect (tile.inner, pass.margin, width, height);
            tile.whole = single && pass.renderWholeInPlace && pass.start == GpuTileStart::fromImage
                      && pass.source == nullptr;
            if (tile.whole)
            {
                if (! pass.renderTile (tile, image))
                    return false;
                continue;
            }

            // Edges are inclusive, hence the + 1: a tile from 0 to 99 needs 100 pixels.
            SxImageRgbaBytes working ((int) (tile.outer.right - tile.outer.left) + 1,
                                      (int) (tile.outer.bottom - tile.outer.top) + 1);
            if (pass.source != nullptr)
                working.copyImage (*pass.source, tile.outer, origin);
            else if (pass.start == GpuTileStart::fromImage)
                working.copyImage (image, tile.outer, origin);

            if (! pass.renderTile (tile, working))
                return false;

            // The inner part in the working copy's own pixels: inner.left 100 with a margin of 8
            // gives outer.left 92, so it starts at column 8.
            const SxRect inWorking (tile.inner.left - tile.outer.left, tile.inner.top - tile.outer.top,
                                    tile.inner.right - tile.outer.left, tile.inner.bottom - tile.outer.top);
            image.copyImage (working, inWorking, SxPoint (tile.inner.left, tile.inner.top));
        }
    }
    return true;
}
