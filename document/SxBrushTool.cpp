/*
 * Turns touches into strokes of evenly spaced brush dabs. The plain tool stamps its dabs into the
 * mask its client lends it; the line tool hands them to its client and collects their positions
 * for the end of the stroke. A press sets lastPoint and strokeActive, drags lay dabs from
 * lastPoint and move it on, and the release ends the stroke. A second touch sets pinching, which
 * blocks touch painting until the last pointer is up. Changes of size, opacity or hardness rebuild
 * the brush first and then the cursor drawn from it.
 */
#include "document/SxBrushTool.h"

#include "document/GenericAppDocument.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/paint/BrushStamping.h"

#include <algorithm>
#include <cmath>

namespace
{
// Neither box is treated as empty, so callers start from a real dab box and grow it.
SxRect joined (const SxRect& a, const SxRect& b)
{
    return SxRect (std::min (a.left, b.left), std::min (a.top, b.top), std::max (a.right, b.right), std::max (a.bottom, b.bottom));
}

void copyPenData (SxPoint& to, const SxTouch& touch)
{
    to.z = touch.pressure;
    to.extra1 = touch.orientation;
    to.extra2 = touch.tiltX;
    to.extra3 = touch.tiltY;
}
}

// Just the low byte of remove counts: 256 adds to the mask, 1 and 257 remove. The brush exists
// from here on, which is why the other methods use it without a null test.
SxBrushTool::SxBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                          const juce::Image& down, int remove)
    : SxTool (name, normal, over, down),
      removeMode ((remove & 0xff) != 0)
{
    rebuildBrush (size, opacity);
}

SxBrushTool::~SxBrushTool() = default;

// The diameter loses its fraction, so 12.9 builds a brush of 12. The old brush object is
// destroyed, so a reference from getBrush() does not outlive a settings change.
void SxBrushTool::rebuildBrush (float diameter, float peak)
{
    brush = std::make_unique<SxBrush> ((float) (int) diameter, hardness, peak);
    brush->updateMask();
}

void SxBrushTool::settingsChanged()
{
    rebuildBrush (size, opacity);
    if (selected && document != nullptr)
        updateMouseCursor();
}

void SxBrushTool::setBrushSize (float newSize)
{
    size = newSize;
    settingsChanged();
}

void SxBrushTool::setBrushOpacity (float newOpacity)
{
    opacity = newOpacity;
    settingsChanged();
}

void SxBrushTool::setBrushHardness (float newHardness)
{
    hardness = newHardness;
    settingsChanged();
}

int SxBrushTool::getMaskWidth()
{
    return brush->getScaledMask (1.0f, 1.0f).width;
}

SxBrushTool::CursorPicture SxBrushTool::makeOutlineCursor (float brushSize, float brushHardness, float zoom)
{
    // f runs from 1 for a soft brush down to 0.85 at hardness 1. Size 40, hardness 0 and zoom 1
    // give d = 80 and a hot spot of min (22, 39) = 22.
    const float f = 1.0f - std::max (0.0f, std::min (0.15f, 0.15f * brushHardness));
    int d = 2 * (int) (f * brushSize * zoom);
    d = d < 9 ? 8 : std::min (d, 2048);

    CursorPicture cursor;
    cursor.image = juce::Image (juce::Image::ARGB, d, d, true);
    {
        juce::Graphics g (cursor.image);
        // An inset of 2 leaves room for half of the 4 pixel line, so the ring touches the
        // picture's edge without being cut. The narrower white ring on top leaves a dark rim on
        // both sides, visible on light and dark pictures.
        const float extent = (float) (d - 4);
        // The cast picks the 0..255 overload of withAlpha over the 0..1 float one.
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 100));
        g.drawEllipse (2.0f, 2.0f, extent, extent, 4.0f);
        g.setColour (juce::Colours::white);
        g.drawEllipse (2.0f, 2.0f, extent, extent, 2.0f);
    }
    // The picture is shown at half size, so the hot spot (in points) must stay below d / 2.
    cursor.hotSpot = std::min ((int) ((float) d * 0.25f + 2.0f), d / 2 - 1);
    return cursor;
}

void SxBrushTool::updateMouseCursor()
{
    if (! selected || document == nullptr)
        return;

    // A size in view pixels is drawn unscaled; one in document pixels is multiplied by the zoom to
    // match what a dab covers on screen.
    const float zoom = sizeInViewPixels ? 1.0f : document->zoom;
    if (outlineCursorStyle)
    {
        const auto cursor = makeOutlineCursor (size, hardness, zoom);
        document->setMouseCursor (juce::MouseCursor (cursor.image, cursor.hotSpot, cursor.hotSpot, 2.0f));
        return;
    }

    const auto& mask = brush->getScaledMask (zoom, zoom);
    // An empty mask still gives a valid picture of one transparent pixel, as the loops below then
    // do nothing.
    juce::Image image (juce::Image::ARGB, std::max (1, mask.width), std::max (1, mask.height), true);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
        {
            const uint8_t v = mask.getRow (y)[x];
            image.setPixelAt (x, y, (v > 55 ? juce::Colours::white : juce::Colour (150, 150, 150)).withAlpha (v));
        }
    document->setMouseCursor (juce::MouseCursor (image, image.getWidth() / 2, image.getHeight() / 2));
}

// The cursor update tests selected, so it has to follow the base call that is given the new state.
void SxBrushTool::setSelected (bool on)
{
    SxTool::setSelected (on);
    updateMouseCursor();
}

// Uses document without a null test: callers have checked it or hold an active stroke, which
// begins only with a document.
SxPoint SxBrushTool::documentPointOf (const SxTouch& touch) const
{
    SxPoint p = document->viewToDocument (SxPoint ((float) touch.getX(), (float) touch.getY()));
    copyPenData (p, touch);
    return p;
}

// Integer division drops half a pixel of an odd width and extra makes up for it: width 41 with
// extra 1 gives 20 + 1 = 21 on each side.
SxRect SxBrushTool::dabBox (const SxPoint& p, int extra)
{
    const float half = (float) (getMaskWidth() / 2 + extra);
    return SxRect (p.x - half, p.y - half, p.x + half, p.y + half);
}

std::vector<SxPoint> SxBrushTool::spacedDabs (const SxPoint& from, const SxPoint& to, float spacing)
{
    std::vector<SxPoint> dabs;
    const float d = distanceBetween (from, to);
    // Distance 23 at spacing 8 gives n = 2, with dabs at 8 and 16; the last 7 are left to the
    // caller. A spacing of zero or less gives none, and n >= 1 also keeps the divisions by d below
    // away from zero.
    const int n = spacing > 0.0f ? (int) (d / spacing) : 0;
    if (n < 1)
        return dabs;

    const float ux = (to.x - from.x) / d, uy = (to.y - from.y) / d;
    dabs.reserve ((size_t) n);
    for (int i = 1; i <= n; ++i)
    {
        SxPoint q = to;
        q.x = from.x + (float) i * spacing * ux;
        q.y = from.y + (float) i * spacing * uy;
        dabs.push_back (q);
    }
    return dabs;
}

// Leaves pinching, lastPoint and the line tool's refused and strokePoints alone. Callers that
// still need the old flags copy them before calling.
void SxBrushTool::resetStrokeState (bool pressed)
{
    mouseIsDown = pressed;
    hasPainted = false;
    strokeActive = false;
}

void SxBrushTool::refreshRegion (const SxRect& region)
{
    if (document != nullptr)
        document->getHost().refreshDocumentRegion (region, false);
}

// ---- the plain tool: dabs straight into the client's mask ----

void SxBrushTool::stampDab (const SxPoint& p)
{
    SxImageAlphaByte* mask = callback != nullptr ? callback->getMaskImage() : nullptr;
    if (mask == nullptr)
        return;

    if (removeMode)
    {
        // Removing takes a fraction where adding takes a 0..255 level: at opacity 0.5 and pressure
        // 1 this is 0.175, while the other branch passes trunc (127.5) = 127.
        eraseBrushAlpha (*mask, p, *brush, 0.35f * opacity * p.z);
    }
    else
    {
        // trunc (v) for every v: scaling small values by 255 would paint fainter brushes harder.
        const float v = 255.0f * opacity * p.z;
        stampBrushAlpha (*mask, p, (int) v, *brush, 1.0f);
    }
}

void SxBrushTool::toolMouseDown (const SxTouch& touch)
{
    resetStrokeState (true);
    if (document == nullptr)
        return;

    const auto touches = document->getActiveTouches();
    if (touches.size() == 2)
    {
        pinching = true;
        SxTool::toolMouseDown (touch);
        return;
    }
    if (touches.size() != 1 || pinching)
        return;

    SxPoint p = documentPointOf (touch);
    if (callback != nullptr)
        p = callback->mapPoint (p);
    // lastPoint is kept after mapPoint, and drags map their position too, so distances compare
    // points in the same space.
    lastPoint = p;
    strokeActive = true;
    stampDab (p);
    refreshRegion (dabBox (p, 1));
}

void SxBrushTool::toolMouseDrag (const SxTouch& touch)
{
    if (pointersForOwnDrag (touch, pinching) != 1 || pinching || ! strokeActive)
        return;

    const float w = (float) getMaskWidth();
    const float spacing = callback != nullptr ? callback->getDabSpacing (w) : w / 5.0f;
    SxPoint p = documentPointOf (touch);
    if (callback != nullptr)
        p = callback->mapPoint (p);

    const float d = distanceBetween (lastPoint, p);
    // lastPoint stays put on a short move, so slow movement adds up: at spacing 8, two moves of 5
    // in one direction paint on the second.
    if (d < spacing)
        return;

    SxRect region = dabBox (p, 1);
    const auto dabs = spacedDabs (lastPoint, p, spacing);
    for (const auto& q : dabs)
    {
        stampDab (q);
        region = joined (region, dabBox (q, 1));
    }
    // With a positive spacing the test above ensures at least one dab, so this covers a client
    // that returns a spacing of zero or less.
    if (dabs.empty())
        stampDab (p);

    // The next distance counts from the event's position and not from the last dab, so a remainder
    // shorter than one spacing is not carried over.
    lastPoint = p;
    hasPainted = true;
    refreshRegion (region);
}

void SxBrushTool::toolMouseUp (const SxTouch& touch)
{
    const bool wasActive = strokeActive;
    const bool painted = hasPainted;
    resetStrokeState (false);
    if (! lastPointerReleased (touch))
        return;

    if (wasActive && ! pinching)
    {
        // hasPainted is set by drags alone, so a click gets this dab in addition to the one from
        // the press.
        if (! painted)
        {
            SxPoint p = documentPointOf (touch);
            if (callback != nullptr)
                p = callback->mapPoint (p);
            stampDab (p);
            refreshRegion (dabBox (p, 1));
        }
        if (callback != nullptr)
            callback->strokeEnded (this);
    }
    // Reached only when the last pointer is up; until then the finger left over from a pinch must
    // not start painting.
    pinching = false;
}

void SxBrushTool::paintOverlay (juce::Graphics& g, const SxRect& imageView)
{
    SxImageAlphaByte* mask = callback != nullptr ? callback->getMaskImage() : nullptr;
    if (mouseIsDown && ! hideMaskPreview && mask != nullptr && mask->width > 0 && mask->height > 0)
    {
        juce::Image preview (juce::Image::ARGB, mask->width, mask->height, true);
        {
            // The inner scope ends the pixel access before the image is drawn. JUCE's ARGB pixels
            // are premultiplied, so red equal to alpha is pure red at the mask's opacity: m = 128
            // stores (128, 128, 0, 0).
            juce::Image::BitmapData bd (preview, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < mask->height; ++y)
            {
                const uint8_t* m = mask->getRow (y);
                for (int x = 0; x < mask->width; ++x)
                    reinterpret_cast<juce::PixelARGB*> (bd.getPixelPointer (x, y))->setARGB (m[x], m[x], 0, 0);
            }
        }
        // right and bottom name the last pixel, hence the + 1 in width and height.
        g.drawImage (preview, juce::Rectangle<float> (imageView.left, imageView.top, imageView.right - imageView.left + 1.0f,
                                                      imageView.bottom - imageView.top + 1.0f));
    }
    paintOverlayExtra (g, imageView);
}

void SxBrushTool::paintOverlayExtra (juce::Graphics&, const SxRect&) {}

// ---- the line tool ----

SxBrushLineTool::SxBrushLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                  const juce::Image& down, int remove)
    : SxBrushTool (name, normal, over, down, remove)
{
}

// A refusal sticks: refused stays set until the next press or beginStrokeAt, so a client that
// declines in mid-stroke gets no more dabs of it.
bool SxBrushLineTool::clientAccepts()
{
    if (lineCallback == nullptr || ! lineCallback->canPaint (this))
    {
        refused = true;
        return false;
    }
    return true;
}

void SxBrushLineTool::layDab (const SxPoint& dab, const SxPoint& previous)
{
    lineCallback->paintDab (this, dab, previous, *brush, removeMode);
    strokePoints.push_back (dab);
}

void SxBrushLineTool::reportUpdate (const SxRect& region)
{
    lineCallback->strokeUpdated (this);
    if (lineCallback->wantsRegionRefresh())
        refreshRegion (region);
}

// Clearing strokeActive before reporting means a second call, such as a deselect after a pinch,
// does not report the stroke again.
void SxBrushLineTool::finishCutStroke()
{
    const bool wasActive = strokeActive && ! refused && lineCallback != nullptr;
    resetStrokeState (false);
    if (wasActive)
        reportFinished();
}

void SxBrushLineTool::reportFinished()
{
    lineCallback->strokeUpdated (this);
    lineCallback->strokeFinished (this, strokePoints);
    if (lineCallback->wantsRegionRefresh())
        refreshRegion (dabBox (lastPoint, 3));
}

void SxBrushLineTool::setSelected (bool on)
{
    // Comes before the base call so that the client hears of the end before the tool is
    // deselected.
    if (! on)
        finishCutStroke();
    SxBrushTool::setSelected (on);
}

void SxBrushLineTool::paintOverlay (juce::Graphics& g, const SxRect& imageView)
{
    // Replaces the plain tool's overlay entirely, so hideMaskPreview and paintOverlayExtra have no
    // effect here.
    if (lineCallback != nullptr)
        lineCallback->paintToolOverlay (this, g, document, imageView);
}

void SxBrushLineTool::toolMouseDown (const SxTouch& touch)
{
    if (document == nullptr)
        return;

    const auto touches = document->getActiveTouches();
    if (touches.size() == 2)
    {
        // A second finger turns the gesture into a pinch; the stroke so far is kept.
        finishCutStroke();
        pinching = true;
        SxTool::toolMouseDown (touch);
        return;
    }

    // Must follow the two-touch case: an earlier reset would clear strokeActive and
    // finishCutStroke would have nothing to report.
    resetStrokeState (true);
    if (touches.size() != 1 || pinching)
        return;

    refused = false;
    if (! clientAccepts())
        return;

    // Truncates as rebuildBrush does; otherwise size 41 at zoom 2, 20.5 against a brush of 20,
    // would rebuild at each press.
    if (sizeInViewPixels && (float) (int) (size / document->zoom) != brush->size)
    {
        rebuildBrush (size / document->zoom, opacity * touch.pressure);
        updateMouseCursor();
    }

    lastPoint = documentPointOf (touch);
    // A refused press returns earlier and so keeps the previous stroke's list. No dab is laid yet;
    // the first waits for a drag or the release.
    strokePoints.clear();
    strokeActive = true;
    reportUpdate (dabBox (lastPoint, 3));
}

SxRect SxBrushLineTool::layDabsToward (const SxPoint& p, SxRect region)
{
    const auto dabs = spacedDabs (lastPoint, p, lineCallback->getDabSpacing ((float) getMaskWidth()));
    for (const auto& q : dabs)
    {
        layDab (q, lastPoint);
        region = joined (region, dabBox (q, 3));
        // Moving on dab by dab carries the remainder over: 23 at spacing 8 stops at 16, and the
        // last 7 count towards the next call. It also gives layDab the previous dab.
        lastPoint = q;
    }
    if (dabs.empty())
    {
        layDab (p, lastPoint);
        lastPoint = p;
    }
    return region;
}

void SxBrushLineTool::toolMouseDrag (const SxTouch& touch)
{
    if (pointersForOwnDrag (touch, pinching) != 1 || pinching || refused || ! strokeActive)
        return;
    if (! clientAccepts())
        return;

    // The position first with plain pen data; the dabs take the event's.
    SxPoint p = document->viewToDocument (SxPoint ((float) touch.getX(), (float) touch.getY()));
    const float spacing = lineCallback->getDabSpacing ((float) getMaskWidth());
    SxRect region = dabBox (p, 3);
    const float d = distanceBetween (lastPoint, p);

    if (d < spacing)
    {
        if (! hasPainted && mouseIsDown)
        {
            // Until the first dab is laid it collects the strongest pressure so far, since a pen
            // often lands lightly; orientation and tilts are simply the latest.
            lastPoint.z = std::max (touch.pressure, lastPoint.z);
            lastPoint.extra1 = touch.orientation;
            lastPoint.extra2 = touch.tiltX;
            lastPoint.extra3 = touch.tiltY;
        }
    }
    else if (! hasPainted)
    {
        // The first dab of a stroke lies where it was pressed.
        layDab (lastPoint, lastPoint);
        // lastPoint stays at the press, so the next drag that is long enough lays its spaced dabs
        // from there.
        hasPainted = true;
    }
    else
    {
        copyPenData (p, touch);
        region = layDabsToward (p, region);
    }

    reportUpdate (region);
}

void SxBrushLineTool::toolMouseUp (const SxTouch& touch)
{
    const bool wasDown = mouseIsDown;
    const bool painted = hasPainted;
    const bool wasActive = strokeActive;
    resetStrokeState (false);
    if (! lastPointerReleased (touch))
        return;

    if (wasActive && (wasDown || painted) && ! pinching && ! refused && clientAccepts())
    {
        const SxPoint at = document->viewToDocument (SxPoint ((float) touch.getX(), (float) touch.getY()));
        // Only the position is taken over; the pen data stays that of the stroke, as pressure at
        // lift-off can be close to zero.
        lastPoint.x = at.x;
        lastPoint.y = at.y;
        // A click, or a drag shorter than one spacing, leaves one dab where it ended.
        if (! painted)
            layDab (lastPoint, lastPoint);

        reportFinished();
    }
    pinching = false;
}

// ---- strokes driven from code, in view pixels with plain pen data ----

void SxBrushLineTool::beginStrokeAt (int x, int y)
{
    resetStrokeState (true);
    refused = false;
    if (document == nullptr || ! clientAccepts())
        return;

    lastPoint = document->viewToDocument (SxPoint ((float) x, (float) y));
    strokePoints.clear();
    strokeActive = true;
    layDab (lastPoint, lastPoint);
    hasPainted = true;
    reportUpdate (dabBox (lastPoint, 3));
}

void SxBrushLineTool::continueStrokeAt (int x, int y)
{
    if (document == nullptr || refused || ! strokeActive || ! clientAccepts())
        return;

    const SxPoint p = document->viewToDocument (SxPoint ((float) x, (float) y));
    // There is no minimum distance here: a step shorter than one spacing still lays a single dab
    // at p.
    const SxRect region = layDabsToward (p, dabBox (p, 3));
    hasPainted = true;
    reportUpdate (region);
}

void SxBrushLineTool::endStrokeAt (int x, int y)
{
    const bool wasActive = strokeActive;
    resetStrokeState (false);
    if (document == nullptr)
        return;

    // Nothing for a stroke that was refused (or never begun): there is no client to tell.
    if (wasActive && ! refused && lineCallback != nullptr)
    {
        const SxPoint at = document->viewToDocument (SxPoint ((float) x, (float) y));
        // No dab is laid at the end position; it just centres the refresh in reportFinished.
        lastPoint.x = at.x;
        lastPoint.y = at.y;
        reportFinished();
    }
    if (document->getActiveTouches().empty())
        pinching = false;
}
