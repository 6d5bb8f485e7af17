#pragma once

#include "foundation/geometry/SxRect.h"
#include "foundation/image/SxImageRgbaBytes.h"

#include <functional>

// The one walk over the tiles of an image too large for one texture, shared by every GPU
// pass: the pass supplies the tile size, the margin and one step that renders a working
// image (upload, draw, read-back into the same image); the walk cuts the tiles, fills each
// working image and puts each tile's inner part back.
struct GpuTile
{
    int column = 0, row = 0;
    SxRect inner;          // the pixels this tile decides, inclusive edges, in image pixels
    SxRect outer;          // inner grown by the margin and clipped: what the working image holds
    bool whole = false;    // the only tile, and the working image is the image itself
};

enum class GpuTileStart
{
    fromImage,     // each working image starts as the image's (or the given source's) pixels
    cleared        // each working image starts transparent black (or from the given source)
};

struct GpuTiledPass
{
    int tileEdge = 0;
    int margin = 0;
    GpuTileStart start = GpuTileStart::fromImage;
    // Read instead of the image when given (it must have the image's size): margins must
    // not see what earlier tiles already wrote, and sprite tiles start from the source.
    const SxImageRgbaBytes* source = nullptr;
    // A single tile renders into the image itself instead of a copy (fromImage without a
    // separate source only).
    bool renderWholeInPlace = true;
    // Renders the working image in place. False stops the walk.
    std::function<bool (const GpuTile& tile, SxImageRgbaBytes& working)> renderTile;
};

// Walks the tiles column by column, each column from the top. False when the pass is not
// well formed or a tile step failed (the image may then be partly rendered).
bool runGpuTiledPass (SxImageRgbaBytes& image, const GpuTiledPass& pass);
