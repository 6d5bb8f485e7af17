/*
 * Paints a photo as textured brush stamps and composites the result through the layer's mask.
 * getRenderedImage decides whether a paint is due and calls render, which prepares a colour image,
 * generates stamps from it and the photo's tensor field, draws them on strokeCanvas, then adds
 * bristle depth and canvas relief in place. strokeCanvas and layerMask are the state carried from
 * painting to compositing. The order matters: colours are read before strokeCanvas is replaced,
 * and both relief steps work on stamps already drawn. Without a GPU context or a usable brush
 * sheet the canvas stays transparent.
 */
#include "effects/painting/QuellaroEffect.h"

#include "effects/painting/PhotoTensorField.h"

#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SharedHelpers.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/ColourConversion.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/Blurs.h"
#include "foundation/paint/StrokeRandom.h"
#include "gpu/CanvasRelief.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/OverlayTexture.h"
#include "gpu/SpriteRendererTextured.h"
#include "gpu/SpriteSheet.h"
#include "layers/LayerManager.h"
#include "platform/SystemLog.h"

#include <cmath>
#include <memory>

namespace
{
// The pointers aim into the vectors themselves, so neither vector may be resized or destroyed
// while the list is in use. Stamps of a come before those of b, which puts the detail pass after
// the first pass in the renderer's list.
std::vector<Sprite*> pointersTo (std::vector<Sprite>& a, std::vector<Sprite>* b = nullptr)
{
    std::vector<Sprite*> pointers;
    pointers.reserve (a.size() + (b != nullptr ? b->size() : 0));
    for (auto& s : a)
        pointers.push_back (&s);
    if (b != nullptr)
        for (auto& s : *b)
            pointers.push_back (&s);
    return pointers;
}

double secondsSince (juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
}

void logPaintingProblem (const juce::String& what)
{
    platform::writeToSystemLog ("Alla Prima: " + what);
}

} // namespace

void QuellaroEffect::render (LayerRenderInfo& info)
{
    const LinkedLayerValues::ScopedRenderValues sameLinksThroughout (linked);
    ScopedRenderStep step (renderSteps, "buffers");
    Layer::render (info);
    if (info.runningComposite == nullptr || renderBuffer == nullptr)
        return;
    const int cw = info.runningComposite->width, ch = info.runningComposite->height;
    step.next ("GPU lock");
    // Held to the end of the function, so the GPU objects declared after it, such as the renderer,
    // are destroyed before it is.
    ScopedGpuRender gpu;

    step.next ("mask");
    layerMask = std::make_unique<SxImageAlphaByte> (cw, ch);
    buildMask (*layerMask, info);

    const float x = info.resolutionFactor;
    prepareScale (x);
    startStopwatch();
    lastRenderTimes = {};
    auto ticks = juce::Time::getHighResolutionTicks();

    // A stroke canvas with nothing showing, made after the colours are taken (the colour
    // source may be the old canvas), so that a render that cannot paint leaves the layer
    // transparent.
    auto freshStrokeCanvas = [this, &info, cw, ch]
    {
        // Copying the composite keeps its colour bytes under zero alpha: byte 0 of a pixel is
        // alpha, and the other three stay as copied.
        strokeCanvas = makeSxRef<SxImageRgbaBytes> (*info.runningComposite);
        for (int row = 0; row < ch; ++row)
        {
            uint8_t* p = strokeCanvas->getRow (row);
            for (int col = 0; col < cw; ++col)
                p[(size_t) col * 4] = 0;
        }
    };

    if (! gpu.isReady())
    {
        freshStrokeCanvas();
        logPaintingProblem ("no GPU context; the layer stays transparent");
        return;
    }

    // The colours the stamps take: the source after colour enhance, the layer's colour hook
    // and the finish, where the photo is.
    step.next ("colours");
    SxImageRgbaBytes colourImage (cw, ch);
    if (const SxImageRgbaBytes* source = getColorSource (info);
        source != nullptr && source->width == cw && source->height == ch)
        adjustLightness (*source, colourImage, getColorEnhance());
    adjustColors (colourImage, info);
    applyArtisticFinish (colourImage, info);
    if (info.baseOutput != nullptr && info.baseOutput->width == cw && info.baseOutput->height == ch)
        colourImage.multiplyAlpha (*info.baseOutput);
    freshStrokeCanvas();

    // Colour sampling does not depend on the photo's full resolution.
    float k = 1.0f;
    const auto fitted = getColourImageSize (cw, ch, info.smallPreview);
    if (fitted.width != cw || fitted.height != ch)
    {
        colourImage.resize (fitted.width, fitted.height, SxImageRgbaBytes::Resampling::boxAverage);
        // k turns canvas pixels into colour-image pixels. A 4000 x 3000 canvas gets a 2000 x 1500
        // colour image and k = 0.5, so the renderer's level bias log2 (1 / k) is 1. A 1000 x 500
        // canvas is enlarged to 2000 x 999, with k = 2 and a bias of -1.
        k = (float) fitted.width / (float) cw;
    }

    lastRenderTimes.colours = secondsSince (ticks);

    step.next ("sheet");
    LoadedStyleSheet style = getStyleSheet (info);
    if (style.image == nullptr)
    {
        logPaintingProblem ("no brush sheet (" + style.reason + "); the layer stays transparent");
        return;
    }
    // Styles 0 and 1 change the brush sheet itself; style 2 leaves it alone and gets its bristles
    // from renderDepthStrokes instead.
    if (bristleStyle == 0 || bristleStyle == 1)
        style.image = getSheetWithBristleEdges (style.image, bristleStyle, x, info.highResolution);

    SpriteSheet sheet;
    const float frameScale = style.frameScale;
    // The image is moved away here, so the null test has to come first. A sheet that loads but has
    // zero frames is refused as well.
    if (auto loaded = sheet.loadFrames (std::move (style.image), style.atlasText, frameScale); loaded.failed() || sheet.getNumFrames() == 0)
    {
        logPaintingProblem ("the brush sheet has no frames (" + loaded.getErrorMessage() + "); the layer stays transparent");
        return;
    }

    step.next ("generation");
    ticks = juce::Time::getHighResolutionTicks();
    const auto field = getPhotoTensorField();
    // The input gets bare pointers to the field, colourImage and sheet, so these locals must
    // outlive the generateStrokeStamps call.
    StrokeGenerationInput input = makeStrokeInput (field.get(), cw, ch, x, info.smallPreview);
    input.multipliers = style.multipliers;
    input.colourImage = &colourImage;
    input.sampleScale = k;
    input.sheet = &sheet;
    if (usesDetailEllipses())
        input.ellipses = copyEllipses();
    input.adjustStrokeAngle = [this] (float angle, StrokeRandomSource& random) { return adjustStrokeAngle (angle, random); };
    StrokeStamps stamps = generateStrokeStamps (input, getStrokeRandomSource());
    lastRenderTimes.generation = secondsSince (ticks);
    lastRenderTimes.stamps = stamps.pass1.size() + stamps.pass2.size();
    lastRenderTimes.detailStamps = stamps.pass2.size();

    // The canvas the stamps lie on, as the canvas layer publishes it.
    step.next ("canvas map");
    // Without a manager the scale stays 0.15625, which matches a shared value of 0.125 (0.25 x
    // 0.125 + 0.125). A manager with the fallback value 0 gives 0.125 instead.
    int canvasStyle = 0;
    float canvasScale = 0.15625f;
    if (auto* manager = getLayerManager())
    {
        canvasStyle = manager->getSharedInt ("quellaroCanvasStyle", 0);
        canvasScale = 0.25f * manager->getSharedFloat ("quellaroCanvasScale", 0.0f) + 0.125f;
    }
    const SxRef<SxImageAlphaByte> canvasMap = findSharedResourceAlphaImage (archiveGroups::canvas, canvasStyle != 0 ? archiveEntries::canvasMedium
                                                                                                   : archiveEntries::canvasLarge);
    if (canvasMap == nullptr)
        logPaintingProblem ("no canvas texture; painting without one");

    SpriteSheetList sheets;
    sheets.sheets.push_back (&sheet);
    sheets.normalizeSheetSizes();
    // Used by both the stamp renderer and the relief step, so the two read the canvas map at one
    // scale.
    const float textureScale = x * canvasScale;
    // Zero for style 2, whose depth comes from its own pass later. For the other styles a
    // bristleDepth of 0.5 gives 5 at high resolution and 6 otherwise.
    const float depth = bristleStyle == 2 ? 0.0f : bristleDepth * (info.highResolution ? 10.0f : 12.0f);

    step.next ("draw");
    ticks = juce::Time::getHighResolutionTicks();
    {
        SpriteRendererTextured_Spill renderer (sheets, canvasMap.get(), textureScale, &colourImage, 0xffffffffu, spill,
                                               -0.375f, 0.5f, depth);
        // A render larger than the working size samples its colours from the working size's
        // (k below 1); its stamp light shows the working size's grooves too, only larger.
        renderer.lightLevelBias = std::log2 (1.0f / k);
        auto sprites = pointersTo (stamps.pass1, &stamps.pass2);
        if (! renderer.renderSprites (*strokeCanvas, sprites, true, nullptr, true, true, false))
        {
            // A render abandoned for a newer one paints again next time.
            if (juce::Thread::currentThreadShouldExit())
            {
                // getRenderedImage cleared the flag before calling render, so it has to be raised
                // again here.
                setNeedsRender (true);
                return;
            }
            // Reached when the pass failed without a request to stop. The steps below still run,
            // over whatever the canvas holds.
            logPaintingProblem ("the stroke pass failed");
        }
    }

    lastRenderTimes.draw = secondsSince (ticks);

    step.next ("depth");
    ticks = juce::Time::getHighResolutionTicks();
    // The depth pass gets a seed 1000 past the layer's, added as unsigned so that a seed near the
    // top of the range wraps instead of overflowing. Without this its stamps would depend on how
    // many draws the colour passes took.
    getStrokeRandomSource().setSeed ((int32_t) ((uint32_t) strokeSeedFor (seed) + 1000u));
    std::vector<Sprite> drawn = stamps.pass1;
    drawn.insert (drawn.end(), stamps.pass2.begin(), stamps.pass2.end());
    renderDepthStrokes (*strokeCanvas, std::move (drawn), sheet, info);
    lastRenderTimes.depth = secondsSince (ticks);

    // Without canvas strength the relief is level; the pass is left out rather than run flat.
    step.next ("relief");
    ticks = juce::Time::getHighResolutionTicks();
    const float reliefDepth = 1.5f * getCanvasStrength();
    if (canvasMap != nullptr && reliefDepth > 0.0f)
        applyCanvasReliefDefaultLight (*strokeCanvas, *canvasMap, textureScale, reliefDepth, 1.0f, 1.0f);
    lastRenderTimes.relief = secondsSince (ticks);

    stopStopwatch ("Finished");
}

// Presses bristle relief into the canvas for style 2: grey stamps from the depth sheet are drawn
// to a scratch image, averaged into a height map, and that map lights the canvas in place. The
// caller seeds the random source, since generateDepthStamps does not. The failures logged here
// return before the canvas is touched.
void QuellaroEffect::renderDepthStrokes (SxImageRgbaBytes& canvas, std::vector<Sprite>, SpriteSheet&,
                                         const LayerRenderInfo& info)
{
    if (bristleStyle != 2)
        return;
    const DepthSheetChoice choice = getDepthSheetChoice (brushStyle);
    LoadedStyleSheet loaded = loadDepthSheet (brushStyle, info.smallPreview);
    if (loaded.image == nullptr)
    {
        logPaintingProblem ("no depth sheet (" + loaded.reason + ")");
        return;
    }
    SpriteSheet sheet;
    const float frameScale = loaded.frameScale;
    sheet.loadFrames (std::move (loaded.image), loaded.atlasText, frameScale);
    if (sheet.getNumFrames() == 0)
    {
        logPaintingProblem ("the depth sheet has no frames");
        return;
    }

    const auto field = getPhotoTensorField();
    StrokeGenerationInput input = makeStrokeInput (field.get(), canvas.width, canvas.height, info.resolutionFactor,
                                                   info.smallPreview);
    input.depthSheet = &sheet;
    input.depthFactors = choice.factors;
    std::vector<Sprite> stamps = generateDepthStamps (input, getStrokeRandomSource());
    lastRenderTimes.depthStamps = stamps.size();

    SpriteSheetList sheets;
    sheets.sheets.push_back (&sheet);
    sheets.normalizeSheetSizes();
    SxImageRgbaBytes heights (canvas.width, canvas.height);
    {
        SpriteRendererTextured renderer (sheets, nullptr, 1.0f);
        if (! renderer.renderSprites (heights, pointersTo (stamps), false, nullptr, true, true, false))
        {
            logPaintingProblem ("the depth pass failed");
            return;
        }
    }
    SxImageAlphaByte heightMap;
    heightsFromDepthStamps (heightMap, heights);
    // With bristleDepth 0.5 this is 5.5 at high resolution and 6 otherwise. At 0 it is still 1, so
    // the relief falls to a base level and not to nothing; the chosen sheet's own factor then
    // scales it.
    const float bristle = info.highResolution ? 9.0f * bristleDepth + 1.0f : 10.0f * bristleDepth + 1.0f;
    applyCanvasReliefDefaultLight (canvas, heightMap, 1.0f, bristle * choice.factors.relief, 1.0f, 1.0f);
}

// Overlays the chosen finish texture on the colour image in place, at three quarters of the set
// strength (0.8 becomes 0.6). An empty name, zero strength or a texture that does not load leaves
// the colours unchanged.
void QuellaroEffect::applyArtisticFinish (SxImageRgbaBytes& colourImage, const LayerRenderInfo& info)
{
    const juce::String name = getArtisticFinishName();
    const float strength = getArtisticFinishStrength();
    if (name.isEmpty() || strength == 0.0f)
        return;
    const SxRef<SxImageRgbaBytes> texture = loadResourceRgbaImage (
        info.smallPreview ? archiveGroups::artisticOverlayThumbnails : archiveGroups::artisticOverlay, name);
    if (texture == nullptr)
        return;
    applyOverlayTexture (&colourImage, texture.get(), 0.75f * strength);
}

LoadedStyleSheet QuellaroEffect::getStyleSheet (const LayerRenderInfo& info)
{
    return loadBrushStyleSheet (brushStyle, info.smallPreview);
}

// Paints when the layer is marked, or when a buffer is absent or no longer has the composite's
// size; otherwise the existing strokeCanvas is composited again over the dirty area. The returned
// image stays the layer's own renderBuffer. Null means there was no composite or no buffer to work
// with.
SxImageRgbaBytes* QuellaroEffect::getRenderedImage (LayerRenderInfo& info)
{
    const SxImageRgbaBytes* composite = info.runningComposite;
    if (composite == nullptr)
        return nullptr;
    auto sameSize = [composite] (const SxImageRgbaBytes* image)
    { return image != nullptr && image->width == composite->width && image->height == composite->height; };
    if (needsRender() || ! sameSize (renderBuffer.get()) || ! sameSize (strokeCanvas.get()))
    {
        // Cleared first: a change made while the render runs marks the layer again.
        setNeedsRender (false);
        render (info);
    }
    if (renderBuffer == nullptr)
        return nullptr;

    const ScopedRenderStep step (renderSteps, "composite");
    SxRect area = info.dirtyRect;
    clipRectToBounds (area, renderBuffer->getBounds());
    compositeThroughMask (info, area);

    // Full-size buffers do not outlive the render they were made for.
    if (info.highResolution)
    {
        // Dropping strokeCanvas makes the size test above fail, so the next call paints afresh
        // even when the layer is not marked.
        strokeCanvas.reset();
        layerMask.reset();
    }
    return renderBuffer.get();
}

// Fills in the settings and geometry that the colour and depth passes share. Sheets, colour image,
// multipliers, ellipses and the angle hook are left for the caller to set. The field is borrowed
// and must outlive the input's use.
StrokeGenerationInput QuellaroEffect::makeStrokeInput (const SxTensorField* field, int canvasWidth, int canvasHeight,
                                                       float resolutionFactor, bool thumbnail) const
{
    StrokeGenerationInput input;
    input.settings = getStrokeSettings();
    input.field = field;
    input.canvasWidth = canvasWidth;
    input.canvasHeight = canvasHeight;
    input.resolutionFactor = resolutionFactor;
    input.thumbnail = thumbnail;
    return input;
}
