/*
 * Moves, resizes, turns and nudges one placement at a time. A press chooses the placement and
 * records in resizeMode whether drags move it or pull a corner; each drag applies its change and
 * refreshes the old and new area, and the release reports the whole change against itemAtPress.
 * Arrow keys take a second path, where a timer started on key release sends the final report.
 * While a group is selected, single touches go to the SxPlacementTool base instead.
 * placementPrevious holds the state that the next step is compared with.
 */
#include "document/SxCenterResizePlacementTool.h"

#include "document/GenericAppDocument.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float cornerReach = 15.0f;
// Drags and nudges recomposite this many view pixels around the placement.
constexpr float dirtyMargin = 25.0f;

// Gives points a fixed z and no pen data, so that pressure or tilt never ends up in a placement's
// centre.
SxPoint withUnitThird (SxPoint p)
{
    p.z = 1.0f;
    p.extra1 = p.extra2 = p.extra3 = 0.0f;
    return p;
}

SxPlacement initialPlacement()
{
    SxPlacement p;
    p.center = SxPoint (0.0f, 0.0f);
    p.scale = SxPoint (1.0f, 1.0f);
    p.orientation = 0.0;
    p.isSelected = false;
    p.update();
    return p;
}
}

SxCenterResizePlacementTool::SxCenterResizePlacementTool (const juce::String& name, const juce::Image& normal,
                                                          const juce::Image& over, const juce::Image& down)
    : SxPlacementTool (name, normal, over, down),
      placementPrevious (initialPlacement())
{
}

// A nudge report still waiting for the timer is dropped, not sent.
SxCenterResizePlacementTool::~SxCenterResizePlacementTool()
{
    stopTimer (nudgeTimerId);
}

bool SxCenterResizePlacementTool::groupSelected()
{
    return multiSelectEnabled && getSelectedPlacements().size() >= 2;
}

// Compares addresses without following p, so a pointer to a placement that has since been deleted
// can be tested.
bool SxCenterResizePlacementTool::isListed (const SxPlacement* p)
{
    const auto all = placements();
    return p != nullptr && std::find (all.begin(), all.end(), p) != all.end();
}

void SxCenterResizePlacementTool::setSelected (bool on)
{
    if (on)
    {
        const auto all = placements();
        currentPlacement = all.empty() ? nullptr : all.front();
        if (currentPlacement != nullptr)
            selectItem (currentPlacement, false);
    }
    else if (resizeMode != resizeIdle)
    {
        // Deselecting in mid-drag ends the gesture like a release. The mode is cleared before the
        // callback, so a nested call finds no gesture left to report.
        resizeMode = resizeIdle;
        if (placementCallback != nullptr && isListed (currentPlacement))
        {
            currentPlacement->update();
            placementCallback->placementChanged (this, currentPlacement, itemAtPress, true);
        }
    }
    SxPlacementTool::setSelected (on);
}

void SxCenterResizePlacementTool::toolMouseDown (const SxTouch& touch)
{
    if (document == nullptr || placementCallback == nullptr)
        return;
    const auto touches = document->getActiveTouches();
    if (touches.size() == 2)
    {
        resizePinchInProgress = true;
        SxTool::toolMouseDown (touch);
        return;
    }
    if (touches.size() > 1 || resizePinchInProgress)
        return;
    if (groupSelected())
        return SxPlacementTool::toolMouseDown (touch);

    resizeMode = resizeIdle;
    resizeNudgeInProgress = false;
    const auto all = placements();
    if (all.empty())
        return;
    viewPress = SxPoint ((float) touch.getPressX(), (float) touch.getPressY());
    const SxPoint d = withUnitThird (document->viewToDocument (viewPress));
    grabPoint = d;

    bool hit = false;
    for (auto* p : all)
    {
        p->update();
        // Only a selected placement can be grabbed. A press on an unselected one selects it below
        // but leaves resizeMode idle, so dragging it takes another press.
        if (! p->isSelected)
            continue;
        // Set before a hit is known: a press on empty ground with clickEmptyTogglesSelection off
        // leaves the last selected placement current.
        currentPlacement = p;
        itemAtPress = *p;
        placementPrevious = *p;
        bool nearCorner = false;
        // Measured in view pixels, so the reach on screen is the same at any zoom. Corners are
        // tested before the inside and win where both match.
        for (int k = 0; k < 4 && ! nearCorner; ++k)
            nearCorner = distanceBetween (viewPress, toView (p->getHandlePoint (k))) < cornerReach;
        if (nearCorner)
        {
            resizeMode = resizeCorner;
            // x comes first, so the angle counts from the y axis. The drag must use the same
            // argument order, as only the difference of the two matters.
            resizeGrabAngle = (float) std::atan2 (d.x - p->center.x, d.y - p->center.y);
            resizeGrabDistance = distanceBetween (d, p->center);
            resizeOrientationAtPress = (float) p->orientation;
            hit = true;
            break;
        }
        if (p->containsPoint (d))
        {
            resizeMode = resizeMove;
            // For a move grabPoint becomes the offset from the centre, so the placement does not
            // jump: pressed at 130 with the centre at 120, a drag to 150 puts the centre at 140.
            grabPoint = withUnitThird (SxPoint (d.x - p->center.x, d.y - p->center.y));
            hit = true;
            break;
        }
    }

    if (! hit)
    {
        SxPlacement* inside = nullptr;
        // Runs backwards, so of overlapping placements the later one in the list is chosen.
        for (int i = (int) all.size() - 1; i >= 0 && inside == nullptr; --i)
        {
            all[(size_t) i]->update();
            if (all[(size_t) i]->containsPoint (d))
                inside = all[(size_t) i];
        }
        if (inside != nullptr)
        {
            selectItem (inside, false);
            currentPlacement = inside;
            itemAtPress = *inside;
            placementPrevious = *inside;
            repaintDocument();
        }
        else if (clickEmptyTogglesSelection)
        {
            currentPlacement = nullptr;
            selectItem (nullptr, false);
            repaintDocument();
        }
    }

    if (currentPlacement != nullptr)
    {
        currentPlacement->update();
        itemAtPress = *currentPlacement;
        placementPrevious = *currentPlacement;
    }
}

void SxCenterResizePlacementTool::reportStep()
{
    if (reportWhileDragging)
        placementCallback->placementChanged (this, currentPlacement, placementPrevious, false);
    // Moves on even when steps are not reported, and only after the callback, which needs the old
    // state for comparison.
    placementPrevious = *currentPlacement;
}

void SxCenterResizePlacementTool::refreshDuringGesture (const SxRect& dirty)
{
    if (placementCallback->wantsRegionRefresh (this))
        refreshRegion (dirty, true);
    else
        repaintDocumentRect (dirty);
}

void SxCenterResizePlacementTool::toolMouseDrag (const SxTouch& touch)
{
    if (document == nullptr || placementCallback == nullptr)
        return;
    if (document->getActiveTouches().size() == 2)
        return SxTool::toolMouseDrag (touch);
    if (groupSelected())
        return SxPlacementTool::toolMouseDrag (touch);
    if (placements().empty() || resizeMode == resizeIdle || currentPlacement == nullptr)
        return;

    auto& c = *currentPlacement;
    c.update();
    const SxPoint pos = documentPositionOf (touch);
    // Taken before the change, so that the area the placement leaves is refreshed too.
    const SxRect before = c.getBoundingBox();

    if (resizeMode == resizeCorner)
    {
        const float angle = (float) std::atan2 (pos.x - c.center.x, pos.y - c.center.y);
        const float d = distanceBetween (pos, c.center);
        const float ratio = cornerRatioFrom (resizeGrabDistance, d, std::max (c.scale.x, c.scale.y));
        c.scale.x *= ratio;
        c.scale.y *= ratio;
        if (! touch.modifiers.isShiftDown())
            c.orientation = (double) (resizeOrientationAtPress - (resizeGrabAngle - angle));
        // The scale already contains this step, so the next ratio must start from the present
        // distance and not from the press.
        resizeGrabDistance = d;
    }
    else
    {
        const SxPoint centre = withUnitThird (SxPoint (pos.x - grabPoint.x, pos.y - grabPoint.y));
        const SxRect image = document->getImageBounds();
        const float w = image.right + 1.0f, h = image.bottom + 1.0f;
        // With right = 99, w is 100: a centre at 0 is outside, one at 100 still inside. A move to
        // the outside is skipped, not clamped, so the centre stays at its last allowed position.
        const bool outside = centre.x <= 0.0f || centre.x > w || centre.y <= 0.0f || centre.y > h;
        if (! keepCentreInImage || ! outside)
            c.center = centre;
    }
    c.update();
    reportStep();
    // Dividing by the zoom keeps the margin constant on screen: 25 view pixels are 12.5 document
    // pixels at zoom 2.
    refreshDuringGesture (growDocumentRect (joinDocumentRects (c.getBoundingBox(), before), dirtyMargin / zoomFactor()));
}

void SxCenterResizePlacementTool::toolMouseUp (const SxTouch& touch)
{
    if (document == nullptr)
        return;
    const auto touches = document->getActiveTouches();
    if (touches.size() == 1)
        return SxTool::toolMouseUp (touch);
    if (groupSelected())
        return SxPlacementTool::toolMouseUp (touch);

    if ((resizeMode == resizeMove || resizeMode == resizeCorner) && placementCallback != nullptr
        && currentPlacement != nullptr)
    {
        currentPlacement->update();
        // Also sent when a selected placement was pressed and released without moving, so the
        // client may get two equal states.
        placementCallback->placementChanged (this, currentPlacement, itemAtPress, true);
        refreshRegion (document->getImageBounds(), false);
        repaintDocument();
    }
    resizeMode = resizeIdle;
    if (touches.empty())
        resizePinchInProgress = false;
}

bool SxCenterResizePlacementTool::toolKeyPressed (const juce::KeyPress& key)
{
    if (placementCallback == nullptr || placements().empty() || currentPlacement == nullptr)
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        placementCallback->deleteKeyPressed (this);
        // Returning false leaves the key unconsumed, so other handlers still receive it.
        return false;
    }
    float dx = 0.0f, dy = 0.0f;
    if (! arrowKeyDirection (code, dx, dy))
        return false;

    auto& c = *currentPlacement;
    // The first 20 steps, counts 0 to 19, move by 1 and later ones by 5, until a key release
    // resets the count.
    const float step = resizeNudgeRepeatCount > 19 ? 5.0f : 1.0f;
    ++resizeNudgeRepeatCount;
    // Only the first key of a series takes the snapshot, so the final report can span all its
    // steps.
    if (! resizeNudgeInProgress)
    {
        itemAtPress = c;
        placementPrevious = c;
    }
    nudgedPlacement = &c;
    const float margin = dirtyMargin / zoomFactor();
    const SxRect before = growDocumentRect (c.getBoundingBox(), margin);
    c.center = withUnitThird (SxPoint (c.center.x + dx * step, c.center.y + dy * step));
    c.update();
    const SxRect dirty = joinDocumentRects (growDocumentRect (c.getBoundingBox(), margin), before);
    // Without step reports the final report compares with the state before the nudge.
    if (reportWhileDragging)
        reportStep();
    refreshDuringGesture (dirty);
    // A further key within the delay cancels the pending report, so quick taps end in a single
    // one.
    stopTimer (nudgeTimerId);
    resizeNudgeInProgress = true;
    return true;
}

bool SxCenterResizePlacementTool::toolKeyStateChanged (bool isKeyDown)
{
    if (isKeyDown || ! resizeNudgeInProgress)
        return false;
    resizeNudgeRepeatCount = 0;
    startTimer (nudgeTimerId, resizeNudgeReportDelayMs);
    return true;
}

void SxCenterResizePlacementTool::timerCallback (int timerId)
{
    // The timer would otherwise repeat; one final report per series is wanted.
    stopTimer (timerId);
    if (timerId != nudgeTimerId)
        return;
    // A press since the last key may have cleared or changed the current placement; the
    // report is about the one the keys moved.
    SxPlacement* moved = isListed (nudgedPlacement) ? nudgedPlacement : nullptr;
    if (moved != nullptr && placementCallback != nullptr)
    {
        placementCallback->placementChanged (this, moved, placementPrevious, true);
        placementPrevious = *moved;
    }
    nudgedPlacement = nullptr;
    resizeNudgeInProgress = false;
}
