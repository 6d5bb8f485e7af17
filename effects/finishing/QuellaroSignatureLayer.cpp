/*
 * Turns a typed or hand-drawn signature into a mask and repaints it as many small textured brush
 * stamps over the picture below. A render builds the mask at the size of the placement, draws it
 * into a picture-sized coverage image and stamps from that into a separate stroke image. The final
 * blend takes the stroke image and the layer's opacity, so an area can be redrawn without painting
 * again. The settings tie the members to stored keys, and a stored seed lets repeated renders
 * choose the same stamps. The font list and the font box are shared by all signature layers, with
 * ids one above the list index.
 */
#include "effects/finishing/QuellaroSignatureLayer.h"

#include "effects/finishing/PaintedEdgeSteps.h"
#include "effects/painting/MaskStrokes.h"
#include "effects/painting/PaintingLinks.h"

#include "document/GenericAppDocument.h"
#include "document/SxCenterResizePlacementTool.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/paint/BrushStamping.h"
#include "foundation/paint/StrokeRandom.h"
#include "foundation/paint/SxBrush.h"
#include "gpu/CanvasRelief.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/Sprite.h"
#include "gpu/SpriteRendererTextured.h"
#include "gpu/SpriteSheet.h"
#include "layers/LayerManager.h"
#include "platform/SystemLog.h"
#include "toolkit/widgets/SxComboBox.h"

#include <cmath>

namespace
{
constexpr const char* stampSheetName = "Brushes_05";
constexpr const char* stampAtlasName = "Brushes_05_Atlas";
constexpr const char* drawListKeyBase = "signatureDrawList:";
// Lists from this index on have no key of the older scheme.
constexpr int firstNumberedDrawList = 18;
// The colours are sampled in this box, whatever the picture's size.
constexpr int samplingBoxSize = 1999;
// A stored point farther out than this from the frame is damage, not a stroke.
constexpr float pointLimit = 100000.0f;
// Every render fits the text anew: a stored text longer than any signature is cut here.
constexpr int textLimit = 1000;

// Stands in for the picture's size while there is no source image, so a placement can still be
// centred, here at 500, 500.
const SxSize placementFallbackFrame { 1000.0f, 1000.0f };

// Brings a position outside the picture back to its nearest edge. A size of 0 gives index 0, so
// callers must not read from an empty image with it.
int clampIndex (int v, int size)
{
    return juce::jlimit (0, juce::jmax (0, size - 1), v);
}

double secondsSince (juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
}

// The process-wide font box: JUCE deletes it at shutdown with the other leftovers.
class SignatureFontComboBox : public SxComboBox, private juce::DeletedAtShutdown
{
public:
    // Item ids start at 1 because a JUCE combo box keeps 0 for "nothing selected".
    SignatureFontComboBox() : SxComboBox ("QuellaroSignatureLayerTextFontComboBox", 250, true)
    {
        const auto& fonts = QuellaroSignatureLayer::getFontList();
        for (int i = 0; i < fonts.size(); ++i)
            addItem (fonts[i], i + 1);
    }
    ~SignatureFontComboBox() override;

    static SignatureFontComboBox* instance;
};

SignatureFontComboBox* SignatureFontComboBox::instance = nullptr;

// Clearing the pointer lets a layer destroyed after the box see that it is gone.
SignatureFontComboBox::~SignatureFontComboBox()
{
    if (instance == this)
        instance = nullptr;
}

// Points of a stored list in whole, finite frame coordinates at full strength.
bool usablePoint (const SxPoint& p)
{
    // The finite tests come first and turn away NaN and infinity; the limit itself is already
    // outside.
    return std::isfinite (p.x) && std::isfinite (p.y) && std::abs (p.x) < pointLimit && std::abs (p.y) < pointLimit;
}
}

// The settings are declared first because randomizeSettings works on the declared rows. A new
// layer starts with a random alignment, font and seed.
QuellaroSignatureLayer::QuellaroSignatureLayer()
{
    declareSettings();
    getFontComboBox();
    const int fonts = getFontList().size();
    alignmentMode = (int) (3.0f * randomFloat());
    // Ids run 1 .. n.
    selectFont (juce::jlimit (1, juce::jmax (1, fonts), 1 + (int) (randomFloat() * (float) fonts)));
    seedValue = 100.0f * randomFloat();
    QuellaroSignatureLayer::randomizeSettings();
}

// The tool may live longer than the layer, so its callback is cut. The font box is detached so
// that the group does not take it along, and it is read through the instance pointer because
// getFontComboBox would create a new one during shutdown.
QuellaroSignatureLayer::~QuellaroSignatureLayer()
{
    if (auto* tool = getPlacementTool())
        tool->placementCallback = nullptr;
    placementOverlay.takeOff();
    if (auto* box = SignatureFontComboBox::instance)
        if (typeGroup != nullptr && box->getParentComponent() == typeGroup.getComponent())
            typeGroup->removeChildComponent (box);
}

// Binds each member to its stored key, limits, reset value and random range. The order of the rows
// matters: the font name must follow the font index, and the random rows draw one after another.
void QuellaroSignatureLayer::declareSettings()
{
    declareOpacitySlider ("The overall strength of the layer. Move this to the left to make this layer more transparent "
                          "and show the layers below. Great for blending layers together.");
    settings.addInt ("sigStyle", sigStyle, 0).range (0.0, 1.0).resetTo (0.0).withLabel ("Signature Style")
        .segments ("sigStyleSegmentController", {}, { "Type", "Paint" },
                   { "Sign using keyboard and fonts installed on your device.", "Manually sign using a paint editor." });
    settings.addInt ("alignmentMode", alignmentMode, 0).range (0.0, 2.0);
    settings.addText ("text", text, {});
    // The upper limit is only a wide bound, as the number of installed fonts differs between
    // machines. getTypefaceName makes the real range check.
    settings.addInt ("currentSelectedFont", currentSelectedFont, 0).range (0.0, 1000000.0);
    // After the index: a stored name wins where this machine has the font.
    settings.addHandWritten ([this] (SxPropertySet& s, const LayerSettingsContext&) { s.setStringValue ("fontName", getTypefaceName()); },
                             [this] (const SxPropertySet& s, const LayerSettingsContext&)
                             {
                                 fontName = s.getValue ("fontName", {});
                                 // A font stored as id 5 may stand at index 9 on another machine;
                                 // its name is found there and the id becomes 10. If the name is
                                 // missing, the stored id stays in force.
                                 const int index = getFontList().indexOf (fontName);
                                 if (index >= 0)
                                     currentSelectedFont = index + 1;
                             });
    settings.addInt ("textSpacingMode", textSpacingMode, 0).range (0.0, 1.0);
    // The random rows draw in this order.
    settings.addFloat ("mBrushSize", mBrushSize, 0.0f).range (0.0, 1.0).resetTo (0.0).randomise (0.125, 0.375)
        .withLabel ("Stroke Size")
        .slider ("brushSizeSlider", "Move left for small detailed strokes and right for large thick strokes. "
                                    "The smaller the strokes the more accurate the drawing.");
    settings.addFloat ("brushThickness", brushThickness, 0.0f).range (0.0, 1.0).resetTo (0.0).randomise (0.25, 0.75)
        .withLabel ("Stroke Volume").slider ("brushThicknessSlider", "Adjusts the overall thickness of the strokes.");
    settings.addFloat ("overlayStrength", overlayStrength, 0.0f).range (0.0, 1.0).resetTo (0.0).randomise (0.25, 1.0);
    settings.addText ("overlayTextureFileName", overlayTextureFileName, {}).resetToText ("Artistic_01");
    // Stored so that reopening, undo and copies paint the same signature.
    settings.addFloat ("seed", seedValue, 0.0f).range (0.0, 100.0).randomise (0.0, 100.0);
    settings.addFloat ("stampSizeVariation", stampSizeVariation, 0.0f).range (0.0, 1.0).resetTo (0.0).randomise (0.25, 0.6);
    // The four values run alpha, red, green, blue, as controlChanged writes them.
    settings.addColour ("sigColor", sigColor, 0, 0, 0, 0).resetToColour (255, 255, 255, 255).withLabel ("Paint Color");
    settings.addFloat ("sigColorStrength", sigColorStrength, 0.0f).range (0.0, 1.0).resetTo (0.0).randomise (0.75, 1.0);
    settings.addHandWritten (
        [this] (SxPropertySet& s, const LayerSettingsContext&) { placement.saveToPropertySet (s, "edgePlacement", sourceSize(), 4); },
        [this] (const SxPropertySet& s, const LayerSettingsContext&) { loadPlacement (s); });
    settings.addHandWritten ([this] (SxPropertySet& s, const LayerSettingsContext&) { saveDrawLists (s); },
                             [this] (const SxPropertySet& s, const LayerSettingsContext&) { loadDrawLists (s); });
}

//==============================================================================
namespace
{
// True when the face draws Latin letters: a face without them (many installed faces cover
// one script only) draws every letter as the same missing-glyph box.
bool drawsLatinLetters (const juce::String& name)
{
    const auto typeface = juce::Font (name, 20.0f, juce::Font::plain).getTypefacePtr();
    if (typeface == nullptr)
        return false;
    juce::Path upper, lower;
    typeface->getOutlineForGlyph ('A', upper);
    typeface->getOutlineForGlyph ('o', lower);
    return ! upper.isEmpty() && ! lower.isEmpty() && upper.getBounds() != lower.getBounds();
}
}

// Built on the first call and fixed for the rest of the run, so fonts installed later do not
// appear. Font ids are positions in this list plus one, so its order must not change while the
// program runs.
const juce::StringArray& QuellaroSignatureLayer::getFontList()
{
    // The faces a signature can be typed in; all of them when none tells.
    static const juce::StringArray fonts = []
    {
        const auto all = juce::Font::findAllTypefaceNames();
        juce::StringArray latin;
        for (const auto& name : all)
            if (drawsLatinLetters (name))
                latin.add (name);
        return latin.isEmpty() ? all : latin;
    }();
    return fonts;
}

// Created on first need. Every layer and page works with this one object.
SxComboBox& QuellaroSignatureLayer::getFontComboBox()
{
    if (SignatureFontComboBox::instance == nullptr)
        SignatureFontComboBox::instance = new SignatureFontComboBox();
    return *SignatureFontComboBox::instance;
}

// Sets id, name and box together so that they agree. It is silent, so comboBoxChanged does not
// treat it as a choice made by the user. The id counts from 1.
void QuellaroSignatureLayer::selectFont (int id)
{
    currentSelectedFont = id;
    fontName = getFontList()[id - 1];
    getFontComboBox().setSelectedId (id, juce::dontSendNotification);
}

// A stored name wins if the font is installed, then the face at the selected id. If both fail the
// stored name is returned as it is, possibly empty, and buildTypedMask then uses the default face.
juce::String QuellaroSignatureLayer::getTypefaceName() const
{
    if (fontName.isNotEmpty() && getFontList().contains (fontName))
        return fontName;
    const auto& fonts = getFontList();
    return juce::isPositiveAndBelow (currentSelectedFont - 1, fonts.size()) ? fonts[currentSelectedFont - 1]
                                                                             : fontName;
}

// List 0 uses "signatureDrawList:", list 1 "ignatureDrawList:" and list 17 just ":". List 18
// becomes "signatureDrawList18". The older keys end in a colon and the numbered ones do not, so
// the two schemes cannot collide.
juce::String QuellaroSignatureLayer::drawListKey (int index)
{
    // The older keys drop one more leading character per list; list 18 would get the
    // empty key, which a property set cannot hold.
    if (index < firstNumberedDrawList)
        return juce::String (drawListKeyBase).substring (index);
    return "signatureDrawList" + juce::String (index);
}

void QuellaroSignatureLayer::saveDrawLists (SxPropertySet& set) const
{
    set.setIntValue ("numOfDrawLists", (int) drawLists.size());
    for (size_t i = 0; i < drawLists.size(); ++i)
        writePointList (drawLists[i], set, drawListKey ((int) i));
}

// Replaces all strokes with those of the set. A list that cannot be read is logged and does not
// stop the ones after it.
void QuellaroSignatureLayer::loadDrawLists (const SxPropertySet& set)
{
    drawLists.clear();
    const int count = set.getIntValue ("numOfDrawLists", 0);
    // The count is held to the lists the set really holds.
    for (int i = 0; i < count && set.containsKey (drawListKey (i)); ++i)
    {
        std::vector<SxPoint> points;
        const auto read = readPointList (points, set, drawListKey (i));
        if (read.failed())
            platform::writeToSystemLog ("signature layer: draw list " + juce::String (i) + " left out: " + read.getErrorMessage());
        // Points are rebuilt from x and y alone, so any other value read with them is dropped.
        std::vector<SxPoint> kept;
        for (const auto& p : points)
            if (usablePoint (p))
                kept.push_back (SxPoint (p.x, p.y));
        // Added even when nothing in it was usable, so that list i of the set stays list i here.
        drawLists.push_back (std::move (kept));
    }
}

// A missing callback, a missing image and an image without area all lead to the fallback frame, so
// callers can divide by the result.
SxSize QuellaroSignatureLayer::sourceSize() const
{
    if (auto* callback = getLayerCallback())
        if (auto* source = callback->getSourceImage(); source != nullptr && source->width > 0 && source->height > 0)
            return SxSize ((float) source->width, (float) source->height);
    return placementFallbackFrame;
}

// Centres the signature upright at the size of the drawing frame. The scale is a size in pixels,
// not a factor: render takes it as the width and height of the mask. update follows once all the
// fields are written.
void QuellaroSignatureLayer::resetPlacement()
{
    const auto size = sourceSize();
    placement.center = SxPoint (size.width / 2.0f, size.height / 2.0f);
    placement.scale = SxPoint ((float) SxDrawOnCanvasComponent::frameWidth, (float) SxDrawOnCanvasComponent::frameHeight);
    placement.orientation = 0.0;
    placement.update();
}

// A missing key, a failed read and unusable numbers all end in the default placement.
void QuellaroSignatureLayer::loadPlacement (const SxPropertySet& set)
{
    if (! set.containsKey ("edgePlacement") || ! placement.loadFromPropertySet (set, "edgePlacement", sourceSize(), 4))
        return resetPlacement();
    // A read can succeed and still bring NaN or infinity, which would otherwise go on into the
    // size and position sums of the render.
    const bool finite = std::isfinite (placement.center.x) && std::isfinite (placement.center.y)
                        && std::isfinite (placement.scale.x) && std::isfinite (placement.scale.y)
                        && std::isfinite (placement.orientation);
    if (! finite)
        resetPlacement();
}

//==============================================================================
void QuellaroSignatureLayer::imageListItemChosen (GenericImageList*, int)
{
    refreshControls();
    recordUndoState();
    notifyChanged();
}

// The base class restores the fixed values first, then the rows with a random range are drawn
// anew. Two resets therefore need not look alike.
void QuellaroSignatureLayer::resetToDefaults()
{
    textEdited = false;
    Layer::resetToDefaults();
    overlayTextureFileName = "Artistic_01";
    seedValue = 100.0f * randomFloat();
    randomizeSettings();
}

// Always returns to the typed style; the text and the drawn strokes are not touched here.
void QuellaroSignatureLayer::randomizeSettings()
{
    textEdited = false;
    sigStyle = typeStyle;
    Layer::randomizeSettings();
    overlayTextureFileName = "Artistic_01";
    // The constructor calls this method too, before any page has been built.
    if (! settingsPages.empty())
        refreshControls();
    if (auto* manager = getLayerManager())
        manager->markAllNeedRender();
}

// Lets the base class read all the rows, then tidies the results. The controls are refreshed last
// so that they show the tidied values.
void QuellaroSignatureLayer::loadSettings (const SxPropertySet& set, const LayerSettingsContext& context)
{
    Layer::loadSettings (set, context);
    // Older sets name the overlay texture by its file.
    if (overlayTextureFileName.endsWith (".jpg") || overlayTextureFileName.endsWith (".png"))
        overlayTextureFileName = overlayTextureFileName.dropLastCharacters (4);
    if (text.length() > textLimit)
    {
        platform::writeToSystemLog ("signature layer: a stored text of " + juce::String (text.length())
                                    + " characters is cut to " + juce::String (textLimit));
        text = text.substring (0, textLimit);
    }
    refreshControls();
}

// Only the canvas picture is blanked. The stroke lists, which buildPaintedMask works from, are
// left as they are.
void QuellaroSignatureLayer::releaseRenderCaches (const SxImageRgbaBytes* newSource)
{
    Layer::releaseRenderCaches (newSource);
    // Blanked in place: the page's surface and an open editor draw on this very image.
    if (canvasImage != nullptr)
        std::fill (canvasImage->getPixels(), canvasImage->getPixels() + canvasImage->getNumBytes(), (uint8_t) 255);
    if (auto* surface = pageSurface.getComponent())
        surface->refreshDisplay();
    const SxSize size = newSource != nullptr && newSource->width > 0 && newSource->height > 0
                            ? SxSize ((float) newSource->width, (float) newSource->height)
                            : sourceSize();
    // This centres on sourceSize, which need not be the new picture yet, so the centre is set
    // again from newSource. For a 4000 x 3000 picture that is 2000, 1500.
    resetPlacement();
    placement.center = SxPoint (size.width / 2.0f, size.height / 2.0f);
    placement.update();
}

void QuellaroSignatureLayer::releaseRenderBuffers()
{
    Layer::releaseRenderBuffers();
    tensorField.assign();
}

// Keeps the signature at the same relative place and size when the picture changes size. The
// placement is left alone if either image is missing.
void QuellaroSignatureLayer::rescaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    Layer::rescaleForImage (from, to);
    if (from != nullptr && to != nullptr)
    {
        placement.rescale (toSize ((float) to->width, (float) to->height), fromSize ((float) from->width, (float) from->height), 1);
        placement.update();
    }
}

// Undoes rescaleForImage. It takes the images in the same order as that call and exchanges the two
// sizes itself.
void QuellaroSignatureLayer::restoreScaleForImage (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    Layer::restoreScaleForImage (from, to);
    if (from != nullptr && to != nullptr)
    {
        placement.rescale (toSize ((float) from->width, (float) from->height), fromSize ((float) to->width, (float) to->height), 1);
        placement.update();
    }
}

std::vector<SxPlacement*> QuellaroSignatureLayer::getPlacements (SxPlacementTool*)
{
    // Hands out the layer's own placement, not a copy, so what the tool writes is what the preview
    // and the next render read.
    return { &placement };
}

//==============================================================================
SxRef<SxImageAlphaByte> QuellaroSignatureLayer::buildSignatureMask (int width, int height, float factor) const
{
    // An empty size can come from a placement scaled down to nothing. render treats the null
    // result as no signature.
    if (width < 1 || height < 1)
        return nullptr;
    return sigStyle == paintStyle ? buildPaintedMask (width, height) : buildTypedMask (width, height, factor);
}

SxRef<SxImageAlphaByte> QuellaroSignatureLayer::buildPaintedMask (int width, int height) const
{
    auto mask = makeSxRef<SxImageAlphaByte> (width, height);
    // The brush grows with the mask: a longer side of 1024 gives 20, the size set on the page's
    // drawing surface, and 2048 gives 40. Very small masks still get a brush of 1.
    SxBrush brush ((float) juce::jmax (1, (int) ((float) juce::jmax (width, height) / 1024.0f * 20.0f)), 1.0f, 1.0f);
    forEachFramedStrokePoint (drawLists, width, height, [&] (const SxPoint& p) { stampBrushAlpha (*mask, p, 255, brush); });
    return mask;
}

// Finds the largest tried font height at which the whole text fits, then draws it once at the size
// of this render. Lines break only where the text has line breaks, since word wrap is off.
SxRef<SxImageAlphaByte> QuellaroSignatureLayer::buildTypedMask (int width, int height, float factor) const
{
    // A zero, negative or non-finite factor would spoil the division below, so it counts as 1.
    const float f = factor > 0.0f && std::isfinite (factor) ? factor : 1.0f;
    juce::AttributedString attributed;
    attributed.setJustification (alignmentMode == 0   ? juce::Justification::topLeft
                                 : alignmentMode == 1 ? juce::Justification::centred
                                 : alignmentMode == 2 ? juce::Justification::topRight
                                                      : juce::Justification::centredTop);
    attributed.setLineSpacing (textSpacingMode == 0 ? 0.65f : 1.2f);
    attributed.setWordWrap (juce::AttributedString::none);
    const auto typeface = getTypefaceName();
    auto withHeight = [&] (float h)
    {
        // This drops the text and its font only; justification, line spacing and wrap set above
        // stay in force.
        attributed.clear();
        attributed.append (text, typeface.isNotEmpty() ? juce::Font (typeface, h, juce::Font::plain) : juce::Font (h),
                           juce::Colour ((uint8_t) 0, (uint8_t) 255, (uint8_t) 255));
    };

    // Fitted in the frame of a factor-1 render, so every factor gives the same letters.
    const float fitWidth = (float) width / f * 0.95f, fitHeight = (float) height / f * 0.95f;
    // Tries 3550, 3372, 3203 and so on, about 5 percent less each time. The search ends at 8,
    // because the next step would be 7, so a text that still does not fit is drawn at that height
    // anyway.
    int fontHeight = 3550;
    while (true)
    {
        withHeight ((float) fontHeight);
        juce::TextLayout layout;
        // The layout width is practically unlimited, so this measures the text alone and not the
        // space offered to it.
        layout.createLayout (attributed, 1.0e7f);
        if ((layout.getWidth() <= fitWidth && layout.getHeight() <= fitHeight) || (int) (fontHeight * 0.95f) <= 7)
            break;
        fontHeight = (int) ((float) fontHeight * 0.95f);
    }

    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        g.setOpacity (1.0f);
        // Brings the fitted height back to this render's size. At factor 2 a mask 2000 wide is
        // fitted as 1000 x 0.95 = 950, and a height of 100 found there is drawn as 200.
        withHeight ((float) fontHeight * f);
        juce::TextLayout layout;
        layout.createLayout (attributed, (float) width);
        layout.draw (g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height));
    }
    return makeSxRef<SxImageAlphaByte> (image);
}

//==============================================================================
void QuellaroSignatureLayer::render (LayerRenderInfo& info)
{
    // The base class runs first; without a composite or a render buffer after it there is nothing
    // to paint on.
    Layer::render (info);
    if (info.runningComposite == nullptr || renderBuffer == nullptr)
        return;
    ScopedGpuRender gpu;
    textEdited = false;
    lastRenderTimes = {};
    const int w = renderBuffer->width, h = renderBuffer->height;

    renderBuffer->copyPixelsFrom (*info.runningComposite);
    // Starts as a copy of the picture below. If no painting follows, blending it in later adds no
    // signature.
    strokeImage = renderBuffer->clone();

    auto ticks = juce::Time::getHighResolutionTicks();
    // The mask's resolution never needs to pass twice the picture's: the quad stretches it.
    placement.update();
    const int limit = 2 * juce::jmax (w, h);
    // The value is limited as a float first, because converting one that does not fit into an int
    // is undefined. For a 1000 x 800 picture the limit is 2000, so a scale of 5000 gives a mask
    // 2000 wide, and a negative scale gives 0.
    const int mw = juce::jlimit (0, limit, (int) juce::jlimit (-1.0e9f, 1.0e9f, placement.scale.x));
    const int mh = juce::jlimit (0, limit, (int) juce::jlimit (-1.0e9f, 1.0e9f, placement.scale.y));
    auto mask = buildSignatureMask (mw, mh, info.resolutionFactor);
    if (mask != nullptr)
    {
        // The drag preview gets a copy of its own, as the working mask is released below. If no
        // mask was built, the earlier preview stays.
        previewMask = makeSxRef<SxImageAlphaByte> (mask->width, mask->height);
        std::copy (mask->getPixels(), mask->getPixels() + mask->getNumBytes(), previewMask->getPixels());
    }
    SxImageAlphaByte placed (w, h);
    // Moves, scales and turns the mask into picture coordinates. From here on the stamps look only
    // at this image to learn where the signature is.
    if (mask != nullptr)
        placement.drawAlphaImage (placed, *mask, info.highResolution, nullptr, 1.0f);
    mask.reset();
    lastRenderTimes.mask = secondsSince (ticks);

    if (gpu.isReady())
        paintStrokes (info, placed);
    else
        platform::writeToSystemLog ("signature layer: no GPU context, the signature is not painted");
    tensorField.assign();
}

// Lays a jittered grid of stamps over the whole picture. Each stamp takes its opacity from the
// signature's coverage, its colour from a colour image and its angle from a direction field. The
// survivors are shuffled, drawn, given a canvas relief and put over the render buffer.
void QuellaroSignatureLayer::paintStrokes (const LayerRenderInfo& info, const SxImageAlphaByte& placed)
{
    const int w = renderBuffer->width, h = renderBuffer->height;
    const float factor = info.resolutionFactor;

    // The colour source: the paint colour, transparent where the photo is.
    auto ticks = juce::Time::getHighResolutionTicks();
    SxImageRgbaBytes colourSource (w, h);
    colourSource.fill (packColour (sigColor[0], sigColor[1], sigColor[2], sigColor[3]));
    tensorField = computeTensorFieldFromAlpha (placed, 1.75f, 1.0f);
    // The photo's alpha is used only if it matches this size pixel for pixel.
    if (info.baseOutput != nullptr && info.baseOutput->width == w && info.baseOutput->height == h)
        colourSource.multiplyAlpha (*info.baseOutput);
    float colourScale = 1.0f;
    if (! info.smallPreview)
    {
        const SxRect box = fitSamplingRect (w, h, samplingBoxSize);
        // The rectangle's right and bottom count as inside, hence the + 1 here and for the height.
        const int sw = (int) (box.right - box.left) + 1;
        colourSource.resize (sw, (int) (box.bottom - box.top) + 1, SxImageRgbaBytes::Resampling::boxAverage);
        // Leads from picture to colour image. If the latter is 2000 wide for a picture of 4000,
        // the scale is 0.5 and a stamp at 1200 reads column 600.
        colourScale = (float) sw / (float) w;
    }
    lastRenderTimes.field = secondsSince (ticks);

    ticks = juce::Time::getHighResolutionTicks();
    SpriteSheet sheet;
    const bool haveSheet = loadArchiveStampSheet (sheet, stampSheetName, stampAtlasName, info.smallPreview,
                                                  "signature layer: the stamps of \"Brushes_05\"");
    // Runs from 0.6 to 1.2 over the range of brushThickness; more density means more grid cells
    // below.
    const float density = brushThickness * 0.6f + 0.6f;

    strokeImage->copyPixelsFrom (*info.runningComposite);
    // Colours kept, nothing shown until stamped.
    for (size_t i = 0, bytes = (size_t) strokeImage->getNumBytes(); i < bytes; i += 4)
        strokeImage->getPixels()[i] = 0;

    // The signature's share of the picture's width, so that a smaller signature is painted with
    // finer stamps. It is held between 0.15 and 1.
    const float f = juce::jmin (juce::jmax (placement.scale.x / (float) w, 0.15f), 1.0f);
    // The base stamp size. With a signature half as wide as the picture, mBrushSize 0.25 and
    // factor 1 this is 0.5 x (0.5 x 25 + 15) = 13.75 pixels.
    const float b = f * ((mBrushSize * 1.5f + 0.125f) * 25.0f + 15.0f) * factor;
    // The grid is spaced by the smallest stamp, so that small stamps do not leave gaps. Without a
    // sheet this is 0 and the stamping is skipped.
    const float e = haveSheet ? sheet.getSmallestFrameExtent (SxPoint (b, b)) : 0.0f;

    const int32_t seed = (int32_t) std::lround (seedValue);
    // Must come before the first random draw of the render. The seed is rounded to a whole number,
    // so 41.6 and 42.3 paint the same pattern.
    setStrokeRandomSeed (seed);
    std::vector<std::unique_ptr<Sprite>> sprites;
    if (haveSheet && e > 0.0f)
    {
        // A picture 1000 wide with an extent of 20 and density 1 gives 67 columns, about 14.9
        // pixels apart, so neighbouring stamps overlap. At least one cell is kept, which also
        // avoids a division by zero.
        const int cx = juce::jmax (1, (int) ((float) w / e * 1.35625f * density));
        const int cy = juce::jmax (1, (int) ((float) h / e * 1.35625f * density));
        const float cellW = (float) w / (float) cx, cellH = (float) h / (float) cy;
        const int frames = sheet.getNumFrames();
        const int fw = tensorField.width(), fh = tensorField.height();
        const int colourW = colourSource.width, colourH = colourSource.height;
        // The two extra rows and columns reach to and past the lower and right edges, so the paint
        // does not thin out there.
        for (int j = 0; j < cy + 2; ++j)
            for (int k = 0; k < cx + 2; ++k)
            {
                // Each painted cell draws in a fixed order: two offsets, canvas strength, frame,
                // growth. Adding, removing or moving a draw would change the look of every
                // signature already stored with its seed.
                const float r1 = strokeRandomFloat();
                const float r2 = strokeRandomFloat();
                if (sigColorStrength <= 0.01f)
                    continue;
                auto sprite = std::make_unique<Sprite>();
                sprite->setCanvasStrength ((strokeRandomFloat() * 0.75f + 0.15f) * 0.625f);
                // The minimum guards against a random value of exactly 1, which would give a frame
                // past the last.
                const int frame = juce::jmin (frames - 1, (int) (strokeRandomFloat() * (float) frames));
                const SxPoint size = sheet.getFrameSize (frame, SxPoint (b, b));
                sprite->setFrame (sheet, frame);
                // Stamps only ever grow, by up to 20 percent when stampSizeVariation is 1.
                const float grow = 1.0f + strokeRandomFloat() * 0.2f * stampSizeVariation;
                const float sw = size.x * grow, sh = size.y * grow;
                sprite->setSize (sw, sh);
                // Shifts the stamp by up to half its base size either way, which hides the regular
                // grid. The result may lie outside the picture, so the lookups below clamp it.
                const int px = (int) ((float) (int) ((float) k * cellW) + (r1 - 0.5f) * b);
                const int py = (int) ((float) (int) ((float) j * cellH) + (r2 - 0.5f) * b);
                sprite->setPosition ((float) px - sw / 2.0f, (float) py - sh / 2.0f);
                sprite->colour = colourSource.getPixel (clampIndex ((int) ((float) px * colourScale), colourW),
                                                        clampIndex ((int) ((float) py * colourScale), colourH));
                const int qx = clampIndex (px, w), qy = clampIndex (py, h);
                // With strength 0.8 and a coverage of 128 the stamp gets about 0.4. Away from the
                // signature the coverage is 0, and the test at the end of the loop drops the
                // stamp.
                sprite->setOpacity (sigColorStrength * (float) placed.getRow (qy)[qx] / 255.0f);
                float angle = 0.0f;
                if (fw > 0 && fh > 0)
                {
                    // The field may have another resolution than the picture, so the position is
                    // carried over in proportion.
                    const int tx = clampIndex ((int) ((float) qx * (float) fw / (float) w), fw);
                    const int ty = clampIndex ((int) ((float) qy * (float) fh / (float) h), fh);
                    angle = std::atan2 (tensorField (tx, ty, 0, 1), tensorField (tx, ty, 0, 0));
                }
                // A quarter turn is added to the field's angle. Without a field the angle is 0 and
                // every stamp stands at 90 degrees.
                sprite->setRotation (angle + juce::MathConstants<float>::halfPi);
                if (sprite->opacity > 0.01f && sw >= 1.0f && sh >= 1.0f)
                    sprites.push_back (std::move (sprite));
            }
    }
    const int n = (int) sprites.size();
    // Mixes up the stamps so that they do not overlap row by row in grid order. It uses the same
    // seeded generator, so the mix repeats with the seed.
    for (int i = 0; i < n; ++i)
        std::swap (sprites[(size_t) i], sprites[(size_t) juce::jmin (n - 1, (int) (strokeRandomFloat() * (float) n))]);

    int style = 0;
    // The value used without a manager equals a shared scale of 0.125: 0.125 x 0.25 + 0.125 =
    // 0.15625.
    float canvasScale = 0.15625f;
    if (auto* manager = getLayerManager())
    {
        style = manager->getSharedInt ("quellaroCanvasStyle", 0);
        canvasScale = manager->getSharedFloat ("quellaroCanvasScale", 0.0f) * 0.25f + 0.125f;
    }
    const auto texture = loadResourceAlphaImage (archiveGroups::canvas,
                                                 style != 0 ? archiveEntries::canvasMedium : archiveEntries::canvasLarge);
    if (! sprites.empty())
    {
        SpriteSheetList list;
        list.sheets.push_back (&sheet);
        list.normalizeSheetSizes();
        // The scale is multiplied by the resolution factor so that the canvas grain keeps its size
        // relative to the picture.
        SpriteRendererTextured renderer (list, texture.get(), canvasScale * factor);
        // These are bare pointers; the sprites stay owned by the vector above and must live until
        // the drawing is done.
        std::vector<Sprite*> raw;
        raw.reserve (sprites.size());
        for (auto& s : sprites)
            raw.push_back (s.get());
        if (! renderer.renderSprites (*strokeImage, raw, true, nullptr, true, true, false))
            platform::writeToSystemLog ("signature layer: the stamps could not be drawn");
    }
    // Later users of the shared generator find it seeded the same way after every render.
    setStrokeRandomSeed (seed + 1000);
    sprites.clear();
    // Runs after the stamps so that the relief falls on the finished paint. Without a texture the
    // paint stays flat.
    if (texture != nullptr)
        applyCanvasReliefDefaultLight (*strokeImage, *texture, canvasScale * factor, 0.375f, 1.0f, 1.0f);
    // Drawn without the layer's opacity, which getRenderedImage applies when it rebuilds the area
    // from the composite.
    renderBuffer->drawImage (*strokeImage);
    lastRenderTimes.stamps = secondsSince (ticks);
}

// Paints only when a render is due, the sizes differ or the stroke image is gone. Otherwise it
// just blends the kept strokes over the composite, so a new opacity costs no new painting.
SxImageRgbaBytes* QuellaroSignatureLayer::getRenderedImage (LayerRenderInfo& info)
{
    const SxImageRgbaBytes* composite = info.runningComposite;
    if (composite == nullptr)
        return nullptr;
    // A final composite frees the stroke image; the next one paints it again.
    if (needsRender() || renderBuffer == nullptr || renderBuffer->width != composite->width
        || renderBuffer->height != composite->height || strokeImage == nullptr)
    {
        // Cleared before the render, so that a request made while it runs is not lost.
        setNeedsRender (false);
        render (info);
    }
    if (renderBuffer == nullptr)
        return nullptr;
    SxRect area = info.dirtyRect;
    // An area that lies wholly outside the picture leaves the buffer as it is.
    if (clipRectToBounds (area, renderBuffer->getBounds()))
    {
        // The composite is put back first; blending over the earlier result would make the strokes
        // stronger with every call.
        renderBuffer->copyImage (*composite, &area);
        if (strokeImage != nullptr && strokeImage->width == renderBuffer->width && strokeImage->height == renderBuffer->height)
            renderBuffer->drawImageWithOpacity (*strokeImage, &area, opacity);
    }
    if (info.highResolution)
        strokeImage.reset();
    return renderBuffer.get();
}
