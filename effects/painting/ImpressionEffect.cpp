#include "effects/painting/ImpressionEffect.h"

#include "effects/painting/PhotoTensorField.h"
#include "effects/painting/StrokeGeneration.h"

#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/Blurs.h"
#include "foundation/paint/StrokeRandom.h"
#include "gpu/CanvasRelief.h"
#include "gpu/SpriteRendererTextured.h"
#include "gpu/SpriteSheet.h"
#include "layers/LayerPageBuilder.h"
#include "platform/SystemLog.h"
#include "toolkit/widgets/SxLayoutComponent.h"

#include <cmath>

namespace
{
// The blur radius of the Tache relief's heights, in pixels at the resolution factor 1, and
// the share of their range they keep.
constexpr float tacheReliefSoftening = 5.0f, tacheReliefHeight = 0.22f;
}

ImpressionEffect::ImpressionEffect()
{
    settings.addFloat ("strokeAngleAdjust", strokeAngleAdjust, 0.0f).range (0.0, 1.0).withLabel ("Stroke Angle")
        .randomise (-0.15, 0.15)
        .slider ("strokeAngleSlider", "Move left to make strokes follow image closer and right for abstract ones");
    // Randomising favours large, thick abstract strokes with the abstract brush.
    settings.findRow ("mBrushSize")->randomise (0.65, 1.0);
    settings.findRow ("brushThickness")->randomise (0.7, 1.0);
    settings.findRow ("canvasDepth")->randomise (0.5, 0.75);
    settings.findRow ("bristleDepth")->randomise (0.5, 1.0);
    settings.findRow ("bristleStrength")->randomise (0.5, 1.0);
    settings.findRow ("brushStyle")->randomise (8.0, 8.0);
}

void ImpressionEffect::loadSettings (const SxPropertySet& set, const LayerSettingsContext& context)
{
    QuellaroEffect::loadSettings (set, context);
    if (! std::isfinite (strokeAngleAdjust))
        strokeAngleAdjust = 0.0f;
}

void ImpressionEffect::appendPageRows (SxLayoutComponent& page)
{
    LayerPageBuilder (*this, page).addRow ("strokeAngleAdjust");
}

float ImpressionEffect::adjustStrokeAngle (float angle, StrokeRandomSource& random)
{
    return angle + (random.nextFloat() * 0.8f - 0.4f) * strokeAngleAdjust;
}

void ImpressionEffect::renderDepthStrokes (SxImageRgbaBytes& canvas, std::vector<Sprite> drawnStamps, SpriteSheet& sheet,
                                           const LayerRenderInfo& info)
{
    const int w = canvas.width, h = canvas.height;
    if (sheet.getNumFrames() == 0 || w <= 0 || h <= 0)
    {
        platform::writeToSystemLog ("Tache: no bristle relief, the sheet has no frames");
        return;
    }
    const auto field = getPhotoTensorField();
    StrokeGenerationInput input = makeStrokeInput (field.get(), w, h, info.resolutionFactor, info.smallPreview);
    input.sheet = &sheet;
    std::vector<Sprite> stamps = generateTacheDepthStamps (input, drawnStamps, getStrokeRandomSource());
    lastRenderTimes.depthStamps = stamps.size();

    SpriteSheetList sheets;
    sheets.sheets.push_back (&sheet);
    sheets.normalizeSheetSizes();
    SpriteRendererTextured renderer (sheets, nullptr, 0.0f);

    // Heights of a list of stamps: their grey bytes averaged, read back untinted.
    auto heightsOf = [&] (std::vector<Sprite>& list, SxImageAlphaByte& heights)
    {
        SxImageRgbaBytes image (w, h);
        std::vector<Sprite*> pointers;
        for (auto& s : list)
            pointers.push_back (&s);
        const bool ok = renderer.renderSprites (image, pointers, false, nullptr, true, true, false);
        heightsFromDepthStamps (heights, image);
        return ok;
    };
    SxImageAlphaByte a, b;
    if (! heightsOf (stamps, a) || ! heightsOf (drawnStamps, b))
    {
        platform::writeToSystemLog ("Tache: the bristle relief pass failed");
        return;
    }
    for (size_t i = 0; i < a.getNumBytes(); ++i)
        a.pixels[i] = (uint8_t) (((int) a.pixels[i] * 141 + (int) b.pixels[i] * 115 + 127) >> 8);
    // Every stamp laid over another steps the height within a pixel at its rim, and a stamp's
    // heights fall to nothing there before the paint under it takes over: lit at this depth
    // as they are, the rims drew a black and white outline round every dab, the look of
    // hammered metal, and the light greyed the whole picture. Softened over a few pixels and
    // standing lower they read as the soft ridges of broad dabs.
    SxImageAlphaByte heights (w, h);
    blurAlphaImageSmooth (a, heights, tacheReliefSoftening * info.resolutionFactor);
    for (size_t i = 0; i < heights.getNumBytes(); ++i)
        heights.pixels[i] = (uint8_t) std::lround (128.0f + ((float) heights.pixels[i] - 128.0f) * tacheReliefHeight);
    applyCanvasReliefDefaultLight (canvas, heights, 1.0f, bristleDepth * 11.0f + 1.0f, 1.0f, 1.0f);
}
