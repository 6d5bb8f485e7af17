/*
 * Lets the user paint a layer's mask by hand with a brush that adds and a brush that removes. The
 * mask exists twice, as bytes in layerMask and as a starting fill plus a list of strokes, and an
 * edit has to change both alike. While a stroke is drawn, paintDab stamps into the global live
 * mask only; commitStroke then records the stroke and merges it, or abandonStroke drops it. The
 * stroke list is guarded by strokeLock. Brush values are changed through changeShared, after which
 * refresh copies them to both tools and their sliders.
 */
#include "effects/painting/MaskBrushTools.h"

#include "effects/painting/PaintingPictures.h"
#include "effects/painting/SharedLayerState.h"

#include "document/SxBrushTool.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/BrushStamping.h"
#include "foundation/paint/SxBrush.h"
#include "layers/Layer.h"
#include "layers/LayerCallback.h"
#include "layers/LayerSettingsTable.h"
#include "toolkit/core/BoundsExpression.h"
#include "toolkit/widgets/SxBrushSizeSlider.h"
#include "toolkit/widgets/SxLabel.h"
#include "toolkit/widgets/SxRoundRectangleButton.h"
#include "toolkit/widgets/SxSlider.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
bool hasSize (const SxImageRgbaBytes* image)
{
    return image != nullptr && image->width > 0 && image->height > 0;
}

// The value of a slider control of either kind; false for anything else.
bool readSliderValue (juce::Component* control, float& value)
{
    // Controls come either as a plain JUCE slider or as an SxSlider that wraps one. When neither
    // fits, value is left untouched.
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


// The live mask is global, so what one stroke leaves in it would show up in the next. Only the
// bytes are zeroed; the buffer and its size stay.
void clearLiveStrokeMask()
{
    if (gLiveStrokeMask.pixels != nullptr)
        std::fill (gLiveStrokeMask.pixels, gLiveStrokeMask.pixels + gLiveStrokeMask.getNumBytes(), (uint8_t) 0);
}
} // namespace

// The layer and the lock are held by reference, so both have to outlive this object.
MaskBrushTools::MaskBrushTools (Layer& ownerLayer, MaskBrushSettings& brushValues, Style toolStyle,
                                std::vector<MaskStroke>& layerStrokes, std::mutex& lock, bool& fillFlag)
    : owner (ownerLayer), brush (brushValues), style (toolStyle), strokes (layerStrokes), strokeLock (lock),
      initialFill (fillFlag)
{
}

// Null until buildTools has run, and again once the tool has been deleted.
SxBrushLineTool* MaskBrushTools::getBrushOnTool() const noexcept { return brushOnTool.getComponent(); }
SxBrushLineTool* MaskBrushTools::getBrushOffTool() const noexcept { return brushOffTool.getComponent(); }

//==============================================================================
std::unique_ptr<SxRoundRectangleButton> makeMaskButton (const juce::String& name, const juce::String& text,
                                                        const juce::String& tip, const juce::String& bounds,
                                                        juce::Button::Listener* listener)
{
    auto button = std::make_unique<SxRoundRectangleButton> (name, text, tip, 4, 0xffa0a0a0u, 0xffffffffu, 0xff3a3a3au, 0xff5a5a5au);
    setBoundsExpression (*button, bounds);
    button->addListener (listener);
    return button;
}

// Prefers the source image and falls back to the layer's render buffer. With neither, both sizes
// are set to 0 and the result is false.
bool MaskBrushTools::getDocumentSize (float& w, float& h) const
{
    const SxImageRgbaBytes* source = owner.getLayerCallback() != nullptr ? owner.getLayerCallback()->getSourceImage() : nullptr;
    if (! hasSize (source))
        source = owner.getRenderBuffer();
    if (! hasSize (source))
    {
        w = h = 0.0f;
        return false;
    }
    w = (float) source->width;
    h = (float) source->height;
    return true;
}

void MaskBrushTools::addStrokeRow (LayerSettingsTable& settings)
{
    // Both functions capture this, so the settings table must not call them after these tools are
    // gone.
    settings.addHandWritten (
        [this] (SxPropertySet& set, const LayerSettingsContext&)
        {
            float w = 0.0f, h = 0.0f;
            // The result is not checked: an unknown size is stored as 0 x 0, which loadStrokes
            // takes as unusable and so leaves the points unscaled.
            getDocumentSize (w, h);
            set.setFloatValue ("docSize.x", w);
            set.setFloatValue ("docSize.y", h);
            std::vector<MaskStroke> copy;
            {
                // Held only for the copy, so writing a long list does not keep other users of the
                // strokes waiting.
                std::lock_guard<std::mutex> hold (strokeLock);
                copy = strokes;
            }
            saveMaskStrokes (set, copy);
        },
        [this] (const SxPropertySet& set, const LayerSettingsContext&)
        {
            float w = 0.0f, h = 0.0f;
            const bool known = getDocumentSize (w, h);
            loadStrokes (set, known, w, h);
        });
}

void MaskBrushTools::loadStrokes (const SxPropertySet& set, bool sizeKnown, float w, float h)
{
    const float storedWidth = set.getFloatValue ("docSize.x", 0.0f);
    const float storedHeight = set.getFloatValue ("docSize.y", 0.0f);
    // Points of a set without a usable document size stay as stored.
    float sx = 1.0f, sy = 1.0f;
    // Strokes are stored in the pixels of the document they were saved from. A set saved at 2000 x
    // 1000 and loaded into 1000 x 500 gets the factors 0.5 and 0.5, which puts a point at (400,
    // 200) on (200, 100).
    if (sizeKnown && std::isfinite (storedWidth) && std::isfinite (storedHeight) && storedWidth > 0.0f && storedHeight > 0.0f)
    {
        sx = w / storedWidth;
        sy = h / storedHeight;
    }
    // Read into a local list first, so the lock is held only for the exchange. The layer's earlier
    // strokes are replaced, not added to.
    std::vector<MaskStroke> loaded;
    loadMaskStrokes (set, loaded, sx, sy, style.missingStrokeOpacity);
    std::lock_guard<std::mutex> hold (strokeLock);
    strokes = std::move (loaded);
}

// Moves the recorded strokes from one image size to another; layerMask is not touched here. From
// 1000 x 800 to 500 x 400 a point at (200, 100) goes to (100, 50) and a brush size of 60 becomes
// 30. If either image is missing or empty the strokes stay as they are.
void MaskBrushTools::rescaleStrokes (const SxImageRgbaBytes* from, const SxImageRgbaBytes* to)
{
    maskBrush.reset();
    if (! hasSize (from) || ! hasSize (to))
        return;
    const float sx = (float) to->width / (float) from->width;
    const float sy = (float) to->height / (float) from->height;
    std::lock_guard<std::mutex> hold (strokeLock);
    for (auto& stroke : strokes)
    {
        // A brush has one diameter, so it follows the width's factor even when the height's
        // differs.
        stroke.brushSize *= sx;
        for (auto& p : stroke.points)
        {
            p.x *= sx;
            p.y *= sy;
        }
    }
}

// Flips the starting fill and the direction of the strokes together, since flipping one alone
// would not give the opposite mask. An empty start with one added stroke becomes a full start with
// one removed stroke.
void MaskBrushTools::invertStrokes()
{
    initialFill = ! initialFill;
    std::lock_guard<std::mutex> hold (strokeLock);
    for (auto& stroke : strokes)
        stroke.remove = ! stroke.remove;
}

// A full mask needs no strokes: the fill flag with an empty list already describes it, so the
// earlier strokes are dropped. This works before a mask buffer exists too, as the flag is set
// either way.
void MaskBrushTools::fill()
{
    if (layerMask != nullptr)
        std::fill (layerMask->pixels, layerMask->pixels + layerMask->getNumBytes(), (uint8_t) 255);
    initialFill = true;
    {
        // The lock has to be released before recordUndoState: std::mutex is not recursive, and the
        // save function from addStrokeRow takes the same lock.
        std::lock_guard<std::mutex> hold (strokeLock);
        strokes.clear();
    }
    owner.repaintAll();
    owner.recordUndoState();
}

// Flips only the bytes, 200 becoming 55. The fill flag and the strokes are left to the callback;
// if it did not flip them, the mask and its stroke list would disagree.
void MaskBrushTools::invert (const std::function<void()>& invertLayerStrokes)
{
    if (layerMask != nullptr)
        for (size_t i = 0; i < layerMask->getNumBytes(); ++i)
            layerMask->pixels[i] = (uint8_t) (255 - layerMask->pixels[i]);
    invertLayerStrokes();
    owner.repaintAll();
    owner.recordUndoState();
}

// The counterpart of fill: zero bytes, no starting fill and no strokes. The undo state is recorded
// last so that it holds the cleared mask.
void MaskBrushTools::clear()
{
    if (layerMask != nullptr)
        std::fill (layerMask->pixels, layerMask->pixels + layerMask->getNumBytes(), (uint8_t) 0);
    initialFill = false;
    {
        std::lock_guard<std::mutex> hold (strokeLock);
        strokes.clear();
    }
    owner.repaintAll();
    owner.recordUndoState();
}

// Adds one dab to the live mask and renders only the area around it. May be called many times for
// one stroke, which commitStroke or abandonStroke has to end, because keyPressed refuses keys
// while brushing is set.
void MaskBrushTools::paintDab (const SxImageRgbaBytes* buffer, const SxPoint& point, bool brushOnTool)
{
    if (! hasSize (buffer))
        return;
    const int w = buffer->width, h = buffer->height;
    auto& live = ensureLiveStrokeMask (w, h);
    if (layerMask == nullptr || layerMask->width != w || layerMask->height != h)
        layerMask = std::make_unique<SxImageAlphaByte> (w, h);
    const float size = limitMaskBrushSize (brush.size, w, h);
    // Kept from dab to dab and rebuilt only after a reset, so whatever changes the brush size has
    // to reset it. The size is cut to whole pixels: 40.7 gives a brush of 40.
    if (maskBrush == nullptr)
        maskBrush = std::make_unique<SxBrush> ((float) (int) size, 1.0f, 1.0f);
    // Stamped at full strength; the tool's opacity is applied to the whole stroke in commitStroke,
    // not to each dab.
    stampBrushAlpha (live, point, 255, *maskBrush);
    brushing = true;
    brushingWithBrushOn = brushOnTool;

    const float half = size / 2.0f;
    // A dab of size 40 at (10, 50) covers -10 to 30 across and 30 to 70 down; clipping moves the
    // left edge to 0. The last valid coordinate is the width or height less 1.
    SxRect region (point.x - half, point.y - half, point.x + half, point.y + half);
    if (clipRectToBounds (region, SxRect (0.0f, 0.0f, (float) w - 1.0f, (float) h - 1.0f)) && owner.getLayerCallback() != nullptr)
        owner.getLayerCallback()->renderRegion (region);
}

// Ends a stroke: its points go into the list with the size and opacity set at this moment, and the
// live mask is merged into layerMask with the same opacity and direction.
void MaskBrushTools::commitStroke (const std::vector<SxPoint>& points, bool brushOnTool)
{
    brushing = false;
    const float opacityOfTool = brushOnTool ? brush.brushOnOpacity : brush.brushOffOpacity;
    MaskStroke stroke;
    stroke.points = points;
    stroke.brushSize = brush.size;
    stroke.brushOpacity = opacityOfTool;
    stroke.remove = ! brushOnTool;
    {
        std::lock_guard<std::mutex> hold (strokeLock);
        strokes.push_back (std::move (stroke));
    }
    // Without a layer mask there is nothing to merge into, but the live mask still has to be
    // emptied for the next stroke.
    if (layerMask != nullptr)
        commitLiveStrokeMask (*layerMask, ensureLiveStrokeMask (layerMask->width, layerMask->height), opacityOfTool, brushOnTool);
    else
        clearLiveStrokeMask();
    maskBrush.reset();
    owner.recordUndoState();
}

// The dabs went only to the live mask, so emptying it drops the stroke: layerMask, the list and
// the undo states need no repair.
void MaskBrushTools::abandonStroke()
{
    brushing = false;
    clearLiveStrokeMask();
}

bool MaskBrushTools::drewWithBrushOn (SxBrushLineTool* tool) const
{
    // Without a tool to ask, the direction of the last dab counts.
    return tool != nullptr ? ! tool->isRemoveMode() : brushingWithBrushOn;
}

//==============================================================================
bool MaskBrushTools::controlChanged (juce::Component* control, const std::function<void()>& invertLayerStrokes)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    float value = 0.0f;
    if (name == "manualBrushSizeSlider")
    {
        if (readSliderValue (control, value))
            changeShared (brush, [value] (MaskBrushSettings& b) { b.size = std::clamp (value, minBrushSize, maxBrushSize); });
        // The cached brush still has the old diameter; the next dab builds a new one.
        maskBrush.reset();
        refresh();
        return true;
    }
    if (name == "manualBrushOpacitySliderPaintOn" || name == "manualBrushOpacitySliderPaintOff")
    {
        if (readSliderValue (control, value))
            changeShared (brush, [on = name.endsWith ("On"), value] (MaskBrushSettings& b)
                          { (on ? b.brushOnOpacity : b.brushOffOpacity) = std::clamp (value, 0.0f, 1.0f); });
        // Brings the tool's own opacity into line with the value just stored.
        refresh();
        return true;
    }
    // The comma runs the action first and then returns true. The digit tells the two tools' option
    // bars apart; both buttons do the same.
    if (name == "fillButton1" || name == "fillButton2")
        return fill(), true;
    if (name == "invertButton1" || name == "invertButton2")
        return invert (invertLayerStrokes), true;
    if (name == "clearButton1" || name == "clearButton2")
        return clear(), true;
    return false;
}

// The bracket keys change the brush size and are consumed; other keys return false so that they
// travel on. During a stroke no key is handled, which keeps the size and the tool unchanged until
// the stroke ends.
bool MaskBrushTools::keyPressed (const juce::KeyPress& key, SxToolkitTool* extraTool)
{
    if (brushing)
        return false;
    const juce::juce_wchar c = key.getTextCharacter();
    if (c == ']' || c == '[')
    {
        // A twentieth of the largest size, cut to a whole number: a maximum of 250, for example,
        // would give 12.5 and so steps of 12. The last step is shortened to stop at the limit.
        const float step = (float) (int) (maxBrushSize * 0.05f);
        changeShared (brush, [c, step] (MaskBrushSettings& b)
        {
            if (c == ']' && b.size != maxBrushSize)
                b.size = std::min (b.size + step, maxBrushSize);
            else if (c == '[' && b.size != minBrushSize)
                b.size = std::max (b.size - step, minBrushSize);
        });
        maskBrush.reset();
        refresh();
        owner.refreshControls();
        owner.recordUndoState();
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
        tool = extraTool;
    // A tool that is already selected is not activated again, and D does nothing when the layer
    // has no extra tool.
    if (tool != nullptr && ! tool->isSelected())
        owner.setActiveTool (tool);
    return false;
}

//==============================================================================
void MaskBrushTools::refresh()
{
    // Both tools share one size but have an opacity each, chosen by whether the tool removes.
    // Tools and sliders that do not exist are skipped, so this may be called before buildTools.
    for (auto* tool : { brushOnTool.getComponent(), brushOffTool.getComponent() })
        if (tool != nullptr)
        {
            tool->setBrushSize (brush.size);
            tool->setBrushOpacity (tool->isRemoveMode() ? brush.brushOffOpacity : brush.brushOnOpacity);
        }
    // The sliders are set without a notification; otherwise they would report back to
    // controlChanged, which calls this function again.
    for (auto* slider : { brushOnSizeSlider.getComponent(), brushOffSizeSlider.getComponent() })
        if (slider != nullptr)
            slider->slider->setValue (brush.size, juce::dontSendNotification);
    if (brushOnOpacitySlider != nullptr)
        brushOnOpacitySlider->slider->setValue (brush.brushOnOpacity, juce::dontSendNotification);
    if (brushOffOpacitySlider != nullptr)
        brushOffOpacitySlider->slider->setValue (brush.brushOffOpacity, juce::dontSendNotification);
}

void MaskBrushTools::rememberTool (SxToolkitTool* current, SxToolkitTool* extraTool)
{
    // Stays empty for any tool other than these three, and the last remembered one is then kept.
    // The null checks stop a null current from matching a tool that no longer exists.
    std::optional<MaskBrushSettings::Tool> remembered;
    if (brushOnTool != nullptr && current == brushOnTool.getComponent())
        remembered = MaskBrushSettings::Tool::brushOn;
    else if (brushOffTool != nullptr && current == brushOffTool.getComponent())
        remembered = MaskBrushSettings::Tool::brushOff;
    else if (extraTool != nullptr && current == extraTool)
        remembered = MaskBrushSettings::Tool::ellipse;
    if (remembered.has_value())
        changeShared (brush, [tool = *remembered] (MaskBrushSettings& b) { b.lastTool = tool; });
}

void MaskBrushTools::restoreTool (SxToolkitTool* extraTool)
{
    auto makeCurrent = [this] (SxToolkitTool* tool) { if (tool != nullptr) owner.setActiveTool (tool); };
    // Brush-on comes first as the fallback: null tools are skipped, so a remembered ellipse
    // without an extra tool leaves brush-on current.
    makeCurrent (brushOnTool.getComponent());
    switch (brush.lastTool)
    {
        case MaskBrushSettings::Tool::brushOff: makeCurrent (brushOffTool.getComponent()); break;
        case MaskBrushSettings::Tool::ellipse:  makeCurrent (extraTool); break;
        case MaskBrushSettings::Tool::brushOn:  break;
    }
}

// Finds the Fill button to point at while the mask is empty, meaning no starting fill and no
// strokes. It comes from the option bar of the brush in use, brush-on unless brush-off is
// selected. Null once anything is painted or filled, or before the tools exist.
juce::Component* MaskBrushTools::getRevealControl() const
{
    bool empty = false;
    {
        std::lock_guard<std::mutex> hold (strokeLock);
        empty = strokes.empty();
    }
    if (initialFill || ! empty)
        return nullptr;
    const bool removing = brushOffTool != nullptr && brushOffTool->isSelected();
    auto* tool = removing ? brushOffTool.getComponent() : brushOnTool.getComponent();
    if (tool == nullptr || tool->getOptionsComponent() == nullptr)
        return nullptr;
    return tool->getOptionsComponent()->findChildWithID (removing ? "fillButton2" : "fillButton1");
}

void MaskBrushTools::buildTools (SxBrushLineToolCallback* lines)
{
    makeTool (false, lines);
    makeTool (true, lines);
}

// Creates one brush with its option bar and hands it to the owner. It does not call refresh, which
// is needed afterwards to give the tool its size and opacity.
void MaskBrushTools::makeTool (bool removes, SxBrushLineToolCallback* lines)
{
    Layer* buttons = &owner;
    // The names built from these endings are what controlChanged and getRevealControl look for, so
    // they have to change together. The size slider has the same name in both bars because the
    // brushes share one size.
    const juce::String suffix = removes ? "2" : "1";
    const juce::String which = removes ? "PaintOff" : "PaintOn";
    using paintingPictures::Picture;
    const juce::Image normal = paintingPictures::get (removes ? Picture::brushOffNormal : Picture::brushOnNormal);
    const juce::Image down = paintingPictures::get (removes ? Picture::brushOffDown : Picture::brushOnDown);
    auto tool = std::make_unique<SxBrushLineTool> (removes ? "brushOffTool" : "brushOnTool", normal, down, down,
                                                  removes ? 1 : 0);
    tool->lineCallback = lines;
    tool->setBrushHardness (style.hardness);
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
    SxSlider* size = style.plainSizeSlider ? new SxSlider ("manualBrushSizeSlider", nullptr)
                                           : new SxBrushSizeSlider ("manualBrushSizeSlider");
    size->slider->setRange (minBrushSize, maxBrushSize, 1.0);
    size->slider->setValue (brush.size, juce::dontSendNotification);
    size->slider->setTooltip ("Changes the diameter of the brush");
    size->addListener (buttons);
    setBoundsExpression (*size, "65, 6, left + 150, top + 21");
    bar->addAndMakeVisible (size);
    auto* opacityLabel = named (new SxLabel ("brushOpacityLabel" + suffix, "Opacity:"));
    setBoundsExpression (*opacityLabel, "220, 3, left + 50, top + 23");
    bar->addAndMakeVisible (opacityLabel);
    // Gets its range but no value here; refresh sets it from the opacity of its own brush.
    auto* opacitySlider = named (new SxSlider ("manualBrushOpacitySlider" + which, nullptr));
    opacitySlider->slider->setRange (0.0, 1.0, 0.01);
    opacitySlider->slider->setTooltip ("Changes the opacity of the brush");
    setBoundsExpression (*opacitySlider, "brushOpacityLabel" + suffix + ".right + 5, 6, left + 150, top + 21");
    opacitySlider->addListener (buttons);
    bar->addAndMakeVisible (opacitySlider);
    auto* strokesLabel = named (new SxLabel ("strokesLabel" + suffix, "Mask:"));
    setBoundsExpression (*strokesLabel, "manualBrushOpacitySlider" + which + ".right + 5, 3, left + 42, top + 23");
    bar->addAndMakeVisible (strokesLabel);
    // Each control is placed from the right edge of the one before. The opacity slider runs from
    // 275 to 425, the label from 430 to 472, Fill from 473 to 538, Clear from 545 to 600 and
    // Invert from 607 to 662, so a wider control moves all those after it.
    bar->addAndMakeVisible (makeMaskButton ("fillButton" + suffix, "Fill", "Fills in the entire image",
                                        "strokesLabel" + suffix + ".right + 1, 5, left + 65, top+20", buttons).release());
    bar->addAndMakeVisible (makeMaskButton ("clearButton" + suffix, "Clear", "Clears entire image",
                                        "fillButton" + suffix + ".right + 7, 5, left + 55, top+20", buttons).release());
    bar->addAndMakeVisible (makeMaskButton ("invertButton" + suffix, "Invert", "Changes fill or brushed areas to the opposite",
                                        "clearButton" + suffix + ".right + 7, 5, left + 55, top+20", buttons).release());

    (removes ? brushOffSizeSlider : brushOnSizeSlider) = size;
    (removes ? brushOffOpacitySlider : brushOnOpacitySlider) = opacitySlider;
    (removes ? brushOffTool : brushOnTool) = tool.get();
    // The pointer has to be taken before the move below, which leaves tool null.
    owner.getToolsPanel()->addAndMakeVisible (tool.get());
    owner.addTool (std::move (tool), false);
}
