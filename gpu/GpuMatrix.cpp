/*
 * Builds the column-major matrices that place and project sprites; the functions share no state,
 * and their results are combined through matrixMultiply.
 */
#include "gpu/GpuMatrix.h"

#include <cmath>

GpuMatrix4 matrixIdentity()
{
    GpuMatrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

GpuMatrix4 matrixMultiply (const GpuMatrix4& a, const GpuMatrix4& b)
{
    // The sums go into a separate r, so a caller may assign the result back to a or b.
    GpuMatrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

GpuMatrix4 matrixRotateZ (float angle)
{
    GpuMatrix4 r = matrixIdentity();
    const float c = std::cos (angle);
    const float s = std::sin (angle);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

GpuMatrix4 matrixTranslate (float x, float y, float z)
{
    GpuMatrix4 r = matrixIdentity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

// Opposite bounds must differ, or the divisions are by zero. With left 0 and right 200, x = 200
// gives 200 * 0.01 - 1 = 1 and x = 0 gives -1.
GpuMatrix4 matrixOrtho (float left, float right, float bottom, float top, float nearZ, float farZ)
{
    GpuMatrix4 r;
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -2.0f / (farZ - nearZ);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    r.m[15] = 1.0f;
    return r;
}
