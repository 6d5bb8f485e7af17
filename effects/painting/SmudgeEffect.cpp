/*
 * Lays a coarse under-painting first and lets the ordinary painting pass take its colours from it.
 * render calls paintBackground, which fills strokeCanvas with large stamps, and then
 * QuellaroEffect::render, which reads that canvas through getColorSource before replacing it with
 * a fresh one. strokeCanvas is therefore first the input and later the output, and the
 * under-painting has to be finished before the base render starts.
 */
#include "effects/painting/SmudgeEffect.h"

#include "effects/painting/PhotoTensorField.h"

#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/StrokeRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/SpriteRendererTextured.h"
#include "gpu/SpriteSheet.h"
#include "platform/SystemLog.h"

SmudgeEffect::SmudgeEffect()
{
    initialFill = false;
}

SxImageRgbaBytes* SmudgeEffect::getColorSource (const LayerRenderInfo&)
{
    return strokeCanvas.get();
}

void SmudgeEffect::render (LayerRenderInfo& info)
{
    Layer::render (info);
    if (info.runningComposite != nullptr && info.baseOutput != nullptr)
        paintBackground (info);
    QuellaroEffect::render (info);
}

void SmudgeEffect::paintBackground (const LayerRenderInfo& info)
{
    // Released when this function returns, before QuellaroEffect::render takes its own.
    const ScopedGpuRender gpu;
    const int cw = info.runningComposite->width, ch = info.runningComposite->height;

    // The composite's colours with nothing showing: what the painting pass reads where no
    // under-painting stamp lands.
    strokeCanvas = makeSxRef<SxImageRgbaBytes> (*info.runningComposite);
    strokeCanvas->fadeAlpha (nullptr, 1.0f);

    SxImageRgbaBytes colourImage (cw, ch);
    colourImage.copyPixelsFrom (*info.baseOutput);
    float k = 1.0f;
    const auto fitted = getColourImageSize (cw, ch, info.smallPreview);
    if (fitted.width != cw || fitted.height != ch)
    {
        colourImage.resize (fitted.width, fitted.height, SxImageRgbaBytes::Resampling::boxAverage);
        k = (float) fitted.width / (float) cw;
    }

    LoadedStyleSheet style = getStyleSheet (info);
    SpriteSheet sheet;
    const float frameScale = style.frameScale;
    // The null test short-circuits before the image is moved. After a failure here strokeCanvas
    // still holds the composite's colours with nothing showing, and render goes on to the ordinary
    // pass with those.
    if (style.image == nullptr || sheet.loadFrames (std::move (style.image), style.atlasText, frameScale).failed()
        || sheet.getNumFrames() == 0 || ! gpu.isReady())
    {
        platform::writeToSystemLog ("Background Paint: no under-painting (" + (gpu.isReady() ? style.reason : juce::String ("no GPU context")) + ")");
        return;
    }

    const auto field = getPhotoTensorField();
    StrokeGenerationInput input = makeStrokeInput (field.get(), cw, ch, info.resolutionFactor, info.smallPreview);
    input.multipliers = style.multipliers;
    input.colourImage = &colourImage;
    input.sampleScale = k;
    input.sheet = &sheet;
    input.adjustStrokeAngle = [this] (float angle, StrokeRandomSource& random) { return adjustStrokeAngle (angle, random); };
    // This reseeds the shared generator, and the first colour pass does so again later, so the
    // draws used here do not shift the main painting.
    std::vector<Sprite> stamps = generateBackgroundStamps (input, getStrokeRandomSource());

    SpriteSheetList sheets;
    sheets.sheets.push_back (&sheet);
    sheets.normalizeSheetSizes();
    std::vector<Sprite*> pointers;
    for (auto& s : stamps)
        pointers.push_back (&s);
    SpriteRendererTextured renderer (sheets, nullptr, 0.0f);
    if (! renderer.renderSprites (*strokeCanvas, pointers, true, nullptr, true, true, false))
        platform::writeToSystemLog ("Background Paint: the under-painting pass failed");
}
