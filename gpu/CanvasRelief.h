#pragma once

#include "foundation/geometry/SxPoint.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

// Lights image in place by a height map (the canvas weave, or a map of brush heights), so
// that the paint seems to lie on that surface. A map of the image's size is laid on it pixel
// for pixel; any other map repeats over the image from its top-left corner, one map texel
// covering scale image pixels. The light comes from azimuth degrees (-45 is the upper left)
// and elevation degrees; a larger depth gives a stronger relief, and the two adjusters scale
// the lit and the shaded sides. A level map leaves the image as it was; alpha is kept.
// Images larger than a texture are done in tiles with margins, so the result has no seams.
// An empty image counts as done; false, logged, for an empty map or failed GPU work.
// The caller holds the GPU lock.
bool applyCanvasRelief (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float scale,
                        float azimuth, float elevation, float depth,
                        float lightAdjuster, float shadowAdjuster);

// applyCanvasRelief with the light from the upper left: azimuth -45, elevation 55.
bool applyCanvasReliefDefaultLight (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float scale,
                                    float depth, float lightAdjuster, float shadowAdjuster);

// The unit vector toward the light in image axes (x right, y down, z out of the image):
// a = (azimuth - 90) / 360 x 2 pi and e = elevation / 360 x pi / 2 give
// (cos e cos a, cos e sin a, sin e). x, y and the third component hold it.
SxPoint reliefLightVector (float azimuth, float elevation);

// The surface scale the lighting divides the slopes by, for an image of width x height:
// 10 / max (depth x ((max (width, height) / 1024 + 1) / 2) x 0.4, 0.001).
float reliefNormalizedHeight (int width, int height, float depth);

// The pixels added on every side of a relief tile, so that the slopes at its border see
// their neighbours.
constexpr int kReliefTileMargin = 20;

// The relief tile edge: min (2000, the maximum texture size less both margins).
int reliefTileEdge();
