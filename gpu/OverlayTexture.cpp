/*
 * Blends a texture over an image on the GPU, tile by tile. applyOverlayTexture checks its input,
 * takes the shared context and gives runGpuTiledPass a step that picks the texture part lying over
 * the tile. blendTile then uploads the tile, runs one overlay filter on it and reads the result
 * back into the same pixels.
 */
#include "gpu/OverlayTexture.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GPUImageOverlay.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/GpuTiledPass.h"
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
        // processData returns no result here, so hasFailed is asked first; after a failed draw the
        // read-back is skipped.
        done = ! source.hasFailed() && overlay.readPixelsInto (tile);
    }
    // Both cleanups run on failure too, even when the upload failed and overlay was not
    // initialised.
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
        // A failed request for the context is paired with a release as well, so the two calls stay
        // balanced.
        releaseSharedContext();
        return false;
    }

    const int width = image->width;
    const int height = image->height;
    GpuTiledPass pass;
    // The margin keeps its default of 0, so a working image covers exactly tile.inner, and that
    // rectangle alone picks the texture part.
    pass.tileEdge = getFilterTileEdge();
    pass.renderTile = [&] (const GpuTile& tile, SxImageRgbaBytes& working)
    {
        // One tile takes the whole texture; several take each its stretched part of it.
        if (tile.whole)
            return blendTile (working, *texture, strength);
        const SxRect part = stretchedTextureRect (tile.inner, width, height, texture->width, texture->height);
        SxImageRgbaBytes piece ((int) (part.right - part.left) + 1, (int) (part.bottom - part.top) + 1);
        piece.copyImage (*texture, part, SxPoint (0.0f, 0.0f));
        return blendTile (working, piece, strength);
    };
    const bool done = runGpuTiledPass (*image, pass);

    if (! done)
        platform::writeToSystemLog ("GPU: the overlay texture could not be blended over an image of "
                                    + juce::String (width) + " x " + juce::String (height));
    releaseSharedContext();
    return done;
}
