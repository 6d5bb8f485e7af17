#pragma once

#include "foundation/geometry/SxRect.h"

// How an image larger than a texture is cut into square tiles of edge T, counted in
// columns from the left and rows from the top.
struct TileCount
{
    int columns = 0;
    int rows = 0;
};

// (ceil (width / T), ceil (height / T)); (0, 0) when T is not positive.
TileCount tileCount (float width, float height, int tileEdge);

// The tile at column c, row r with inclusive edges: {T c, T r, min (T c + T - 1, width - 1),
// min (T r + T - 1, height - 1)}, computed in integers (sizes truncated).
SxRect tileRect (float width, float height, int tileEdge, int column, int row);

// The tile edge of the image filter passes: min (2000, getMaxTextureSize()).
int getFilterTileEdge();

// The processor count that chooses between tile sizes: the override when one is set,
// otherwise getCachedNumCpus(). 0 removes the override.
int getTilingProcessorCount();
void setTilingProcessorCountOverride (int count);
