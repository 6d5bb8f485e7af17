#pragma once

// Four-by-four matrices for the sprite passes, column-major as glUniformMatrix4fv takes them
// untransposed: element (row r, column c) is m[c * 4 + r].
struct GpuMatrix4
{
    float m[16] = {};
};

GpuMatrix4 matrixIdentity();
// a x b: b is applied to a vector first.
GpuMatrix4 matrixMultiply (const GpuMatrix4& a, const GpuMatrix4& b);
// Turns by angle radians about z: (x cos - y sin, x sin + y cos).
GpuMatrix4 matrixRotateZ (float angle);
GpuMatrix4 matrixTranslate (float x, float y, float z);
// Maps left..right, bottom..top and near..far onto -1..1 (near to -1 when near < far).
GpuMatrix4 matrixOrtho (float left, float right, float bottom, float top, float nearZ, float farZ);
