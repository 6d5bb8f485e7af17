#pragma once

#include <cstddef>

// The aged-paint layer's crack height field: width x height floats, row by row.
// Dab stamping uses only data, width and height; ownsData says whether the destructor
// frees the floats.
struct AgedPaintFloatMask
{
    float* data = nullptr;
    int width = 0;
    int height = 0;
    bool ownsData = false;

    AgedPaintFloatMask() = default;

    // An owned, zero-filled field of the given size.
    AgedPaintFloatMask (int w, int h)
        : data (new float[(size_t) (w > 0 ? w : 0) * (size_t) (h > 0 ? h : 0)]()),
          width (w > 0 ? w : 0), height (h > 0 ? h : 0), ownsData (true) {}

    ~AgedPaintFloatMask()
    {
        if (ownsData)
            delete[] data;
    }

    AgedPaintFloatMask (const AgedPaintFloatMask&) = delete;
    AgedPaintFloatMask& operator= (const AgedPaintFloatMask&) = delete;

    float* getRow (int y) const { return data + (size_t) y * (size_t) width; }
};
