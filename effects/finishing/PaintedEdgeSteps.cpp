#include "effects/finishing/PaintedEdgeSteps.h"

#include "foundation/image/SxImageAlphaByte.h"

#include <algorithm>

int squareEdgeBorder (float resolutionFactor)
{
    return (int) (resolutionFactor * 8.75f);
}

SxRect fitSamplingRect (int width, int height, int boxSize)
{
    const int lastX = width - 1;
    const int lastY = height - 1;
    if (lastX <= 0 || lastY <= 0)
        return SxRect (0.0f, 0.0f, (float) lastX, (float) lastY);

    const int bw = boxSize, bh = boxSize;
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
    if (! (stampExtent > 0.0f))
        return 1;
    const double count = (0.25 * blend + 1.2) * ((double) extent / stampExtent) * 1.15;
    return std::max (1, (int) std::min (count, 1.0e6));
}

void mixPaintedStrokes (SxImageAlphaByte& edge, const SxImageAlphaByte& strokes, int k)
{
    if (edge.width != strokes.width || edge.height != strokes.height || edge.pixels == nullptr)
        return;
    k = std::clamp (k, 0, 256);
    const size_t n = edge.getNumBytes();
    for (size_t i = 0; i < n; ++i)
        edge.pixels[i] = (uint8_t) ((edge.pixels[i] * (256 - k) + strokes.pixels[i] * k + 127) >> 8);
}

void invertAlphaImage (SxImageAlphaByte& image)
{
    const size_t n = image.getNumBytes();
    for (size_t i = 0; i < n; ++i)
        image.pixels[i] = (uint8_t) (255 - image.pixels[i]);
}
