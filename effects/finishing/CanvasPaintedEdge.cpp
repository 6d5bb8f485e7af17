// The painted edge of the canvas layer: the edge mask of the chosen style, placed and
// brushed with stamps coloured by the mask and laid along its structure.

#include "effects/finishing/CanvasEffectV2.h"

#include "effects/finishing/PaintedEdgeSteps.h"

#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/StrokeRandom.h"
#include "foundation/paint/TensorField.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteRendererTextured.h"
#include "gpu/SpriteSheet.h"
#include "platform/SystemLog.h"

#include <cmath>

namespace
{
// Every edge build starts from this seed, so preview, export and re-renders give one edge
// whatever rendered before.
constexpr int32_t paintedEdgeSeed = 1836;

// The side of the box the stamp colours are sampled in, whatever the picture's size.
constexpr int samplingBoxSize = 1999;

int clampIndex (int v, int size)
{
    return juce::jlimit (0, juce::jmax (0, size - 1), v);
}

// The flat-brush sheet the edge is brushed with, and the thumbnail that stands for no edge.
constexpr const char* edgeStampSheet = "Brushes_06";
constexpr const char* edgeStampAtlas = "Brushes_06_Atlas";
constexpr const char* noEdgeName = "aNone";

}

void CanvasEffectV2::prepareEdgeMask (const LayerRenderInfo& info)
{
    if (edgeImageName.isEmpty() || renderBuffer == nullptr)
        return;
    const int w = renderBuffer->width;
    const int h = renderBuffer->height;
    // The square and custom masks are made at the render's size (the square's border for its
    // resolution): one kept from a render of another size, the preview's before an export, is
    // made again. The edge images are drawn through the placement at any size.
    const bool madeAtRenderSize = paintedEdgeStyleMode == squareEdgeStyle
                                  || (paintedEdgeStyleMode == customEdgeStyle && customEdge != nullptr);
    if (edgeMask != nullptr && (! madeAtRenderSize || (edgeMask->width == w && edgeMask->height == h)))
        return;
    edgeMask.reset();

    if (paintedEdgeStyleMode == customEdgeStyle && customEdge != nullptr)
    {
        edgeMask = makeSxRef<SxImageAlphaByte> (w, h);
        edgeMask->drawImageScaled (*customEdge, imageBoundsRect (customEdge->width, customEdge->height),
                                   imageBoundsRect (w, h), SxImageAlphaByte::Resampling::bilinear);
        return;
    }
    if (paintedEdgeStyleMode == squareEdgeStyle)
    {
        edgeMask = makeSxRef<SxImageAlphaByte> (w, h);
        const float b = (float) squareEdgeBorder (info.resolutionFactor);
        SxRect inside (b, b, (float) (w - 1) - b, (float) (h - 1) - b);
        if (clipRectToBounds (inside, imageBoundsRect (w, h)))
            edgeMask->fillRect (inside, 255);
        return;
    }

    // "aNone" has only a thumbnail; the full-size lookup finds nothing, which means no edge.
    edgeMask = findSharedResourceAlphaImage (info.smallPreview ? archiveGroups::edgeThumbnails : archiveGroups::edges,
                                       edgeImageName);
    if (info.smallPreview && edgeImageName == noEdgeName)
        edgeMask.reset();
}

void CanvasEffectV2::buildPaintedEdge (const LayerRenderInfo& info)
{
    finishedEdge.reset();
    if (edgeMask == nullptr || renderBuffer == nullptr)
        return;

    setStrokeRandomSeed (paintedEdgeSeed);

    const int w = renderBuffer->width;
    const int h = renderBuffer->height;
    fitPlacementTo (SxSize ((float) w, (float) h));
    finishedEdge = makeSxRef<SxImageAlphaByte> (w, h);
    edgePlacement.update();
    edgePlacement.drawAlphaImage (*finishedEdge, *edgeMask, info.highResolution, nullptr, 1.0f);

    const bool square = paintedEdgeStyleMode == squareEdgeStyle;
    const int k = square ? 256 : juce::jlimit (0, 256, (int) (paintedEdgeStrength * 256.0f));
    if (k == 0)
        return;  // the strokes would not change a byte

    const auto field = computeTensorFieldFromAlpha (*finishedEdge, 1.75f, 1.0f);

    const SxRect box = fitSamplingRect (w, h, samplingBoxSize);
    const int sw = (int) (box.right - box.left) + 1;
    const int sh = (int) (box.bottom - box.top) + 1;
    SxImageAlphaByte sampler (sw, sh);
    sampler.drawImageScaled (*finishedEdge, imageBoundsRect (w, h), imageBoundsRect (sw, sh),
                             SxImageAlphaByte::Resampling::areaAverage);

    SpriteSheet sheet;
    if (! loadArchiveStampSheet (sheet, edgeStampSheet, edgeStampAtlas, info.smallPreview, "canvas layer: the edge stamps"))
        return;

    const float blend = square ? 0.625f : canvasBlendStrength * 0.75f + 0.25f;
    const float s = (square ? 27.5f : strokeSizeStrength * 25.0f + 15.0f) * info.resolutionFactor * 0.85f;
    const float e = sheet.getSmallestFrameExtent (SxPoint (s, s));
    const int gx = paintedEdgeGridCount (blend, w, e);
    const int gy = paintedEdgeGridCount (blend, h, e);
    const float cellX = (float) w / (float) gx;
    const float cellY = (float) h / (float) gy;
    const int frameCount = sheet.getNumFrames();
    const int fieldWidth = field.width();
    const int fieldHeight = field.height();

    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < gy + 2; ++i)
    {
        for (int j = 0; j < gx + 2; ++j)
        {
            const float jx = strokeRandomFloat();
            const float jy = strokeRandomFloat();
            auto sprite = std::make_unique<Sprite>();
            sprite->setCanvasStrength ((0.75f * strokeRandomFloat() + 0.15f) * blend);

            const int frame = juce::jmin (frameCount - 1, (int) (strokeRandomFloat() * (float) frameCount));
            const SxPoint frameSize = sheet.getFrameSize (frame, SxPoint (s, s));
            sprite->setFrame (sheet, frame);
            const float grow = 1.0f + 0.1f * strokeRandomFloat();
            const float sizeX = frameSize.x * grow;
            const float sizeY = frameSize.y * grow;
            sprite->setSize (sizeX, sizeY);

            const int cx = (int) ((float) (int) ((float) j * cellX) + jx * s - 0.5f * s);
            const int cy = (int) ((float) (int) ((float) i * cellY) + jy * s - 0.5f * s);
            sprite->setPosition ((float) cx - sizeX / 2.0f, (float) cy - sizeY / 2.0f);

            const int sx = clampIndex ((int) ((float) cx * (float) sw / (float) w), sw);
            const int sy = clampIndex ((int) ((float) cy * (float) sh / (float) h), sh);
            const uint8_t v = sampler.getRow (sy)[sx];
            sprite->colour = packColour (255, v, v, v);
            sprite->setOpacity (1.0f);

            float angle = 0.0f;
            if (fieldWidth > 0 && fieldHeight > 0)
            {
                const int fx = clampIndex ((int) ((float) clampIndex (cx, w) * (float) fieldWidth / (float) w), fieldWidth);
                const int fy = clampIndex ((int) ((float) clampIndex (cy, h) * (float) fieldHeight / (float) h), fieldHeight);
                angle = std::atan2 (field (fx, fy, 0, 1), field (fx, fy, 0, 0));
            }
            sprite->setRotation (angle + juce::MathConstants<float>::halfPi);

            if (sprite->opacity > 0.01f && sizeX >= 1.0f && sizeY >= 1.0f)
                sprites.push_back (std::move (sprite));
        }
    }

    const int n = (int) sprites.size();
    for (int j = 0; j < n; ++j)
        std::swap (sprites[(size_t) j], sprites[(size_t) juce::jmin (n - 1, (int) (strokeRandomFloat() * (float) n))]);

    const auto heightMap = loadHeightMap();
    SpriteSheetList list;
    list.sheets.push_back (&sheet);
    list.normalizeSheetSizes();

    bool drawn = false;
    SxImageRgbaBytes target (w, h);
    {
        SpriteRendererTextured renderer (list, heightMap.get(), info.resolutionFactor * 0.25f);
        target.fill (packColour (255, 0, 0, 0));
        std::vector<Sprite*> raw;
        raw.reserve (sprites.size());
        for (auto& sp : sprites)
            raw.push_back (sp.get());
        drawn = renderer.renderSprites (target, raw, true, nullptr, true, true, false);
    }

    if (! drawn)
    {
        // The placed edge stays as it is, unbrushed.
        platform::writeToSystemLog ("canvas layer: the edge strokes could not be drawn");
        return;
    }
    SxImageAlphaByte strokes (w, h);
    strokes.setFromRgbaAverage (target);
    mixPaintedStrokes (*finishedEdge, strokes, k);
}
