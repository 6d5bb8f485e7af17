#pragma once

#include "foundation/geometry/SxPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class GenericAppDocument;
class SxPlacementTool;

// The client of a placement tool: it owns the placements the tool edits in place and
// hears what the tool did. Not deleted through this interface.
class SxPlacementToolCallback
{
public:
    // During a one-placement drag after every step (finished false), at the release of a
    // drag that changed something (true), and for arrow nudges: false per press, true once
    // after the last key release. before is the state the report compares with.
    virtual void placementChanged (SxPlacementTool* tool, SxPlacement* placement, const SxPlacement& before,
                                   bool finished) = 0;
    // The placements in stacking order, the last topmost.
    virtual std::vector<SxPlacement*> getPlacements (SxPlacementTool* tool) = 0;
    virtual void selectionChanged (SxPlacementTool* /*tool*/, SxPlacement* /*selected*/) {}
    // True makes the tool recomposite the changed region after every drag step.
    virtual bool wantsRegionRefresh (SxPlacementTool* /*tool*/) { return false; }
    // Drawn last over the tool's own overlay.
    virtual void paintToolOverlay (SxPlacementTool* /*tool*/, juce::Graphics& /*g*/, GenericAppDocument* /*document*/) {}
    virtual void deleteKeyPressed (SxPlacementTool* /*tool*/) {}
    virtual void editButtonClicked (SxPlacementTool* /*tool*/, SxPlacement* /*placement*/) {}
    // Null for the selection box of several placements.
    virtual void deleteButtonClicked (SxPlacementTool* /*tool*/, SxPlacement* /*placement*/) {}
    virtual void duplicateButtonClicked (SxPlacementTool* /*tool*/, SxPlacement* /*placement*/) {}
    // The smallest width and height an edge drag leaves.
    virtual SxPoint getMinimumSize() { return SxPoint (50.0f, 50.0f); }

protected:
    ~SxPlacementToolCallback() = default;
};
