/*
 * Does the tile arithmetic for large images and supplies the limits that steer it: an edge bounded
 * by the driver's texture size, and a processor count that can be overridden.
 */
#include "gpu/GpuTiling.h"

#include "foundation/data/SharedHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
// 0 means no override. It is atomic so that threads can set and read it without a lock.
std::atomic<int> processorCountOverride { 0 };
}

TileCount tileCount (float width, float height, int tileEdge)
{
    if (tileEdge <= 0)
        return {};
    const float t = (float) tileEdge;
    return { (int) std::ceil (width / t), (int) std::ceil (height / t) };
}

SxRect tileRect (float width, float height, int tileEdge, int column, int row)
{
    const int w = (int) width;
    const int h = (int) height;
    const int left = tileEdge * column;
    const int top = tileEdge * row;
    // The last column is cut short: width 4100 and edge 2000 give three columns, and column 2 runs
    // from 4000 to min (5999, 4099) = 4099.
    const int right = std::min (left + tileEdge - 1, w - 1);
    const int bottom = std::min (top + tileEdge - 1, h - 1);
    return { (float) left, (float) top, (float) right, (float) bottom };
}

int getFilterTileEdge()
{
    return std::min (2000, getMaxTextureSize());
}

int getTilingProcessorCount()
{
    const int forced = processorCountOverride.load();
    return forced > 0 ? forced : getCachedNumCpus();
}

void setTilingProcessorCountOverride (int count)
{
    // A negative count is stored as 0 and so removes the override.
    processorCountOverride.store (std::max (0, count));
}
