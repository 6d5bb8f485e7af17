#pragma once

#include "foundation/geometry/AgedPaintFloatMask.h"
#include "foundation/geometry/SxPoint.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/SxBrush.h"

#include <cstdint>

// Laying one dab of a brush tip, centred on a point, into an image. Only the part of the dab
// inside the destination is laid. The point's third component is the dab's strength
// (pressure), kept in 0..1 by callers.
//
// Every operation takes an optional modulation mask, read at the destination position (255
// where it is null or smaller than the destination): the dab byte d becomes the rounded
// quotient of d x modulation by 255. Without a modulation mask the dab is the brush's mask
// exactly.

// Lays the packed colour (its alpha scaled by dab x strength) over the pixels by source-over.
// The dab is the brush's mask scaled by scale.
void stampBrushColour (SxImageRgbaBytes& destination, const SxImageAlphaByte* modulation,
                       const SxPoint& point, uint32_t colour, SxBrush& brush, float scale = 1.0f);
void stampBrushColour (SxImageRgbaBytes& destination, const SxPoint& point, uint32_t colour,
                       SxBrush& brush, float scale = 1.0f);

// Raises the mask toward 255 by dab / 255 x value (0..255) x strength of the distance left;
// never lowers a byte. The dab is the brush's mask scaled by scale.
void stampBrushAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte* modulation,
                      const SxPoint& point, int value, SxBrush& brush, float scale = 1.0f);
void stampBrushAlpha (SxImageAlphaByte& destination, const SxPoint& point, int value,
                      SxBrush& brush, float scale = 1.0f);

// Lowers the mask by dab x strength x the point's strength, limited to 0..255.
void eraseBrushAlpha (SxImageAlphaByte& destination, const SxImageAlphaByte* modulation,
                      const SxPoint& point, SxBrush& brush, float strength);
void eraseBrushAlpha (SxImageAlphaByte& destination, const SxPoint& point, SxBrush& brush,
                      float strength);

// Moves each float f toward 1 by (1 - f) x dab / 255 x strength; a negative strength moves
// it the other way. The point's strength is not used and nothing is limited.
void stampBrushFloat (AgedPaintFloatMask& destination, const SxImageAlphaByte* modulation,
                      const SxPoint& point, SxBrush& brush, float strength);
void stampBrushFloat (AgedPaintFloatMask& destination, const SxPoint& point, SxBrush& brush,
                      float strength);
