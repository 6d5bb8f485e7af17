/*
 * Treats the ellipse as a distance field: a point's offset from the centre is turned into the
 * ellipse's own axes and divided by the radii, which gives 1 on the rim. Hit testing and mask
 * rendering both work from that one value. It relies on a cached rotation and inverse radii;
 * renderMask refreshes them itself, while the const queries read them as they stand.
 */
#include "foundation/geometry/SxEllipse.h"
#include "foundation/paint/StrokeRandom.h"

#include "foundation/geometry/ClipRect.h"
#include "foundation/image/SxImageAlphaByte.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
float atLeastMinimum (float r)
{
    // Also catches a radius that is not a number.
    return r >= SxEllipse::minimumRadius ? r : SxEllipse::minimumRadius;
}
}

bool SxEllipse::hasUsableRadii (float radiusX, float radiusY)
{
    return radiusX > 0.0f && radiusY > 0.0f && std::isfinite (radiusX) && std::isfinite (radiusY);
}

void SxEllipse::updateRotation()
{
    radii.x = atLeastMinimum (radii.x);
    radii.y = atLeastMinimum (radii.y);

    const double c = std::cos (angle);
    const double s = std::sin (angle);
    rotation[0] = c;
    rotation[1] = s;
    rotation[2] = c;
    rotation[3] = -s;
    refreshInverseRadii();
}

// Clamps only the divisor and leaves the radii as stored, because rescale comes here without
// updateRotation and may have shrunk a radius below the minimum.
void SxEllipse::refreshInverseRadii()
{
    inverseRadiusX = 1.0 / (double) atLeastMinimum (radii.x);
    inverseRadiusY = 1.0 / (double) atLeastMinimum (radii.y);
}

SxPoint SxEllipse::getHandlePosition (int handle) const
{
    double lx = 0.0, ly = 0.0;
    switch (handle)
    {
        case 0: ly = -radii.y; break;
        case 1: lx = radii.x; break;
        case 2: ly = radii.y; break;
        case 3: lx = -radii.x; break;
        default: return {};
    }

    if (angle == 0.0)
        return SxPoint ((float) (center.x + lx), (float) (center.y + ly));

    return SxPoint ((float) (center.x + lx * rotation[0] + ly * rotation[3]),
                    (float) (center.y + lx * rotation[1] + ly * rotation[2]));
}

double SxEllipse::normalisedRadius (double x, double y) const
{
    double dx = x - center.x;
    double dy = y - center.y;
    if (angle != 0.0)
    {
        // The transposed rotation undoes the turn that getHandlePosition applies: at a quarter
        // turn an offset of (0, 5) becomes lx 5, ly 0 and is measured against the x radius.
        const double lx = dx * rotation[0] + dy * rotation[1];
        const double ly = dx * rotation[3] + dy * rotation[2];
        dx = lx;
        dy = ly;
    }

    const double nx = dx * inverseRadiusX;
    const double ny = dy * inverseRadiusY;
    return std::sqrt (nx * nx + ny * ny);
}

bool SxEllipse::containsPoint (const SxPoint& p) const
{
    // With innerFraction 0.4 a normalised radius of 0.7 gives t 0.5, inside, and 1 gives 1,
    // outside. innerFraction has to stay below 1.
    const double t = (normalisedRadius (p.x, p.y) - innerFraction) / (1.0 - innerFraction);
    return std::min (1.0, std::max (0.0, t)) < 1.0;
}

void SxEllipse::rescale (SxTargetSize newSize, SxSourceSize oldSize)
{
    center = scaleToFit (center, newSize, oldSize, 1);
    radii = scaleToFit (radii, newSize, oldSize, 1);
    refreshInverseRadii();
}

void SxEllipse::renderMask (SxImageAlphaByte& mask, bool inverted, bool withinBoundsOnly,
                            StrokeRandomSource* dither)
{
    updateRotation();

    if (mask.pixels == nullptr || mask.width <= 0 || mask.height <= 0)
        return;

    SxRect area = imageBoundsRect (mask.width, mask.height);
    if (withinBoundsOnly)
    {
        const double c = rotation[0], s = rotation[1];
        const double rx = radii.x, ry = radii.y;
        // Half extents of the turned ellipse: radii 30 and 40 give 30 and 40 unrotated, 40 and 30
        // at a quarter turn.
        const double halfX = std::sqrt (rx * c * rx * c + ry * s * ry * s);
        const double halfY = std::sqrt (rx * s * rx * s + ry * c * ry * c);
        SxRect box ((float) std::floor (center.x - halfX) - 1.0f, (float) std::floor (center.y - halfY) - 1.0f,
                    (float) std::ceil (center.x + halfX) + 1.0f, (float) std::ceil (center.y + halfY) + 1.0f);
        if (! clipRectToBounds (box, area))
            return;
        area = box;
    }

    const float inner = (float) innerFraction;

    for (int y = (int) area.top; (float) y <= area.bottom; ++y)
    {
        uint8_t* row = mask.getRow (y);
        for (int x = (int) area.left; (float) x <= area.right; ++x)
        {
            const float rho = (float) normalisedRadius (x, y);
            const float t = std::min (1.0f, std::max (0.0f, (rho - inner) / (1.0f - inner)));
            const float falloff = (3.0f - 2.0f * t) * t * t;
            const float level = inverted ? 1.0f - falloff : falloff;
            // One number is drawn for each visited pixel, even at level 0; skipping some would
            // shift the noise of the pixels after them.
            const float noise = dither != nullptr ? dither->nextFloat() : randomFloat();
            // A radius of 0.7 with inner 0.4 gives level 0.5, so 127.5 before noise. Near level 1
            // the noise can pass 255, and the clamp keeps the byte from wrapping round to 0.
            const float value = level <= 0.0f ? 0.0f : level * 255.0f + (noise - 0.5f) * 3.0f;
            row[x] = (uint8_t) std::min (255, std::max (0, (int) value));
        }
    }
}
