/*
 * Computes the direction toward a light from two angles in double precision, narrowing to float
 * before normalize3 runs.
 */
#include "gpu/LightDirection.h"

#include <cmath>

SxPoint lightDirection (double azimuthRadians, double elevationRadians)
{
    const double a = azimuthRadians, e = elevationRadians;
    SxPoint light ((float) (std::cos (e) * std::cos (a)), (float) (std::cos (e) * std::sin (a)));
    light.z = (float) std::sin (e);
    normalize3 (light);
    return light;
}
