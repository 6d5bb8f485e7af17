#pragma once

#include "foundation/geometry/GeometryHelpers.h"
#include "foundation/geometry/SxPoint.h"

class SxImageAlphaByte;
class StrokeRandomSource;

// A detail ellipse: a rotated ellipse on the document inside which a painting layer
// paints a second, finer pass. A plain record, copied by value. The cached rotation and
// inverse radii are valid after updateRotation, which owners call after changing the
// angle or the radii and before containsPoint or getHandlePosition.
struct SxEllipse
{
    // Radii are kept at least this large, so that no hit test or mask divides by zero.
    static constexpr float minimumRadius = 0.001f;

    SxPoint center;                     // document pixels
    SxPoint radii { 1.0f, 1.0f };       // x horizontal, y vertical radius, before rotation
    double angle = 0.0;                 // radians
    double innerFraction = 0.4;         // fraction of the radius inside which the mask is full
    bool isSelected = false;

    // cos, sin, cos, -sin of the angle.
    double rotation[4] = { 1.0, 0.0, 1.0, -0.0 };
    double inverseRadiusX = 1.0;
    double inverseRadiusY = 1.0;

    SxEllipse() = default;

    // Whether stored radii describe an ellipse at all: both positive and finite. Loaders
    // drop an ellipse whose radii fail this.
    static bool hasUsableRadii (float radiusX, float radiusY);

    // Raises a radius below the minimum to it, then refreshes the cached rotation and
    // inverse radii.
    void updateRotation();

    // 0 top, 1 right, 2 bottom, 3 left, placed by the cached rotation; any other handle
    // gives (0, 0).
    SxPoint getHandlePosition (int handle) const;

    // Strictly inside the ellipse.
    bool containsPoint (const SxPoint& p) const;

    // Stretches centre and radii per axis from the old frame size to the new one; the
    // angle and its cache are kept, the inverse radii follow.
    void rescale (SxTargetSize newSize, SxSourceSize oldSize);

    // Writes the ellipse into mask (of the document's size) with a smooth falloff from the
    // inner edge to the rim and a dither of about 1.5 levels, drawn from dither when given
    // (so that a render can repeat the mask) and from the system generator otherwise.
    // Inverted (the default): 255 inside the inner edge falling to 0 at the rim and
    // beyond; not inverted: the complement. Where the falloff is exactly 0 the dither adds
    // nothing, so the mask stays 0 there. withinBoundsOnly writes only the pixels of the
    // ellipse's bounding box and leaves the rest of the mask as it is.
    void renderMask (SxImageAlphaByte& mask, bool inverted = true, bool withinBoundsOnly = false,
                     StrokeRandomSource* dither = nullptr);

private:
    // The point's offset from the centre, turned back by the angle and divided by the radii.
    double normalisedRadius (double x, double y) const;
    void refreshInverseRadii();
};
