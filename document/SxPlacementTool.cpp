/*
 * Selects, moves, turns, scales, stretches and nudges placements that belong to the client. A
 * press sorts itself into a drag mode for one placement or for the group box, drag steps apply
 * that mode, and the release compares the result with the state at the press before sending the
 * final report. The list is fetched from the client again at each event, and currentIndex points
 * into it, with -1 for none. selectionBox frames a selection of two or more and has to be
 * recomputed when the selection changes. Arrow keys take a separate path, whose final report waits
 * for a timer.
 */
#include "document/SxPlacementTool.h"

#include "document/GenericAppDocument.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{
// Handles and the centre dot are caught within this many view pixels.
constexpr float handleReach = 15.0f;

// The index of the placement a click on empty canvas last hid, shared by every tool.
std::optional<int> rememberedIndex;

// The neutral state that the selection box goes back to before it is rebuilt, and that the copies
// made at a press hold before the first press.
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

bool isEmptyRect (const SxRect& r)
{
    // The unset rectangle means "nothing joined yet", which is different from a rectangle of size
    // zero at some position.
    return r == SxRect::unset();
}

// Joins b into a: an empty a is replaced, else the outer edges are kept.
SxRect unionDocumentRect (const SxRect& a, const SxRect& b)
{
    if (isEmptyRect (a))
        return b;
    return { std::min (a.left, b.left), std::min (a.top, b.top), std::max (a.right, b.right), std::max (a.bottom, b.bottom) };
}

SxRect inflateDocumentRect (const SxRect& r, float by)
{
    // An unset rectangle has to stay unset, or growing it would turn "nothing" into an area to
    // repaint.
    if (isUnsetRect (r))
        return r;
    return { r.left - by, r.top - by, r.right + by, r.bottom + by };
}

// Whether a placement moved, turned or changed size since before.
bool differs (const SxTransform& a, const SxTransform& b)
{
    // An exact comparison without tolerance. The selection flag is left out, so selecting alone
    // never leads to a change report.
    return a.center.x != b.center.x || a.center.y != b.center.y || a.scale.x != b.scale.x || a.scale.y != b.scale.y
           || a.orientation != b.orientation;
}

SxPoint unitVector (const SxPoint& from, const SxPoint& to)
{
    SxPoint v (to.x - from.x, to.y - from.y);
    const float length = std::sqrt (v.x * v.x + v.y * v.y);
    // Two points at the same place give the zero vector instead of a division by zero; the buttons
    // of a collapsed placement then sit on its edge's midpoint.
    if (length > 0.0f)
    {
        v.x /= length;
        v.y /= length;
    }
    return v;
}

SxPoint withUnitThird (SxPoint p)
{
    // Sums and mappings can leave other values in the extra components; this gives positions one
    // common form before they are stored in placements.
    p.z = 1.0f;
    p.extra1 = p.extra2 = p.extra3 = 0.0f;
    return p;
}

int indexOf (const std::vector<SxPlacement*>& all, const SxPlacement* p)
{
    const auto it = std::find (all.begin(), all.end(), p);
    // A null pointer or a placement that is not in the list gives -1, the value currentIndex uses
    // for none.
    return it == all.end() ? -1 : (int) (it - all.begin());
}

bool isCornerMode (int mode)
{
    // A range test, so the corner modes must stay next to each other in the enum; the edge and
    // button tests below depend on the same thing.
    return mode >= SxPlacementTool::dragCorner0 && mode <= SxPlacementTool::dragCorner3;
}

bool isEdgeMode (int mode)
{
    return mode >= SxPlacementTool::dragTopEdge && mode <= SxPlacementTool::dragLeftEdge;
}

bool isButtonMode (int mode)
{
    return mode >= SxPlacementTool::dragEditButton && mode <= SxPlacementTool::dragDuplicateButton;
}

// The edge handle of SxTransform that an edge mode drags.
int handleOfEdgeMode (int mode)
{
    // Handles 0 to 3 are the corners, 4 to 7 the edges. Callers pass edge modes only, so the
    // default stands for the right edge.
    switch (mode)
    {
        case SxPlacementTool::dragTopEdge:    return 4;
        case SxPlacementTool::dragBottomEdge: return 5;
        case SxPlacementTool::dragLeftEdge:   return 6;
        default:                              return 7;
    }
}
}

bool SxPlacementTool::arrowKeyDirection (int keyCode, float& dx, float& dy)
{
    // Cleared first, so a key that is not an arrow leaves both at zero. Up is negative because y
    // grows downward.
    dx = dy = 0.0f;
    if (keyCode == juce::KeyPress::rightKey)
        dx = 1.0f;
    else if (keyCode == juce::KeyPress::leftKey)
        dx = -1.0f;
    else if (keyCode == juce::KeyPress::upKey)
        dy = -1.0f;
    else if (keyCode == juce::KeyPress::downKey)
        dy = 1.0f;
    else
        return false;
    return true;
}

SxRect SxPlacementTool::joinDocumentRects (const SxRect& a, const SxRect& b)
{
    return unionDocumentRect (a, b);
}

SxRect SxPlacementTool::growDocumentRect (const SxRect& r, float by)
{
    return inflateDocumentRect (r, by);
}

SxPlacementTool::SxPlacementTool (const juce::String& name, const juce::Image& normal, const juce::Image& over,
                                  const juce::Image& down)
    : SxTool (name, normal, over, down),
      selectionBox (initialPlacement()),
      selectionBoxPrevious (initialPlacement()),
      selectionBoxAtPress (initialPlacement()),
      itemAtPress (initialPlacement()),
      itemLastReported (initialPlacement())
{
}

SxPlacementTool::~SxPlacementTool()
{
    // A nudge report still waiting on the timer is dropped with the tool, not sent.
    stopTimer (nudgeTimerId);
}

std::vector<SxPlacement*> SxPlacementTool::placements()
{
    return placementCallback != nullptr ? placementCallback->getPlacements (this) : std::vector<SxPlacement*> {};
}

SxPoint SxPlacementTool::toView (const SxPoint& documentPoint) const
{
    return document->documentToView (documentPoint);
}

SxPoint SxPlacementTool::documentPositionOf (const SxTouch& touch) const
{
    return withUnitThird (document->viewToDocument (SxPoint ((float) touch.getX(), (float) touch.getY())));
}

float SxPlacementTool::zoomFactor() const
{
    // The fallback of 1 lets callers divide by the result without a test of their own.
    return document != nullptr && document->zoom > 0.0f ? document->zoom : 1.0f;
}

void SxPlacementTool::repaintDocumentRect (const SxRect& documentRect)
{
    if (document == nullptr || isUnsetRect (documentRect))
        return;
    const SxRect v = document->documentRectToView (documentRect);
    // The casts drop fractions, so one pixel is added to keep the far edge inside: 10.2 to 20.9
    // gives x 10 and width 11, which reaches 21.
    document->repaint ((int) v.left, (int) v.top, (int) (v.right - v.left + 1.0f), (int) (v.bottom - v.top + 1.0f));
}

void SxPlacementTool::refreshRegion (const SxRect& region, bool duringGesture)
{
    if (document != nullptr)
        document->getHost().refreshDocumentRegion (region, duringGesture);
}

// ---- selection ----

std::vector<SxPlacement*> SxPlacementTool::getSelectedPlacements()
{
    std::vector<SxPlacement*> selectedOnes;
    for (auto* p : placements())
        if (p != nullptr && p->isSelected)
            selectedOnes.push_back (p);
    return selectedOnes;
}

SxRect SxPlacementTool::getSelectionBounds (const std::vector<SxPlacement*>& list)
{
    if (list.empty())
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    SxRect r = list.front()->getBoundingBox();
    for (size_t i = 1; i < list.size(); ++i)
        r = unionDocumentRect (r, list[i]->getBoundingBox());
    return r;
}

void SxPlacementTool::recomputeSelectionBox (bool selectAllCentre)
{
    SxRect r;
    for (auto* p : getSelectedPlacements())
    {
        // Updated before its box is read, since the client may have changed the placement since
        // the last update.
        p->update();
        r = unionDocumentRect (r, p->getBoundingBox());
    }
    // The size counts both end pixels and drops the fraction: left 10 and right 50.5 give 41.5,
    // stored as 41.
    selectionBox.scale = SxPoint ((float) (int) (r.right - r.left + 1.0f), (float) (int) (r.bottom - r.top + 1.0f));
    // The select-all form sits half a pixel up and to the left: for 10 and 50 it gives 29.5 where
    // the normal form gives 30.
    selectionBox.center = selectAllCentre ? SxPoint ((r.left + r.right - 1.0f) / 2.0f, (r.top + r.bottom - 1.0f) / 2.0f)
                                          : SxPoint ((r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f);
    // The box starts upright again, so the angle of an earlier group turn is not carried over.
    selectionBox.orientation = 0.0;
    selectionBox.update();
}

void SxPlacementTool::selectItem (SxPlacement* placement, bool toggle)
{
    // Dropped at once, so when everything is deselected no old group frame remains; with a
    // placement given, the box is rebuilt further down.
    selectionBox = initialPlacement();
    auto all = placements();
    if (placement != nullptr)
    {
        if (! toggle)
            for (auto* p : all)
            {
                p->update();
                p->isSelected = false;
            }
        // With toggle only this placement's flag flips and the others keep theirs; without it the
        // loop above has already cleared the whole list.
        placement->isSelected = toggle ? ! placement->isSelected : true;
        const int index = indexOf (all, placement);
        // A placement that the client does not list leaves currentIndex as it was.
        if (index >= 0)
            currentIndex = index;
        recomputeSelectionBox (false);
    }
    else
    {
        for (auto* p : all)
            p->isSelected = false;
    }
    if (placementCallback != nullptr)
        placementCallback->selectionChanged (this, placement);
}

void SxPlacementTool::setSelected (bool on)
{
    // Must come before the base class switches the tool off, while the drag mode and the state at
    // the press still describe the drag that was cut.
    if (! on)
        finishCutDrag();
    SxTool::setSelected (on);
    if (on)
        recomputeSelectionBox (false);
}

void SxPlacementTool::refreshSelection()
{
    recomputeSelectionBox (false);
    if (document != nullptr)
        refreshRegion (document->getImageBounds(), false);
}

void SxPlacementTool::addConstraint (SxPlacementConstraint* constraint)
{
    if (constraint == nullptr)
        return;
    constraints.push_back (constraint);
    constraint->owner = this;
}

void SxPlacementTool::consultItemConstraints (SxPlacement& placement, const SxPlacement& before, bool move)
{
    // The rules run in the order they were added. Each sees the placement after the step next to
    // its copy from before, and the first to return true ends the round.
    for (auto* c : constraints)
        if (move ? c->constrainItemMove (placement, before) : c->constrainItem (placement, before))
            break;
}

void SxPlacementTool::consultGroupConstraints (const std::vector<SxPlacement*>& members,
                                               const std::vector<SxPlacement>& before, const SxPlacement& boxBefore,
                                               bool move)
{
    // The live selection box is passed, not a copy, so a rule that corrects the members can
    // correct their frame with them.
    for (auto* c : constraints)
        if (move ? c->constrainGroupMove (members, before, selectionBox, boxBefore)
                 : c->constrainGroup (members, before, selectionBox, boxBefore))
            break;
}

// ---- hit tests ----

SxPoint SxPlacementTool::getItemButtonPosition (SxPlacement& placement, int kind)
{
    placement.update();
    const SxPoint k0 = toView (placement.corners[0]), k2 = toView (placement.corners[2]), k3 = toView (placement.corners[3]);
    // The midpoint of the top edge in view pixels, so the buttons keep their distance at any zoom.
    // For an upright placement with it at (200, 100), a lone delete button sits at (200, 76);
    // beside others it moves to (224, 100), with edit at (176, 100) and duplicate at (200, 124).
    const SxPoint a = midPoint (k0, k2);
    const SxPoint d = unitVector (k2, k3);
    const SxPoint r = unitVector (k0, k2);
    const int flags = (showEditButton ? 1 : 0) + (showDeleteButton ? 1 : 0) + (showDuplicateButton ? 1 : 0);
    SxPoint at;
    switch (kind)
    {
        case 0:  at = flags == 1 ? SxPoint (a.x - 24.0f * d.x, a.y - 24.0f * d.y) : SxPoint (a.x + 24.0f * r.x, a.y + 24.0f * r.y); break;
        case 1:  at = SxPoint (a.x - 24.0f * r.x, a.y - 24.0f * r.y); break;
        default: at = SxPoint (a.x + 24.0f * d.x, a.y + 24.0f * d.y); break;
    }
    return withUnitThird (at);
}

bool SxPlacementTool::hitTest (const SxPoint& documentPoint)
{
    if (document == nullptr)
        return false;
    const auto all = placements();
    for (auto* p : all)
    {
        // Any placement under the point counts as a hit, selected or not; otherwise a band would
        // start on top of one.
        p->update();
        if (p->containsPoint (documentPoint))
            return true;
    }
    // Handles are measured from viewPress, not from the argument, so viewPress has to be set from
    // the same press before this is called.
    auto near = [this] (const SxPoint& viewPoint) { return distanceBetween (viewPress, viewPoint) < handleReach; };
    auto nearCornerOrEdge = [&] (SxTransform& t, bool edges)
    {
        t.update();
        // The corners come first in the numbering, so stopping at 4 leaves out the edge handles.
        for (int k = 0; k < (edges ? 8 : 4); ++k)
            if (near (toView (t.getHandlePoint (k))))
                return true;
        return false;
    };
    const auto selectedOnes = getSelectedPlacements();
    // With a group the handles belong to the shared box; those of the single members are not drawn
    // and so are not tested.
    if (selectedOnes.size() >= 2)
        return nearCornerOrEdge (selectionBox, groupEdgeHandlesEnabled)
               || (showDeleteButton && near (getItemButtonPosition (selectionBox, 0)))
               || selectionBox.containsPoint (documentPoint);
    if (selectedOnes.size() == 1)
    {
        auto& p = *selectedOnes.front();
        return nearCornerOrEdge (p, edgeHandlesEnabled) || (showDeleteButton && near (getItemButtonPosition (p, 0)))
               || (showEditButton && near (getItemButtonPosition (p, 1)))
               || (showDuplicateButton && near (getItemButtonPosition (p, 2))) || p.containsPoint (documentPoint);
    }
    return false;
}

// ---- press ----

SxPlacementTool::ViewHandles SxPlacementTool::viewHandlesOf (const SxTransform& t) const
{
    ViewHandles h;
    h.centre = toView (t.center);
    for (int n = 0; n < 4; ++n)
        h.corners[n] = toView (t.getHandlePoint (n));
    // Corners 0 and 2 are the top pair, 1 and 3 the bottom pair, 0 and 1 the left and 2 and 3 the
    // right, hence these combinations.
    h.top = midPoint (h.corners[0], h.corners[2]);
    h.bottom = midPoint (h.corners[1], h.corners[3]);
    h.left = midPoint (h.corners[0], h.corners[1]);
    h.right = midPoint (h.corners[2], h.corners[3]);
    return h;
}

void SxPlacementTool::toolMouseDown (const SxTouch& touch)
{
    // Reset before the early returns, so a press that is not handled cannot leave the mode of an
    // earlier one to the next drag.
    dragMode = dragIdle;
    if (document == nullptr || placementCallback == nullptr)
        return;
    const auto touches = document->getActiveTouches();
    if (touches.size() == 2)
    {
        // Stays set until every pointer is up; the finger left after a pinch must not start to
        // drag a placement.
        pinchInProgress = true;
        SxTool::toolMouseDown (touch);
        return;
    }
    if (touches.size() > 1 || pinchInProgress)
        return;

    const auto all = placements();
    viewPress = SxPoint ((float) touch.getPressX(), (float) touch.getPressY());
    // The same point in both spaces: handles are caught in view pixels, while insides and offsets
    // are worked out in document units.
    documentPress = withUnitThird (document->viewToDocument (viewPress));
    commandAtPress = touch.modifiers.isCommandDown();
    singleDragReported = false;

    if (bandSelectEnabled && ! hitTest (documentPress))
    {
        dragMode = dragBand;
        // The band starts with no extent, and the selection stays untouched until the release.
        bandAnchor = bandCorner = documentPress;
        return;
    }

    const size_t selectedCount = getSelectedPlacements().size();
    // Command with one or more selected goes to pressCommand, so a second placement can be added;
    // without Command a group press needs at least two. The remaining cases, or multi-selection
    // switched off, are treated as a press on a single placement.
    if (! multiSelectEnabled || (! commandAtPress && selectedCount <= 1) || (commandAtPress && selectedCount == 0))
        pressSingle (all);
    else if (commandAtPress)
        pressCommand (all);
    else
        pressGroup (all);

    bandAnchor = documentPress;
    // Taken after the press was handled, since that may have changed the selection. Group edge
    // drags start from these copies at each step.
    pressTransforms.clear();
    for (auto* p : getSelectedPlacements())
        pressTransforms.push_back (*p);
}

void SxPlacementTool::pressSingle (const std::vector<SxPlacement*>& all)
{
    // Runs from the end of the list, so where placements overlap the later one gets the press.
    for (int i = (int) all.size() - 1; i >= 0; --i)
    {
        auto& p = *all[(size_t) i];
        if (! p.isSelected)
            continue;
        p.update();
        // Two copies with different uses: itemAtPress is the "before" of the final report,
        // itemLastReported that of the next step report.
        itemAtPress = p;
        itemLastReported = p;

        const auto h = viewHandlesOf (p);
        const SxPoint& c = h.centre;
        const SxPoint (&k)[4] = h.corners;
        const SxPoint &top = h.top, &bottom = h.bottom, &left = h.left, &right = h.right;
        const SxPoint del = getItemButtonPosition (p, 0), ed = getItemButtonPosition (p, 1), dup = getItemButtonPosition (p, 2);
        auto dist = [this] (const SxPoint& q) { return distanceBetween (viewPress, q); };

        // The order settles overlaps. The centre comes first, so a very small placement can still
        // be moved; the delete button beats the corners within 7.5 pixels, but with the full 15
        // only after corners and edges have had their turn.
        int mode = dragIdle;
        if (dist (c) < handleReach)
            mode = dragMove;
        else if (showDeleteButton && dist (del) < 7.5f)
            mode = dragDeleteButton;
        else if (dist (k[0]) < handleReach)
            mode = dragCorner0;
        else if (dist (k[2]) < handleReach)
            mode = dragCorner2;
        else if (dist (k[3]) < handleReach)
            mode = dragCorner3;
        else if (dist (k[1]) < handleReach)
            mode = dragCorner1;
        else if (edgeHandlesEnabled && dist (top) < handleReach)
            mode = dragTopEdge;
        else if (edgeHandlesEnabled && dist (bottom) < handleReach)
            mode = dragBottomEdge;
        else if (edgeHandlesEnabled && dist (left) < handleReach)
            mode = dragLeftEdge;
        else if (edgeHandlesEnabled && dist (right) < handleReach)
            mode = dragRightEdge;
        else if (showDeleteButton && dist (del) < handleReach)
            mode = dragDeleteButton;
        else if (showEditButton && dist (ed) < handleReach)
            mode = dragEditButton;
        else if (showDuplicateButton && dist (dup) < handleReach)
            mode = dragDuplicateButton;
        else if (p.containsPoint (documentPress))
            mode = dragMove;

        dragMode = mode;
        // The starting values for turning and scaling. The angle takes x first, as turnAndScale
        // does, because the two are subtracted from each other; the distance is in document units
        // for the same reason.
        orientationAtPress = (float) p.orientation;
        grabAngle = (float) std::atan2 (viewPress.x - c.x, viewPress.y - c.y);
        grabOffset = withUnitThird (SxPoint (p.center.x - documentPress.x, p.center.y - documentPress.y));
        grabDistance = distanceBetween (documentPress, p.center);
        if (mode != dragIdle)
        {
            // Only a hit moves currentIndex, so a press beside the selected placement leaves it
            // alone.
            currentIndex = i;
            return;
        }
    }

    // No selected placement was hit: a press inside another only selects it.
    for (int i = (int) all.size() - 1; i >= 0; --i)
    {
        auto* p = all[(size_t) i];
        p->update();
        if (p->containsPoint (documentPress))
        {
            selectItem (p, false);
            // The copies are taken after the selection changed. The drag mode is still idle, so
            // this press selects but does not start a move.
            itemAtPress = *p;
            itemLastReported = *p;
            repaintDocument();
            return;
        }
    }
    if (! clickEmptyTogglesSelection)
        return;
    if (! rememberedIndex.has_value())
        rememberedIndex = currentIndex;
    // Clicks on empty canvas alternate: with currentIndex 2 the first stores 2, sets -1 and
    // deselects, and the next selects placement 2 again.
    if (currentIndex >= 0)
    {
        rememberedIndex = currentIndex;
        currentIndex = -1;
        selectItem (nullptr, false);
    }
    else if (! all.empty())
    {
        // A remembered index that no longer names a placement restores the first one.
        const int remembered = *rememberedIndex;
        currentIndex = remembered >= 0 && remembered < (int) all.size() ? remembered : 0;
        selectItem (all[(size_t) currentIndex], false);
    }
    repaintDocument();
}

void SxPlacementTool::pressCommand (const std::vector<SxPlacement*>& all)
{
    // Selected placements are tried first, so Command on an overlap takes the selected one out
    // before an unselected one is added.
    for (auto* p : all)
    {
        if (! p->isSelected)
            continue;
        p->update();
        if (p->containsPoint (documentPress))
        {
            selectItem (p, true);
            dragMode = dragIdle;
            return;
        }
    }
    clickSelect (all, true, true);
}

void SxPlacementTool::pressGroup (const std::vector<SxPlacement*>& all)
{
    // The copy at the press serves the final report and the edge drags; the other one advances
    // with each drag step, to give the change of a single step.
    selectionBoxAtPress = selectionBox;
    selectionBoxPrevious = selectionBox;
    selectionBox.update();

    const auto h = viewHandlesOf (selectionBox);
    const SxPoint& c = h.centre;
    const SxPoint (&k)[4] = h.corners;
    const SxPoint &top = h.top, &bottom = h.bottom, &left = h.left, &right = h.right;
    const SxPoint del = getItemButtonPosition (selectionBox, 0);
    auto dist = [this] (const SxPoint& q) { return distanceBetween (viewPress, q); };
    float dk[4];
    for (int n = 0; n < 4; ++n)
        dk[n] = dist (k[n]);
    const bool inside = selectionBox.containsPoint (documentPress);
    const bool nearCorner = std::any_of (std::begin (dk), std::end (dk), [] (float d) { return d < handleReach; });
    const bool nearEdge = dist (top) < handleReach || dist (bottom) < handleReach || dist (left) < handleReach
                          || dist (right) < handleReach;

    // A press away from the box and its handles is an ordinary click: it picks what lies under it
    // or, if allowed, clears the selection.
    if ((! showDeleteButton || dist (del) >= handleReach) && ! nearCorner && ! inside && ! nearEdge)
    {
        clickSelect (all, false, false);
        return;
    }

    // The centre competes with the corners only when the box's diagonal is under 50 view pixels.
    // With the nearest corner at 14 and the centre at 9, nearest becomes 9, no corner matches it,
    // and a press inside can still move a tiny group.
    float nearest = std::min (5000.0f, *std::min_element (std::begin (dk), std::end (dk)));
    if (distanceBetween (k[0], k[3]) < 50.0f)
        nearest = std::min (nearest, dist (c));
    const bool cornerIsNearest = std::find (std::begin (dk), std::end (dk), nearest) != std::end (dk);
    const bool groupEdges = edgeHandlesEnabled && groupEdgeHandlesEnabled;

    // As with a single placement, a press close to the button wins over the corners, and one
    // merely within reach has to wait behind corners and edges.
    if (showDeleteButton && dist (del) < 7.0f)
        dragMode = dragDeleteButton;
    else if (nearCorner && cornerIsNearest)
        dragMode = dk[0] < handleReach ? dragCorner0 : dk[2] < handleReach ? dragCorner2 : dk[3] < handleReach ? dragCorner3 : dragCorner1;
    else if (groupEdges && dist (top) < handleReach)
        dragMode = dragTopEdge;
    else if (groupEdges && dist (bottom) < handleReach)
        dragMode = dragBottomEdge;
    else if (groupEdges && dist (left) < handleReach)
        dragMode = dragLeftEdge;
    else if (groupEdges && dist (right) < handleReach)
        dragMode = dragRightEdge;
    else if (showDeleteButton && dist (del) < handleReach)
        dragMode = dragDeleteButton;
    else if (inside)
        dragMode = dragMove;
    else
    {
        // Reached for example by a press just outside an edge while group edge handles are off; it
        // then counts as a click.
        clickSelect (all, false, false);
        return;
    }

    if (isCornerMode (dragMode))
    {
        // Corner drags of the group run through turnAndScale, which needs the angle, distance and
        // orientation from the press.
        grabAngle = (float) std::atan2 (documentPress.x - selectionBox.center.x, documentPress.y - selectionBox.center.y);
        grabDistance = distanceBetween (documentPress, selectionBox.center);
        orientationAtPress = (float) selectionBox.orientation;
    }
}

void SxPlacementTool::clickSelect (const std::vector<SxPlacement*>& all, bool toggle, bool commandDown)
{
    // The click is complete with the press, so the drag steps that follow must find no mode to act
    // on.
    dragMode = dragIdle;
    for (int i = (int) all.size() - 1; i >= 0; --i)
    {
        auto* p = all[(size_t) i];
        p->update();
        if (p->containsPoint (documentPress))
        {
            selectItem (p, toggle);
            repaintDocument();
            return;
        }
    }
    // With Command held, a miss keeps the selection, so a slip while collecting placements does
    // not lose them.
    if (! commandDown && clickEmptyTogglesSelection)
    {
        currentIndex = -1;
        selectItem (nullptr, false);
    }
    repaintDocument();
}

// ---- drag ----

float SxPlacementTool::cornerRatio (float distance, float largerSide) const
{
    return cornerRatioFrom (grabDistance, distance, largerSide);
}

float SxPlacementTool::cornerRatioFrom (float distanceAtPrevious, float distance, float largerSide) const
{
    // A press on the very centre leaves nothing to scale by until the pointer moves off it.
    if (distanceAtPrevious <= 0.0f)
        return 1.0f;
    const float ratio = distance / distanceAtPrevious;
    // The smallest size shrinks on screen terms: 45 document pixels at zoom 1, and 3 * (int) 7.5 =
    // 21 at zoom 2. A side of 50 with ratio 0.8 would become 40, so at zoom 1 that step is refused
    // and the ratio is 1; growing is not limited.
    const float floorSize = 3.0f * (float) (int) (15.0f / zoomFactor());
    if (ratio < 1.0f && largerSide * ratio < floorSize)
        return 1.0f;
    return ratio;
}

float SxPlacementTool::turnAndScale (SxTransform& t, const SxPoint& pos, bool shift)
{
    // The turn is measured from the press, the scale from the previous step.
    const float angle = (float) std::atan2 (pos.x - t.center.x, pos.y - t.center.y);
    const float d = distanceBetween (pos, t.center);
    const float ratio = cornerRatio (d, std::max (t.scale.x, t.scale.y));
    // Moved on even when the step was refused or Shift is held, so the next ratio covers only the
    // next movement.
    grabDistance = d;
    if (! shift)
    {
        t.scale.x *= ratio;
        t.scale.y *= ratio;
    }
    // Built from the press each time, so rounding does not add up: orientation 0.2 grabbed at 1.0
    // and now at 1.3 gives 0.5.
    t.orientation = (double) (orientationAtPress - (grabAngle - angle));
    // The group drag applies this same ratio to its members.
    return ratio;
}

void SxPlacementTool::toolMouseDrag (const SxTouch& touch)
{
    if (document == nullptr || placementCallback == nullptr)
        return;
    const auto touches = document->getActiveTouches();
    if (touches.size() == 2)
    {
        SxTool::toolMouseDrag (touch);
        return;
    }
    if (touches.size() != 1 || pinchInProgress)
        return;

    const auto all = placements();
    if (all.empty())
        return;
    if (dragMode == dragBand)
    {
        // The corners are sorted because the pointer may be on any side of the anchor. Both the
        // old and the new band are repainted, or the old outline would remain on screen.
        const SxRect before (std::min (bandAnchor.x, bandCorner.x), std::min (bandAnchor.y, bandCorner.y),
                             std::max (bandAnchor.x, bandCorner.x), std::max (bandAnchor.y, bandCorner.y));
        bandCorner = documentPositionOf (touch);
        const SxRect after (std::min (bandAnchor.x, bandCorner.x), std::min (bandAnchor.y, bandCorner.y),
                            std::max (bandAnchor.x, bandCorner.x), std::max (bandAnchor.y, bandCorner.y));
        repaintDocumentRect (inflateDocumentRect (before, 50.0f / zoomFactor()));
        repaintDocumentRect (inflateDocumentRect (after, 50.0f / zoomFactor()));
        return;
    }
    const size_t selectedCount = getSelectedPlacements().size();
    if (selectedCount == 1)
        dragSingle (touch, all);
    else if (selectedCount >= 2)
        dragGroup (touch, all);
}

void SxPlacementTool::dragSingle (const SxTouch& touch, const std::vector<SxPlacement*>& all)
{
    if (currentIndex == -1 || dragMode == dragIdle)
    {
        repaintDocument();
        return;
    }
    const SxPoint pos = documentPositionOf (touch);
    SxPlacement* selectedOne = getSelectedPlacements().front();
    // Looked up again at each step, since the client's list may have changed order or length since
    // the press.
    currentIndex = indexOf (all, selectedOne);
    auto& p = *selectedOne;
    p.update();
    const SxRect r0 = p.getBoundingBox();
    // The rules need the state before this step, and r0 above the area to clear, so both are taken
    // before anything changes.
    const SxPlacement before = p;
    const bool shift = touch.modifiers.isShiftDown();

    if (isCornerMode (dragMode))
    {
        turnAndScale (p, pos, shift);
        consultItemConstraints (p, before, false);
    }
    else if (dragMode == dragMove)
    {
        // Set from the pointer plus the offset at the press rather than by adding steps, so a rule
        // that held the placement back does not shift it against the pointer afterwards.
        p.center = withUnitThird (SxPoint (pos.x + grabOffset.x, pos.y + grabOffset.y));
        consultItemConstraints (p, before, true);
    }
    else if (isEdgeMode (dragMode))
    {
        p.resizeFromHandle (handleOfEdgeMode (dragMode), pos, shift, placementCallback->getMinimumSize(), false);
        consultItemConstraints (p, before, false);
    }
    else
    {
        // The button modes: moving the pointer changes nothing, and the click is handled at the
        // release.
        return;
    }

    p.update();
    // Covers the placement before and after the step. Dividing by the zoom makes the margin 50
    // pixels on screen, room for handles and buttons outside the box.
    const SxRect dirty = inflateDocumentRect (unionDocumentRect (p.getBoundingBox(), r0), 50.0f / zoomFactor());
    // Each step report carries the state of the report before it. The flag below tells
    // finishCutDrag that the client has seen steps and still needs a final report.
    const SxPlacement lastReported = itemLastReported;
    itemLastReported = p;
    singleDragReported = true;
    placementCallback->placementChanged (this, &p, lastReported, false);
    if (placementCallback->wantsRegionRefresh (this))
        refreshRegion (dirty, true);
    repaintDocumentRect (dirty);
}

void SxPlacementTool::dragGroup (const SxTouch& touch, const std::vector<SxPlacement*>&)
{
    const SxPoint pos = documentPositionOf (touch);
    const auto members = getSelectedPlacements();
    std::vector<SxPlacement> copies;
    // The members as they were before this step, in the same order as members, for the rules to
    // compare with. A group drag sends no step reports; its single report comes at the release.
    for (auto* m : members)
        copies.push_back (*m);
    const SxRect rb = selectionBox.getBoundingBox();
    const SxPlacement boxBefore = selectionBox;
    const bool shift = touch.modifiers.isShiftDown();

    if (isCornerMode (dragMode))
    {
        const float ratio = turnAndScale (selectionBox, pos, shift);
        selectionBox.update();
        selectionBoxPrevious.update();
        for (auto* m : members)
        {
            // The members turn by the change of this step only, since they already carry the
            // earlier ones.
            m->orientation += selectionBox.orientation - selectionBoxPrevious.orientation;
            if (! shift)
            {
                m->scale.x *= ratio;
                m->scale.y *= ratio;
            }
            // Read into the previous box and written back through the new one, so the centre keeps
            // its place in the frame while that turns and scales.
            float x = m->center.x, y = m->center.y;
            selectionBoxPrevious.mapToLocal (x, y);
            selectionBox.mapFromLocal (x, y);
            m->center = withUnitThird (SxPoint (x, y));
            m->update();
        }
        consultGroupConstraints (members, copies, boxBefore, false);
    }
    else if (dragMode == dragMove)
    {
        const float dx = pos.x - documentPress.x, dy = pos.y - documentPress.y;
        for (auto* m : members)
        {
            m->center.x += dx;
            m->center.y += dy;
            m->update();
        }
        selectionBox.center.x += dx;
        selectionBox.center.y += dy;
        consultGroupConstraints (members, copies, boxBefore, true);
        selectionBox.update();
        // The next step is measured from here. With a press at x 100 and steps to 110 and 125 the
        // members move by 10 and 15; without this line the second step would add 25.
        documentPress = pos;
    }
    else if (isEdgeMode (dragMode) && groupEdgeHandlesEnabled)
    {
        selectionBox.resizeFromHandle (handleOfEdgeMode (dragMode), pos, shift, placementCallback->getMinimumSize(), false);
        selectionBox.update();
        selectionBoxPrevious.update();
        selectionBoxAtPress.update();
        // Stops at the shorter list, in case the selection changed after the press.
        for (size_t i = 0; i < members.size() && i < pressTransforms.size(); ++i)
        {
            // Starting again from the press keeps repeated stretching from piling up errors. The
            // cast copies the geometry alone, so the selection flag and the placement's other data
            // stay.
            static_cast<SxTransform&> (*members[i]) = pressTransforms[i];
            members[i]->update();
            members[i]->remapThrough (selectionBox, selectionBoxAtPress);
        }
        consultGroupConstraints (members, copies, boxBefore, false);
    }

    SxRect dirty = selectionBox.getBoundingBox();
    for (auto* m : members)
        dirty = unionDocumentRect (dirty, m->getBoundingBox());
    // The area the box held before the step has to be cleared too, as its frame and handles were
    // drawn there.
    if (! isEmptyRect (rb))
        dirty = unionDocumentRect (dirty, rb);
    dirty = inflateDocumentRect (dirty, 95.0f / zoomFactor());
    if (placementCallback->wantsRegionRefresh (this))
        refreshRegion (dirty, true);
    else
        repaintDocumentRect (dirty);
    // Done last, because the code above still needs the difference from the previous step.
    selectionBoxPrevious = selectionBox;
}

// ---- release ----

void SxPlacementTool::toolMouseUp (const SxTouch& touch)
{
    if (document == nullptr)
        return;
    const auto touches = document->getActiveTouches();
    if (touches.size() == 1)
    {
        // A pointer is still down, so the gesture belongs to the base tool, and the pinch flag is
        // kept.
        SxTool::toolMouseUp (touch);
        return;
    }
    if (touches.empty() && ! pinchInProgress && placementCallback != nullptr)
    {
        const auto all = placements();
        const auto selectedOnes = getSelectedPlacements();
        bool buttonRelease = isButtonMode (dragMode);

        if (dragMode == dragIdle)
        {
            repaintDocument();
            buttonRelease = true;
        }
        else if (dragMode == dragBand)
        {
            const SxRect band (std::min (bandAnchor.x, bandCorner.x), std::min (bandAnchor.y, bandCorner.y),
                               std::max (bandAnchor.x, bandCorner.x), std::max (bandAnchor.y, bandCorner.y));
            for (auto* p : all)
            {
                // Without Command the selection becomes exactly what the band touches; with it,
                // the touched placements are added and none is dropped.
                p->update();
                const bool hit = p->intersectsRect (band);
                if (! touch.modifiers.isCommandDown())
                    p->isSelected = hit;
                else if (hit)
                    p->isSelected = true;
            }
            recomputeSelectionBox (false);
            const auto nowSelected = getSelectedPlacements();
            // A single placement is named only if it is the whole selection; null covers both none
            // and several.
            placementCallback->selectionChanged (this, nowSelected.size() == 1 ? nowSelected.front() : nullptr);
            repaintDocument();
            buttonRelease = true;
        }
        else if (selectedOnes.size() <= 1)
        {
            for (int i = 0; i < (int) all.size(); ++i)
                if (all[(size_t) i]->isSelected)
                    currentIndex = i;
            // currentIndex can be -1 or past the end of a shortened list. The button callbacks are
            // then given null.
            SxPlacement* p = juce::isPositiveAndBelow (currentIndex, (int) all.size()) ? all[(size_t) currentIndex] : nullptr;
            if (dragMode == dragEditButton)
                placementCallback->editButtonClicked (this, p);
            else if (dragMode == dragDeleteButton)
                placementCallback->deleteButtonClicked (this, p);
            else if (dragMode == dragDuplicateButton)
                placementCallback->duplicateButtonClicked (this, p);
            else
            {
                repaintDocument();
                if (p != nullptr)
                {
                    p->update();
                    // A click without movement sends no report, but the region is still refreshed
                    // with the gesture flag off.
                    if (differs (*p, itemAtPress))
                        placementCallback->placementChanged (this, p, itemAtPress, true);
                    refreshRegion (p->getBoundingBox(), false);
                }
            }
        }
        else
        {
            repaintDocument();
            if (dragMode == dragDeleteButton)
                placementCallback->deleteButtonClicked (this, nullptr);
            else if (! isButtonMode (dragMode))
            {
                // The box stands for the group here: it is what is compared and what the report
                // carries.
                if (differs (selectionBox, selectionBoxAtPress))
                    placementCallback->placementChanged (this, &selectionBox, selectionBoxAtPress, true);
                refreshRegion (selectionBox.getBoundingBox(), false);
            }
        }
        if (! buttonRelease)
            viewPress = SxPoint (0.0f, 0.0f);
    }
    if (touches.empty())
        pinchInProgress = false;
    // Cleared for every path that reaches the end, so the next drag needs a press of its own.
    dragMode = dragIdle;
    singleDragReported = false;
}

void SxPlacementTool::finishCutDrag()
{
    // The release will not come to this tool: the client still hears where the drag ended.
    const bool cut = singleDragReported && (isCornerMode (dragMode) || isEdgeMode (dragMode) || dragMode == dragMove);
    // Cleared before the early return, so switching off twice cannot report the same drag twice.
    singleDragReported = false;
    if (! cut || placementCallback == nullptr)
        return;
    dragMode = dragIdle;
    const auto all = placements();
    // The client may have removed the placement during the drag, and then there is nothing left to
    // report.
    if (! juce::isPositiveAndBelow (currentIndex, (int) all.size()))
        return;
    auto* p = all[(size_t) currentIndex];
    p->update();
    if (differs (*p, itemAtPress))
        placementCallback->placementChanged (this, p, itemAtPress, true);
}

// ---- pointer move ----

void SxPlacementTool::toolMouseMove (const SxTouch& touch)
{
    if (document == nullptr)
        return;
    const auto all = placements();
    if (all.empty())
        return;
    const SxPoint pos = documentPositionOf (touch);
    SxPlacement* previous = hoverItem;
    hoverItem = nullptr;
    // Searched from the end of the list like the presses, so the outline marks the placement a
    // click would meet first.
    for (int i = (int) all.size() - 1; i >= 0 && hoverItem == nullptr; --i)
    {
        all[(size_t) i]->update();
        if (all[(size_t) i]->containsPoint (pos))
            hoverItem = all[(size_t) i];
    }
    // Most pointer moves stay over the same placement, so this avoids a repaint for each of them.
    if (hoverItem == previous)
        return;
    SxRect r;
    // A placement the client no longer lists contributes nothing.
    if (previous != nullptr && indexOf (all, previous) >= 0)
        r = unionDocumentRect (r, previous->getBoundingBox());
    if (hoverItem != nullptr)
        r = unionDocumentRect (r, hoverItem->getBoundingBox());
    repaintDocumentRect (inflateDocumentRect (r, 5.0f * zoomFactor()));
}

// ---- keys ----

bool SxPlacementTool::toolKeyPressed (const juce::KeyPress& key)
{
    if (placementCallback == nullptr)
        return false;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
    {
        // Nothing is removed here; that is left to the client. Returning false lets the key travel
        // on to other listeners.
        placementCallback->deleteKeyPressed (this);
        return false;
    }
    if (multiSelectEnabled && key.getModifiers().isCommandDown() && (code == 'A' || code == 'a'))
    {
        const auto all = placements();
        if (all.empty())
            return false;
        for (auto* p : all)
            p->isSelected = true;
        // Select-all also marks the first placement as hovered; the next pointer move sets this
        // anew.
        hoverItem = all.front();
        recomputeSelectionBox (true);
        placementCallback->selectionChanged (this, nullptr);
        repaintDocument();
        return false;
    }

    float dx = 0.0f, dy = 0.0f;
    if (! arrowKeyDirection (code, dx, dy))
        return false;

    const auto selectedOnes = getSelectedPlacements();
    if (selectedOnes.empty())
        return false;

    // While the key repeats, the first 20 steps move by 1 and later ones by 5. Letting go of the
    // key sets the count back to 0.
    const float step = nudgeRepeatCount > 19 ? 5.0f : 1.0f;
    ++nudgeRepeatCount;
    // The items and their starting state are taken once per run, so the final report spans all its
    // steps and not only the last.
    if (! nudgeInProgress)
    {
        nudgeItems = selectedOnes;
        nudgeBefore.clear();
        for (auto* p : nudgeItems)
            nudgeBefore.push_back (*p);
    }
    const SxRect before = getSelectionBounds (nudgeItems);
    for (auto* p : nudgeItems)
    {
        // Copied for each item and step, because the rules compare with the state just before the
        // step and not with the start of the run.
        const SxPlacement copy = *p;
        p->center = withUnitThird (SxPoint (p->center.x + dx * step, p->center.y + dy * step));
        p->update();
        consultItemConstraints (*p, copy, true);
    }
    SxRect dirty = unionDocumentRect (before, getSelectionBounds (nudgeItems));
    dirty = inflateDocumentRect (dirty, (nudgeItems.empty() ? 25.0f : 95.0f) / zoomFactor());
    // The first item stands for the whole set, and its "before" is the start of the run.
    placementCallback->placementChanged (this, nudgeItems.front(), nudgeBefore.front(), false);
    refreshRegion (dirty, true);
    // A further press within the delay cancels the waiting final report, and the steps join into
    // one run.
    stopTimer (nudgeTimerId);
    nudgeInProgress = true;
    return true;
}

bool SxPlacementTool::toolKeyStateChanged (bool isKeyDown)
{
    if (isKeyDown || ! nudgeInProgress)
        return false;
    // The speed starts over at once, but the run itself stays open until the timer fires.
    nudgeRepeatCount = 0;
    startTimer (nudgeTimerId, nudgeReportDelayMs);
    return true;
}

void SxPlacementTool::timerCallback (int timerId)
{
    // The timer would repeat, so it is stopped first and the final report goes out once.
    stopTimer (timerId);
    if (timerId == nudgeTimerId)
        finishNudge();
}

void SxPlacementTool::finishNudge()
{
    if (placementCallback != nullptr && ! nudgeItems.empty() && ! nudgeBefore.empty())
    {
        placementCallback->placementChanged (this, nudgeItems.front(), nudgeBefore.front(), true);
        refreshRegion (getSelectionBounds (nudgeItems), false);
    }
    // The next arrow key now takes a new set of items and starting states.
    nudgeInProgress = false;
}

// ---- painting ----

void SxPlacementTool::paintDot (juce::Graphics& g, const SxPoint& p)
{
    g.setColour (juce::Colour (128, 128, 128));
    // A 12 pixel grey disc under a 10 pixel white one leaves a one pixel rim.
    g.fillEllipse (p.x - 6.0f, p.y - 6.0f, 12.0f, 12.0f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f);
}

void SxPlacementTool::paintQuad (juce::Graphics& g, const SxPoint (&k)[4], float width, juce::Colour colour)
{
    // Corner order round the quad: top-left, top-right, bottom-right, bottom-left.
    juce::Path quad;
    quad.startNewSubPath (k[0].x, k[0].y);
    quad.lineTo (k[2].x, k[2].y);
    quad.lineTo (k[3].x, k[3].y);
    quad.lineTo (k[1].x, k[1].y);
    quad.closeSubPath();
    g.setColour (colour);
    g.strokePath (quad, juce::PathStrokeType (width));
}

void SxPlacementTool::paintPlacementFrame (juce::Graphics& g, const SxRect& area, SxPlacement& placement,
                                           bool showHandles, float alpha)
{
    // Unselected placements get no frame, which is why paintOverlay marks the group box as
    // selected before it comes here.
    if (! placement.isSelected)
        return;
    placement.update();
    SxPoint k[4];
    for (int n = 0; n < 4; ++n)
        k[n] = toView (placement.corners[n]);
    // The wide dark line under the narrower light one shows on any picture. Group members arrive
    // with alpha 0.65, which gives 65 and 165.
    paintQuad (g, k, 3.0f, juce::Colours::black.withAlpha ((juce::uint8) (int) (100.0f * alpha)));
    paintQuad (g, k, 2.0f, juce::Colours::white.withAlpha ((juce::uint8) (int) (255.0f * alpha)));
    if (! showHandles)
        return;
    for (const auto& corner : k)
        paintDot (g, corner);
    paintDot (g, toView (placement.center));
    paintEdgeHandles (g, area, placement);
}

void SxPlacementTool::paintEdgeHandles (juce::Graphics& g, const SxRect&, SxPlacement& placement)
{
    if (! edgeHandlesEnabled)
        return;
    for (int h = 4; h < 8; ++h)
        paintDot (g, toView (placement.getHandlePoint (h)));
}

void SxPlacementTool::paintRotationHandle (juce::Graphics& g, const SxRect&, SxPlacement& placement)
{
    placement.update();
    const SxPoint c = toView (placement.center);
    // Half the height in view pixels plus 25: a height of 100 at zoom 2 gives 125. With
    // orientation 0 the knob lies straight below the centre.
    const float reach = zoomFactor() * placement.scale.y / 2.0f + 25.0f;
    const SxPoint knob (c.x + reach * (float) std::sin (placement.orientation), c.y + reach * (float) std::cos (placement.orientation));
    g.setColour (juce::Colours::white);
    g.drawLine (c.x, c.y, knob.x, knob.y, 2.0f);
    paintDot (g, knob);
}

void SxPlacementTool::paintItemButtons (juce::Graphics& g, const SxRect&, SxPlacement& placement)
{
    // Editing and duplicating apply to one placement, so a group shows only the delete button.
    const bool single = getSelectedPlacements().size() == 1;
    auto disc = [&g] (const SxPoint& p)
    {
        g.setColour (juce::Colour (110, 110, 110));
        g.fillEllipse (p.x - 11.0f, p.y - 11.0f, 23.0f, 23.0f);
        g.setColour (juce::Colours::white);
    };
    if (showDeleteButton)
    {
        const SxPoint p = getItemButtonPosition (placement, 0);
        disc (p);
        g.drawLine (p.x - 5.0f, p.y - 5.0f, p.x + 5.0f, p.y + 5.0f, 2.0f);
        g.drawLine (p.x - 5.0f, p.y + 5.0f, p.x + 5.0f, p.y - 5.0f, 2.0f);
    }
    if (showEditButton && single)
    {
        const SxPoint p = getItemButtonPosition (placement, 1);
        disc (p);
        g.drawLine (p.x - 5.0f, p.y + 5.0f, p.x + 5.0f, p.y - 5.0f, 3.0f);
    }
    if (showDuplicateButton && single)
    {
        const SxPoint p = getItemButtonPosition (placement, 2);
        disc (p);
        g.drawRect (p.x - 6.0f, p.y - 4.0f, 8.0f, 9.0f, 1.5f);
        g.drawRect (p.x - 2.0f, p.y - 7.0f, 8.0f, 9.0f, 1.5f);
    }
}

void SxPlacementTool::paintBand (juce::Graphics& g)
{
    const SxRect band (std::min (bandAnchor.x, bandCorner.x), std::min (bandAnchor.y, bandCorner.y),
                       std::max (bandAnchor.x, bandCorner.x), std::max (bandAnchor.y, bandCorner.y));
    const SxRect v = document->documentRectToView (band);
    const juce::Rectangle<float> r (v.left, v.top, v.right - v.left, v.bottom - v.top);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 85));
    g.fillRect (r);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 55));
    g.drawRect (r, 1.0f);
    if (isUnsetRect (v))
        return;
    g.setColour (juce::Colours::white);
    g.drawRect (r.expanded (1.0f), 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 55));
    g.drawRect (r.expanded (2.0f), 1.0f);
}

void SxPlacementTool::paintOverlay (juce::Graphics& g, const SxRect& imageView)
{
    if (document == nullptr || placementCallback == nullptr)
        return;
    const auto all = placements();
    if (all.empty())
        return;

    const auto selectedOnes = getSelectedPlacements();
    if (selectedOnes.size() > 1)
    {
        if (drawSelectedFramesInGroup)
            for (auto* m : selectedOnes)
                paintPlacementFrame (g, imageView, *m, false, 0.65f);
        if (groupEdgeHandlesEnabled)
        {
            // Needed because the frame painter skips what is not selected.
            selectionBox.isSelected = true;
            paintPlacementFrame (g, imageView, selectionBox, true, 1.0f);
        }
        else
        {
            // Without group edge handles the frame is drawn directly, with dots on the corners and
            // the centre only.
            selectionBox.update();
            SxPoint k[4];
            for (int n = 0; n < 4; ++n)
                k[n] = toView (selectionBox.corners[n]);
            paintQuad (g, k, 3.0f, juce::Colour ((juce::uint8) 40, (juce::uint8) 40, (juce::uint8) 40, (juce::uint8) 100));
            paintQuad (g, k, 1.0f, juce::Colours::white.withAlpha ((juce::uint8) 225));
            for (const auto& corner : k)
                paintDot (g, corner);
            paintDot (g, toView (selectionBox.center));
        }
        paintItemButtons (g, imageView, selectionBox);
    }
    else
    {
        for (auto* p : all)
            if (p->isSelected)
            {
                paintPlacementFrame (g, imageView, *p, true, 1.0f);
                paintItemButtons (g, imageView, *p);
            }
    }

    if (hoverOutlineEnabled)
        for (auto* p : all)
        {
            p->update();
            // The hovered pointer is only compared, never followed, so one that the client has
            // since dropped does no harm here.
            if (p == hoverItem && ! p->isSelected)
            {
                SxPoint k[4];
                for (int n = 0; n < 4; ++n)
                    k[n] = toView (p->corners[n]);
                paintQuad (g, k, 1.1f, juce::Colours::white.withAlpha ((juce::uint8) 150));
            }
        }

    if (dragMode == dragBand)
        paintBand (g);
    // Comes last, so the client's own drawing lies above the frames and handles. An empty list
    // returns earlier and does not reach this.
    placementCallback->paintToolOverlay (this, g, document);
}
