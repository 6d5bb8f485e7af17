#include "effects/finishing/CanvasEffectV2.h"

#include "effects/finishing/PaintedEdgeSteps.h"
#include "layers/LayerManager.h"

#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/StrokeRandom.h"
#include "gpu/CanvasRelief.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "platform/SystemLog.h"

#include <future>

CanvasEffectV2::CanvasEffectV2()
{
    settings.addFloat ("canvasDepth", canvasDepth, 0.0f).range (0.0, 1.0).withLabel ("Canvas Strength")
        .resetTo (0.5).randomise (0.2, 0.5).slider ("canvasSlider", "Change the opacity of the canvas texture");
    settings.addFloat ("quellaroCanvasScale", canvasScale, 0.5f).range (0.0, 1.0).withLabel ("Canvas Scale")
        .resetTo (0.5).randomise (0.4, 0.6).slider ("canvasScaleSlider", "Change the scale of the canvas texture");
    settings.addInt ("canvasStyle", canvasStyle, 0).range (0.0, 1.0).withLabel ("Canvas Style")
        .resetTo (0.0).randomise (0.0, 1.0)
        .segments ("canvasStyleSegment", "Choose between Canvas or Linen for the Canvas Texture", { "Canvas", "Linen" });
    // Old sets without colour keys would give a black ground; they read the reset white.
    settings.addColour ("canvasColor", canvasColor, 0, 0, 0, 0).withLabel ("Canvas Color")
        .resetToColour (255, 255, 255, 255).resetColourWhenMissing();
    settings.addFloat ("canvasColorStrength", canvasColorStrength, 1.0f).range (0.0, 1.0).resetTo (1.0);
    settings.addFloat ("artisticEdge", artisticEdge, 0.0f).range (0.0, 1.0).resetTo (0.75).randomise (0.15, 0.4);
    settings.addText ("edgeImageName", edgeImageName, "aNone").withLabel ("Painted Edge");
    settings.addFloat ("paintedEdgeStrength", paintedEdgeStrength, 0.0f).range (0.0, 1.0).withLabel ("Painted Edge")
        .keepWhenMissing().resetTo (0.75).randomise (0.25, 1.0).slider ("paintedEdgeSlider", {});
    settings.addFloat ("strokeSizeStrength", strokeSizeStrength, 0.0f).range (0.0, 1.0).withLabel ("Edge Stroke Size")
        .keepWhenMissing().resetTo (0.75).randomise (0.25, 1.0)
        .slider ("strokeSizeSlider", "Move left for small brush detail or right for thick ones");
    settings.addFloat ("canvasBlendStrength", canvasBlendStrength, 0.0f).range (0.0, 1.0).withLabel ("Edge Blend")
        .keepWhenMissing().resetTo (0.75).randomise (0.25, 1.0).slider ("canvasBlendSlider", "Blends the edge with the canvas");
    // Custom is never drawn at random.
    settings.addInt ("paintedEdgeStyleMode", paintedEdgeStyleMode, 0).range (0.0, 2.0).withLabel ("Edge Style")
        .randomise (0.0, 1.0);
    settings.addHandWritten ([this] (SxPropertySet& s, const LayerSettingsContext& c) { saveCustomEdge (s, c); },
                             [this] (const SxPropertySet& s, const LayerSettingsContext& c) { loadCustomEdge (s, c); });
    settings.addHandWritten ([this] (SxPropertySet& s, const LayerSettingsContext&) { edge.savePlacement (s); },
                             [this] (const SxPropertySet& s, const LayerSettingsContext&) { edge.loadPlacement (s, getImageSize()); });

    edge.placeOver ({});
    CanvasEffectV2::resetToDefaults();
}

CanvasEffectV2::~CanvasEffectV2()
{
    // The base deletes the tools after this layer's callback parts are gone: the tool must
    // not report to them then.
    if (auto* tool = placementTool.getComponent())
        tool->placementCallback = nullptr;
    placementPreview.takeOff();
    waitForSideWork();
}

std::unique_ptr<Layer> CanvasEffectV2::clone() const
{
    return std::make_unique<CanvasEffectV2>();
}

void CanvasEffectV2::imageListItemChosen (GenericImageList*, int index)
{
    // The edge thumbnails are the layer's only image list.
    chooseEdgeImage (index);
}

void CanvasEffectV2::resetToDefaults()
{
    Layer::resetToDefaults();
    randomizeSettings();
}

void CanvasEffectV2::randomizeSettings()
{
    // Table rows draw in row order; each draw is independent, so the order cannot be seen.
    Layer::randomizeSettings();
    const auto names = getResourceNames (archiveGroups::edgeThumbnails, false);
    if (! names.isEmpty())
        edgeImageName = names[juce::jmin (names.size() - 1, (int) (randomFloat() * (float) names.size()))];
    edge.dropMask();
    refreshControls();
    if (auto* manager = getLayerManager())
        manager->markAllNeedRender();
}

void CanvasEffectV2::controlChanged (juce::Component* control)
{
    Layer::controlChanged (control);
    if (handleSettingControl (control))
        return;
    const auto name = control != nullptr ? control->getName() : juce::String();
    publishSharedSettings (true);

    if (name == "canvasColorPicker")
    {
        canvasColor[1] = packedRed (pickedColour);
        canvasColor[2] = packedGreen (pickedColour);
        canvasColor[3] = packedBlue (pickedColour);
    }
    else if (name == "resetImageToolButton")
    {
        resetPlacement();
    }
    else if (name == "inverseButton")
    {
        invertCustomEdge();
    }
    else if (name == "styleComboBox")
    {
        auto* box = dynamic_cast<juce::ComboBox*> (control);
        const int wanted = box != nullptr ? box->getSelectedId() - 1 : paintedEdgeStyleMode;
        const bool changes = wanted != paintedEdgeStyleMode;
        if (box == nullptr || ! setEdgeStyle (wanted))
        {
            // Custom without a picture asks for one first; nothing is recorded or rendered.
            if (changes && wanted == customEdgeStyle && edge.getCustom() == nullptr && customImageComponent != nullptr)
                customImageComponent->openImageDialog();
            else
                refreshControls();
            return;
        }
    }
    commitControlChange();
}

void CanvasEffectV2::settingControlChanged (const LayerSettingRow& row)
{
    auto* manager = getLayerManager();
    // The painting layers take their texture from the canvas style and scale.
    if (manager != nullptr && (row.intField == &canvasStyle || row.floatField == &canvasScale))
        manager->markAllNeedRender();
    publishSharedSettings (true);
    if (row.floatField != &canvasDepth)
        return Layer::settingControlChanged (row);

    // Only the ground changes: the layers keep their images.
    refreshControls();
    recordUndoState();
    if (manager != nullptr)
        manager->notifyLayersChanged (nullptr);
    else
        notifyChanged();
}

void CanvasEffectV2::chooseEdgeImage (int index)
{
    const auto names = getResourceNames (archiveGroups::edgeThumbnails, false);
    if (! juce::isPositiveAndBelow (index, names.size()))
        return;
    edge.dropMask();
    edgeImageName = names[index];
    recordUndoState();
    notifyChanged();
}

bool CanvasEffectV2::setEdgeStyle (int style)
{
    if (style == paintedEdgeStyleMode || style < artisticEdgeStyle || style > customEdgeStyle)
        return false;
    edge.dropMask();
    if (style == customEdgeStyle && edge.getCustom() == nullptr)
        return false;
    paintedEdgeStyleMode = style;
    return true;
}

void CanvasEffectV2::invertCustomEdge()
{
    edge.invertCustom();
}

void CanvasEffectV2::resetPlacement()
{
    edge.placeOver (getImageSize());
}

void CanvasEffectV2::customEdgeChosen (const SxImageRgbaBytes& image, const juce::String& name)
{
    if (! edge.setCustom (image))
        return;
    paintedEdgeStyleMode = customEdgeStyle;
    customEdgeName = name;
    notifyChanged();
    recordUndoState();
    refreshControls();
}

void CanvasEffectV2::customEdgeRemoved()
{
    if (edge.getCustom() == nullptr)
        paintedEdgeStyleMode = artisticEdgeStyle;
    refreshControls();
}

void CanvasEffectV2::saveCustomEdge (SxPropertySet& set, const LayerSettingsContext& context) const
{
    if (paintedEdgeStyleMode != customEdgeStyle || edge.getCustom() == nullptr)
    {
        set.setStringValue ("customEdgeName", {});
        return;
    }
    set.setStringValue ("customEdgeName", customEdgeName);
    edge.saveCustom (set, context, customEdgeName);
}

void CanvasEffectV2::loadCustomEdge (const SxPropertySet& set, const LayerSettingsContext& context)
{
    customEdgeName = set.getValue ("customEdgeName");
    edge.dropCustom();
    if (paintedEdgeStyleMode == customEdgeStyle)
        edge.loadCustom (set, context, customEdgeName);
}

void CanvasEffectV2::loadSettings (const SxPropertySet& set, const LayerSettingsContext& context)
{
    edge.dropMask();
    edge.dropCustom();
    canvasGround.reset();
    Layer::loadSettings (set, context);
    publishSharedSettings (true);
    refreshControls();
}

void CanvasEffectV2::releaseRenderCaches (const SxImageRgbaBytes* newSource)
{
    edge.dropMask();
    edge.dropCustom();
    canvasGround.reset();
    if (newSource != nullptr)
        edge.placeOver (SxSize ((float) newSource->width, (float) newSource->height));
    else
        edge.placeOver (getImageSize());
    Layer::releaseRenderCaches (newSource);
}

void CanvasEffectV2::rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    Layer::rescaleForImage (from, to);
    if (to != nullptr)
        edge.fitPlacementTo (SxSize ((float) to->width, (float) to->height));
}

void CanvasEffectV2::restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    Layer::restoreScaleForImage (from, to);
    if (from != nullptr)
        edge.fitPlacementTo (SxSize ((float) from->width, (float) from->height));
}

void CanvasEffectV2::publishSharedSettings (bool withArtisticEdge)
{
    auto* manager = getLayerManager();
    if (manager == nullptr)
        return;
    manager->setSharedInt ("quellaroCanvasStyle", canvasStyle);
    manager->setSharedFloat ("quellaroCanvasScale", canvasScale);
    if (withArtisticEdge)
        manager->setSharedFloat ("artisticEdge", artisticEdge);
}

SxSize CanvasEffectV2::getImageSize() const
{
    if (auto* callback = getLayerCallback())
        if (auto* source = callback->getSourceImage())
            if (source->width > 0 && source->height > 0)
                return SxSize ((float) source->width, (float) source->height);
    if (renderBuffer != nullptr)
        return SxSize ((float) renderBuffer->width, (float) renderBuffer->height);
    return {};
}

PaintedEdge::Settings CanvasEffectV2::edgeSettings() const
{
    return { edgeImageName, paintedEdgeStyleMode, paintedEdgeStrength, strokeSizeStrength, canvasBlendStrength, canvasStyle };
}

SxRef<SxImageAlphaByte> CanvasEffectV2::loadHeightMap() const
{
    return findCanvasWeave (canvasStyle);
}

SxRef<SxImageRgbaBytes> CanvasEffectV2::makeGround (int width, int height, float resolutionFactor) const
{
    auto ground = makeSxRef<SxImageRgbaBytes> (width, height);
    const int alpha = juce::jlimit (0, 255, (int) (canvasColorStrength * 255.0f));
    ground->fill (packColour ((uint8_t) alpha, canvasColor[1], canvasColor[2], canvasColor[3]));

    // The preview and the full-size picture use one weave scale, the one the painting
    // layers press into their strokes.
    const float textureScale = resolutionFactor * (canvasScale * 0.25f + 0.125f);
    const float depth = canvasDepth * 4.25f + 0.25f;
    if (auto heightMap = loadHeightMap())
    {
        if (! applyCanvasReliefDefaultLight (*ground, *heightMap, textureScale, depth, 1.0f, 1.0f))
            platform::writeToSystemLog ("canvas layer: the canvas relief failed; the ground stays unlit");
    }
    else
    {
        platform::writeToSystemLog ("canvas layer: no canvas height map in the resource archive");
    }
    return ground;
}

bool CanvasEffectV2::GroundKey::operator== (const GroundKey& o) const noexcept
{
    return width == o.width && height == o.height && resolutionFactor == o.resolutionFactor
           && canvasDepth == o.canvasDepth && canvasScale == o.canvasScale && colourStrength == o.colourStrength
           && canvasStyle == o.canvasStyle && std::equal (colour, colour + 4, o.colour);
}

CanvasEffectV2::GroundKey CanvasEffectV2::groundKeyFor (int width, int height, float resolutionFactor) const
{
    GroundKey key;
    key.width = width;
    key.height = height;
    key.resolutionFactor = resolutionFactor;
    key.canvasDepth = canvasDepth;
    key.canvasScale = canvasScale;
    key.colourStrength = canvasColorStrength;
    key.canvasStyle = canvasStyle;
    std::copy (canvasColor, canvasColor + 4, key.colour);
    return key;
}

void CanvasEffectV2::ensureGround (int width, int height, float resolutionFactor)
{
    const GroundKey key = groundKeyFor (width, height, resolutionFactor);
    if (canvasGround != nullptr && canvasGroundKey == key)
        return;
    canvasGround.reset();
    canvasGround = makeGround (width, height, resolutionFactor);
    canvasGroundKey = key;
}

void CanvasEffectV2::render (LayerRenderInfo& info)
{
    ScopedRenderStep step (renderSteps, "buffers");
    finishRenderWork();
    Layer::render (info);
    if (renderBuffer == nullptr)
        return;
    const auto current = edgeSettings();
    const int width = renderBuffer->width, height = renderBuffer->height;
    // Cleared on every render: a reused full-size buffer still holds the previous ground,
    // and the layers above must paint over transparency.
    renderBuffer->clear();
    publishSharedSettings (false);

    // The moved edge is rendered now: its preview goes. Before the side work, since taking
    // the preview off waits for the message thread.
    step.next ("edge preview");
    placementPreview.takeOff();

    // The ground and the edge's stamps need the GPU but nothing above needs them before the
    // final-image step: they are drawn on the side lane while the layers above render. The
    // edge's mask, placing and stamps need no GPU: they are made beside the ground, and the
    // stamps drawn once both are done. The weave is decoded (the first time) while the
    // side lane's lock is taken, which brings its context up in the first render.
    step.next ("side start");
    sideSteps.clear();
    const LayerRenderInfo own = info;
    auto laying = std::async (std::launch::async, [this, current, width, height, own]
    {
        RenderStepLog laid;
        {
            ScopedRenderStep edgeStep (laid, "edge mask");
            edge.layStamps (current, width, height, own, edgeStep);
        }
        return laid;
    });
    auto weave = std::async (std::launch::async, [this] { return loadHeightMap(); });
    sideWork = std::async (std::launch::async,
                           [this, current, own, width, height, renderThread = juce::Thread::getCurrentThread(),
                            laying = std::move (laying), weave = std::move (weave)]() mutable
    {
        const ScopedGpuWorkFor stopsWith (renderThread);
        ScopedRenderStep sideStep (sideSteps, "GPU lock");
        const ScopedGpuRender gpu (GpuLane::side);
        weave.wait();
        sideStep.next ("ground");
        ensureGround (width, height, own.resolutionFactor);
        sideStep.next ("edge wait");
        const RenderStepLog laid = laying.get();
        for (const auto& laidStep : laid.getSteps())
            sideSteps.add (laidStep.name, laidStep.seconds);
        edge.drawStamps (current, own, sideStep);
        return ! gpuWorkShouldStop();
    });
}

void CanvasEffectV2::waitForSideWork() const
{
    if (sideWork.valid())
        sideWork.wait();
}

void CanvasEffectV2::finishRenderWork()
{
    if (! sideWork.valid())
        return;
    // An edge left unbrushed by a render abandoned for a newer one is drawn again next time.
    if (! sideWork.get())
        setNeedsRender (true);
    for (const auto& sideStep : sideSteps.getSteps())
        renderSteps.add (sideStep.name, sideStep.seconds);
    sideSteps.clear();
}

SxImageRgbaBytes* CanvasEffectV2::processFinalImage (LayerRenderInfo& info)
{
    auto* composite = info.runningComposite;
    if (composite == nullptr || renderBuffer == nullptr)
        return nullptr;

    ScopedRenderStep step (renderSteps, "side wait");
    finishRenderWork();
    step.next ("final ground");
    const ScopedGpuRender gpu;
    SxImageRgbaBytes* out = nullptr;
    if (info.highResolution)
    {
        releaseAuxiliaryBuffer();
        // Made beside the edge when this render laid it, else now.
        ensureGround (renderBuffer->width, renderBuffer->height, info.resolutionFactor);
        // With nothing above, the composite is this layer's transparent buffer: the ground alone.
        if (composite == renderBuffer.get())
            composite = nullptr;
        renderBuffer->copyPixelsFrom (*canvasGround);
        // A full-size ground serves this picture only: it is not kept.
        canvasGround.reset();
        out = renderBuffer.get();
    }
    else
    {
        out = ensureAuxiliaryBuffer (info);
        // A full-size render drops the ground, a ground setting changes it: either way the
        // preview makes it again, and only then.
        ensureGround (out->width, out->height, info.resolutionFactor);
    }

    step.next ("final composite");
    SxRect r = info.dirtyRect;
    if (! clipRectToBounds (r, imageBoundsRect (out->width, out->height)))
        return out;
    if (! info.highResolution)
        out->copyImage (*canvasGround, &r);
    if (composite != nullptr && composite != out)
    {
        const auto* finishedEdge = edge.getFinished();
        if (finishedEdge != nullptr && finishedEdge->width == out->width && finishedEdge->height == out->height)
            out->drawImageThroughMask (*composite, *finishedEdge, &r);
        else
            out->drawImage (*composite, &r);
    }
    return out;
}
