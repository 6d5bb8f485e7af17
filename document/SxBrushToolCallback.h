#pragma once

#include "foundation/geometry/SxPoint.h"
#include "foundation/geometry/SxRect.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class GenericAppDocument;
class SxBrush;
class SxBrushTool;
class SxBrushLineTool;
class SxImageAlphaByte;

// What a mask brush tool asks of the layer that owns it. Not deleted through this
// interface.
class SxBrushToolCallback
{
public:
    // Kept for implementers; the tools never call it.
    virtual void brushToolChanged() {}
    // The mask a plain brush tool paints into, or null.
    virtual SxImageAlphaByte* getMaskImage() { return nullptr; }
    // Where a plain brush tool paints a document point.
    virtual SxPoint mapPoint (const SxPoint& p) { return p; }
    // Distance between dabs in document pixels for a brush mask maskWidth pixels wide.
    virtual float getDabSpacing (float maskWidth) { return maskWidth / 5.0f; }
    virtual void strokeEnded (SxBrushTool* /*tool*/) {}

protected:
    ~SxBrushToolCallback() = default;
};

// The client of a line brush tool: it receives every dab and, at the end, the stroke's
// dab positions, and paints its mask itself. Points are document pixels; z is the pen
// pressure and extra1..extra3 the orientation and tilts.
class SxBrushLineToolCallback : public SxBrushToolCallback
{
public:
    // previous is the stroke's previous dab (the same point for the first dab).
    virtual void paintDab (SxBrushLineTool* tool, const SxPoint& dab, const SxPoint& previous,
                           SxBrush& brush, bool removeMode) = 0;
    virtual void strokeUpdated (SxBrushLineTool* /*tool*/) {}
    virtual void paintToolOverlay (SxBrushLineTool* /*tool*/, juce::Graphics& /*g*/,
                                   GenericAppDocument* /*document*/, const SxRect& /*imageView*/) {}
    // The stroke ended. A stroke cut short (the tool deselected mid-stroke, a second touch)
    // ends here as well, possibly before its first dab with an empty list.
    virtual void strokeFinished (SxBrushLineTool* tool, const std::vector<SxPoint>& points) = 0;
    // Whether the tool should have the application recomposite the touched region itself.
    virtual bool wantsRegionRefresh() { return false; }
    virtual bool canPaint (SxBrushLineTool* /*tool*/) { return true; }

protected:
    ~SxBrushLineToolCallback() = default;
};
