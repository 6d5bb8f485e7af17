/*
 * Turns mouse movement into stroke lists and ink in a shared canvas, and redraws such a canvas
 * from strokes alone. Points along the mouse path are stored in strokes, stamped into the canvas
 * by dab, then copied by repaintDirty into display, the image paint scales to the surface; mouseUp
 * hands the strokes to the callback. The canvas belongs to the owner and may be null, in which
 * case the mouse draws nothing. redrawCanvasFromStrokes smooths the points, which live dabs do
 * not, so its ink can differ slightly from theirs.
 */
#include "toolkit/widgets/SxDrawOnCanvasComponent.h"

#include "foundation/geometry/ClipRect.h"
#include "foundation/geometry/GeometryHelpers.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/paint/BrushStamping.h"
#include "foundation/paint/SxBrush.h"

#include <cmath>

namespace
{
std::unique_ptr<SxBrush> roundBrush (float diameter)
{
    return std::make_unique<SxBrush> (diameter, 1.0f, 1.0f);
}
}

void forEachFramedStrokePoint (const SxDrawStrokes& strokes, int width, int height,
                               const std::function<void (const SxPoint&)>& dab)
{
    const auto target = toSize ((float) width, (float) height);
    const auto source = fromSize ((float) SxDrawOnCanvasComponent::frameWidth, (float) SxDrawOnCanvasComponent::frameHeight);
    for (const auto& stroke : strokes)
    {
        // Works on a copy, as scaling and smoothing change the points. For a canvas of 1400 x 500
        // the frame point (350, 125) becomes (700, 250).
        auto points = stroke;
        for (auto& p : points)
            p = scaleToFit (p, target, source, 1);
        smoothPolyline (points, 1.0f);
        for (const auto& p : points)
            dab (SxPoint (p.x, p.y));
    }
}

void redrawCanvasFromStrokes (SxImageAlphaByte& canvas, const SxDrawStrokes& strokes, SxBrush& brush)
{
    // Old ink has to go first, since stamping the strokes adds ink but does not bring paper back.
    std::fill (canvas.getPixels(), canvas.getPixels() + canvas.getNumBytes(), (uint8_t) 255);
    forEachFramedStrokePoint (strokes, canvas.width, canvas.height,
                              [&] (const SxPoint& p) { eraseBrushAlpha (canvas, p, brush, 1.0f); });
}

SxDrawOnCanvasComponent::SxDrawOnCanvasComponent (const juce::String& name, SxDrawOnCanvasComponentCallback* cb)
    : SxComponent (name), callback (cb), dirtyRect (SxRect::unset()), brush (roundBrush (15.0f))
{
    brush->updateMask();
}

// Defined here, where SxBrush is a complete type, as unique_ptr needs to delete it.
SxDrawOnCanvasComponent::~SxDrawOnCanvasComponent() = default;

void SxDrawOnCanvasComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.fillAll (juce::Colour (0xFFFF0000));
    if (canvas != nullptr && display.isValid())
        g.drawImage (display, 0, 0, getWidth(), getHeight(), 0, 0, display.getWidth(), display.getHeight());
}

void SxDrawOnCanvasComponent::rebuildDisplay()
{
    if (canvas != nullptr)
        canvas->toJuceImage (display);
}

void SxDrawOnCanvasComponent::refreshDisplay()
{
    if (canvas == nullptr)
        return;
    rebuildDisplay();
    repaint();
}

void SxDrawOnCanvasComponent::clearDrawing()
{
    // With the canvas detached only the strokes are dropped, which the dialog's Cancel relies on.
    if (canvas != nullptr)
        std::fill (canvas->getPixels(), canvas->getPixels() + canvas->getNumBytes(), (uint8_t) 255);
    strokes.clear();
    refreshDisplay();
}

void SxDrawOnCanvasComponent::setDrawLists (const SxDrawStrokes& newStrokes)
{
    strokes = newStrokes;
    refreshDisplay();
}

void SxDrawOnCanvasComponent::setCanvasImage (SxImageAlphaByte* image)
{
    canvas = image;
    rebuildDisplay();
}

void SxDrawOnCanvasComponent::setBrushSize (float size)
{
    // Ink already in the canvas keeps its width until redrawFromLists, which stamps all strokes
    // with the current brush.
    brush = roundBrush ((float) (int) size);
}

void SxDrawOnCanvasComponent::redrawFromLists()
{
    if (canvas == nullptr)
        return;
    redrawCanvasFromStrokes (*canvas, strokes, *brush);
    refreshDisplay();
}

void SxDrawOnCanvasComponent::updateDisplayRegion (const SxRect& rect)
{
    if (canvas == nullptr || getWidth() <= 0 || getHeight() <= 0 || ! display.isValid())
        return;
    // Whole factors from surface to canvas pixels: 1400 over 700 gives 2, so surface columns 10 to
    // 20 become canvas columns 20 to 40. A canvas smaller than the surface divides to 0 and is
    // held at 1.
    const int sx = juce::jmax (1, canvas->width / getWidth()), sy = juce::jmax (1, canvas->height / getHeight());
    SxRect r ((float) (int) (rect.left * (float) sx), (float) (int) (rect.top * (float) sy),
              (float) (int) (rect.right * (float) sx), (float) (int) (rect.bottom * (float) sy));
    if (! clipRectToBounds (r, imageBoundsRect (canvas->width, canvas->height)))
        return;
    juce::Image::BitmapData out (display, juce::Image::BitmapData::writeOnly);
    for (int y = (int) r.top; y <= (int) r.bottom; ++y)
    {
        const uint8_t* row = canvas->getRow (y);
        for (int x = (int) r.left; x <= (int) r.right; ++x)
            out.setPixelColour (x, y, juce::Colour (row[x], row[x], row[x], (uint8_t) 255));
    }
}

int SxDrawOnCanvasComponent::dabReach()
{
    // Half the mask rounded down, plus one pixel of margin: a mask 15 wide gives 8.
    const auto& mask = brush->getScaledMask (1.0f);
    return mask.width / 2 + 1;
}

void SxDrawOnCanvasComponent::dab (const SxPoint& p)
{
    if (canvas == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    const int sx = juce::jmax (1, canvas->width / getWidth()), sy = juce::jmax (1, canvas->height / getHeight());
    eraseBrushAlpha (*canvas, SxPoint (p.x * (float) sx, p.y * (float) sy), *brush, 1.0f);
}

void SxDrawOnCanvasComponent::repaintDirty (const SxRect& r)
{
    updateDisplayRegion (r);
    // Edges are inclusive, hence the extra 1: from 92 to 108 is 17 pixels.
    repaint ((int) r.left, (int) r.top, (int) (r.right - r.left + 1.0f), (int) (r.bottom - r.top + 1.0f));
}

void SxDrawOnCanvasComponent::mouseDown (const juce::MouseEvent& event)
{
    if (drawingEnabled != 1 || canvas == nullptr)
        return;
    const SxPoint p = SxPoint ((float) event.x, (float) event.y);
    strokes.push_back ({ p });
    // The dab changes the canvas alone; repaintDirty has to follow to bring it into display.
    dab (p);
    const float r = (float) dabReach();
    dirtyRect = SxRect (p.x - r, p.y - r, p.x + r, p.y + r);
    repaintDirty (dirtyRect);
}

void SxDrawOnCanvasComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (drawingEnabled != 1 || canvas == nullptr || strokes.empty() || strokes.back().empty())
        return;
    auto& stroke = strokes.back();
    // A copy, because push_back below can move the stroke's storage.
    const SxPoint last = stroke.back();
    const SxPoint m = SxPoint ((float) event.x, (float) event.y);
    const float r = (float) dabReach();
    const float step = (float) brush->getScaledMask (1.0f).width / 7.0f;
    const float d = distanceBetween (last, m);
    SxRect region (m.x - r, m.y - r, m.x + r, m.y + r);
    // With a mask 14 wide step is 2: a move of 5 adds points at 2 and 4, and the next event
    // measures from 4. A move shorter than step adds none. The test also keeps the divisions by
    // step and d away from zero.
    if (step > 0.0f && step <= d)
    {
        // Points lie exactly step apart along the path; the rest carries over to the next event.
        const int n = (int) (d / step);
        const float ux = (m.x - last.x) / d, uy = (m.y - last.y) / d;
        for (int j = 1; j <= n; ++j)
        {
            const SxPoint p = SxPoint (last.x + (float) j * step * ux, last.y + (float) j * step * uy);
            stroke.push_back (p);
            dab (p);
            region = SxRect (juce::jmin (region.left, p.x - r), juce::jmin (region.top, p.y - r),
                             juce::jmax (region.right, p.x + r), juce::jmax (region.bottom, p.y + r));
        }
        dirtyRect = region;
    }
    repaintDirty (region);
}

void SxDrawOnCanvasComponent::mouseUp (const juce::MouseEvent&)
{
    if (drawingEnabled != 1)
        return;
    repaint();
    if (callback != nullptr)
        callback->drawingChanged (this, strokes);
}
