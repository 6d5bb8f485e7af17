#pragma once

// A float rectangle with inclusive right and bottom edges: pixel loops run while the
// coordinate is at most right (bottom). The unset value is 50000, 50000, -50000, -50000;
// four zeros also count as unset wherever a rectangle is clipped.
struct SxRect
{
    float left = 50000.0f;
    float top = 50000.0f;
    float right = -50000.0f;
    float bottom = -50000.0f;

    SxRect() = default;
    SxRect (float l, float t, float r, float b) : left (l), top (t), right (r), bottom (b) {}

    static SxRect unset() { return {}; }

    bool operator== (const SxRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!= (const SxRect& o) const { return ! (*this == o); }
};

// True when r is exactly the unset value or all four fields are 0.
bool isUnsetRect (const SxRect& r);
