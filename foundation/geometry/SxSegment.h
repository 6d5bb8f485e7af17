#pragma once

#include "foundation/geometry/SxPoint.h"

#include <juce_core/juce_core.h>

class SxPropertySet;

// A line segment between two points, stored as a nested set of "mPt1.x", "mPt1.y",
// "mPt2.x" and "mPt2.y".
struct SxSegment
{
    SxPoint mPt1;
    SxPoint mPt2;

    SxSegment() = default;
    SxSegment (const SxPoint& p1, const SxPoint& p2) : mPt1 (p1), mPt2 (p2) {}

    // Writes the four coordinates as a nested set under key.
    void saveToPropertySet (SxPropertySet& set, juce::StringRef key) const;
    // Reads the nested set under key (missing coordinates read as 0). Leaves the segment
    // as it is and returns false when the key holds no XML.
    bool loadFromPropertySet (const SxPropertySet& set, juce::StringRef key);

    // 0 when the segments cross; otherwise the least distance from an end of one to the
    // other segment.
    float distanceTo (const SxSegment& other) const;
};

// The distance from p to the segment (a, b); a segment of zero length gives |p - a|.
float distanceToSegment (const SxPoint& p, const SxPoint& a, const SxPoint& b);
