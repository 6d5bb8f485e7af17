#include "gpu/OverlayTexture.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GPUImageOverlay.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/GpuTiling.h"
#include "gpu/PassTileRects.h"
#include "platform/SystemLog.h"

namespace
{
// One overlay draw of the whole of tile with the whole of piece, read back into tile.
bool blendTile (SxImageRgbaBytes& tile, const SxImageRgbaBytes& piece, float strength)
{
    GPUImageRawDataInput source;
    GPUImageOverlay overlay;
    overlay.useCache = true;
    bool done = source.uploadBytes (tile.getPixels(), SxPoint ((float) tile.width, (float) tile.height));
    if (done)
    {
        overlay.initialize();
        overlay.setOverlayImage (&piece);
        overlay.setStrength (strength);
        source.addTarget (&overlay);
        source.processData();
        done = ! source.hasFailed() && overlay.readPixelsInto (tile);
    }
    source.cleanup();
    overlay.cleanup();
    return done;
}
}

bool applyOverlayTexture (SxImageRgbaBytes* image, const SxImageRgbaBytes* texture, float strength)
{
    if (image == nullptr || texture == nullptr || image->getPixels() == nullptr || texture->getPixels() == nullptr
        || image->width <= 0 || image->height <= 0 || texture->width <= 0 || texture->height <= 0)
        return true;

    if (! useSharedContext())
    {
        releaseSharedContext();
        return false;
    }

    const int width = image->width;
    const int height = image->height;
    const int edge = getFilterTileEdge();
    const TileCount grid = tileCount ((float) width, (float) height, edge);
    bool done = true;

    if (grid.columns == 1 && grid.rows == 1)
    {
        done = blendTile (*image, *texture, strength);
    }
    else
    {
        for (int c = 0; c < grid.columns && done; ++c)
        {
            for (int r = 0; r < grid.rows && done; ++r)
            {
                const SxRect rect = tileRect ((float) width, (float) height, edge, c, r);
                SxImageRgbaBytes tile ((int) (rect.right - rect.left) + 1, (int) (rect.bottom - rect.top) + 1);
                tile.copyImage (*image, rect, SxPoint (0.0f, 0.0f));

                const SxRect part = stretchedTextureRect (rect, width, height, texture->width, texture->height);
                SxImageRgbaBytes piece ((int) (part.right - part.left) + 1, (int) (part.bottom - part.top) + 1);
                piece.copyImage (*texture, part, SxPoint (0.0f, 0.0f));

                done = blendTile (tile, piece, strength);
                if (done)
                    image->copyImage (tile, SxRect (0.0f, 0.0f, (float) tile.width - 1.0f, (float) tile.height - 1.0f),
                                      SxPoint (rect.left, rect.top));
            }
        }
    }

    if (! done)
        platform::writeToSystemLog ("GPU: the overlay texture could not be blended over an image of "
                                    + juce::String (width) + " x " + juce::String (height));
    releaseSharedContext();
    return done;
}
