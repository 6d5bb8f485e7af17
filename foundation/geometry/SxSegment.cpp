/*
 * Measures distances from points and segments to segments, and stores a segment as a nested
 * property set. The distance between two segments first asks whether they cross and otherwise
 * falls back on the four distances from an end to the other segment.
 */
#include "foundation/geometry/SxSegment.h"

#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/GeometryHelpers.h"

#include <algorithm>

float distanceToSegment (const SxPoint& p, const SxPoint& a, const SxPoint& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0.0f)
        return distanceBetween (p, a);

    // t places the foot of the perpendicular as a fraction of the way from a to b: for a (0, 0), b
    // (10, 0) and p (4, 3) it is 0.4, so the foot is (4, 0) and the distance 3.
    const float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    if (t < 0.0f)
        return distanceBetween (p, a);
    if (t > 1.0f)
        return distanceBetween (p, b);
    return distanceBetween (p, SxPoint (a.x + t * dx, a.y + t * dy));
}

float SxSegment::distanceTo (const SxSegment& other) const
{
    SxPoint crossing;
    if (intersectSegments (*this, other, crossing))
        return 0.0f;

    // Segments that do not cross are nearest at an end of one of them, so four distances suffice.
    // The start value caps the result at 65535.
    float best = 65535.0f;
    best = std::min (best, distanceToSegment (mPt1, other.mPt1, other.mPt2));
    best = std::min (best, distanceToSegment (mPt2, other.mPt1, other.mPt2));
    best = std::min (best, distanceToSegment (other.mPt1, mPt1, mPt2));
    best = std::min (best, distanceToSegment (other.mPt2, mPt1, mPt2));
    return best;
}

void SxSegment::saveToPropertySet (SxPropertySet& set, juce::StringRef key) const
{
    SxPropertySet stored;
    stored.setFloatValue ("mPt1.x", mPt1.x);
    stored.setFloatValue ("mPt1.y", mPt1.y);
    stored.setFloatValue ("mPt2.x", mPt2.x);
    stored.setFloatValue ("mPt2.y", mPt2.y);

    const auto xml = stored.createXml ("segment");
    set.setValue (key, xml.get());
}

bool SxSegment::loadFromPropertySet (const SxPropertySet& set, juce::StringRef key)
{
    const auto xml = set.getXmlValue (key);
    if (xml == nullptr)
        return false;

    SxPropertySet stored;
    stored.restoreFromXml (*xml);
    mPt1.x = stored.getFloatValue ("mPt1.x");
    mPt1.y = stored.getFloatValue ("mPt1.y");
    mPt2.x = stored.getFloatValue ("mPt2.x");
    mPt2.y = stored.getFloatValue ("mPt2.y");
    return true;
}
