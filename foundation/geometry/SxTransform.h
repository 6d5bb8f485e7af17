#pragma once

#include "foundation/geometry/GeometryHelpers.h"
#include "foundation/geometry/SxPoint.h"
#include "foundation/geometry/SxRect.h"

class SxImageAlphaByte;

// The placement of an item on the document by centre, size and rotation. Angles are
// measured from +y, so that an orientation of 0 has the item upright with y growing
// downwards. The corners and mapping terms are derived: call update after every change
// of centre, scale or orientation.
class SxTransform
{
public:
    SxPoint center;                          // document pixels
    double orientation = 0.0;                // radians
    SxPoint scale { 100.0f, 100.0f };        // x = width, y = height, document pixels
    bool isSelected = false;

    // 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right (as seen at orientation 0).
    SxPoint corners[4];

    SxTransform() = default;
    virtual ~SxTransform() = default;

    // Recomputes the corners and the mapping terms from centre, scale and orientation.
    virtual void update();

    // Moves and resizes the item from the old frame size to the new one by the modes of
    // scaleToFit; in mode 4 the size takes the fitting factor only, without the offset.
    // It does not call update.
    virtual void rescale (SxTargetSize newSize, SxSourceSize oldSize, int mode);

    // Maps a document point, in place, into the quad's unit square: corner 0 at (0, 0),
    // corner 2 at (1, 0), corner 1 at (0, 1), corner 3 at (1, 1).
    void mapToLocal (float& x, float& y) const;
    // The bilinear point of the four corners for (u, v), in place.
    void mapFromLocal (float& u, float& v) const;

    // 0 to 3: the corner; 4 top, 5 bottom, 6 left, 7 right edge midpoint.
    SxPoint getHandlePoint (int handle) const;

    // The whole-pixel box of the corners, inclusive: left and top the truncated least
    // coordinate (at most 50000), right and bottom the truncated greatest (at least 0)
    // minus 1. It may reach outside the image; callers clip it.
    SxRect getBoundingBox() const;

    // 1 inside the quad, 0 outside. Soft: falls linearly to 0 within one document pixel
    // outside each edge.
    float getCoverageAt (bool soft, float x, float y) const;

    // Inside, or less than one document pixel outside an edge.
    bool containsPoint (const SxPoint& p) const;

    // Whether the quad and the rectangle (left, top, right, bottom) overlap.
    bool intersectsRect (const SxRect& rect) const;

    // Drags edge handle 4 (top), 5 (bottom), 6 (left) or 7 (right) to point: the extent
    // across that edge becomes the distance from the opposite edge to the point along the
    // item's own axis, at least the minimum for that axis (minimumSize.x width, .y
    // height). Not symmetric: the opposite edge stays and the centre moves by half the
    // change. Symmetric: the centre stays and both edges move, the extent staying at least
    // the minimum. sizeOnly: the extent changes as if not symmetric, the centre stays.
    // Other handles change nothing. The caller calls update afterwards.
    void resizeFromHandle (int handle, const SxPoint& point, bool symmetric,
                           const SxPoint& minimumSize, bool sizeOnly = false);

    // Refits this transform after the frame it sits in moved from oldFrame to newQuad:
    // its corners go through oldFrame's unit square into newQuad, and centre, size and
    // orientation are taken from the mapped corners. Both frames must be updated. Calls
    // update.
    void remapThrough (const SxTransform& newQuad, const SxTransform& oldFrame);

    // Draws an alpha image through the quad into target: every target pixel inside the
    // quad (and inside clip, when given) takes the source value s at its position,
    // sampled bilinearly or from the nearest pixel, times factor, as
    // t + s (255 - t) / 255. Calls update.
    void drawAlphaImage (SxImageAlphaByte& target, const SxImageAlphaByte& source, bool bilinear,
                         const SxRect* clip = nullptr, float factor = 1.0f);

private:
    // Mapping terms: corner 0, 1 / |E1|, the unit vector of E1 and the terms q, a, b, c
    // that also undo a quad that is not a rectangle.
    SxPoint origin;
    float inverseLength = 0.0f;
    float unitX = 1.0f;
    float unitY = 0.0f;
    float termQ = 0.0f;
    float termA = 0.0f;
    float termB = 0.0f;
    float termC = 0.0f;
};
