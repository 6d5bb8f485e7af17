#pragma once

#include "document/SxBrushToolCallback.h"
#include "document/SxTool.h"
#include "foundation/paint/SxBrush.h"

#include <memory>
#include <vector>

// A mask brush: holds the brush and its size, opacity and hardness and draws the brush
// outline as the view's cursor. On its own it stamps dabs straight into the mask its
// client lends it; SxBrushLineTool hands the dabs to its client instead.
class SxBrushTool : public SxTool
{
public:
    // removeMode 0 adds to the mask, any other value (its low byte) removes.
    SxBrushTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                 const juce::Image& down, int removeMode);
    ~SxBrushTool() override;

    // The plain tool's client; not owned.
    SxBrushToolCallback* callback = nullptr;
    // The plain tool does not draw its client's mask while painting when set.
    bool hideMaskPreview = false;
    // The size counts view pixels (the painting brush follows the zoom at each press).
    bool sizeInViewPixels = false;
    // true: the brush outline as cursor; false: the brush mask itself.
    bool outlineCursorStyle = true;

    // Stored unchanged; the brush is rebuilt and the cursor follows.
    void setBrushSize (float newSize);
    void setBrushOpacity (float newOpacity);
    void setBrushHardness (float newHardness);
    float getBrushSize() const noexcept { return size; }
    float getBrushOpacity() const noexcept { return opacity; }
    float getBrushHardness() const noexcept { return hardness; }
    bool isRemoveMode() const noexcept { return removeMode; }
    SxBrush& getBrush() noexcept { return *brush; }
    // The brush mask's width at scale 1: the unit of dab spacing.
    int getMaskWidth();

    struct CursorPicture
    {
        juce::Image image;   // D x D pixels, shown at half size
        int hotSpot = 0;     // in points, both axes
    };
    // The outline cursor for a brush of size and hardness at zoom: D = 2 trunc(f size
    // zoom) limited to 8..2048, f = 1 - min (0.15, 0.15 hardness).
    static CursorPicture makeOutlineCursor (float size, float hardness, float zoom);

    void updateMouseCursor() override;
    void setSelected (bool on) override;
    void paintOverlay (juce::Graphics& g, const SxRect& imageView) override;
    void toolMouseUp (const SxTouch& touch) override;
    void toolMouseDown (const SxTouch& touch) override;
    void toolMouseDrag (const SxTouch& touch) override;
    // Drawn after the plain tool's mask preview.
    virtual void paintOverlayExtra (juce::Graphics& g, const SxRect& imageView);

protected:
    void rebuildBrush (float diameter, float peak);
    void settingsChanged();
    // The touch's integer view position in document pixels, with its pen data.
    SxPoint documentPointOf (const SxTouch& touch) const;
    // The document box of half-side trunc(w / 2) + extra about p.
    SxRect dabBox (const SxPoint& p, int extra);
    void refreshRegion (const SxRect& region);
    // At a press (pressed) and at the end of one: no stroke under way, nothing painted yet.
    void resetStrokeState (bool pressed);
    // The dabs at whole spacings from `from` toward `to`, with `to`'s pen data; none when
    // not even one spacing fits.
    static std::vector<SxPoint> spacedDabs (const SxPoint& from, const SxPoint& to, float spacing);

    std::unique_ptr<SxBrush> brush;
    SxPoint lastPoint;
    bool pinching = false;
    float opacity = 0.5f;
    float size = 40.0f;
    float hardness = 1.0f;
    const bool removeMode;
    bool mouseIsDown = false;
    bool hasPainted = false;
    // A press this tool saw began the stroke; drags and releases without one are ignored.
    bool strokeActive = false;

private:
    void stampDab (const SxPoint& p);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBrushTool)
};

// The brush of the painting layers: turns a drag into evenly spaced dabs, hands each to
// its client and, at the end, the stroke's whole list. It never touches pixels.
class SxBrushLineTool : public SxBrushTool
{
public:
    SxBrushLineTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                     const juce::Image& down, int removeMode);

    // Without a client every stroke is refused. Not owned.
    SxBrushLineToolCallback* lineCallback = nullptr;

    // The dab positions of the current (or last) stroke; emptied at the next press.
    const std::vector<SxPoint>& getStrokePoints() const noexcept { return strokePoints; }

    void setSelected (bool on) override;
    void paintOverlay (juce::Graphics& g, const SxRect& imageView) override;
    void toolMouseDown (const SxTouch& touch) override;
    void toolMouseDrag (const SxTouch& touch) override;
    void toolMouseUp (const SxTouch& touch) override;
    void beginStrokeAt (int x, int y) override;
    void continueStrokeAt (int x, int y) override;
    void endStrokeAt (int x, int y) override;

private:
    bool clientAccepts();
    void layDab (const SxPoint& dab, const SxPoint& previous);
    // Lays the dabs from the last point toward p; returns the region they touch.
    SxRect layDabsToward (const SxPoint& p, SxRect region);
    void reportUpdate (const SxRect& region);
    // Tells the client the stroke is over and refreshes around its last dab.
    void reportFinished();
    // Ends a stroke cut short so that the client is not left mid-stroke.
    void finishCutStroke();

    std::vector<SxPoint> strokePoints;
    bool refused = false;
};
