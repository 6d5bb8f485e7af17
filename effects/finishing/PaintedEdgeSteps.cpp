/*
 * Supplies the separate steps of the painted edge: sizing its border, sampler and stamp grid,
 * mixing strokes into the mask, fetching weave and stamp sheets from the archive and previewing a
 * placed mask. The functions keep no state of their own and work on what they are handed. The
 * sizes are worked out before stamps are laid, and the mixing comes after they are drawn.
 */
#include "effects/finishing/PaintedEdgeSteps.h"

#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/geometry/SxPlacement.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"
#include "platform/SystemLog.h"

#include <algorithm>

int squareEdgeBorder (float resolutionFactor)
{
    // Truncates: a factor of 1 gives 8 pixels, 2 gives 17, and a factor below about 0.115 gives no
    // border.
    return (int) (resolutionFactor * 8.75f);
}

SxRect fitSamplingRect (int width, int height, int boxSize)
{
    const int lastX = width - 1;
    const int lastY = height - 1;
    if (lastX <= 0 || lastY <= 0)
        return SxRect (0.0f, 0.0f, (float) lastX, (float) lastY);

    const int bw = boxSize, bh = boxSize;
    // Fits the width first and falls back to the height when that is too tall. For 3000 x 4000 and
    // a box of 1999, nh is 2665, so nw becomes 1499 and the result is 250, 0, 1749, 1999. The long
    // long keeps the product from overflowing on very long sides.
    int nh = (int) ((long long) bw * lastY / lastX);
    int nw = bw;
    if (nh > bh)
    {
        nw = (int) ((long long) bh * lastX / lastY);
        nh = bh;
    }
    const int x0 = (bw - nw) / 2;
    const int y0 = (bh - nh) / 2;
    return SxRect ((float) x0, (float) y0, (float) (x0 + nw), (float) (y0 + nh));
}

int paintedEdgeGridCount (float blend, int extent, float stampExtent)
{
    // The negated test also catches NaN.
    if (! (stampExtent > 0.0f))
        return 1;
    // For blend 0.625, extent 1000 and stamps of 20 this is 1.35625 * 50 * 1.15 = 77.98, so 77
    // cells of about 13 pixels, and neighbours overlap. The cap keeps the conversion to int in
    // range.
    const double count = (0.25 * blend + 1.2) * ((double) extent / stampExtent) * 1.15;
    return std::max (1, (int) std::min (count, 1.0e6));
}

void mixPaintedStrokes (SxImageAlphaByte& edge, const SxImageAlphaByte& strokes, int k)
{
    if (edge.width != strokes.width || edge.height != strokes.height || edge.pixels == nullptr)
        return;
    k = std::clamp (k, 0, 256);
    const size_t n = edge.getNumBytes();
    // The weights add up to 256, so the result fits a byte: k = 0 returns the edge and k = 256 the
    // stroke unchanged. Edge 200 and stroke 100 at k = 128 give 38527 >> 8 = 150.
    for (size_t i = 0; i < n; ++i)
        edge.pixels[i] = (uint8_t) ((edge.pixels[i] * (256 - k) + strokes.pixels[i] * k + 127) >> 8);
}

SxRef<SxImageAlphaByte> findCanvasWeave (int canvasStyle)
{
    return findSharedResourceAlphaImage (archiveGroups::canvas, canvasStyle != 0 ? archiveEntries::canvasMedium
                                                                                 : archiveEntries::canvasLarge);
}

void invertAlphaImage (SxImageAlphaByte& image)
{
    const size_t n = image.getNumBytes();
    for (size_t i = 0; i < n; ++i)
        image.pixels[i] = (uint8_t) (255 - image.pixels[i]);
}

bool loadArchiveStampSheet (SpriteSheet& sheet, const char* sheetName, const char* atlasName, bool smallPreview,
                            const char* who)
{
    auto atlas = findSharedResourceRgbaImage (smallPreview ? archiveGroups::brushesSmall : archiveGroups::brushes, sheetName);
    // The atlas text comes from the full-size group for both sheets; the factor 0.25 passed to
    // loadFrames below goes with the small one.
    const auto text = readResourceBytes (archiveGroups::brushes, atlasName);
    if (atlas == nullptr || ! text.has_value())
    {
        platform::writeToSystemLog (juce::String (who) + " are missing from the resource archive");
        return false;
    }
    const auto result = sheet.loadFrames (std::move (atlas), text->toString(), smallPreview ? 0.25f : 1.0f);
    if (result.failed() || sheet.getNumFrames() == 0)
    {
        platform::writeToSystemLog (juce::String (who) + ": the atlas is unusable: " + result.getErrorMessage());
        return false;
    }
    return true;
}

void drawPlacedMaskPreview (SxImageRgbaBytes& preview, const SxImageAlphaByte& mask, const SxPlacement& placement,
                            float shrink, uint8_t (*alphaOf) (uint8_t))
{
    if (mask.width < 1 || mask.height < 1)
        return;
    // Works on a copy, so the caller's placement keeps its size. Centre and scale shrink alike,
    // and the rotation needs no change.
    SxPlacement small = placement;
    small.center = SxPoint (placement.center.x * shrink, placement.center.y * shrink);
    small.scale = SxPoint (placement.scale.x * shrink, placement.scale.y * shrink);
    small.update();

    SxRect box = small.getBoundingBox();
    if (! clipRectToBounds (box, imageBoundsRect (preview.width, preview.height)))
        return;
    for (int y = (int) box.top; y <= (int) box.bottom; ++y)
        for (int x = (int) box.left; x <= (int) box.right; ++x)
        {
            float u = (float) x, v = (float) y;
            small.mapToLocal (u, v);
            // The bounding box of a rotated quad also holds pixels outside it; these are skipped
            // and keep what the preview had.
            if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f)
                continue;
            const int mx = std::min (mask.width - 1, (int) (u * (float) mask.width));
            const int my = std::min (mask.height - 1, (int) (v * (float) mask.height));
            preview.setPixel (packColour (alphaOf (mask.getRow (my)[mx]), 0, 0, 0), x, y);
        }
}
