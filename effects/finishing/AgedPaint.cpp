/*
 * Paints a network of cracks over the layers below, limited by a mask. The costly half is render,
 * which grows the cracks into a colour image and a height field and shades that field into bytes
 * centred on 127. The cheap half is compositeRegion, which copies the running composite and blends
 * the kept crack and shade images over it through the mask, so an area can be redrawn without
 * growing cracks again. getRenderedImage decides whether the kept images still fit. The settings
 * page edits the fields directly or through pickedColour, and controlChanged commits the result.
 */
#include "effects/finishing/AgedPaint.h"

#include "effects/painting/PaintingPictures.h"
#include "effects/painting/SharedLayerState.h"

#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/PixelArithmetic.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/SxShading.h"
#include "layers/LayerCallback.h"
#include "layers/LayerPageBuilder.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxColorChipSelectionSlider.h"
#include "toolkit/widgets/SxColorPicker.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxLayoutController.h"
#include "toolkit/widgets/SxMainTabComponent.h"
#include "toolkit/widgets/SxOffsetControl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float halfPi = 1.5707964f;

// False when either image is null, so callers also use it as their null check before
// dereferencing.
bool sameSize (const SxImageRgbaBytes* a, const SxImageRgbaBytes* b)
{
    return a != nullptr && b != nullptr && a->width == b->width && a->height == b->height;
}

double secondsSince (juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
}
} // namespace

AgedPaint::AgedPaint()
    : MaskedFinishingLayer (getAgedMaskBrushSettings(), { 1.0f, true, 0.0f }, true)
{
    dependsOnBelow = false;
    declareSettings();
    // Runs after declareSettings because the random values come from the declared rows. No page
    // exists yet, so no control is refreshed.
    AgedPaint::randomizeSettings();
}

AgedPaint::~AgedPaint() = default;

void AgedPaint::declareSettings()
{
    declareOpacitySlider ({});
    // Stored sets come from elsewhere: every slider value is held to its range on load, so a
    // damaged spacing or branching cannot make an endless walk.
    settings.addInt ("crackStyle", crackStyle, 0).range (0.0, 1.0).randomise (0.0, 1.0).withLabel ("Crack Style")
        .segments ("crackStyleSegmentController", {}, { "Linear", "Angled" },
                   { "Aligns cracks to nearly straight", "Fractures cracks" });
    // These sliders accept 0 to 1 but are randomised only between 0.2 and 0.7, which keeps a
    // random look away from both extremes.
    auto slider = [this] (const char* key, float& field, const char* label, const char* name, const char* tip) {
        settings.addFloat (key, field, 0.0f).range (0.0, 1.0).randomise (0.2, 0.7).withLabel (label).slider (name, tip);
    };
    slider ("spacing", spacing, "Spacing", "spacingSlider", "Increases width between cracks");
    slider ("branching", branching, "Branch Length", "branchingSlider", "Increases crack amount and connects them");
    slider ("irregularity", irregularity, "Irregularity", "irregularitySlider", "Offsets the angle of the crack");
    slider ("alignment", alignment, "Align", "allignmentSlider", "Controls the consistency of the angle");
    slider ("paintSensitivity", paintSensitivity, "Paint Sensitivity", "paintSensitivitySlider",
            "Recesses the cracks into darker areas");
    slider ("depth", depth, "Crack Strength", "depthSlider", "Move right to add depth to the crack");
    // Shown by the colour chip, which is made by hand.
    settings.addFloat ("shadowColorStrength", shadowColorStrength, 0.0f).range (0.0, 1.0).randomise (0.2, 0.7)
        .withLabel ("Crack Color");
    settings.addColour ("shadowColor", shadowColor, 0, 0, 0, 0).withLabel ("Crack Color");
    settings.addFloat ("variation", variation, 0.0f).range (0.0, 1.0).randomise (0.0, 1.0).withLabel ("Variation")
        .slider ("variationSlider", "Changes the crack placement");
    // Any angle; one that is not a number reads as the default, straight down.
    settings.addHandWritten ([this] (SxPropertySet& set, const LayerSettingsContext&) { set.setFloatValue ("direction", direction); },
                             [this] (const SxPropertySet& set, const LayerSettingsContext&)
                             {
                                 const float stored = set.getFloatValue ("direction", 0.0f);
                                 direction = std::isfinite (stored) ? stored : halfPi;
                             });
    settings.addFlag ("initialFill", initialFill, false);
    maskTools.addStrokeRow (settings);
}

//==============================================================================
void AgedPaint::resetToDefaults()
{
    // Resetting draws a new random set; it does not return to one fixed look.
    randomizeSettings();
}

void AgedPaint::randomizeSettings()
{
    Layer::randomizeSettings();
    if (! settingsPages.empty())
        refreshControls();
}

void AgedPaint::loadSettings (const SxPropertySet& set, const LayerSettingsContext& context)
{
    Layer::loadSettings (set, context);
    if (! settingsPages.empty())
        refreshControls();
}

// Copies the fields into a plain record for growCracks. The crack colour is not part of it and is
// passed separately, so a new setting that affects growth must be added here as well as declared.
CrackSettings AgedPaint::getCrackSettings() const
{
    CrackSettings s;
    s.crackStyle = crackStyle;
    s.spacing = spacing;
    s.branching = branching;
    s.irregularity = irregularity;
    s.alignment = alignment;
    s.paintSensitivity = paintSensitivity;
    s.depth = depth;
    s.variation = variation;
    s.direction = direction;
    s.shadowColorStrength = shadowColorStrength;
    return s;
}

//==============================================================================
void AgedPaint::releaseRenderBuffers()
{
    MaskedFinishingLayer::releaseRenderBuffers();
    // Without crackImage, getRenderedImage finds the layer stale and renders again.
    crackImage.reset();
}

//==============================================================================
void AgedPaint::render (LayerRenderInfo& info)
{
    const auto start = juce::Time::getHighResolutionTicks();
    Layer::render (info);
    // Dropped before the early return, so a render that cannot run leaves no old cracks that would
    // pass as current.
    crackImage.reset();
    if (info.runningComposite == nullptr || renderBuffer == nullptr)
        return;
    const SxImageRgbaBytes& composite = *info.runningComposite;
    rebuildMask (info);

    const int w = renderBuffer->width, h = renderBuffer->height;
    lastRenderTimes = {};
    {
        // The height field is needed only until it has been shaded, so it lives in this block and
        // is freed before the resizing below.
        AgedPaintFloatMask field (w, h);
        auto cracks = std::make_unique<SxImageRgbaBytes> (w, h);
        cracks->clear();
        const auto stats = growCracks (getCrackSettings(), info.baseOutput, info.resolutionFactor, shadowColor[1],
                                       shadowColor[2], shadowColor[3], field, *cracks);
        lastRenderTimes.walkers = stats.walkers;
        lastRenderTimes.steps = stats.steps;
        lastRenderTimes.dabs = stats.walkSeconds;

        const auto ticks = juce::Time::getHighResolutionTicks();
        SxMaterial material;
        // Highlight, texture and refraction are switched off, which leaves the relief of the crack
        // field to drive the shading.
        material.specularWeight = 0.0f;
        material.textureStrength = 0.0f;
        material.refractionAmount = 0.0f;
        material.textureScale = 0.5f;
        material.textureTiling = false;
        material.texture = nullptr;
        material.setUp (&field, info.highResolution);
        SxShading shading;
        shading.prepare (*cracks, material, true);
        shadeImage = std::make_unique<SxImageAlphaByte> (cracks->width, cracks->height);
        shading.shadeHeightField (*shadeImage, &field, material, imageBoundsRect (w, h));
        lastRenderTimes.shade = secondsSince (ticks);
        // Ownership moves only at the end, because the shading above still reads the crack image.
        crackImage = std::move (cracks);
    }

    // compositeRegion draws no cracks unless both images match the render buffer, so they are
    // brought to its size here.
    shadeImage->resizeTo (w, h, 1);
    crackImage->resize (w, h, SxImageRgbaBytes::Resampling::bilinear);
    if (sameSize (crackImage.get(), &composite))
    {
        // Scales crack alpha by the composite's, so cracks do not show where the picture below is
        // transparent.
        crackImage->multiplyAlpha (composite);
        // 127 is no change: a partly transparent pixel fades its shade toward it, so it is
        // not darkened by the scaling itself.
        for (int y = 0; y < h; ++y)
        {
            uint8_t* s = shadeImage->getRow (y);
            const uint8_t* c = composite.getRow (y);
            // Byte 0 of a pixel is its alpha. With alpha 128 and shade 27, the offset of -100
            // shrinks to -50 and the stored shade is 77; with alpha 0 it becomes 127.
            for (int x = 0; x < w; ++x)
                s[x] = (uint8_t) (127 + (int) ((float) c[(size_t) x * 4] / 255.0f * (float) ((int) s[x] - 127)));
        }
    }
    // The cracks stay in their own image; the buffer gets its pixels when compositeRegion runs.
    renderBuffer->clear();
    lastRenderTimes.render = secondsSince (start);
}

SxImageRgbaBytes* AgedPaint::getRenderedImage (LayerRenderInfo& info)
{
    const SxImageRgbaBytes* composite = info.runningComposite;
    if (composite == nullptr)
        return nullptr;
    // Only presence and size are tested: new settings with images of the right size do not count
    // as stale here.
    const bool stale = crackImage == nullptr || shadeImage == nullptr || ! sameSize (crackImage.get(), composite)
                       || ! sameSize (renderBuffer.get(), crackImage.get()) || shadeImage->width != crackImage->width
                       || shadeImage->height != crackImage->height;
    return renderThenComposite (info, stale, lastRenderTimes.composite);
}

// Rebuilds one area of the render buffer from the composite, the kept cracks and the mask. It
// needs a buffer of the composite's size and otherwise leaves the buffer untouched.
void AgedPaint::compositeRegion (const LayerRenderInfo& info, const SxRect& area)
{
    if (renderBuffer == nullptr || ! sameSize (renderBuffer.get(), info.runningComposite))
        return;
    const int w = renderBuffer->width, h = renderBuffer->height;
    SxRect box = area;
    if (! clipRectToBounds (box, imageBoundsRect (w, h)))
        return;
    // Right and bottom are inclusive, hence the <= loops and the + 1 in the copy: left 10 and
    // right 19 cover 10 pixels, or 40 bytes a row.
    const int left = (int) box.left, top = (int) box.top, right = (int) box.right, bottom = (int) box.bottom;
    const SxImageRgbaBytes& composite = *info.runningComposite;
    // Starting from the composite keeps repeated calls from stacking cracks on cracks. It also
    // means the area shows the plain picture when the check below finds an image or the mask
    // missing or of the wrong size.
    for (int y = top; y <= bottom; ++y)
        std::memcpy (renderBuffer->getRow (y) + (size_t) left * 4, composite.getRow (y) + (size_t) left * 4,
                     (size_t) (right - left + 1) * 4);

    const auto* mask = maskTools.layerMask.get();
    if (! sameSize (crackImage.get(), renderBuffer.get()) || shadeImage == nullptr || shadeImage->width != w
        || shadeImage->height != h || mask == nullptr || mask->width != w || mask->height != h)
        return;

    // The live line counts only while it is drawn, at the buffer's size.
    const bool live = maskTools.brushing && ! info.highResolution && gLiveStrokeMask.width == w && gLiveStrokeMask.height == h;
    // Read once before the loop, so the whole area is drawn with one state of the shared brush.
    const auto brush = readShared (maskTools.getBrush());
    const bool brushOn = maskTools.brushingWithBrushOn;
    const float toolOpacity = brushOn ? brush.brushOnOpacity : brush.brushOffOpacity;
    const float o = opacity;

    for (int y = top; y <= bottom; ++y)
    {
        const uint8_t* m = mask->getRow (y);
        const uint8_t* lv = live ? gLiveStrokeMask.getRow (y) : nullptr;
        const uint8_t* cr = crackImage->getRow (y);
        const uint8_t* sh = shadeImage->getRow (y);
        uint8_t* d = renderBuffer->getRow (y);
        for (int x = left; x <= right; ++x)
        {
            // During a stroke the weight combines the stored mask with the live line for this
            // pixel only; the stored mask itself is not changed here.
            const uint32_t l = lv != nullptr ? liveMaskWeight (m[x], lv[x], brushOn, toolOpacity) : m[x];
            compositeCrackPixel (d + (size_t) x * 4, cr + (size_t) x * 4, sh[x], l, o);
        }
    }
}

// Blends one crack pixel c over p and then lightens or darkens the result by shade. Both pixels
// hold alpha in byte 0 and colours not multiplied by it; l is the mask weight from 0 to 255.
void compositeCrackPixel (uint8_t* p, const uint8_t* c, uint8_t shade, uint32_t l, float layerOpacity) noexcept
{
    const float weight = (float) l / 255.0f;
    // The crack's effective alpha, truncated: alpha 200 with l 128 and full opacity gives 100.
    // Below 1 the colour blend is skipped, but the shade is still applied.
    const int t = (int) ((float) c[0] * (weight * layerOpacity));
    if (t >= 255)
    {
        std::memcpy (p, c, 4);
    }
    else if (t >= 1)
    {
        // Divided in integers, not by the reciprocal the other composites use.
        const uint32_t b = div255 ((uint32_t) p[0] * (uint32_t) (255 - t));
        // With t 100 over an opaque pixel, b is 155 and sum 255, so a channel of 200 under a black
        // crack becomes 200 * 155 / 255 = 121. Since t is at least 1 here, sum cannot be zero, and
        // over a fully transparent pixel the crack's colour is taken unchanged.
        const uint32_t sum = (uint32_t) t + b;
        p[0] = (uint8_t) sum;
        for (int k = 1; k < 4; ++k)
            p[k] = (uint8_t) (((uint32_t) t * c[k] + (uint32_t) p[k] * b) / sum);
    }
    // Shade 127 adds nothing. Shade 77 at full weight and half opacity adds -25, so a channel of
    // 100 becomes 75.
    const float s = weight * (float) ((int) shade - 127) * layerOpacity;
    // Alpha is left alone. The clamp keeps the float within what the integer conversion can hold
    // and one step outside the byte range at each end, which limitByte then settles.
    for (int k = 1; k < 4; ++k)
        p[k] = limitByte ((int) std::clamp ((float) p[k] + s, -1.0f, 256.0f));
}

//==============================================================================
std::unique_ptr<SxMainTabComponent> AgedPaint::createSettingsPage (int index, bool layoutFlag)
{
    // Pages other than the first come from the base class unchanged; the crack controls are added
    // to page 0 only.
    auto page = Layer::createSettingsPage (index, layoutFlag);
    if (index != 0)
        return page;
    paintingPictures::makeAdjustPage (*page);
    LayerPageBuilder rows (*this, *page);
    rows.addRow ("layerOpacity");
    rows.addRow ("crackStyle");

    // The dial edits the direction, a hand-written row.
    auto* group = new SxComponent ("crackDirectionComponent");
    group->setSize (256, 54);
    setBoundsExpression (*group, "0, 0, left + parent.width, top + 54");
    auto* label = new SxLabel ("directionLabel", "Crack Direction");
    label->setFont (juce::Font (12.0f));
    label->setColour (juce::Label::textColourId, juce::Colour (250, 250, 250));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setInterceptsMouseClicks (false, false);
    label->setBounds (0, 15, 100, 23);
    group->addAndMakeVisible (label);
    auto* dial = new SxOffsetControl ("directionSlider");
    // The dial works on these members through pointers, so it must not outlive the layer.
    dial->setAnglePointer (&direction);
    dial->setAmountPointer (&knobDistance);
    // The knob rides the rim: only its angle means anything.
    dial->rimOnly = true;
    dial->showPopup = true;
    dial->callback = this;
    dial->setTooltip ("Aligns crack in degrees by moving around the circumference of the circle");
    setBoundsExpression (*dial, "100, 0, left + 54, top + 54");
    dial->setBounds (100, 0, 54, 54);
    group->addAndMakeVisible (dial);
    page->addRow (group, false);
    // Remembered so that updateDirectionVisibility can show or hide the row and refreshControls
    // can update the dial, which no declared row does.
    directionGroup = group;
    directionDial = dial;

    rows.addRow ("spacing");
    rows.addRow ("branching");
    rows.addTwoColumnRow ("irregularity", "alignment");
    rows.addRow ("paintSensitivity");
    rows.addRow ("variation");
    rows.addRow ("depth");

    // The chip edits two rows at once, the colour and its strength.
    pickedColour = packColour (255, shadowColor[1], shadowColor[2], shadowColor[3]);
    // The chip holds a pointer to pickedColour, so the colour is packed before the chip is made.
    // Its alpha is fixed at 255 because the strength travels separately in shadowColorStrength.
    auto* colour = new SxColorChipSelectionSlider ("shadowColorPicker", nullptr, rows.getRow ("shadowColor").label,
                                                   &pickedColour, false, false);
    colour->slider->setRange (0.0, 1.0, 0.01);
    colour->setValuePointer (&shadowColorStrength);
    colour->slider->updateFromModel();
    colour->addListener (this);
    colour->slider->setTooltip ("Colorizes the crack and adjusts the opacity");
    colour->getPicker()->setTooltip ("Change color");
    colour->callback = this;
    colour->updateComponent();
    page->addRow (colour, false);

    page->relayout();
    // Must be set before refreshControls, since updateDirectionVisibility does nothing without a
    // page and the direction row would then ignore the current style.
    adjustPage = page.get();
    refreshControls();
    return page;
}

void AgedPaint::updateDirectionVisibility (bool animated)
{
    if (adjustPage == nullptr || adjustPage->getController() == nullptr || directionGroup == nullptr)
        return;
    auto* controller = adjustPage->getController();
    // Drops changes still waiting, so an earlier style choice cannot be applied together with this
    // one.
    controller->clearQueuedVisibilityChanges();
    // The direction row is shown only for style 0, the one labelled Linear.
    controller->queueVisibilityChange (directionGroup.getComponent(), crackStyle == 0);
    adjustPage->applyVisibilityChanges (animated ? 400 : 0, false);
}

void AgedPaint::refreshControls()
{
    // Loading or randomising changes shadowColor behind the chip's back, so its packed copy is
    // rebuilt before the controls are refreshed.
    pickedColour = packColour (255, shadowColor[1], shadowColor[2], shadowColor[3]);
    updateDirectionVisibility (true);
    Layer::refreshControls();
    if (directionDial != nullptr)
        directionDial->updateComponent();
}

void AgedPaint::destroyControls()
{
    // The pointers are cleared before the base class destroys the controls; a later refresh then
    // skips the dial and the direction row.
    directionGroup = nullptr;
    directionDial = nullptr;
    adjustPage = nullptr;
    MaskedFinishingLayer::destroyControls();
}

void AgedPaint::imageListItemChosen (GenericImageList* list, int index)
{
    Layer::imageListItemChosen (list, index);
    recordUndoState();
    notifyChanged();
}

// Offers the control to the mask tools first, then to the declared rows, and each may claim it and
// end the call. What remains is matched by component name, so the names given in
// createSettingsPage must stay the same as those tested here.
void AgedPaint::controlChanged (juce::Component* control)
{
    Layer::controlChanged (control);
    if (handleMaskedLayerControl (control))
        return;
    if (handleSettingControl (control))
        return;
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    if (name == "directionSlider" && directionDial != nullptr)
        direction = directionDial->getKnobAngle();
    else if (name == "shadowColorPicker")
    {
        // Only the three colour bytes are copied back; shadowColor[0] keeps its value. The
        // strength needs no copy because the chip's slider was given a pointer to it.
        shadowColor[1] = packedRed (pickedColour);
        shadowColor[2] = packedGreen (pickedColour);
        shadowColor[3] = packedBlue (pickedColour);
    }
    // Also reached when neither name matches, including for a null control, whose name reads as
    // empty.
    commitControlChange();
}
