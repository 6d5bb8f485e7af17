/*
 * Paints a softened version of the base image and blends it over the running composite through a
 * brushed mask. render builds the result in output: lightness adjustment, smoothing along a tensor
 * field, overlay texture, then canvas relief, each working on the pixels the previous one left.
 * compositeRegion later mixes output into the render buffer, so a mask or opacity change needs no
 * new render. Enhancement, finish and canvas strength are read through linked, not from the
 * layer's own fields, because they can be shared across layers. The tensor field survives between
 * preview renders and is recomputed only when its inputs, as recorded beside it, differ.
 */
#include "effects/finishing/OriginalLayer.h"

#include "effects/painting/PaintingPictures.h"
#include "effects/painting/SharedLayerState.h"

#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/ColourConversion.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/Blurs.h"
#include "foundation/paint/StrokeRandom.h"
#include "gpu/CanvasRelief.h"
#include "gpu/GPUImageAnisotropic.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/OverlayTexture.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerPageBuilder.h"
#include "toolkit/widgets/GenericImageList.h"
#include "toolkit/widgets/SxMainTabComponent.h"

#include <algorithm>
#include <cstring>

namespace
{
// Null counts as a mismatch, so callers use this as null check and size check in one.
bool sameSize (const SxImageRgbaBytes* a, const SxImageRgbaBytes* b)
{
    return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height;
}

// The pixel operations read the all-zero rectangle as the whole image; the one pixel at the
// origin is asked for with a rectangle that clips to it instead.
SxRect notWholeImage (const SxRect& r)
{
    return isUnsetRect (r) ? SxRect (-1.0f, -1.0f, 0.0f, 0.0f) : r;
}

double secondsSince (juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
}
} // namespace

OriginalLayer::OriginalLayer()
    : MaskedFinishingLayer (getSoftMaskBrushSettings(), { 1.0f, true }, false),
      linked (canvasDepth, saturation, overlayStrength, overlayTextureFileName, "QuellaroEffect::")
{
    opacityControl = false;
    // render takes its pixels from baseOutput and only the size from the running composite; the
    // layers below come in at compositeRegion.
    dependsOnBelow = false;
    declareSettings();
    // The random ranges sit on the rows, so declareSettings has to run first. Opacity is set last,
    // so a new layer starts at 0.9 whatever the earlier steps left there.
    OriginalLayer::randomizeSettings();
    opacity = 0.9f;
}

OriginalLayer::~OriginalLayer() = default;

void OriginalLayer::declareSettings()
{
    if (auto* row = settings.findRow ("layerOpacity"))
        row->resetTo (0.9);
    declareOpacitySlider ("Adjust to blend layers");
    // Randomised by hand: its draw depends on a second draw.
    linkAcrossLayers (settings.addFloat ("overlayStrength", overlayStrength, 0.0f).resetTo (0.0).range (0.0, 1.0),
                      PaintingLink::artisticFinish);
    settings.addText ("overlayTextureFileName", overlayTextureFileName, "Artistic_01").resetToText ("Artistic_01");
    linkAcrossLayers (settings.addFloat ("canvasDepth", canvasDepth, 0.0f).resetTo (0.25).randomise (0.25, 0.6).range (0.0, 1.0),
                      PaintingLink::canvasStrength);
    settings.addHandWritten ([this] (SxPropertySet& set, const LayerSettingsContext&) { linked.save (set, false); },
                             [this] (const SxPropertySet& set, const LayerSettingsContext& context) { linked.load (set, context); });
    linkAcrossLayers (settings.addFloat ("saturation", saturation, 0.0f).resetTo (0.0).randomise (0.4, 0.75).range (0.0, 1.0),
                      PaintingLink::colorEnhance);
    // Set at construction only; a reset keeps it.
    settings.addFlag ("initialFill", initialFill, false);
    maskTools.addStrokeRow (settings);
    // Stored so that reopening, undo and copies keep it; older sets read the middle of its
    // random range.
    settings.addFloat ("softPaintStrength", softPaintStrength, 0.85f).resetTo (0.25).randomise (0.7, 1.0).range (0.0, 1.0)
        .withLabel ("Soft Paint").slider ("softPaintSlider", {});
}

//==============================================================================
void OriginalLayer::resetToDefaults()
{
    Layer::resetToDefaults();
    // Rows with a random range are drawn again after the reset, so saturation ends between 0.4 and
    // 0.75 and not at its reset value of 0.
    randomizeSettings();
}

void OriginalLayer::randomizeSettings()
{
    Layer::randomizeSettings();

    // The overlay strength has no random range on its row, so the base draw does not cover it.
    linked.randomiseFinish();

    // During construction there are no pages yet, and the refresh is skipped.
    if (! settingsPages.empty())
        refreshControls();
}

void OriginalLayer::loadSettings (const SxPropertySet& set, const LayerSettingsContext& context)
{
    Layer::loadSettings (set, context);
    // The name is trimmed after the base class has read it from the set; doing it earlier would
    // have the load overwrite the result.
    overlayTextureFileName = trimTextureName (overlayTextureFileName);
    linked.loadForThumbnail (set, context);
    if (! settingsPages.empty())
        refreshControls();
}

//==============================================================================
void OriginalLayer::releaseRenderBuffers()
{
    MaskedFinishingLayer::releaseRenderBuffers();
    // An empty field forces a new computation at the next render, and a null output makes
    // getRenderedImage ask for that render.
    tensorField.assign();
    output.reset();
}

//==============================================================================
void OriginalLayer::render (LayerRenderInfo& info)
{
    // Lives until render returns, so the enhancement, finish and canvas strength read at different
    // points below belong to one consistent set.
    const LinkedLayerValues::ScopedRenderValues sameLinksThroughout (linked);
    Layer::render (info);
    if (info.runningComposite == nullptr || renderBuffer == nullptr)
        return;
    const int cw = info.runningComposite->width, ch = info.runningComposite->height;
    const float factor = info.resolutionFactor;
    ScopedGpuRender gpu;
    lastRenderTimes = {};

    // Done before the base image is checked, so the mask matches the composite's size even when no
    // output can be made.
    rebuildMask (info);

    // Dropped before the check: if the base image is absent or of another size, output stays null
    // and compositeRegion shows the running composite alone.
    output.reset();
    if (info.baseOutput == nullptr || info.baseOutput->width != cw || info.baseOutput->height != ch)
        return;
    output = std::make_unique<SxImageRgbaBytes> (cw, ch);
    const float enhance = linked.getColorEnhance();
    adjustLightness (*info.baseOutput, *output, enhance);

    // The field follows the enhanced photo it was taken from.
    auto ticks = juce::Time::getHighResolutionTicks();
    // A new softPaintStrength alone reuses the field, while an enhancement going from 0.4 to 0.5
    // or a new size recomputes it. Whatever else comes to influence the field has to join this
    // test.
    if (tensorField.is_empty() || fieldEnhance != enhance || fieldWidth != cw || fieldHeight != ch)
    {
        computeTensorField (tensorField, *output, true, 1.75f, 0.0f);
        fieldEnhance = enhance;
        fieldWidth = cw;
        fieldHeight = ch;
    }
    lastRenderTimes.field = secondsSince (ticks);

    ticks = juce::Time::getHighResolutionTicks();
    // Strengths up to 0.01 skip the pass. Above that the value is scaled, so 0.85 filters with
    // 2.125. Without a ready GPU the smoothing and the relief are left out, but the other steps
    // still run.
    if (softPaintStrength > 0.01f && gpu.isReady())
        applyAnisotropicFilter (*output, &tensorField, nullptr, softPaintStrength * 2.5f, 1.1f, 60.0f, factor);
    lastRenderTimes.pass = secondsSince (ticks);
    // The full-size field is not kept; being empty, it is computed afresh by the next render.
    if (info.highResolution)
        tensorField.assign();

    applyArtisticFinish (*output, info);
    // Comes after the finish so that the overlay cannot leave the output more opaque than the base
    // image.
    output->multiplyAlpha (*info.baseOutput);

    int style = 0;
    float scale = 0.15625f;
    if (auto* manager = getLayerManager())
    {
        style = manager->getSharedInt ("quellaroCanvasStyle", 0);
        // Maps a shared value of 0 to 0.125 and of 1 to 0.375. The fallback of 0.15625, used
        // without a manager, is what a shared value of 0.125 would give.
        scale = manager->getSharedFloat ("quellaroCanvasScale", 0.0f) * 0.25f + 0.125f;
    }
    const SxRef<SxImageAlphaByte> heightMap = loadResourceAlphaImage (
        archiveGroups::canvas, style != 0 ? archiveEntries::canvasMedium : archiveEntries::canvasLarge);
    // The scale grows with the resolution factor, which keeps the canvas pattern in proportion to
    // the picture. A canvas strength of 0.25 goes in as 0.375.
    if (heightMap != nullptr && gpu.isReady())
        applyCanvasReliefDefaultLight (*output, *heightMap, scale * factor, linked.getCanvasStrength() * 1.5f, 1.0f, 1.0f);
}

void OriginalLayer::applyArtisticFinish (SxImageRgbaBytes& image, const LayerRenderInfo& info)
{
    const juce::String name = linked.getArtisticFinishName();
    const float strength = linked.getArtisticFinishStrength();
    // Tested before loading, so an unused finish costs neither the texture nor its blur.
    if (name.isEmpty() || strength == 0.0f)
        return;
    const SxRef<SxImageRgbaBytes> texture = loadResourceRgbaImage (archiveGroups::artisticOverlay, name);
    if (texture == nullptr)
        return;
    SxImageRgbaBytes blurred (texture->width, texture->height);
    // The blur goes into a separate image and leaves the loaded texture as it was. Its size
    // follows the resolution factor, so previews and full-size renders look alike.
    blurRgbaImage (*texture, blurred, info.resolutionFactor * 10.0f);
    // Even a full strength of 1 is applied as 0.75.
    applyOverlayTexture (&image, &blurred, strength * 0.75f);
}

SxImageRgbaBytes* OriginalLayer::getRenderedImage (LayerRenderInfo& info)
{
    const SxImageRgbaBytes* composite = info.runningComposite;
    if (composite == nullptr)
        return nullptr;
    // Output missing, output not matching the composite, or render buffer not matching output:
    // each one forces a render, since compositeRegion would otherwise return early or blend
    // nothing.
    return renderThenComposite (info, output == nullptr || ! sameSize (output.get(), composite)
                                          || ! sameSize (renderBuffer.get(), output.get()),
                                lastRenderTimes.composite);
}

void OriginalLayer::compositeRegion (const LayerRenderInfo& info, const SxRect& area)
{
    if (renderBuffer == nullptr || ! sameSize (renderBuffer.get(), info.runningComposite))
        return;
    const SxRect box = notWholeImage (area);
    // The composite is copied in afresh each time; blending over the previous result would build
    // the layer up with every repaint.
    renderBuffer->copyRectFrom (*info.runningComposite, area, SxPoint (area.left, area.top));
    const auto* mask = maskTools.layerMask.get();
    // Without a matching output and mask the area keeps the plain composite just copied.
    if (! sameSize (output.get(), renderBuffer.get()) || mask == nullptr || mask->width != renderBuffer->width
        || mask->height != renderBuffer->height)
        return;

    // The live mask is used only at the buffer's size.
    const bool live = maskTools.brushing && ! info.highResolution && gLiveStrokeMask.width == renderBuffer->width
                      && gLiveStrokeMask.height == renderBuffer->height;
    if (! live)
    {
        renderBuffer->drawImageThroughMaskWithOpacity (*output, *mask, &box, opacity);
        return;
    }
    const auto brush = readShared (maskTools.getBrush());
    const bool brushOn = maskTools.brushingWithBrushOn;
    // The unfinished stroke is combined with the stored mask only while blending; the stored mask
    // is read, not changed. The stroke's opacity depends on whether the brush adds or removes.
    compositeWhileBrushing (*renderBuffer, *output, *mask, gLiveStrokeMask, box, brushOn,
                            brushOn ? brush.brushOnOpacity : brush.brushOffOpacity, opacity, BrushingDivision::reciprocal);
}

//==============================================================================
std::unique_ptr<SxMainTabComponent> OriginalLayer::createSettingsPage (int index, bool layoutFlag)
{
    auto page = Layer::createSettingsPage (index, layoutFlag);
    // Only the first page carries this layer's rows; others are returned as the base class made
    // them.
    if (index != 0)
        return page;
    paintingPictures::makeAdjustPage (*page);
    LayerPageBuilder rows (*this, *page);
    rows.addRow ("layerOpacity");
    addLinkedRow (*this, *page, "canvasDepth", linked, linkedControls);
    addLinkedRow (*this, *page, "saturation", linked, linkedControls);
    rows.addRow ("softPaintStrength");
    addLinkedRow (*this, *page, "overlayStrength", linked, linkedControls);
    // Laid out once, after the last row has been added.
    page->relayout();
    return page;
}

void OriginalLayer::refreshControls()
{
    refreshLinkedControls (linkedControls, linked);
    Layer::refreshControls();
}

void OriginalLayer::destroyControls()
{
    // Cleared before the base class destroys the controls, so a later refresh does not reach for
    // controls that are gone.
    linkedControls = {};
    MaskedFinishingLayer::destroyControls();
}

void OriginalLayer::imageListItemChosen (GenericImageList* list, int index)
{
    Layer::imageListItemChosen (list, index);
    if (list == nullptr || list->getName() != "artisticFinishImageList")
        return;
    bool reachesAll = false;
    // A choice that linked turns down leaves neither an undo step nor a change notice.
    if (! linked.chooseFinishTexture (index, reachesAll))
        return;
    // reachesAll is filled in by chooseFinishTexture. When it is set, the other layers use the new
    // texture too and have to render again.
    if (auto* manager = getLayerManager(); manager != nullptr && reachesAll)
        manager->markAllNeedRender();
    recordUndoState();
    notifyChanged();
}

// The order matters: mask controls and the reset button end the handling first, then the setting
// rows. What remains is tried as a link toggle, and the change is committed whether or not it was
// one.
void OriginalLayer::controlChanged (juce::Component* control)
{
    Layer::controlChanged (control);
    if (handleMaskedLayerControl (control))
        return;
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    if (handleSettingControl (control))
        return;
    // Switching a link can change the value other layers read, so the whole stack is marked.
    if (linked.toggleLink (name))
        if (auto* manager = getLayerManager())
            manager->markAllNeedRender();
    commitControlChange();
}

void OriginalLayer::settingControlChanged (const LayerSettingRow& row)
{
    // The finish strength reaches every layer of the stack whether or not its link is on.
    if (isLinkOn (row) || row.floatField == &overlayStrength)
        if (auto* manager = getLayerManager())
            manager->markAllNeedRender();
    // The layers are marked before this call, so whatever repaint it starts already finds them
    // stale.
    MaskedFinishingLayer::settingControlChanged (row);
}
