#pragma once

#include "foundation/geometry/SxPoint.h"

// The unit vector toward a light at the given azimuth and elevation (radians), in image axes
// (x right, y down, z out of the image): (cos e cos a, cos e sin a, sin e), normalised. The
// passes differ only in how their settings turn into these two angles.
SxPoint lightDirection (double azimuthRadians, double elevationRadians);
