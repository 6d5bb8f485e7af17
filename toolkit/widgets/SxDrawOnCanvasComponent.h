#pragma once

#include "toolkit/core/SxComponent.h"

#include "foundation/geometry/SxPoint.h"
#include "foundation/geometry/SxRect.h"

#include <functional>
#include <memory>
#include <vector>

class SxBrush;
class SxDrawOnCanvasComponent;
class SxImageAlphaByte;

// Hand-drawn strokes: each a list of points in the drawing surface's own pixels.
using SxDrawStrokes = std::vector<std::vector<SxPoint>>;

class SxDrawOnCanvasComponentCallback
{
public:
    virtual ~SxDrawOnCanvasComponentCallback() = default;
    // A stroke ended; strokes is a copy of all of the surface's strokes.
    virtual void drawingChanged (SxDrawOnCanvasComponent* /*surface*/, SxDrawStrokes /*strokes*/) {}
};

// A drawing surface: mouse strokes become point lists and are stamped with a round brush
// into a one-channel canvas image its owner shares with it (255 paper, lower values ink).
// The canvas may be larger than the surface by whole factors; the display is the canvas
// drawn scaled into the surface.
class SxDrawOnCanvasComponent : public SxComponent
{
public:
    // The fixed frame strokes are kept in, whatever the surface's own size.
    static constexpr int frameWidth = 700;
    static constexpr int frameHeight = 250;

    SxDrawOnCanvasComponent (const juce::String& name, SxDrawOnCanvasComponentCallback* callback);
    ~SxDrawOnCanvasComponent() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void updateComponent() override {}

    // The canvas becomes all paper and the strokes empty.
    virtual void clearDrawing();
    // Takes a copy of the strokes; the canvas is not drawn into.
    virtual void setDrawLists (const SxDrawStrokes& strokes);
    // Not owned; null detaches the canvas.
    virtual void setCanvasImage (SxImageAlphaByte* image);
    // A new round brush of diameter int(size).
    virtual void setBrushSize (float size);
    // Copies the canvas pixels under rect (surface pixels, inclusive edges) into the display.
    virtual void updateDisplayRegion (const SxRect& rect);
    void refreshDisplay();
    // The canvas redrawn from the strokes alone, mapped from the fixed frame and smoothed.
    void redrawFromLists();

    // Only 1 lets the mouse draw.
    int drawingEnabled = 1;
    const SxDrawStrokes& getDrawLists() const noexcept { return strokes; }
    SxRect getDirtyRect() const noexcept { return dirtyRect; }
    const juce::Image& getDisplayImage() const noexcept { return display; }
    SxImageAlphaByte* getCanvasImage() const noexcept { return canvas; }

private:
    void dab (const SxPoint& surfacePoint);
    int dabReach();
    void repaintDirty (const SxRect& r);
    void rebuildDisplay();

    SxDrawOnCanvasComponentCallback* callback;
    SxImageAlphaByte* canvas = nullptr;
    juce::Image display;
    SxRect dirtyRect;
    std::unique_ptr<SxBrush> brush;
    SxDrawStrokes strokes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxDrawOnCanvasComponent)
};

// Calls dab with every point of the strokes, in order, each stroke mapped from the fixed
// 700 x 250 frame to width x height (per axis) and smoothed once.
void forEachFramedStrokePoint (const SxDrawStrokes& strokes, int width, int height,
                               const std::function<void (const SxPoint&)>& dab);

// Clears canvas to paper and stamps every stroke, mapped from the fixed 700 x 250 frame
// to the canvas and smoothed once, with brush.
void redrawCanvasFromStrokes (SxImageAlphaByte& canvas, const SxDrawStrokes& strokes, SxBrush& brush);
