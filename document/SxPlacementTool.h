#pragma once

#include "document/SxPlacementConstraint.h"
#include "document/SxPlacementToolCallback.h"
#include "document/SxTool.h"

#include <vector>

// Moves, scales and turns the placements a client hands it (the painted edge, a placed
// picture): one selected placement shows a frame with corner, centre and edge dots; several
// selected move and turn as one box. The tool owns no placement: it edits the client's in
// place and reports through SxPlacementToolCallback. Geometry is in document pixels, hit
// distances in view pixels.
class SxPlacementTool : public SxTool
{
public:
    // What the current press does.
    enum DragMode
    {
        dragCorner0 = 0, dragCorner1 = 1, dragCorner2 = 2, dragCorner3 = 3,
        dragMove = 5, dragIdle = 10,
        dragTopEdge = 20, dragBottomEdge = 21, dragRightEdge = 22, dragLeftEdge = 23,
        dragBand = 50, dragEditButton = 100, dragDeleteButton = 101, dragDuplicateButton = 102
    };

    // The final report of an arrow nudge comes this long after the last key release.
    static constexpr int nudgeTimerId = 10081;
    static constexpr int nudgeReportDelayMs = 1000;

    SxPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over, const juce::Image& down);
    ~SxPlacementTool() override;

    bool showEditButton = false;
    bool showDeleteButton = false;
    bool showDuplicateButton = false;
    bool bandSelectEnabled = false;
    SxPoint bandCorner;
    bool multiSelectEnabled = true;
    bool groupEdgeHandlesEnabled = false;
    SxPlacement selectionBox;
    SxPlacement selectionBoxPrevious;
    SxPlacement selectionBoxAtPress;
    bool edgeHandlesEnabled = true;
    bool hoverOutlineEnabled = false;
    SxPlacement* hoverItem = nullptr;
    bool drawSelectedFramesInGroup = true;
    int currentIndex = 0;
    SxPoint documentPress;
    SxPoint viewPress { 0.0f, 0.0f };
    SxPoint bandAnchor;
    SxPoint grabOffset;
    float grabDistance = 0.0f;
    float orientationAtPress = 0.0f;
    float grabAngle = 0.0f;
    int dragMode = dragIdle;
    // Every creator switches it on: a press on empty canvas hides or restores the selection.
    bool clickEmptyTogglesSelection = false;
    bool pinchInProgress = false;
    SxPlacement itemAtPress;
    SxPlacement itemLastReported;
    std::vector<SxTransform> pressTransforms;
    // The client; not owned. Set before the tool can become current.
    SxPlacementToolCallback* placementCallback = nullptr;
    bool nudgeInProgress = false;
    int nudgeRepeatCount = 0;
    std::vector<SxPlacement> nudgeBefore;
    std::vector<SxPlacement*> nudgeItems;
    std::vector<SxPlacementConstraint*> constraints;

    // ---- SxTool ----
    void timerCallback (int timerId) override;
    void setSelected (bool on) override;
    void paintOverlay (juce::Graphics& g, const SxRect& imageView) override;
    bool toolKeyPressed (const juce::KeyPress& key) override;
    bool toolKeyStateChanged (bool isKeyDown) override;
    void toolMouseUp (const SxTouch& touch) override;
    void toolMouseMove (const SxTouch& touch) override;
    void toolMouseDown (const SxTouch& touch) override;
    void toolMouseDrag (const SxTouch& touch) override;

    // Recomputes the selection box and recomposites the whole current image.
    virtual void refreshSelection();
    // Draws a selected placement's frame (3 px dark under 2 px white), with handle dots.
    virtual void paintPlacementFrame (juce::Graphics& g, const SxRect& area, SxPlacement& placement, bool showHandles,
                                      float alpha);
    virtual void paintEdgeHandles (juce::Graphics& g, const SxRect& area, SxPlacement& placement);
    virtual void paintRotationHandle (juce::Graphics& g, const SxRect& area, SxPlacement& placement);
    virtual void paintItemButtons (juce::Graphics& g, const SxRect& area, SxPlacement& placement);
    // View position of a button: kind 0 delete, 1 edit, 2 duplicate.
    virtual SxPoint getItemButtonPosition (SxPlacement& placement, int kind);
    // With a placement: selects it (toggle: flips it, keeping the others); null deselects all.
    virtual void selectItem (SxPlacement* placement, bool toggle);
    virtual std::vector<SxPlacement*> getSelectedPlacements();
    // The join of the placements' whole-pixel boxes; all zeros for an empty list.
    virtual SxRect getSelectionBounds (const std::vector<SxPlacement*>& placements);
    // Whether a press at the document point would hit a placement, the box or a handle.
    virtual bool hitTest (const SxPoint& documentPoint);
    virtual void addConstraint (SxPlacementConstraint* constraint);

protected:
    // The client's placements (none without a client).
    std::vector<SxPlacement*> placements();
    SxPoint toView (const SxPoint& documentPoint) const;
    SxPoint documentPositionOf (const SxTouch& touch) const;
    float zoomFactor() const;
    void repaintDocumentRect (const SxRect& documentRect);
    void refreshRegion (const SxRect& region, bool duringGesture);
    // The corner ratio of a drag step measured against distanceAtPrevious, held at 1 while
    // shrinking would pass the floor of three handle reaches.
    float cornerRatioFrom (float distanceAtPrevious, float distance, float largerSide) const;
    // a joined with b (an unset a gives b); r grown on every side unless it is unset.
    static SxRect joinDocumentRects (const SxRect& a, const SxRect& b);
    static SxRect growDocumentRect (const SxRect& r, float by);
    // The unit step of an arrow key (right +x, left -x, up -y, down +y); false for other keys.
    static bool arrowKeyDirection (int keyCode, float& dx, float& dy);

private:
    // A placement's centre, corners and side midpoints in view pixels.
    struct ViewHandles
    {
        SxPoint centre, corners[4], top, bottom, left, right;
    };

    ViewHandles viewHandlesOf (const SxTransform& t) const;
    void recomputeSelectionBox (bool selectAllCentre);
    void paintDot (juce::Graphics& g, const SxPoint& viewPoint);
    void paintQuad (juce::Graphics& g, const SxPoint (&viewCorners)[4], float width, juce::Colour colour);
    void paintBand (juce::Graphics& g);
    // Press paths.
    void pressSingle (const std::vector<SxPlacement*>& all);
    void pressCommand (const std::vector<SxPlacement*>& all);
    void pressGroup (const std::vector<SxPlacement*>& all);
    void clickSelect (const std::vector<SxPlacement*>& all, bool toggle, bool commandDown);
    // Drags.
    void dragSingle (const SxTouch& touch, const std::vector<SxPlacement*>& all);
    void dragGroup (const SxTouch& touch, const std::vector<SxPlacement*>& all);
    // The corner ratio of a drag step, held at 1 while shrinking would pass the floor.
    float cornerRatio (float distance, float largerSide) const;
    // A corner step about t's centre: the turn since the press and, unless Shift, the
    // step's scale. Returns the scale ratio.
    float turnAndScale (SxTransform& t, const SxPoint& pos, bool shift);
    void consultItemConstraints (SxPlacement& placement, const SxPlacement& before, bool move);
    void consultGroupConstraints (const std::vector<SxPlacement*>& members, const std::vector<SxPlacement>& before,
                                  const SxPlacement& boxBefore, bool move);
    // Sends the final report of a running nudge at once.
    void finishNudge();
    // Sends the final report of a one-placement drag that a deselection cut short.
    void finishCutDrag();

    bool commandAtPress = false;
    // A one-placement drag step was reported and its release has not come yet.
    bool singleDragReported = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxPlacementTool)
};
