/*
 * Runs a painting layer: its stroke settings, brushed mask and detail ellipses, and the blending
 * of a finished stroke canvas through that mask. The settings are table rows bound to member
 * fields, and loading, randomising and the page's controls work through those rows. Mask strokes
 * and ellipses are shared between threads under listLock, and rendering code takes copies of them.
 * Mask editing is passed on to maskTools and the cross-layer values to linked. A changed control
 * is offered to one handler after another until one takes it.
 */
#include "effects/painting/QuellaroEffect.h"
#include "foundation/data/CheckedNumbers.h"

#include "effects/painting/LinkedRows.h"
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/PaintingPictures.h"
#include "effects/painting/SharedLayerState.h"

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
#include "layers/LayerPageBuilder.h"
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

// The order is fixed: saveEllipses() and loadEllipses() address these keys by position, 0 to 4.
const char* const ellipseKeys[5] = { "ellipseXValue", "ellipseYValue", "ellipseRadiusXValue",
                                     "ellipseRadiusYValue", "mOrientation" };

juce::String ellipseKey (int key, int index)
{
    // The first ellipse has bare keys and later ones carry their index: key 2 gives
    // "ellipseRadiusXValue" for index 0 and "ellipseRadiusXValue3" for index 3.
    return index == 0 ? juce::String (ellipseKeys[key]) : juce::String (ellipseKeys[key]) + juce::String (index);
}

// The seed as stored; a value that cannot seed the generator reads 0.
float usableSeed (float seed)
{
    // 2147483520 is the largest float below 2^31, so a seed that passes can be converted to a
    // 32-bit integer without overflow.
    return std::isfinite (seed) && std::fabs (seed) <= 2147483520.0f ? seed : 0.0f;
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

// maskTools and linked are given references to this object's own members, so both work directly on
// the layer's fields, stroke list and lock and hold no copies to keep in step.
QuellaroEffect::QuellaroEffect()
    : maskTools (*this, getMaskBrushSettings(), {}, maskStrokes, listLock, initialFill),
      linked (canvasDepth, saturation, overlayStrength, overlayTextureFileName, {})
{
    opacityControl = false;
    dependsOnBelow = false;
    // The rows must exist before the reset, which goes through them.
    declareSettings();
    // Named with its class because virtual calls made here do not reach a derived type, whose part
    // is not constructed yet. A derived type with defaults of its own has to apply them in its own
    // constructor.
    QuellaroEffect::resetToDefaults();
}

QuellaroEffect::~QuellaroEffect() = default;

// Ties each stored key to a field, with its reset value, random range and control. The keys are
// what saved sets contain, so renaming one, however odd it looks, cuts the layer off from values
// stored earlier.
void QuellaroEffect::declareSettings()
{
    declareOpacitySlider ("Adjust to blend layers");
    settings.addFloat ("seed", seed, 0.0f).resetTo (0.0).randomise (0.0, 100.0).range (0.0, 100.0).withLabel ("Stroke Variation")
        .slider ("seedSlider", "Move left to give the strokes an overall different look");
    settings.addFloat ("mBrushSize", mBrushSize, 0.0f).resetTo (0.25).randomise (0.25, 0.6).range (0.0, 1.0).withLabel ("Stroke Size")
        .slider ("brushSizeSlider", "Move left for small detailed strokes and right for large thick strokes");
    settings.addFloat ("brushThickness", brushThickness, 0.0f).resetTo (0.75).randomise (0.5, 1.0).range (0.0, 1.0)
        .withLabel ("Stroke Volume").slider ("brushThicknessSlider", "Adjusts the overall thickness of the strokes");
    // Has no random range, so randomising leaves the chosen brush alone.
    settings.addInt ("brushStyle", brushStyle, 0).resetTo (1.0).range (0.0, numBrushStyles - 1).withLabel ("Brush Style");
    // Randomised by hand: its draw depends on a second draw.
    linkAcrossLayers (settings.addFloat ("overlayStrength", overlayStrength, 0.0f).resetTo (0.0).range (0.0, 1.0),
                      PaintingLink::artisticFinish);
    settings.addText ("overlayTextureFileName", overlayTextureFileName, "Artistic_01").resetToText ("Artistic_01");
    // The links are loaded in the middle of the table, but loadForThumbnail() has to wait for its
    // end: the canvasDepth and saturation rows below would overwrite the linked values it puts
    // into those fields.
    settings.addHandWritten ([this] (SxPropertySet& set, const LayerSettingsContext&) { linked.save (set, true); },
                             [this] (const SxPropertySet& set, const LayerSettingsContext& context) { linked.load (set, context); });
    settings.addFloat ("mVariation", mVariation, 0.0f).resetTo (0.125).randomise (0.25, 0.6).range (0.0, 1.0);
    linkAcrossLayers (settings.addFloat ("canvasDepth", canvasDepth, 0.0f).resetTo (0.25).randomise (0.25, 0.6).range (0.0, 1.0),
                      PaintingLink::canvasStrength);
    linkAcrossLayers (settings.addFloat ("saturation", saturation, 0.0f).resetTo (0.0).randomise (0.0, 0.35).range (0.0, 1.0),
                      PaintingLink::colorEnhance);
    settings.addFloat ("hueShift", hueShift, 0.0f).resetTo (0.0);
    settings.addFloat ("strokeColorShift", strokeColorShift, 0.0f).resetTo (0.0).range (0.0, 1.0).withLabel ("Stroke Color Shift")
        .slider ("strokeColorVariationSlider", "Controls how much the strokes will vary their overall hue");
    settings.addFloat ("bristleDepth", bristleDepth, 0.0f).resetTo (0.35).randomise (0.25, 0.75).range (0.0, 1.0)
        .withLabel ("Bristle Depth").slider ("bristleDepthSlider", "Increase to see more stroke thickness through-out the painting");
    settings.addFloat ("bristleStrength", bristleStrength, 0.0f).resetTo (0.35).randomise (0.25, 1.0).range (0.0, 1.0)
        .withLabel ("Bristle Strength")
        .slider ("bristleStrengthSlider", "Increase the amount of bristle texture seen on the edges of the brush strokes");
    settings.addInt ("bristleStyle", bristleStyle, 2).resetTo (0.0).range (0.0, 2.0).withLabel ("Bristle Style")
        .segments ("bristleStyleSegment", "Controls how the brush bristles look", { "Textured", "Thick", "Smooth" },
                   { "Bristles follow the painting flow and are well defined", "Thick smooth buildup",
                     "Smoother bristles that are semi-consistent" });
    settings.addFloat ("spill", spill, 0.1f).resetTo (0.0).randomise (0.2, 0.6).range (0.0, 1.0).withLabel ("Conform Strokes")
        .slider ("strokeConformSlider", "Conforms the brush strokes on the edges of the image. Higher values will keep the "
                                        "strokes looking more realistic and lower values will be more abstract");
    settings.addFlag ("initialFill", initialFill, false);
    maskTools.addStrokeRow (settings);
    settings.addFloat ("detailBrushSize", detailBrushSize, 0.15f).resetTo (0.15).randomise (0.05, 0.4).range (0.0, 1.0)
        .withLabel ("Detail Size:")
        .singleLineSlider ("detailBrushSizeSlider", "Change the brush size on the area inside the ellipse");
    // Written by hand because the number of keys depends on the number of ellipses, and the
    // coordinates are converted between document pixels and the stored frame.
    settings.addHandWritten ([this] (SxPropertySet& set, const LayerSettingsContext&) { saveEllipses (set); },
                             [this] (const SxPropertySet& set, const LayerSettingsContext&) { loadEllipses (set); });
}

//==============================================================================
void QuellaroEffect::resetToDefaults()
{
    opacity = 1.0f;
    setEllipses ({});
    Layer::resetToDefaults();
    // Runs after the reset, so a row with a random range ends on a drawn value: mBrushSize is
    // reset to 0.25 and then drawn between 0.25 and 0.6. The reset value lasts only for rows
    // without a range, such as strokeColorShift.
    randomizeSettings();
}

void QuellaroEffect::randomizeSettings()
{
    // The finish first, so that a type with a random range of its own for the finish
    // strength has the last word; then every row with a random range, in table order. The
    // system generator is unseeded, so the order of the draws cannot be seen.
    linked.randomiseFinish();
    Layer::randomizeSettings();

    // Without pages there are no controls to refresh, which is the case when the constructor comes
    // through here.
    if (! settingsPages.empty())
        refreshControls();
}

//==============================================================================
void QuellaroEffect::saveEllipses (SxPropertySet& set) const
{
    // Works on a copy, so the lock is not held while keys are written and the live ellipses keep
    // their document pixels.
    auto stored = copyEllipses();
    // No ellipses means no keys at all, not even a count of 0.
    if (stored.empty())
        return;
    float w = 0.0f, h = 0.0f;
    const bool scaled = getDocumentSize (w, h);
    for (auto& e : stored)
    {
        e.updateRotation();
        // In a document 4000 pixels wide a centre at x = 2000 is stored as 500. When the
        // document's size is not known the pixel values are written as they are.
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
    // Counts the unnumbered first ellipse too. Three ellipses give the bare keys, a count of 3,
    // and keys ending in 1 and 2.
    set.setIntValue ("numberEllipses", (int) stored.size());
    for (size_t k = 1; k < stored.size(); ++k)
        write (stored[k], (int) k);
}

void QuellaroEffect::loadEllipses (const SxPropertySet& set)
{
    float w = 0.0f, h = 0.0f;
    const bool scaled = getDocumentSize (w, h);
    std::vector<SxEllipse> loaded;

    // Adds one ellipse to the list, or skips it when its radii are not usable or the list is full.
    // Missing radius keys read 0. A skipped ellipse does not stop the ones after it, so a gap in
    // the stored set costs just that entry.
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
        // The reverse of the scaling in saveEllipses(): a stored x of 500 becomes 2000 in a
        // document 4000 pixels wide, so ellipses keep their place when settings move between
        // documents of different size.
        if (scaled)
            e.rescale (toSize (w, h), fromSize (ellipseFrame, ellipseFrame));
        loaded.push_back (e);
    };

    // Read without asking for the count, so a set that lacks "numberEllipses" can still give one
    // ellipse. This is the one that starts out selected.
    read (0, true);
    // A usable ellipse needs at least its two radius keys, so a count beyond the keys held
    // is damage, not ellipses.
    const int pairs = const_cast<SxPropertySet&> (set).getAllProperties().size();
    // With 30 keys in the set a stored count of 5000 becomes 16, which bounds the loop before
    // maxEllipses does its part. A negative count becomes 0 and leaves at most the unnumbered
    // ellipse.
    const int count = std::clamp (set.getIntValue ("numberEllipses", 0), 0, pairs / 2 + 1);
    for (int k = 1; k < count && (int) loaded.size() < maxEllipses; ++k)
        read (k, false);
    // Done even when nothing was read, so loading a set without ellipses removes those the layer
    // had.
    setEllipses (std::move (loaded));
}

void QuellaroEffect::saveSettings (SxPropertySet& set, const LayerSettingsContext& context)
{
    Layer::saveSettings (set, context);
}

void QuellaroEffect::loadSettings (const SxPropertySet& set, const LayerSettingsContext& context)
{
    Layer::loadSettings (set, context);

    // The table has filled the fields by now, and these lines bring them into the form the rest of
    // the code expects. A stored brush style of -3 becomes 0, and a bristle style of 7 becomes 2.
    overlayTextureFileName = trimTextureName (overlayTextureFileName);
    brushStyle = std::clamp (brushStyle, 0, numBrushStyles - 1);
    bristleStyle = std::clamp (bristleStyle, 0, 2);
    seed = usableSeed (seed);

    linked.loadForThumbnail (set, context);

    if (! settingsPages.empty())
        refreshControls();
}

//==============================================================================
float QuellaroEffect::getCanvasStrength() const
{
    return linked.getCanvasStrength();
}

float QuellaroEffect::getColorEnhance() const
{
    return linked.getColorEnhance();
}

float QuellaroEffect::getArtisticFinishStrength() const
{
    return linked.getArtisticFinishStrength();
}

juce::String QuellaroEffect::getArtisticFinishName() const
{
    return linked.getArtisticFinishName();
}

// Gathers values for painting the strokes into one independent copy. Canvas strength, colour
// enhance and the finish are left out because they may be linked: they have to be read through
// their getters, not from the fields.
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
    // Callers get a copy they can walk through at leisure while the message thread goes on editing
    // the list.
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
    // Entries past the limit are dropped from the end, so the first maxEllipses stay.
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
    return maskTools.getDocumentSize (w, h);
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
    // Both lists are in pixels of the image being left, so they are dropped whatever the new
    // source is. Carrying them over to another size is the job of rescaleForImage().
    setMaskStrokes ({});
    setEllipses ({});
}

void QuellaroEffect::releaseRenderBuffers()
{
    Layer::releaseRenderBuffers();
    // The strokes and ellipses stay, so buildMask() can fill a new mask from them. Until the
    // canvas and mask are there again, compositeThroughMask() shows just the backdrop.
    strokeCanvas.reset();
    layerMask.reset();
    maskBrush.reset();
}

void QuellaroEffect::rescaleLists (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    // Called before the lock below is taken: maskTools works with the same listLock, and a
    // std::mutex must not be locked twice by one thread.
    maskTools.rescaleStrokes (from, to);
    if (! hasSize (from) || ! hasSize (to))
        return;
    std::lock_guard<std::mutex> hold (listLock);
    for (auto& e : ellipses)
    {
        e.updateRotation();
        // Going from a width of 1000 to one of 2000 moves a centre from x = 300 to x = 600.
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
    // The arguments change places: called with the same pair as rescaleForImage(), this scales the
    // lists back from the size of to to that of from.
    rescaleLists (to, from);
}

//==============================================================================
void QuellaroEffect::invertMaskStrokes()
{
    maskTools.invertStrokes();
}

void QuellaroEffect::buildMask (SxImageAlphaByte& mask, const LayerRenderInfo&)
{
    // The strokes are copied first, so the lock is free while the dabs are laid, which can take
    // long for a large mask.
    buildStrokeMask (mask, copyMaskStrokes(), initialFill);
}

void QuellaroEffect::fillMask()
{
    maskTools.fill();
}

void QuellaroEffect::invertMask()
{
    maskTools.invert ([this] { invertMaskStrokes(); });
}

void QuellaroEffect::clearMask()
{
    maskTools.clear();
}

void QuellaroEffect::paintMaskDab (const SxPoint& point, bool brushOnTool)
{
    maskTools.paintDab (renderBuffer.get(), point, brushOnTool);
}

void QuellaroEffect::commitMaskStroke (const std::vector<SxPoint>& points, bool brushOnTool)
{
    maskTools.commitStroke (points, brushOnTool);
}

void QuellaroEffect::ellipsesChanged()
{
    refreshAndRecordUndo();
}

void QuellaroEffect::paintDab (SxBrushLineTool*, const SxPoint& dab, const SxPoint&, SxBrush&, bool removeMode)
{
    // The tool reports whether it removes, while the mask code asks whether it adds, hence the
    // negation.
    paintMaskDab (dab, ! removeMode);
}

void QuellaroEffect::strokeFinished (SxBrushLineTool* tool, const std::vector<SxPoint>& points)
{
    // A line without points would leave an empty stroke in the list, so it is given up instead of
    // committed.
    if (points.empty())
        return maskTools.abandonStroke();
    // Whether the line adds or removes depends on the tool that drew it.
    commitMaskStroke (points, maskTools.drewWithBrushOn (tool));
}

// Rebuilds the layer's pixels inside area in two steps, first the backdrop and then the stroke
// canvas through the mask. An area entirely outside the buffer changes nothing.
void QuellaroEffect::compositeThroughMask (LayerRenderInfo& info, const SxRect& area)
{
    if (renderBuffer == nullptr || info.runningComposite == nullptr)
        return;
    SxRect box = area;
    if (! clipRectToBounds (box, renderBuffer->getBounds()))
        return;

    // The box is started afresh every time, since the canvas is blended over what is there and
    // repeated calls would otherwise build up. When the running composite is the base output
    // itself the backdrop is transparent; otherwise it is what the composite holds.
    if (info.runningComposite == info.baseOutput)
        renderBuffer->fillRect (box, 0u);
    else
        renderBuffer->copyImage (*info.runningComposite, &box);

    // The canvas or mask can be absent after releaseRenderBuffers(), or still have another image's
    // size. The backdrop then stands alone, because the blending below needs all the buffers to be
    // equally large.
    if (strokeCanvas == nullptr || layerMask == nullptr || strokeCanvas->width != renderBuffer->width
        || strokeCanvas->height != renderBuffer->height || layerMask->width != renderBuffer->width
        || layerMask->height != renderBuffer->height)
        return;

    // The unfinished line shows only in the normal view. The live mask is shared by the masked
    // layers and may have been sized for another one, so its size is compared as well.
    const bool live = brushing && ! info.highResolution && ! info.smallPreview
                      && gLiveStrokeMask.width == renderBuffer->width && gLiveStrokeMask.height == renderBuffer->height;
    if (! live)
    {
        renderBuffer->drawImageThroughMaskWithOpacity (*strokeCanvas, *layerMask, &box, opacity);
        return;
    }
    // A copy taken under the shared lock, as the message thread may move the opacity sliders
    // during this blend. With the starting values a brush-on line shows at 0.75 and a brush-off
    // line at 1.0.
    const auto brush = readShared (getMaskBrushSettings());
    compositeWhileBrushing (*renderBuffer, *strokeCanvas, *layerMask, gLiveStrokeMask, box, brushingWithBrushOn,
                            brushingWithBrushOn ? brush.brushOnOpacity : brush.brushOffOpacity, opacity);
}

//==============================================================================
float* QuellaroEffect::getCanvasStrengthField()
{
    return linked.getField (PaintingLink::canvasStrength);
}

float* QuellaroEffect::getColorEnhanceField()
{
    return linked.getField (PaintingLink::colorEnhance);
}

float* QuellaroEffect::getArtisticFinishStrengthField()
{
    return linked.getField (PaintingLink::artisticFinish);
}

void QuellaroEffect::controlChanged (juce::Component* control)
{
    Layer::controlChanged (control);
    const juce::String name = control != nullptr ? control->getName() : juce::String();

    // The order is mask tools, setting rows, link buttons, ellipse buttons. The first two and the
    // ellipse branches return, so commitControlChange() at the end is reached by a toggled link or
    // by a control nothing here recognised.
    if (maskTools.controlChanged (control, [this] { invertMaskStrokes(); }))
        return;
    if (handleSettingControl (control))
        return;
    if (linked.toggleLink (name))
    {
        // A toggle can change the value every painting layer renders with, so rendering just this
        // one would leave the others out of date.
        if (auto* manager = getLayerManager())
            manager->markAllNeedRender();
    }
    else if (name == "addEllipseTool")
    {
        // Fails when the type has no detail ellipses or the list is full, and then no undo state
        // is recorded. Unlike the removal below, a successful add does not call notifyChanged():
        // the overlay is shown for placing the ellipse, and the Apply button or another control
        // brings it into the picture.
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
        // The list is changed before the refresh and the undo record, so both see the ellipses
        // that remain.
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

void QuellaroEffect::settingControlChanged (const LayerSettingRow& row)
{
    // Opacity comes in when the finished canvas is blended in compositeThroughMask(), so a repaint
    // is enough and the strokes need not be painted again. Returning here keeps the general
    // handling below from running.
    if (isOpacityRow (row))
    {
        repaintAll();
        recordUndoState();
        return;
    }
    // While linked the control wrote the process-wide value every painting layer shows.
    if (isLinkOn (row))
        if (auto* manager = getLayerManager())
            manager->markAllNeedRender();
    Layer::settingControlChanged (row);
}

bool QuellaroEffect::keyPressed (const juce::KeyPress& key)
{
    return maskTools.keyPressed (key, ellipseTool.getComponent());
}

void QuellaroEffect::imageListItemChosen (GenericImageList* list, int index)
{
    Layer::imageListItemChosen (list, index);
    if (list == nullptr)
        return;
    // The lists are told apart by component name, so these strings must match the names given
    // where the lists are created, as in createSettingsPage().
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
    // Recorded after the field is set, so the undo state holds the new style. An index outside the
    // list has already returned and leaves no undo step.
    recordUndoState();
    notifyChanged();
}

void QuellaroEffect::chooseFinishTexture (int index)
{
    bool reachesAll = false;
    if (! linked.chooseFinishTexture (index, reachesAll))
        return;
    // Needed only when the shared name was changed; a name of the layer's own is covered by
    // notifyChanged() below.
    if (auto* manager = getLayerManager(); manager != nullptr && reachesAll)
        manager->markAllNeedRender();
    recordUndoState();
    notifyChanged();
}

// Places an ellipse in the middle of the document with radii of a fifth of its sides: 4000 x 3000
// gives the centre (2000, 1500) and radii 800 and 600. The divisions are in integers, so results
// are whole pixels.
SxEllipse QuellaroEffect::makeDefaultEllipse() const
{
    float w = 0.0f, h = 0.0f;
    getDocumentSize (w, h);
    const int iw = (int) w, ih = (int) h;
    SxEllipse e;
    e.center = SxPoint ((float) (iw / 2), (float) (ih / 2));
    // At least 1, so a side under 5 pixels, or a size that stayed 0, does not give a radius of 0.
    e.radii = SxPoint ((float) std::max (1, iw / 5), (float) std::max (1, ih / 5));
    // A small random tilt between -0.1 and 0.1.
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
    // Made before the lock is taken, because it asks maskTools for the document's size and
    // maskTools shares this mutex.
    const SxEllipse e = makeDefaultEllipse();
    std::lock_guard<std::mutex> hold (listLock);
    if ((int) ellipses.size() >= maxEllipses)
        return false;
    // The others are deselected so that the new ellipse is the one removeSelectedEllipses() would
    // take.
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
    // Selecting the first one left lets the user delete ellipse after ellipse with repeated
    // clicks. When none was selected, nothing is erased and this click just selects the first.
    if (! ellipses.empty())
        ellipses.front().isSelected = true;
}

//==============================================================================
std::unique_ptr<SxMainTabComponent> QuellaroEffect::createSettingsPage (int index, bool layoutFlag)
{
    auto page = Layer::createSettingsPage (index, layoutFlag);
    // Only the first page is laid out here; others are returned as the base class made them.
    if (index != 0)
        return page;
    paintingPictures::makeAdjustPage (*page);
    LayerPageBuilder rows (*this, *page);
    // A derived type can hide a control through pageShowsControl(), and the rows are arranged
    // around what remains.
    auto shown = [this, &rows] (const char* key) { return pageShowsControl (rows.getRow (key).componentName); };

    rows.addRow ("layerOpacity");
    rows.addTwoColumnRow ("mBrushSize", "brushThickness");
    // When the conform slider is hidden, the seed takes a row of its own and leaves no empty half.
    if (shown ("spill"))
        rows.addTwoColumnRow ("spill", "seed");
    else
        rows.addRow ("seed");

    auto* styles = new SxLabelImageList ("brushStyleImageList", rows.getRow ("brushStyle").label,
                                         archiveGroups::brushStyleThumbnails, "Brush Style", false, false,
                                         "0, 0, left + parent.width, top + parent.height", true, true);
    // A click in the list comes back through imageListItemChosen().
    styles->imageList->callback = this;
    styles->imageList->setChooserTooltip ("Click to view brush library");
    brushStyleList = styles;
    page->addRow (styles, false);

    // The controls made are collected in linkedControls, which refreshControls() later uses to
    // bring them up to date.
    addLinkedRow (*this, *page, "canvasDepth", linked, linkedControls);
    addLinkedRow (*this, *page, "saturation", linked, linkedControls);
    rows.addRow ("strokeColorShift");
    rows.addRow ("bristleStyle");
    rows.addTwoColumnRow ("bristleStrength", "bristleDepth");
    // A type that takes the finish's link away shows its strength its own way.
    if (rows.getRow ("overlayStrength").isLinkedAcrossLayers() && shown ("overlayStrength"))
        addLinkedRow (*this, *page, "overlayStrength", linked, linkedControls);
    appendPageRows (*page);
    // Comes last, so that rows added by appendPageRows() are laid out too.
    page->relayout();
    return page;
}

void QuellaroEffect::refreshControls()
{
    // A link may have been switched since the last refresh, also from another layer, so these
    // controls are set from linked and not from the layer's own fields.
    refreshLinkedControls (linkedControls, linked);
    if (brushStyleList != nullptr)
        brushStyleList->selectItem (brushStyle);
    Layer::refreshControls();
}

void QuellaroEffect::destroyControls()
{
    // The tool must be remembered before the lines below clear it; buildToolsInterface() restores
    // it when the tools are built again.
    maskTools.rememberTool (getLayerCallback() != nullptr ? getLayerCallback()->getCurrentTool() : nullptr,
                            ellipseTool.getComponent());
    // Clears the current tool before the controls go, so the document is not left with a tool that
    // is being destroyed.
    if (ellipseTool != nullptr && getLayerCallback() != nullptr)
        getLayerCallback()->setCurrentTool (nullptr);
    linkedControls = {};
    Layer::destroyControls();
}

//==============================================================================
void QuellaroEffect::makeToolCurrent (SxToolkitTool* tool)
{
    if (tool != nullptr)
        setActiveTool (tool);
}

void QuellaroEffect::refreshMaskTools()
{
    maskTools.refresh();
}

juce::Component* QuellaroEffect::getRevealControl()
{
    return maskTools.getRevealControl();
}

void QuellaroEffect::refreshEllipseButtons()
{
    // Counted once, so the three controls agree. With no ellipses, Delete and the detail size are
    // disabled; at maxEllipses, Add is. The pointers are null while the tools are not built or
    // when the type has no detail ellipses.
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
    // Makes a second call rebuild the tools instead of adding another set beside the first.
    if (hasTools())
        deleteTools();
    Layer::buildToolsInterface();
    maskTools.buildTools (this);

    // For a type without detail ellipses ellipseTool stays null, which the calls at the end pass
    // on as it is.
    if (usesDetailEllipses())
    {
        const juce::Image down = paintingPictures::get (paintingPictures::Picture::ellipseToolDown);
        auto tool = std::make_unique<SxEllipseTool> ("ellipseTool", paintingPictures::get (paintingPictures::Picture::ellipseToolNormal),
                                                     down, down);
        tool->callback = this;
        tool->setTooltip ("Show or hide the detail tool ellipse. Move and resize the ellipse to an area where fine "
                          "detail or focus is needed (D)");
        // Taken while tool still owns the object, since the std::move below empties it.
        ellipseTool = tool.get();
        toolsPanel->addAndMakeVisible (tool.get());
        addTool (std::move (tool), false);

        // The options row, left to right: add, remove, the detail size, Apply.
        auto* bar = ellipseTool->getOptionsComponent();
        // Makes one text label of the options row. Its ID equals its name because the next item's
        // bounds are written relative to it, as in "addDetailLabel.right + 2"; renaming an item
        // means changing the expression of the item to its right.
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
        // Its click ends up in controlChanged(), which knows the button by the name
        // "addEllipseTool".
        add->addListener (this);
        // The first label ends at 66, so this button runs from 68 to 92. The chain goes on with
        // the second label from 102 to 182, the delete button to 208, the slider from 220 to 420
        // and Apply from 428 to 493.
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
        // Relies on declareSettings() having a "detailBrushSize" row with a single-line slider:
        // the row found is used directly, and the cast expects that kind of control.
        auto* detail = static_cast<SxLabelSlider*> (LayerPageBuilder::makeControl (*this, *settings.find ("detailBrushSize")));
        detail->setComponentID (detail->getName());
        setBoundsExpression (*detail, "removeEllipseTool.right + 12, 0, left + 200, top + 27");
        bar->addAndMakeVisible (detail);
        bar->addAndMakeVisible (makeMaskButton ("applyEllipseButton", "Apply",
                                            "Apply your ellipse changes to the image. You can also see the changes by "
                                            "changing any other control in the adjust area.",
                                            "detailBrushSizeSlider.right + 8, 5, left + 65, top+20", this).release());
        // Set before the refresh that follows, which passes over null pointers and would leave the
        // new buttons in their initial state.
        addEllipseButton = add;
        removeEllipseButton = remove;
        detailSizeSlider = detail;
        refreshEllipseButtons();
    }

    refreshMaskTools();
    // Last, because the tool that was active before can only be chosen again once every tool
    // exists.
    maskTools.restoreTool (ellipseTool.getComponent());
}
