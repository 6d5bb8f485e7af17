#pragma once

#include "foundation/geometry/SxPlacement.h"

#include <vector>

class SxPlacementTool;

// A rule a placement tool consults after each step; it may change the placements it is
// given. Each operation returns true to stop the tool from consulting further rules.
class SxPlacementConstraint
{
public:
    virtual ~SxPlacementConstraint() = default;

    // After a turn, scale or edge step of one placement.
    virtual bool constrainItem (SxPlacement& placement, const SxPlacement& before) = 0;
    // After a move step or a nudge of one placement.
    virtual bool constrainItemMove (SxPlacement& placement, const SxPlacement& before) = 0;
    // After a turn, scale or edge step of several placements.
    virtual bool constrainGroup (const std::vector<SxPlacement*>& placements, const std::vector<SxPlacement>& before,
                                 SxPlacement& box, const SxPlacement& boxBefore) = 0;
    // After a move step of several placements.
    virtual bool constrainGroupMove (const std::vector<SxPlacement*>& placements, const std::vector<SxPlacement>& before,
                                     SxPlacement& box, const SxPlacement& boxBefore) = 0;

    // Set by SxPlacementTool::addConstraint; not owned.
    SxPlacementTool* owner = nullptr;
};
