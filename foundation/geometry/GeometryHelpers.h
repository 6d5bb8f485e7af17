#pragma once

#include "foundation/geometry/SxPoint.h"
#include "foundation/geometry/SxSegment.h"

#include <vector>

// A frame size in pixels.
struct SxSize
{
    float width = 0.0f;
    float height = 0.0f;

    SxSize() = default;
    SxSize (float w, float h) : width (w), height (h) {}
};

// The two frames of a rescale, named at the call site so that the new and the old size
// cannot be swapped: rescale (toSize (newW, newH), fromSize (oldW, oldH), 1).
struct SxTargetSize { SxSize size; };
struct SxSourceSize { SxSize size; };

inline SxTargetSize toSize (float w, float h) { return { SxSize (w, h) }; }
inline SxTargetSize toSize (const SxSize& s) { return { s }; }
inline SxSourceSize fromSize (float w, float h) { return { SxSize (w, h) }; }
inline SxSourceSize fromSize (const SxSize& s) { return { s }; }

// Maps a position or a size from the source frame into the target frame; the point's
// other components are kept. With rx, ry the per-axis ratios target / source:
// 1 stretches per axis; 2 multiplies both by the larger ratio; 3 by the smaller; 4 by
// the smaller and centres the fitted source frame in the target (an offset that suits
// positions only); any other mode leaves the point as it is.
SxPoint scaleToFit (const SxPoint& point, SxTargetSize target, SxSourceSize source, int mode);

// Whether the two segments cross (touching at an end counts; parallel and collinear
// segments never cross), and where. The ends are truncated to whole pixels first and
// the crossing is rounded to the nearest whole pixel.
bool intersectSegments (const SxSegment& s1, const SxSegment& s2, SxPoint& out);

// One smoothing pass, in place: each interior point, in order, moves towards the mean of
// its neighbours by the factor (the previous neighbour already smoothed) and takes the
// previous point's other four components. The ends stay; fewer than three points are
// left as they are.
void smoothPolyline (std::vector<SxPoint>& points, float factor);
