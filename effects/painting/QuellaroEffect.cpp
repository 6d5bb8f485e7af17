#include "effects/painting/QuellaroEffect.h"

#include "effects/painting/PaintingLinks.h"

#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/BrushStamping.h"
#include "foundation/paint/StrokeRandom.h"
#include "foundation/paint/SxBrush.h"
#include "layers/LayerCallback.h"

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
    using Row = LayerSettingRow;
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
    juce::ignoreUnused (sizeof (Row));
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
    links.canvasStrength = set.getFloatValue ("canvasStrengthGlobal", 0.0f);
    links.colorEnhanceStrength = set.getFloatValue ("colorEnhanceStrengthGlobal", 0.0f);
    links.artisticFinishStrength = set.getFloatValue ("artisticFinishStrengthGlobal", 0.0f);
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
        e.center = SxPoint (set.getFloatValue (ellipseKey (0, index), 0.0f), set.getFloatValue (ellipseKey (1, index), 0.0f));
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
            overlayStrength = set.getFloatValue ("artisticFinishStrengthGlobal", 0.0f);
            overlayTextureFileName = trimTextureName (set.getValue ("artisticFinishFilenameGlobal", {}));
        }
        if (set.getIntValue ("canvasStrengthLinked", 0) != 0)
            canvasDepth = set.getFloatValue ("canvasStrengthGlobal", 0.0f);
        if (set.getIntValue ("colorEnhanceLinked", 0) != 0)
            saturation = set.getFloatValue ("colorEnhanceStrengthGlobal", 0.0f);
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
