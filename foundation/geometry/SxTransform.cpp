/*
 * Places a rectangle of size scale, turned by orientation about center, and maps between document
 * coordinates and its unit square. update derives the corners and mapping terms from those three
 * values, and hit tests, bounds, mapping and drawing read that derived state. A change made by
 * rescale or resizeFromHandle therefore shows there only after update, which drawAlphaImage calls
 * first and remapThrough last. Unrotated, the corners run top left, bottom left, top right, bottom
 * right, with y pointing down.
 */
#include "foundation/geometry/SxTransform.h"

#include "foundation/geometry/ClipRect.h"
#include "foundation/image/RowBands.h"
#include "foundation/image/SxImageAlphaByte.h"

#include <algorithm>
#include <cmath>

namespace
{
float dot (float mx, float my, float nx, float ny) { return mx * nx + my * ny; }
float cross (float mx, float my, float nx, float ny) { return mx * ny - my * nx; }

// Truncation toward zero that stays defined for coordinates beyond the integer range
// (a damaged placement can hold any float).
int truncateCoordinate (float v)
{
    constexpr float limit = 1.0e9f;
    if (! (v == v))
        return 0;
    return (int) std::min (std::max (v, -limit), limit);
}
}

void SxTransform::update()
{
    const double s = std::sin (orientation);
    const double c = std::cos (orientation);
    const double halfWidth = (double) scale.x / 2.0;
    const double halfHeight = (double) scale.y / 2.0;

    // Rv: centre to the middle of the right edge; Tv: centre to the middle of the top edge.
    const float rvx = (float) (halfWidth * c);
    // The minus signs fit y pointing down: a small positive orientation lifts the right edge, a
    // counterclockwise turn on screen.
    const float rvy = (float) (halfWidth * -s);
    const float tvx = (float) (halfHeight * -s);
    const float tvy = (float) (halfHeight * -c);

    auto makeCorner = [this] (float x, float y)
    {
        SxPoint p (x, y);
        p.z = center.z;
        return p;
    };

    corners[0] = makeCorner (center.x + tvx - rvx, center.y + tvy - rvy);
    corners[1] = makeCorner (center.x - tvx - rvx, center.y - tvy - rvy);
    corners[2] = makeCorner (center.x + tvx + rvx, center.y + tvy + rvy);
    corners[3] = makeCorner (center.x - tvx + rvx, center.y - tvy + rvy);

    // Top edge, left edge and diagonal, all taken from corner 0; length is therefore the width.
    const float e1x = corners[2].x - corners[0].x, e1y = corners[2].y - corners[0].y;
    const float e2x = corners[1].x - corners[0].x, e2y = corners[1].y - corners[0].y;
    const float e3x = corners[3].x - corners[0].x, e3y = corners[3].y - corners[0].y;
    const float length = std::sqrt (e1x * e1x + e1y * e1y);

    origin = corners[0];
    unitX = e1x / length;
    unitY = e1y / length;
    inverseLength = 1.0f / length;

    // For the rectangle built above, alongE2, termB and termC come to 0 and d to 1, up to
    // rounding. crossE2 is then the height, so a 200 x 100 item gets inverseLength 0.005 and termQ
    // 0.01.
    const float crossE2 = cross (unitX, unitY, e2x, e2y);
    const float alongE2 = dot (e2x, e2y, unitX, unitY) / length;
    const float d = cross (unitX, unitY, e3x, e3y) / crossE2;

    termQ = 1.0f / crossE2;
    termA = -alongE2;
    termB = (dot (e3x, e3y, unitX, unitY) / length - alongE2 * d - 1.0f) / d;
    termC = d - 1.0f;
}

void SxTransform::rescale (SxTargetSize newSize, SxSourceSize oldSize, int mode)
{
    center = scaleToFit (center, newSize, oldSize, mode);

    // The size takes the ratio alone, because mode 4 of scaleToFit adds a centring offset that
    // suits only the position. Fitting 400 x 200 into 200 x 200 gives m 0.5: a width of 100
    // becomes 50, while a centre at (200, 100) moves to (100, 100).
    if (mode == 4)
    {
        const float m = std::min (newSize.size.width / oldSize.size.width,
                                  newSize.size.height / oldSize.size.height);
        scale.x *= m;
        scale.y *= m;
    }
    else
    {
        scale = scaleToFit (scale, newSize, oldSize, mode);
    }
}

void SxTransform::mapToLocal (float& x, float& y) const
{
    const float dx = x - origin.x;
    const float dy = y - origin.y;
    // For an unrotated 200 x 100 item with corner 0 at the origin, (50, 25) gives 0.25 for both u1
    // and v1. A zero width or height yields results that are not numbers, which the callers' range
    // tests turn away.
    const float u1 = dot (dx, dy, unitX, unitY) * inverseLength;
    const float v1 = cross (unitX, unitY, dx, dy) * termQ;
    const float u2 = u1 + termA * v1;

    x = (float) ((double) u2 / (double) (1.0f + termB * v1));
    y = (float) ((double) v1 / (double) (1.0f + termC * u2));
}

void SxTransform::mapFromLocal (float& u, float& v) const
{
    // Blends down the left and right edges by v, then across between those two points by u.
    const float leftX = corners[0].x + (corners[1].x - corners[0].x) * v;
    const float leftY = corners[0].y + (corners[1].y - corners[0].y) * v;
    const float rightX = corners[2].x + (corners[3].x - corners[2].x) * v;
    const float rightY = corners[2].y + (corners[3].y - corners[2].y) * v;

    const float t = u;
    u = leftX + (rightX - leftX) * t;
    v = leftY + (rightY - leftY) * t;
}

SxPoint SxTransform::getHandlePoint (int handle) const
{
    if (handle >= 0 && handle < 4)
        return corners[handle];

    // Corner pairs of the edge handles: 4 top, 5 bottom, 6 left, 7 right, the numbering
    // resizeFromHandle also uses.
    static constexpr int ends[4][2] = { { 0, 2 }, { 1, 3 }, { 0, 1 }, { 2, 3 } };
    if (handle >= 4 && handle < 8)
        return midPoint (corners[ends[handle - 4][0]], corners[ends[handle - 4][1]]);

    return {};
}

SxRect SxTransform::getBoundingBox() const
{
    float minX = 50000.0f, minY = 50000.0f, maxX = 0.0f, maxY = 0.0f;
    for (const auto& c : corners)
    {
        minX = std::min (minX, c.x);
        minY = std::min (minY, c.y);
        maxX = std::max (maxX, c.x);
        maxY = std::max (maxY, c.y);
    }

    // The subtraction makes right and bottom inclusive: corners from 10 to 20 give 10 to 19. As
    // the maxima start at 0, neither falls below -1.
    return SxRect ((float) truncateCoordinate (minX), (float) truncateCoordinate (minY),
                   (float) (truncateCoordinate (maxX) - 1), (float) (truncateCoordinate (maxY) - 1));
}

float SxTransform::getCoverageAt (bool soft, float x, float y) const
{
    float u = x, v = y;
    mapToLocal (u, v);

    const float hard = (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f) ? 1.0f : 0.0f;
    if (! soft)
        return hard;

    // Turns an overshoot in unit coordinates into pixels, capped at 1: at width 200, u 1.002 lies
    // 0.4 pixels out, which leaves a coverage of 0.6.
    auto outside = [] (float w, float extent)
    {
        if (w < 0.0f)
            return std::min (-w * extent, 1.0f);
        if (w > 1.0f)
            return std::min ((w - 1.0f) * extent, 1.0f);
        return 0.0f;
    };

    // A coordinate that is not a number fails both comparisons in the lambda and leaves value at
    // 1, so hard decides, and it is 0 there.
    const float value = (1.0f - outside (u, scale.x)) * (1.0f - outside (v, scale.y));
    return value < 1.0f ? value : hard;
}

bool SxTransform::containsPoint (const SxPoint& p) const
{
    return getCoverageAt (true, p.x, p.y) != 0.0f;
}

bool SxTransform::intersectsRect (const SxRect& rect) const
{
    if (! isUnsetRect (rect))
        for (int k : { 0, 2, 1, 3 })
            if (corners[k].x >= rect.left && corners[k].x <= rect.right
                && corners[k].y >= rect.top && corners[k].y <= rect.bottom)
                return true;

    const SxPoint topLeft (rect.left, rect.top), topRight (rect.right, rect.top);
    const SxPoint bottomLeft (rect.left, rect.bottom), bottomRight (rect.right, rect.bottom);

    if (getCoverageAt (true, topLeft.x, topLeft.y) != 0.0f
        && getCoverageAt (true, topRight.x, topRight.y) != 0.0f
        && getCoverageAt (true, bottomLeft.x, bottomLeft.y) != 0.0f
        && getCoverageAt (true, bottomRight.x, bottomRight.y) != 0.0f)
        return true;

    // Corners are numbered left side first, so a walk round the outline goes 0, 1, 3, 2. The edge
    // test catches a bar passing right through the rectangle with no corner of either inside the
    // other.
    const SxSegment quadEdges[4] = { { corners[0], corners[1] }, { corners[1], corners[3] },
                                     { corners[3], corners[2] }, { corners[2], corners[0] } };
    const SxSegment rectEdges[4] = { { bottomLeft, topLeft }, { bottomLeft, bottomRight },
                                     { bottomRight, topRight }, { topRight, topLeft } };

    // A rotated quad straddling all sides of the rectangle crosses it up to eight times;
    // any crossing is an overlap, except that crossings found only at (0, 0) do not count.
    for (const auto& q : quadEdges)
        for (const auto& r : rectEdges)
        {
            SxPoint crossing;
            if (intersectSegments (q, r, crossing) && (crossing.x != 0.0f || crossing.y != 0.0f))
                return true;
        }

    return false;
}

void SxTransform::resizeFromHandle (int handle, const SxPoint& point, bool symmetric,
                                    const SxPoint& minimumSize, bool sizeOnly)
{
    if (handle < 4 || handle > 7)
        return;

    const double s = std::sin (orientation);
    const double c = std::cos (orientation);
    // X runs from the left edge towards the right edge, Y from the top edge to the bottom.
    const double xAxisX = c, xAxisY = -s;
    const double yAxisX = s, yAxisY = c;

    const bool vertical = handle == 4 || handle == 5;
    const double axisX = vertical ? yAxisX : xAxisX;
    const double axisY = vertical ? yAxisY : xAxisY;
    const double oldExtent = vertical ? scale.y : scale.x;
    const double minimum = vertical ? minimumSize.y : minimumSize.x;

    // The edge opposite the dragged one, and the sign of the dragged edge along the axis.
    const double towardsDragged = (handle == 5 || handle == 7) ? 1.0 : -1.0;
    // This edge stays put in a plain drag. With centre x 100, width 200 and handle 7 pulled to x
    // 250, it lies at 0, reach is 250 and the centre moves to 125.
    const double oppositeX = center.x - towardsDragged * oldExtent / 2.0 * axisX;
    const double oppositeY = center.y - towardsDragged * oldExtent / 2.0 * axisY;

    // Only movement along the axis counts. Dragging past the opposite edge makes reach negative,
    // and the minimum size then applies.
    const double reach = towardsDragged * (((double) point.x - oppositeX) * axisX
                                           + ((double) point.y - oppositeY) * axisY);
    const double newExtent = std::max (reach, minimum);
    const double delta = newExtent - oldExtent;

    double extent = newExtent;
    // The same drag from 200 to 250 gives 2 * 250 - 200 = 300 about an unmoved centre.
    if (symmetric)
    {
        // Both edges move by delta; past the centre that would turn the item inside out.
        extent = std::max (2.0 * newExtent - oldExtent, minimum);
    }
    else if (! sizeOnly)
    {
        center.x = (float) (center.x + towardsDragged * delta / 2.0 * axisX);
        center.y = (float) (center.y + towardsDragged * delta / 2.0 * axisY);
    }

    (vertical ? scale.y : scale.x) = (float) extent;
}

void SxTransform::remapThrough (const SxTransform& newQuad, const SxTransform& oldFrame)
{
    SxPoint p[4];
    for (int k = 0; k < 4; ++k)
    {
        // Each corner keeps its place relative to the frame, so the cached corners and terms of
        // this item and of both arguments must be current.
        float u = corners[k].x, v = corners[k].y;
        oldFrame.mapToLocal (u, v);
        newQuad.mapFromLocal (u, v);
        p[k] = SxPoint (u, v);
    }

    // The mapped corners need not form a rectangle, so one is fitted: the height is the least
    // distance between top and bottom edges, the width that between left and right.
    const float height = SxSegment (p[1], p[3]).distanceTo (SxSegment (p[0], p[2]));
    const float width = SxSegment (p[1], p[0]).distanceTo (SxSegment (p[3], p[2]));

    scale = SxPoint (width, height);
    center = midPoint (p[0], p[3]);

    // The angle is taken along the longer side, where a small shift of a corner turns it less. A
    // left middle of (0, 50) and a centre of (100, 50) give a quarter turn minus halfPi, so 0.
    if (width > height)
    {
        const SxPoint left = midPoint (p[0], p[1]);
        orientation = std::atan2 (center.x - left.x, center.y - left.y) - juce::MathConstants<float>::halfPi;
    }
    else
    {
        const SxPoint top = midPoint (p[0], p[2]);
        orientation = std::atan2 (center.x - top.x, center.y - top.y);
    }

    update();
}

void SxTransform::drawAlphaImage (SxImageAlphaByte& target, const SxImageAlphaByte& source, bool bilinear,
                                  const SxRect* clip, float factor)
{
    update();

    if (target.pixels == nullptr || source.pixels == nullptr
        || target.width <= 0 || target.height <= 0 || source.width <= 0 || source.height <= 0)
        return;

    // Padding makes up for truncation: with corners reaching 20.9 the box ends at 19, though
    // column 20 is still inside. A box of four zeros counts as unset and is widened to the whole
    // target, where the test on u and v still limits the drawing.
    SxRect box = getBoundingBox();
    if (! isUnsetRect (box))
        box = SxRect (box.left - 2.0f, box.top - 2.0f, box.right + 2.0f, box.bottom + 2.0f);
    if (! clipRectToBounds (box, imageBoundsRect (target.width, target.height)))
        return;
    if (clip != nullptr && ! isUnsetRect (*clip) && ! clipRectToBounds (box, *clip))
        return;

    const int lastColumn = source.width - 1;
    const int lastRow = source.height - 1;

    // Every row is written from the source alone, so the rows go to the worker pool.
    forEachRowInBands ((int) box.top, (int) std::floor (box.bottom), (int64_t) (box.right - box.left + 1.0f) * 2, [&] (int y)
    {
        uint8_t* row = target.getRow (y);

        for (int x = (int) box.left; (float) x <= box.right; ++x)
        {
            float u = (float) x, v = (float) y;
            mapToLocal (u, v);
            // The negated form also skips the pixel when u or v is not a number.
            if (! (u >= 0.0f && u < 1.0f && v >= 0.0f && v < 1.0f))
                continue;

            const float sx = u * (float) source.width;
            const float sy = v * (float) source.height;
            // u and v are below 1, but the products can round up to the size itself.
            const int c0 = std::min ((int) sx, lastColumn);
            const int r0 = std::min ((int) sy, lastRow);

            int s;
            if (! bilinear)
            {
                s = source.getRow (r0)[c0];
            }
            else
            {
                const int c1 = c0 < lastColumn ? c0 + 1 : c0;
                const int r1 = r0 < lastRow ? r0 + 1 : r0;
                // Weights are in 256ths: halfway between 100 and 200, fx is 128 and (100 * 128 +
                // 200 * 128 + 127) >> 8 gives 150.
                const int fx = std::min ((int) ((sx - (float) c0) * 256.0f), 256);
                const int fy = std::min ((int) ((sy - (float) r0) * 256.0f), 256);
                const uint8_t* p0 = source.getRow (r0);
                const uint8_t* p1 = source.getRow (r1);
                const int top = (p0[c0] * (256 - fx) + p0[c1] * fx + 127) >> 8;
                const int bottom = (p1[c0] * (256 - fx) + p1[c1] * fx + 127) >> 8;
                s = (top * (256 - fy) + bottom * fy + 127) >> 8;
            }

            if (factor != 1.0f)
                s = std::min (std::max ((int) ((float) s * factor), 0), 255);

            const int t = row[x];
            // s fills its share of what t leaves free: t 100 and s 128 give 100 + 128 * 155 / 255
            // = 177. With s held to 0..255, the result is never below t nor above 255.
            row[x] = (uint8_t) (t + s * (255 - t) / 255);
        }
    });
}
