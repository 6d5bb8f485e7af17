#pragma once

// A point of six floats: position, a homogeneous third component kept at 1 and three
// further values that copies carry along and no geometry operation interprets.
struct SxPoint
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 1.0f;
    float extra1 = 0.0f;
    float extra2 = 0.0f;
    float extra3 = 0.0f;

    SxPoint() = default;
    SxPoint (float px, float py) : x (px), y (py) {}
};

inline float sqr (float v) { return v * v; }

// Euclidean distance of the x and y of two points.
float distanceBetween (const SxPoint& p, const SxPoint& q);

// The point halfway between p and q.
SxPoint midPoint (const SxPoint& p, const SxPoint& q);

// (y, -x) when sense is true, (-y, x) when false.
SxPoint perpendicular (const SxPoint& v, bool sense);

// Rotates v in place by angle radians.
void rotateVector (SxPoint& v, float angle);

// Divides x, y and the third component by their Euclidean length, in place.
void normalize3 (SxPoint& v);
