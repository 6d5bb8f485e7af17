#include "effects/painting/QuellaroEffect.h"
#include "foundation/data/CheckedNumbers.h"

#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PaintingPictures.h"

#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/BrushStamping.h"
#include "foundation/paint/StrokeRandom.h"
#include "foundation/paint/SxBrush.h"
#include "document/SxBrushTool.h"
#include "document/SxEllipseTool.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxBrushSizeSlider.h"
#include "toolkit/widgets/GenericImageList.h"
#include "toolkit/widgets/SxImageButton.h"
#include "toolkit/widgets/SxLabelControls.h"
#include "toolkit/widgets/SxLabelSlider.h"
#include "toolkit/widgets/SxMainTabComponent.h"
#include "toolkit/widgets/SxSlider.h"

#include <algorithm>
#include <cmath>

namespace
{
// Detail ellipses are stored in a frame of this size, whatever the document's size.
constexpr float ellipseFrame = 1000.0f;

const char* const ellipseKeys[5] = { "ellipseXValue", "ellipseYValue", "ellipseRadiusXValue",
                                     "ellipseRadiusYValue", "mOrientation" };

juce::String ellipseKey (int key, int index)
{
    return index == 0 ? juce::String (ellipseKeys[key]) : juce::String (ellipseKeys[key]) + juce::String (index);
}

// The seed as stored; a value that cannot seed the generator reads 0.
float usableSeed (float seed)
{
    return std::isfinite (seed) && std::fabs (seed) <= 2147483520.0f ? seed : 0.0f;
}

// A linked strength shared by the painting layers: 0 .. 1 like the sliders it stands for.
float storedStrength (const SxPropertySet& set, const char* key)
{
    return (float) limitNumber (set.getFloatValue (key, 0.0f), 0.0, 1.0, 0.0);
}

// An ellipse centre in the stored frame: a number, and far enough out to miss any image.
float storedCoordinate (const SxPropertySet& set, const juce::String& key)
{
    return (float) limitNumber (set.getFloatValue (key, 0.0f), -1.0e6, 1.0e6, 0.0);
}

bool hasSize (const SxImageRgbaBytes* image)
{
    return image != nullptr && image->width > 0 && image->height > 0;
}
} // namespace

QuellaroEffect::QuellaroEffect()
{
    opacityControl = false;
    dependsOnBelow = false;
    initialFill = true;
    declareSettings();
    QuellaroEffect::resetToDefaults();
}

QuellaroEffect::~QuellaroEffect() = default;

void QuellaroEffect::declareSettings()
{
    settings.addFloat ("seed", seed, 0.0f).resetTo (0.0).randomise (0.0, 100.0).range (0.0, 100.0).withLabel ("Stroke Variation");
    settings.addFloat ("mBrushSize", mBrushSize, 0.0f).resetTo (0.25).randomise (0.25, 0.6).range (0.0, 1.0).withLabel ("Stroke Size");
    settings.addFloat ("brushThickness", brushThickness, 0.0f).resetTo (0.75).randomise (0.5, 1.0).range (0.0, 1.0)
        .withLabel ("Stroke Volume");
    settings.addInt ("brushStyle", brushStyle, 0).resetTo (1.0).range (0.0, numBrushStyles - 1).withLabel ("Brush Style");
    // Randomised by hand: its draw depends on a second draw.
    settings.addFloat ("overlayStrength", overlayStrength, 0.0f).resetTo (0.0).range (0.0, 1.0).withLabel ("Artistic Finish");
    settings.addText ("overlayTextureFileName", overlayTextureFileName, "Artistic_01").resetToText ("Artistic_01");
    settings.addHandWritten ([this] (SxPropertySet& set, const LayerSettingsContext&) { saveLinks (set); },
                             [this] (const SxPropertySet& set, const LayerSettingsContext& context) { loadLinks (set, context); });
    settings.addFloat ("mVariation", mVariation, 0.0f).resetTo (0.125).randomise (0.25, 0.6).range (0.0, 1.0);
    settings.addFloat ("canvasDepth", canvasDepth, 0.0f).resetTo (0.25).randomise (0.25, 0.6).range (0.0, 1.0)
        .withLabel ("Canvas Strength");
    settings.addFloat ("saturation", saturation, 0.0f).resetTo (0.0).randomise (0.0, 0.35).range (0.0, 1.0).withLabel ("Color Enhance");
    settings.addFloat ("hueShift", hueShift, 0.0f).resetTo (0.0);
    settings.addFloat ("strokeColorShift", strokeColorShift, 0.0f).resetTo (0.0).range (0.0, 1.0).withLabel ("Stroke Color Shift");
    settings.addFloat ("bristleDepth", bristleDepth, 0.0f).resetTo (0.35).randomise (0.25, 0.75).range (0.0, 1.0)
        .withLabel ("Bristle Depth");
    settings.addFloat ("bristleStrength", bristleStrength, 0.0f).resetTo (0.35).randomise (0.25, 1.0).range (0.0, 1.0)
        .withLabel ("Bristle Strength");
    settings.addInt ("bristleStyle", bristleStyle, 2).resetTo (0.0).range (0.0, 2.0).withLabel ("Bristle Style");
    settings.addFloat ("spill", spill, 0.1f).resetTo (0.0).randomise (0.2, 0.6).range (0.0, 1.0).withLabel ("Conform Strokes");
    settings.addFlag ("initialFill", initialFill, false);
    settings.addHandWritten (
        [this] (SxPropertySet& set, const LayerSettingsContext&)
        {
            float w = 0.0f, h = 0.0f;
            getDocumentSize (w, h);
            set.setFloatValue ("docSize.x", w);
            set.setFloatValue ("docSize.y", h);
            saveMaskStrokes (set, copyMaskStrokes());
        },
        [this] (const SxPropertySet& set, const LayerSettingsContext&)
        {
            storedDocWidth = set.getFloatValue ("docSize.x", 0.0f);
            storedDocHeight = set.getFloatValue ("docSize.y", 0.0f);
            float w = 0.0f, h = 0.0f;
            // Points of a set without a usable document size stay as stored.
            float sx = 1.0f, sy = 1.0f;
            if (getDocumentSize (w, h) && std::isfinite (storedDocWidth) && std::isfinite (storedDocHeight)
                && storedDocWidth > 0.0f && storedDocHeight > 0.0f)
            {
                sx = w / storedDocWidth;
                sy = h / storedDocHeight;
            }
            std::vector<MaskStroke> strokes;
            loadMaskStrokes (set, strokes, sx, sy);
            setMaskStrokes (std::move (strokes));
        });
    settings.addFloat ("detailBrushSize", detailBrushSize, 0.15f).resetTo (0.15).randomise (0.05, 0.4).range (0.0, 1.0)
        .withLabel ("Detail Size:");
    settings.addHandWritten ([this] (SxPropertySet& set, const LayerSettingsContext&) { saveEllipses (set); },
                             [this] (const SxPropertySet& set, const LayerSettingsContext&) { loadEllipses (set); });
}

//==============================================================================
void QuellaroEffect::resetToDefaults()
{
    opacity = 1.0f;
    setEllipses ({});
    Layer::resetToDefaults();
    randomizeSettings();
}

void QuellaroEffect::randomizeSettings()
{
    // Every row with a random range, in table order: the system generator is unseeded, so
    // the order of the draws cannot be seen.
    Layer::randomizeSettings();

    const float p = randomFloat();
    const int n = getResourceGroupCount (archiveGroups::artisticOverlay);
    if (! getPaintingLinks().artisticFinishLinked && n > 0)
    {
        const auto names = getResourceNames (archiveGroups::artisticOverlay, false);
        const int index = std::clamp ((int) (p * (float) n), 0, names.size() - 1);
        if (index >= 0 && index < names.size())
            overlayTextureFileName = names[index];
    }

    overlayStrength = 0.3f * randomFloat() + 0.2f;
    if (! (randomFloat() > 0.7f))
        overlayStrength = 0.0f;

    if (! settingsPages.empty())
        refreshControls();
}

//==============================================================================
void QuellaroEffect::saveLinks (SxPropertySet& set) const
{
    const auto& links = getPaintingLinks();
    set.setStringValue ("artisticFinishFilenameGlobal", links.artisticFinishFilename);
    set.setBoolValue ("canvasStrengthLinked", links.canvasStrengthLinked);
    set.setBoolValue ("colorEnhanceLinked", links.colorEnhanceLinked);
    set.setBoolValue ("artisticFinishLinked", links.artisticFinishLinked);
    set.setFloatValue ("canvasStrengthGlobal", links.canvasStrength);
    set.setFloatValue ("colorEnhanceStrengthGlobal", links.colorEnhanceStrength);
    set.setFloatValue ("artisticFinishStrengthGlobal", links.artisticFinishStrength);
    // Written a second time as stored sets have it; the key keeps its first place.
    set.setStringValue ("artisticFinishFilenameGlobal", links.artisticFinishFilename);
}

void QuellaroEffect::loadLinks (const SxPropertySet& set, const LayerSettingsContext& context)
{
    // A preset thumbnail takes the stored values into this layer after the table is read
    // (loadSettings); the document's links stay as they are.
    if (context.thumbnailRender)
        return;
    auto& links = getPaintingLinks();
    links.canvasStrengthLinked = set.getIntValue ("canvasStrengthLinked", 0) != 0;
    links.colorEnhanceLinked = set.getIntValue ("colorEnhanceLinked", 0) != 0;
    links.artisticFinishLinked = set.getIntValue ("artisticFinishLinked", 0) != 0;
    links.canvasStrength = storedStrength (set, "canvasStrengthGlobal");
    links.colorEnhanceStrength = storedStrength (set, "colorEnhanceStrengthGlobal");
    links.artisticFinishStrength = storedStrength (set, "artisticFinishStrengthGlobal");
    links.artisticFinishFilename = trimTextureName (set.getValue ("artisticFinishFilenameGlobal", "Artistic_01"));
}

void QuellaroEffect::saveEllipses (SxPropertySet& set) const
{
    auto stored = copyEllipses();
    if (stored.empty())
        return;
    float w = 0.0f, h = 0.0f;
    const bool scaled = getDocumentSize (w, h);
    for (auto& e : stored)
    {
        e.updateRotation();
        if (scaled)
            e.rescale (toSize (ellipseFrame, ellipseFrame), fromSize (w, h));
    }

    auto write = [&] (const SxEllipse& e, int index)
    {
        set.setFloatValue (ellipseKey (0, index), e.center.x);
        set.setFloatValue (ellipseKey (1, index), e.center.y);
        set.setFloatValue (ellipseKey (2, index), e.radii.x);
        set.setFloatValue (ellipseKey (3, index), e.radii.y);
        set.setFloatValue (ellipseKey (4, index), (float) e.angle);
    };
    write (stored.front(), 0);
    set.setIntValue ("numberEllipses", (int) stored.size());
    for (size_t k = 1; k < stored.size(); ++k)
        write (stored[k], (int) k);
}

void QuellaroEffect::loadEllipses (const SxPropertySet& set)
{
    float w = 0.0f, h = 0.0f;
    const bool scaled = getDocumentSize (w, h);
    std::vector<SxEllipse> loaded;

    auto read = [&] (int index, bool selected)
    {
        const float rx = set.getFloatValue (ellipseKey (2, index), 0.0f);
        const float ry = set.getFloatValue (ellipseKey (3, index), 0.0f);
        if (! SxEllipse::hasUsableRadii (rx, ry) || (int) loaded.size() >= maxEllipses)
            return;
        SxEllipse e;
        e.center = SxPoint (storedCoordinate (set, ellipseKey (0, index)), storedCoordinate (set, ellipseKey (1, index)));
        e.radii = SxPoint (rx, ry);
        const float angle = set.getFloatValue (ellipseKey (4, index), 0.0f);
        e.angle = std::isfinite (angle) ? angle : 0.0;
        // Every ellipse the tool makes has this inner edge; stored sets do not carry it.
        e.innerFraction = 0.4;
        e.isSelected = selected;
        e.updateRotation();
        if (scaled)
            e.rescale (toSize (w, h), fromSize (ellipseFrame, ellipseFrame));
        loaded.push_back (e);
    };

    read (0, true);
    // A usable ellipse needs at least its two radius keys, so a count beyond the keys held
    // is damage, not ellipses.
    const int pairs = const_cast<SxPropertySet&> (set).getAllProperties().size();
    const int count = std::clamp (set.getIntValue ("numberEllipses", 0), 0, pairs / 2 + 1);
    for (int k = 1; k < count && (int) loaded.size() < maxEllipses; ++k)
        read (k, false);
    setEllipses (std::move (loaded));
}

void QuellaroEffect::saveSettings (SxPropertySet& set, const LayerSettingsContext& context)
{
    Layer::saveSettings (set, context);
}

void QuellaroEffect::loadSettings (const SxPropertySet& set, const LayerSettingsContext& context)
{
    Layer::loadSettings (set, context);

    overlayTextureFileName = trimTextureName (overlayTextureFileName);
    brushStyle = std::clamp (brushStyle, 0, numBrushStyles - 1);
    bristleStyle = std::clamp (bristleStyle, 0, 2);
    seed = usableSeed (seed);

    linksIgnored = context.thumbnailRender;
    if (context.thumbnailRender)
    {
        // The thumbnail shows the preset as it was stored, linked values included.
        if (set.getIntValue ("artisticFinishLinked", 0) != 0)
        {
            overlayStrength = storedStrength (set, "artisticFinishStrengthGlobal");
            overlayTextureFileName = trimTextureName (set.getValue ("artisticFinishFilenameGlobal", {}));
        }
        if (set.getIntValue ("canvasStrengthLinked", 0) != 0)
            canvasDepth = storedStrength (set, "canvasStrengthGlobal");
        if (set.getIntValue ("colorEnhanceLinked", 0) != 0)
            saturation = storedStrength (set, "colorEnhanceStrengthGlobal");
    }

    if (! settingsPages.empty())
        refreshControls();
}

//==============================================================================
float QuellaroEffect::getCanvasStrength() const
{
    const auto& links = getPaintingLinks();
    return links.canvasStrengthLinked && ! linksIgnored ? links.canvasStrength : canvasDepth;
}

float QuellaroEffect::getColorEnhance() const
{
    const auto& links = getPaintingLinks();
    return links.colorEnhanceLinked && ! linksIgnored ? links.colorEnhanceStrength : saturation;
}

float QuellaroEffect::getArtisticFinishStrength() const
{
    const auto& links = getPaintingLinks();
    return links.artisticFinishLinked && ! linksIgnored ? links.artisticFinishStrength : overlayStrength;
}

juce::String QuellaroEffect::getArtisticFinishName() const
{
    const auto& links = getPaintingLinks();
    return links.artisticFinishLinked && ! linksIgnored ? links.artisticFinishFilename : overlayTextureFileName;
}

StrokeSettings QuellaroEffect::getStrokeSettings() const
{
    StrokeSettings s;
    s.seed = seed;
    s.brushSize = mBrushSize;
    s.brushThickness = brushThickness;
    s.variation = mVariation;
    s.strokeColorShift = strokeColorShift;
    s.bristleStrength = bristleStrength;
    s.detailBrushSize = detailBrushSize;
    s.brushStyle = brushStyle;
    s.bristleStyle = bristleStyle;
    return s;
}

//==============================================================================
std::vector<SxEllipse> QuellaroEffect::copyEllipses() const
{
    std::lock_guard<std::mutex> hold (listLock);
    return ellipses;
}

std::vector<MaskStroke> QuellaroEffect::copyMaskStrokes() const
{
    std::lock_guard<std::mutex> hold (listLock);
    return maskStrokes;
}

void QuellaroEffect::setEllipses (std::vector<SxEllipse> newEllipses)
{
    if ((int) newEllipses.size() > maxEllipses)
        newEllipses.resize ((size_t) maxEllipses);
    std::lock_guard<std::mutex> hold (listLock);
    ellipses = std::move (newEllipses);
}

void QuellaroEffect::setMaskStrokes (std::vector<MaskStroke> newStrokes)
{
    std::lock_guard<std::mutex> hold (listLock);
    maskStrokes = std::move (newStrokes);
}

bool QuellaroEffect::getDocumentSize (float& w, float& h) const
{
    const SxImageRgbaBytes* source = getLayerCallback() != nullptr ? getLayerCallback()->getSourceImage() : nullptr;
    if (! hasSize (source))
        source = renderBuffer;
    if (! hasSize (source))
    {
        w = h = 0.0f;
        return false;
    }
    w = (float) source->width;
    h = (float) source->height;
    return true;
}

void QuellaroEffect::deselectEllipses()
{
    std::lock_guard<std::mutex> hold (listLock);
    for (auto& e : ellipses)
        e.isSelected = false;
}

void QuellaroEffect::refreshAndRecordUndo()
{
    refreshControls();
    recordUndoState();
}

//==============================================================================
void QuellaroEffect::releaseRenderCaches (const SxImageRgbaBytes* newSource)
{
    Layer::releaseRenderCaches (newSource);
    setMaskStrokes ({});
    setEllipses ({});
}

void QuellaroEffect::releaseRenderBuffers()
{
    Layer::releaseRenderBuffers();
    strokeCanvas.reset();
    layerMask.reset();
    maskBrush.reset();
}

void QuellaroEffect::rescaleLists (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    maskBrush.reset();
    if (! hasSize (from) || ! hasSize (to))
        return;
    const float sx = (float) to->width / (float) from->width;
    const float sy = (float) to->height / (float) from->height;
    std::lock_guard<std::mutex> hold (listLock);
    for (auto& stroke : maskStrokes)
    {
        stroke.brushSize *= sx;
        for (auto& p : stroke.points)
        {
            p.x *= sx;
            p.y *= sy;
        }
    }
    for (auto& e : ellipses)
    {
        e.updateRotation();
        e.rescale (toSize ((float) to->width, (float) to->height), fromSize ((float) from->width, (float) from->height));
    }
}

void QuellaroEffect::rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    Layer::rescaleForImage (from, to);
    rescaleLists (from, to);
}

void QuellaroEffect::restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    Layer::restoreScaleForImage (from, to);
    rescaleLists (to, from);
}

//==============================================================================
void QuellaroEffect::invertMaskStrokes()
{
    initialFill = ! initialFill;
    std::lock_guard<std::mutex> hold (listLock);
    for (auto& stroke : maskStrokes)
        stroke.remove = ! stroke.remove;
}

void QuellaroEffect::buildMask (SxImageAlphaByte& mask, const LayerRenderInfo&)
{
    buildStrokeMask (mask, copyMaskStrokes(), initialFill);
}

void QuellaroEffect::fillMask()
{
    if (layerMask != nullptr)
        std::fill (layerMask->pixels, layerMask->pixels + layerMask->getNumBytes(), (uint8_t) 255);
    initialFill = true;
    setMaskStrokes ({});
    repaintAll();
    recordUndoState();
}

void QuellaroEffect::invertMask()
{
    if (layerMask != nullptr)
        for (size_t i = 0; i < layerMask->getNumBytes(); ++i)
            layerMask->pixels[i] = (uint8_t) (255 - layerMask->pixels[i]);
    invertMaskStrokes();
    repaintAll();
    recordUndoState();
}

void QuellaroEffect::clearMask()
{
    if (layerMask != nullptr)
        std::fill (layerMask->pixels, layerMask->pixels + layerMask->getNumBytes(), (uint8_t) 0);
    initialFill = false;
    setMaskStrokes ({});
    repaintAll();
    recordUndoState();
}

void QuellaroEffect::paintMaskDab (const SxPoint& point, bool brushOnTool)
{
    if (! hasSize (renderBuffer))
        return;
    const int w = renderBuffer->width, h = renderBuffer->height;
    auto& live = ensureLiveStrokeMask (w, h);
    if (layerMask == nullptr || layerMask->width != w || layerMask->height != h)
        layerMask = std::make_unique<SxImageAlphaByte> (w, h);
    const float size = limitMaskBrushSize (getMaskBrushSettings().size, w, h);
    if (maskBrush == nullptr)
        maskBrush = std::make_unique<SxBrush> ((float) (int) size, 1.0f, 1.0f);
    stampBrushAlpha (live, point, 255, *maskBrush);
    brushing = true;
    brushingWithBrushOn = brushOnTool;

    const float half = size / 2.0f;
    SxRect region (point.x - half, point.y - half, point.x + half, point.y + half);
    if (clipRectToBounds (region, SxRect (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f)) && getLayerCallback() != nullptr)
        getLayerCallback()->renderRegion (region);
}

void QuellaroEffect::commitMaskStroke (const std::vector<SxPoint>& points, bool brushOnTool)
{
    brushing = false;
    const auto& brush = getMaskBrushSettings();
    const float opacityOfTool = brushOnTool ? brush.brushOnOpacity : brush.brushOffOpacity;
    MaskStroke stroke;
    stroke.points = points;
    stroke.brushSize = brush.size;
    stroke.brushOpacity = opacityOfTool;
    stroke.remove = ! brushOnTool;
    {
        std::lock_guard<std::mutex> hold (listLock);
        maskStrokes.push_back (std::move (stroke));
    }
    if (layerMask != nullptr)
        commitLiveStrokeMask (*layerMask, ensureLiveStrokeMask (layerMask->width, layerMask->height), opacityOfTool, brushOnTool);
    else if (gLiveStrokeMask.pixels != nullptr)
        std::fill (gLiveStrokeMask.pixels, gLiveStrokeMask.pixels + gLiveStrokeMask.getNumBytes(), (uint8_t) 0);
    maskBrush.reset();
    recordUndoState();
}

void QuellaroEffect::ellipsesChanged()
{
    refreshAndRecordUndo();
}

void QuellaroEffect::paintDab (SxBrushLineTool*, const SxPoint& dab, const SxPoint&, SxBrush&, bool removeMode)
{
    paintMaskDab (dab, ! removeMode);
}

void QuellaroEffect::strokeFinished (SxBrushLineTool* tool, const std::vector<SxPoint>& points)
{
    const bool brushOn = tool != nullptr ? ! tool->isRemoveMode() : brushingWithBrushOn;
    if (points.empty())
    {
        // A line cut short before its first dab leaves nothing to keep.
        brushing = false;
        if (gLiveStrokeMask.pixels != nullptr)
            std::fill (gLiveStrokeMask.pixels, gLiveStrokeMask.pixels + gLiveStrokeMask.getNumBytes(), (uint8_t) 0);
        return;
    }
    commitMaskStroke (points, brushOn);
}

void QuellaroEffect::compositeThroughMask (LayerRenderInfo& info, const SxRect& area)
{
    if (renderBuffer == nullptr || info.runningComposite == nullptr)
        return;
    SxRect box = area;
    if (! clipRectToBounds (box, renderBuffer->getBounds()))
        return;

    if (info.runningComposite == info.baseOutput)
        renderBuffer->fillRect (box, 0u);
    else
        renderBuffer->copyImage (*info.runningComposite, &box);

    if (strokeCanvas == nullptr || layerMask == nullptr || strokeCanvas->width != renderBuffer->width
        || strokeCanvas->height != renderBuffer->height || layerMask->width != renderBuffer->width
        || layerMask->height != renderBuffer->height)
        return;

    const bool live = brushing && ! info.highResolution && ! info.smallPreview
                      && gLiveStrokeMask.width == renderBuffer->width && gLiveStrokeMask.height == renderBuffer->height;
    if (! live)
    {
        renderBuffer->drawImageThroughMaskWithOpacity (*strokeCanvas, *layerMask, &box, opacity);
        return;
    }
    const auto& brush = getMaskBrushSettings();
    compositeWhileBrushing (*renderBuffer, *strokeCanvas, *layerMask, gLiveStrokeMask, box, brushingWithBrushOn,
                            brushingWithBrushOn ? brush.brushOnOpacity : brush.brushOffOpacity, opacity);
}

//==============================================================================
namespace
{
// The value of a slider control of either kind; false for anything else.
bool readSliderValue (juce::Component* control, float& value)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (control))
    {
        value = (float) slider->getValue();
        return true;
    }
    if (auto* slider = dynamic_cast<SxSlider*> (control); slider != nullptr && slider->slider != nullptr)
    {
        value = (float) slider->slider->getValue();
        return true;
    }
    return false;
}
} // namespace

void QuellaroEffect::commitControlChange()
{
    refreshControls();
    recordUndoState();
    notifyChanged();
}

float* QuellaroEffect::getCanvasStrengthField()
{
    auto& links = getPaintingLinks();
    return links.canvasStrengthLinked && ! linksIgnored ? &links.canvasStrength : &canvasDepth;
}

float* QuellaroEffect::getColorEnhanceField()
{
    auto& links = getPaintingLinks();
    return links.colorEnhanceLinked && ! linksIgnored ? &links.colorEnhanceStrength : &saturation;
}

float* QuellaroEffect::getArtisticFinishStrengthField()
{
    auto& links = getPaintingLinks();
    return links.artisticFinishLinked && ! linksIgnored ? &links.artisticFinishStrength : &overlayStrength;
}

void QuellaroEffect::controlChanged (juce::Component* control)
{
    Layer::controlChanged (control);
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    auto& brush = getMaskBrushSettings();
    auto& links = getPaintingLinks();
    auto* manager = getLayerManager();
    auto renderAll = [manager] { if (manager != nullptr) manager->markAllNeedRender(); };
    float value = 0.0f;

    if (name == "manualBrushSizeSlider")
    {
        if (readSliderValue (control, value))
            brush.size = std::clamp (value, minMaskBrushSize, maxMaskBrushSize);
        maskBrush.reset();
        refreshMaskTools();
        return;
    }
    if (name == "manualBrushOpacitySliderPaintOn" || name == "manualBrushOpacitySliderPaintOff")
    {
        if (readSliderValue (control, value))
            (name.endsWith ("On") ? brush.brushOnOpacity : brush.brushOffOpacity) = std::clamp (value, 0.0f, 1.0f);
        refreshMaskTools();
        return;
    }
    if (name == "fillButton1" || name == "fillButton2")
        return fillMask();
    if (name == "invertButton1" || name == "invertButton2")
        return invertMask();
    if (name == "clearButton1" || name == "clearButton2")
        return clearMask();
    if (name == "layerOpacitySlider")
    {
        repaintAll();
        recordUndoState();
        return;
    }
    if ((name == "canvasStrengthSlider" && links.canvasStrengthLinked)
        || (name == "colorEnhanceSlider" && links.colorEnhanceLinked)
        || (name == "artisticFinishStrengthSlider" && links.artisticFinishLinked))
    {
        renderAll();
    }
    else if (name == "canvasStrengthLinkButton")
    {
        links.canvasStrengthLinked = ! links.canvasStrengthLinked;
        if (links.canvasStrengthLinked)
            links.canvasStrength = canvasDepth;
        renderAll();
    }
    else if (name == "colorEnhanceLinkButton")
    {
        links.colorEnhanceLinked = ! links.colorEnhanceLinked;
        if (links.colorEnhanceLinked)
            links.colorEnhanceStrength = saturation;
        renderAll();
    }
    else if (name == "artisticFinishLinkButton")
    {
        links.artisticFinishLinked = ! links.artisticFinishLinked;
        if (links.artisticFinishLinked)
        {
            links.artisticFinishStrength = overlayStrength;
            links.artisticFinishFilename = overlayTextureFileName;
        }
        renderAll();
    }
    else if (name == "addEllipseTool")
    {
        if (addDetailEllipse())
        {
            refreshControls();
            refreshEllipseButtons();
            if (ellipseTool != nullptr)
            {
                ellipseTool->overlayHidden = false;
                makeToolCurrent (ellipseTool.getComponent());
            }
            recordUndoState();
            if (getLayerCallback() != nullptr)
                getLayerCallback()->repaintDocument();
        }
        return;
    }
    else if (name == "removeEllipseTool")
    {
        if (! usesDetailEllipses())
            return;
        removeSelectedEllipses();
        refreshControls();
        refreshEllipseButtons();
        recordUndoState();
        if (getLayerCallback() != nullptr)
            getLayerCallback()->repaintDocument();
        notifyChanged();
        return;
    }
    commitControlChange();
}

bool QuellaroEffect::keyPressed (const juce::KeyPress& key)
{
    if (brushing)
        return false;
    const juce::juce_wchar c = key.getTextCharacter();
    if (c == ']' || c == '[')
    {
        auto& brush = getMaskBrushSettings();
        const float step = (float) (int) (maxMaskBrushSize * 0.05f);
        if (c == ']' && brush.size != maxMaskBrushSize)
            brush.size = std::min (brush.size + step, maxMaskBrushSize);
        else if (c == '[' && brush.size != minMaskBrushSize)
            brush.size = std::max (brush.size - step, minMaskBrushSize);
        maskBrush.reset();
        refreshMaskTools();
        refreshControls();
        recordUndoState();
        return true;
    }
    // B, E and D switch tools and let the key go on.
    const juce::juce_wchar upper = juce::CharacterFunctions::toUpperCase (c);
    SxToolkitTool* tool = nullptr;
    if (upper == 'B')
        tool = brushOnTool.getComponent();
    else if (upper == 'E')
        tool = brushOffTool.getComponent();
    else if (upper == 'D')
        tool = ellipseTool.getComponent();
    if (tool != nullptr && ! tool->isSelected())
        makeToolCurrent (tool);
    return false;
}

void QuellaroEffect::imageListItemChosen (GenericImageList* list, int index)
{
    Layer::imageListItemChosen (list, index);
    if (list == nullptr)
        return;
    if (list->getName() == "brushStyleImageList")
        chooseBrushStyle (index);
    else if (list->getName() == "artisticFinishImageList")
        chooseFinishTexture (index);
}

void QuellaroEffect::chooseBrushStyle (int index)
{
    if (! juce::isPositiveAndBelow (index, numBrushStyles))
        return;
    brushStyle = index;
    recordUndoState();
    notifyChanged();
}

void QuellaroEffect::chooseFinishTexture (int index)
{
    // The list shows the thumbnails; the name is taken from the full-size group, and an
    // index that group does not have is ignored rather than read past its end.
    const auto names = getResourceNames (archiveGroups::artisticOverlay, false);
    if (! juce::isPositiveAndBelow (index, names.size()))
        return;
    auto& links = getPaintingLinks();
    if (links.artisticFinishLinked && ! linksIgnored)
    {
        links.artisticFinishFilename = names[index];
        if (auto* manager = getLayerManager())
            manager->markAllNeedRender();
    }
    else
    {
        overlayTextureFileName = names[index];
    }
    recordUndoState();
    notifyChanged();
}

SxEllipse QuellaroEffect::makeDefaultEllipse() const
{
    float w = 0.0f, h = 0.0f;
    getDocumentSize (w, h);
    const int iw = (int) w, ih = (int) h;
    SxEllipse e;
    e.center = SxPoint ((float) (iw / 2), (float) (ih / 2));
    e.radii = SxPoint ((float) std::max (1, iw / 5), (float) std::max (1, ih / 5));
    e.angle = 0.2 * (double) randomFloat() - 0.1;
    e.innerFraction = 0.4;
    e.isSelected = true;
    e.updateRotation();
    return e;
}

bool QuellaroEffect::addDetailEllipse()
{
    if (! usesDetailEllipses())
        return false;
    const SxEllipse e = makeDefaultEllipse();
    std::lock_guard<std::mutex> hold (listLock);
    if ((int) ellipses.size() >= maxEllipses)
        return false;
    for (auto& other : ellipses)
        other.isSelected = false;
    ellipses.push_back (e);
    return true;
}

void QuellaroEffect::removeSelectedEllipses()
{
    std::lock_guard<std::mutex> hold (listLock);
    ellipses.erase (std::remove_if (ellipses.begin(), ellipses.end(), [] (const SxEllipse& e) { return e.isSelected; }),
                    ellipses.end());
    if (! ellipses.empty())
        ellipses.front().isSelected = true;
}

//==============================================================================
SxLabelSlider* QuellaroEffect::makeSlider (const juce::String& name, const juce::String& label, float* field,
                                           const juce::String& tip, double maximum, bool singleLine)
{
    return SxLabelSlider::makeBound (name, label, field, tip, this, maximum, singleLine);
}

std::unique_ptr<SxMainTabComponent> QuellaroEffect::createSettingsPage (int index, bool layoutFlag)
{
    auto page = Layer::createSettingsPage (index, layoutFlag);
    if (index != 0)
        return page;
    paintingPictures::makeAdjustPage (*page);
    auto shown = [this] (const char* name) { return pageShowsControl (name); };

    page->addRow (makeSlider ("layerOpacitySlider", "Layer Opacity", &opacity, "Adjust to blend layers"), false);
    page->addTwoColumnRow (makeSlider ("brushSizeSlider", "Stroke Size", &mBrushSize,
                                       "Move left for small detailed strokes and right for large thick strokes"),
                           makeSlider ("brushThicknessSlider", "Stroke Volume", &brushThickness,
                                       "Adjusts the overall thickness of the strokes"),
                           false);
    auto* seedSlider = makeSlider ("seedSlider", "Stroke Variation", &seed,
                                   "Move left to give the strokes an overall different look", 100.0);
    if (shown ("strokeConformSlider"))
        page->addTwoColumnRow (makeSlider ("strokeConformSlider", "Conform Strokes", &spill,
                                           "Conforms the brush strokes on the edges of the image. Higher values will keep the "
                                           "strokes looking more realistic and lower values will be more abstract"),
                               seedSlider, false);
    else
        page->addRow (seedSlider, false);

    auto* styles = new SxLabelImageList ("brushStyleImageList", "Brush Style", archiveGroups::brushStyleThumbnails,
                                         "Brush Style", false, false, "0, 0, left + parent.width, top + parent.height", true, true);
    styles->imageList->callback = this;
    styles->imageList->setChooserTooltip ("Click to view brush library");
    brushStyleList = styles;
    page->addRow (styles, false);

    // A linked slider and its link button in a holder (all three holders share one name).
    auto linkedRow = [this, &page] (const char* sliderName, const char* label, const char* linkName, float* field,
                                    const char* tip, LinkedControl& control, bool finish)
    {
        auto* holder = new SxComponent ("canvasStrengthHolder");
        setBoundsExpression (*holder, finish ? "0, 0, parent.width, 52" : "0, 0, parent.width, 48");
        holder->setSize (256, finish ? 52 : 48);
        // Expressions are set once the control has its holder, which they are read against.
        auto* slider = makeSlider (sliderName, label, field, tip);
        holder->addAndMakeVisible (slider);
        setBoundsExpression (*slider, finish ? "0, 4, left + parent.width - 88, top + 40" : "0, 0, parent.width - 32, top + 40");
        auto* link = new SxImageButton (linkName);
        link->setClickingTogglesState (false);
        paintingPictures::setButtonPicture (*link, paintingPictures::Picture::linkUnlinked);
        link->setTooltip ("Link all layers to this setting");
        link->addListener (this);
        holder->addAndMakeVisible (link);
        setBoundsExpression (*link, "parent.width - 24, 16, left + 20, top + 20");
        if (finish)
        {
            auto* list = new GenericImageList (false, false, {}, false);
            list->setName ("artisticFinishImageList");
            list->callback = this;
            list->setSource (archiveGroups::artisticOverlayThumbnails, {});
            holder->addAndMakeVisible (list);
            setBoundsExpression (*list, "parent.width - 82, 2, left + 50, top + 50");
            list->setColumns (3);
            list->setPanelOwned (true);
            list->setPanelTitle ("Artistic Finish");
            list->refreshPanel();
            list->selectItemByName (getArtisticFinishName());
            list->setChooserTooltip ("Change Finish");
            finishList = list;
        }
        control.slider = slider;
        control.link = link;
        page->addRow (holder, false);
    };
    linkedRow ("canvasStrengthSlider", "Canvas Strength", "canvasStrengthLinkButton", getCanvasStrengthField(),
               "Adjust the amount of canvas seen in the paint", canvasStrengthControl, false);
    linkedRow ("colorEnhanceSlider", "Color Enhance", "colorEnhanceLinkButton", getColorEnhanceField(),
               "Increase to make the painting bright and colorful", colorEnhanceControl, false);
    page->addRow (makeSlider ("strokeColorVariationSlider", "Stroke Color Shift", &strokeColorShift,
                              "Controls how much the strokes will vary their overall hue"),
                  false);
    auto* bristles = new SxLabelSegmentController ("bristleStyleSegment", "Bristle Style", &bristleStyle, 0, false);
    bristles->setTooltip ("Controls how the brush bristles look");
    for (const char* label : { "Textured", "Thick", "Smooth" })
        bristles->addSegments (label, 1);
    for (const char* tip : { "Bristles follow the painting flow and are well defined", "Thick smooth buildup",
                             "Smoother bristles that are semi-consistent" })
        bristles->addSegmentTooltip (tip);
    bristles->callback = this;
    bristles->setSize (256, 53);
    bristles->buildSegments();
    page->addRow (bristles, false);
    page->addTwoColumnRow (makeSlider ("bristleStrengthSlider", "Bristle Strength", &bristleStrength,
                                       "Increase the amount of bristle texture seen on the edges of the brush strokes"),
                           makeSlider ("bristleDepthSlider", "Bristle Depth", &bristleDepth,
                                       "Increase to see more stroke thickness through-out the painting"),
                           false);
    if (shown ("artisticFinishStrengthSlider"))
        linkedRow ("artisticFinishStrengthSlider", "Artistic Finish", "artisticFinishLinkButton",
                   getArtisticFinishStrengthField(), "Adds mottled light and color to the painting", artisticFinishControl, true);
    appendPageRows (*page);
    page->relayout();
    return page;
}

void QuellaroEffect::refreshControls()
{
    const auto& links = getPaintingLinks();
    auto rebind = [] (LinkedControl& control, float* field, bool linked)
    {
        if (control.slider != nullptr)
            control.slider->setValuePointer (field);
        if (auto* button = dynamic_cast<juce::ImageButton*> (control.link.getComponent()))
        {
            button->setToggleState (linked, juce::dontSendNotification);
            paintingPictures::setButtonPicture (*button, linked ? paintingPictures::Picture::linkLinked
                                                                : paintingPictures::Picture::linkUnlinked);
        }
    };
    rebind (canvasStrengthControl, getCanvasStrengthField(), links.canvasStrengthLinked);
    rebind (colorEnhanceControl, getColorEnhanceField(), links.colorEnhanceLinked);
    rebind (artisticFinishControl, getArtisticFinishStrengthField(), links.artisticFinishLinked);
    if (brushStyleList != nullptr)
        brushStyleList->selectItem (brushStyle);
    if (finishList != nullptr)
        finishList->selectItemByName (getArtisticFinishName());
    Layer::refreshControls();
}

void QuellaroEffect::destroyControls()
{
    auto& remembered = getMaskBrushSettings().lastTool;
    auto* current = getLayerCallback() != nullptr ? getLayerCallback()->getCurrentTool() : nullptr;
    if (brushOnTool != nullptr && current == brushOnTool.getComponent())
        remembered = MaskBrushSettings::Tool::brushOn;
    else if (brushOffTool != nullptr && current == brushOffTool.getComponent())
        remembered = MaskBrushSettings::Tool::brushOff;
    else if (ellipseTool != nullptr && current == ellipseTool.getComponent())
        remembered = MaskBrushSettings::Tool::ellipse;
    if (ellipseTool != nullptr && getLayerCallback() != nullptr)
        getLayerCallback()->setCurrentTool (nullptr);
    canvasStrengthControl = {};
    colorEnhanceControl = {};
    artisticFinishControl = {};
    Layer::destroyControls();
}

//==============================================================================
namespace
{
std::unique_ptr<SxRoundRectangleButton> maskButton (const juce::String& name, const juce::String& text, const juce::String& tip,
                                                    const juce::String& bounds, juce::Button::Listener* listener)
{
    auto button = std::make_unique<SxRoundRectangleButton> (name, text, tip, 4, 0xffa0a0a0u, 0xffffffffu, 0xff3a3a3au, 0xff5a5a5au);
    setBoundsExpression (*button, bounds);
    button->addListener (listener);
    return button;
}
} // namespace

void QuellaroEffect::makeToolCurrent (SxToolkitTool* tool)
{
    if (tool != nullptr)
        setActiveTool (tool);
}

void QuellaroEffect::refreshMaskTools()
{
    const auto& brush = getMaskBrushSettings();
    for (auto* tool : { brushOnTool.getComponent(), brushOffTool.getComponent() })
        if (tool != nullptr)
        {
            tool->setBrushSize (brush.size);
            tool->setBrushOpacity (tool->isRemoveMode() ? brush.brushOffOpacity : brush.brushOnOpacity);
        }
    for (auto* slider : { brushOnSizeSlider.getComponent(), brushOffSizeSlider.getComponent() })
        if (slider != nullptr)
            slider->slider->setValue (brush.size, juce::dontSendNotification);
    if (brushOnOpacitySlider != nullptr)
        brushOnOpacitySlider->slider->setValue (brush.brushOnOpacity, juce::dontSendNotification);
    if (brushOffOpacitySlider != nullptr)
        brushOffOpacitySlider->slider->setValue (brush.brushOffOpacity, juce::dontSendNotification);
}

juce::Component* QuellaroEffect::getRevealControl()
{
    if (initialFill || ! copyMaskStrokes().empty())
        return nullptr;
    const bool removing = brushOffTool != nullptr && brushOffTool->isSelected();
    auto* tool = removing ? brushOffTool.getComponent() : brushOnTool.getComponent();
    if (tool == nullptr || tool->getOptionsComponent() == nullptr)
        return nullptr;
    return tool->getOptionsComponent()->findChildWithID (removing ? "fillButton2" : "fillButton1");
}

void QuellaroEffect::refreshEllipseButtons()
{
    const size_t count = copyEllipses().size();
    if (addEllipseButton != nullptr)
        addEllipseButton->setEnabled ((int) count < maxEllipses);
    if (removeEllipseButton != nullptr)
        removeEllipseButton->setEnabled (count > 0);
    if (detailSizeSlider != nullptr)
        detailSizeSlider->setSliderEnabled (count > 0);
}

void QuellaroEffect::buildToolsInterface()
{
    if (hasTools())
        deleteTools();
    Layer::buildToolsInterface();
    auto& brush = getMaskBrushSettings();

    auto makeMaskTool = [this, &brush] (bool removes)
    {
        const juce::String suffix = removes ? "2" : "1";
        const juce::String which = removes ? "PaintOff" : "PaintOn";
        using paintingPictures::Picture;
        const juce::Image normal = paintingPictures::get (removes ? Picture::brushOffNormal : Picture::brushOnNormal);
        const juce::Image down = paintingPictures::get (removes ? Picture::brushOffDown : Picture::brushOnDown);
        auto tool = std::make_unique<SxBrushLineTool> (removes ? "brushOffTool" : "brushOnTool", normal, down, down,
                                                      removes ? 1 : 0);
        tool->lineCallback = this;
        tool->setBrushHardness (0.2f);
        tool->setTooltip (removes ? "Remove the effect on specific parts of the image (E)"
                                  : "Add back in the effect that was removed (B)");
        setBoundsExpression (*tool, removes ? "48, 0, left + 50, top + 27" : "0, 0, left + 50, top + 27");

        auto* bar = tool->getOptionsComponent();
        // Bounds expressions find their siblings by component ID, so each control named in
        // another's expression carries its name as its ID too.
        auto named = [] (auto* component) { component->setComponentID (component->getName()); return component; };
        auto* sizeLabel = new SxLabel ("brushSize", "Brush Size:");
        sizeLabel->setFont (juce::Font (12.0f));
        sizeLabel->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
        setBoundsExpression (*sizeLabel, "0, 4, left + 190, top + 23");
        bar->addAndMakeVisible (sizeLabel);
        auto* size = new SxBrushSizeSlider ("manualBrushSizeSlider");
        size->slider->setRange (minMaskBrushSize, maxMaskBrushSize, 1.0);
        size->slider->setValue (brush.size, juce::dontSendNotification);
        size->slider->setTooltip ("Changes the diameter of the brush");
        size->addListener (this);
        setBoundsExpression (*size, "65, 6, left + 150, top + 21");
        bar->addAndMakeVisible (size);
        auto* opacityLabel = named (new SxLabel ("brushOpacityLabel" + suffix, "Opacity:"));
        setBoundsExpression (*opacityLabel, "220, 3, left + 50, top + 23");
        bar->addAndMakeVisible (opacityLabel);
        auto* opacitySlider = named (new SxSlider ("manualBrushOpacitySlider" + which, nullptr));
        opacitySlider->slider->setRange (0.0, 1.0, 0.01);
        opacitySlider->slider->setTooltip ("Changes the opacity of the brush");
        setBoundsExpression (*opacitySlider, "brushOpacityLabel" + suffix + ".right + 5, 6, left + 150, top + 21");
        opacitySlider->addListener (this);
        bar->addAndMakeVisible (opacitySlider);
        auto* strokesLabel = named (new SxLabel ("strokesLabel" + suffix, "Mask:"));
        setBoundsExpression (*strokesLabel, "manualBrushOpacitySlider" + which + ".right + 5, 3, left + 42, top + 23");
        bar->addAndMakeVisible (strokesLabel);
        bar->addAndMakeVisible (maskButton ("fillButton" + suffix, "Fill", "Fills in the entire image",
                                            "strokesLabel" + suffix + ".right + 1, 5, left + 65, top+20", this).release());
        bar->addAndMakeVisible (maskButton ("clearButton" + suffix, "Clear", "Clears entire image",
                                            "fillButton" + suffix + ".right + 7, 5, left + 55, top+20", this).release());
        bar->addAndMakeVisible (maskButton ("invertButton" + suffix, "Invert", "Changes fill or brushed areas to the opposite",
                                            "clearButton" + suffix + ".right + 7, 5, left + 55, top+20", this).release());

        (removes ? brushOffSizeSlider : brushOnSizeSlider) = size;
        (removes ? brushOffOpacitySlider : brushOnOpacitySlider) = opacitySlider;
        (removes ? brushOffTool : brushOnTool) = tool.get();
        toolsPanel->addAndMakeVisible (tool.get());
        addTool (std::move (tool), false);
    };
    makeMaskTool (false);
    makeMaskTool (true);

    if (usesDetailEllipses())
    {
        const juce::Image down = paintingPictures::get (paintingPictures::Picture::ellipseToolDown);
        auto tool = std::make_unique<SxEllipseTool> ("ellipseTool", paintingPictures::get (paintingPictures::Picture::ellipseToolNormal),
                                                     down, down);
        tool->callback = this;
        tool->setTooltip ("Show or hide the detail tool ellipse. Move and resize the ellipse to an area where fine "
                          "detail or focus is needed (D)");
        ellipseTool = tool.get();
        toolsPanel->addAndMakeVisible (tool.get());
        addTool (std::move (tool), false);

        // The options row, left to right: add, remove, the detail size, Apply.
        auto* bar = ellipseTool->getOptionsComponent();
        auto caption = [bar] (const juce::String& name, const juce::String& text, const juce::String& bounds)
        {
            auto* label = new SxLabel (name, text);
            label->setComponentID (name);
            label->setFont (juce::Font (12.0f));
            label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
            setBoundsExpression (*label, bounds);
            bar->addAndMakeVisible (label);
        };
        caption ("addDetailLabel", "Add Detail:", "0, 3, left + 66, top + 23");
        auto* add = new SxImageButton ("addEllipseTool");
        add->setComponentID (add->getName());
        paintingPictures::setButtonPicture (*add, paintingPictures::Picture::addEllipse);
        add->setTooltip ("Add a detail tool ellipse or several. Move and resize each ellipse to the area where fine detail "
                         "or focus is needed.");
        add->addListener (this);
        setBoundsExpression (*add, "addDetailLabel.right + 2, 2, left + 24, top + 24");
        bar->addAndMakeVisible (add);
        caption ("deleteDetailLabel", "Delete Detail:", "addEllipseTool.right + 10, 3, left + 80, top + 23");
        auto* remove = new SxImageButton ("removeEllipseTool");
        remove->setComponentID (remove->getName());
        paintingPictures::setButtonPicture (*remove, paintingPictures::Picture::removeEllipse);
        remove->setTooltip ("Use this to delete the detail tool ellipse(s)");
        remove->addListener (this);
        setBoundsExpression (*remove, "deleteDetailLabel.right + 2, 2, left + 24, top + 24");
        bar->addAndMakeVisible (remove);
        auto* detail = makeSlider ("detailBrushSizeSlider", "Detail Size:", &detailBrushSize,
                                   "Change the brush size on the area inside the ellipse", 1.0, true);
        detail->setComponentID (detail->getName());
        setBoundsExpression (*detail, "removeEllipseTool.right + 12, 0, left + 200, top + 27");
        bar->addAndMakeVisible (detail);
        bar->addAndMakeVisible (maskButton ("applyEllipseButton", "Apply",
                                            "Apply your ellipse changes to the image. You can also see the changes by "
                                            "changing any other control in the adjust area.",
                                            "detailBrushSizeSlider.right + 8, 5, left + 65, top+20", this).release());
        addEllipseButton = add;
        removeEllipseButton = remove;
        detailSizeSlider = detail;
        refreshEllipseButtons();
    }

    refreshMaskTools();
    makeToolCurrent (brushOnTool.getComponent());
    switch (brush.lastTool)
    {
        case MaskBrushSettings::Tool::brushOff: makeToolCurrent (brushOffTool.getComponent()); break;
        case MaskBrushSettings::Tool::ellipse:  makeToolCurrent (ellipseTool.getComponent()); break;
        case MaskBrushSettings::Tool::brushOn:  break;
    }
}
