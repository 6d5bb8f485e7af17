#pragma once

#include "foundation/geometry/SxRect.h"
#include "foundation/image/SxImageAlphaByte.h"

#include <cstdint>

class SxImageAlphaByte;
class SpriteSheet;
class SxImageRgbaBytes;
class SxPlacement;

// The arithmetic of the painted edge, apart from the layer so that each step can be checked.

// The border of the Square edge in pixels: int(resolution factor x 8.75).
int squareEdgeBorder (float resolutionFactor);

// The part of the colour-sampling box (0, 0, boxSize, boxSize) that has the picture's aspect,
// centred in the box; the picture is width x height pixels. A picture one pixel wide or high
// gives 0, 0, width - 1, height - 1.
SxRect fitSamplingRect (int width, int height, int boxSize);

// Stamps a grid row or column of extent pixels takes for stamps of the given extent and
// blend: int((0.25 blend + 1.2) x (extent / stampExtent) x 1.15), at least 1 (a stamp larger
// than the picture still gives one cell).
int paintedEdgeGridCount (float blend, int extent, float stampExtent);

// edge = (edge x (256 - k) + stroke x k + 127) >> 8 for every byte; both of one size.
void mixPaintedStrokes (SxImageAlphaByte& edge, const SxImageAlphaByte& strokes, int k);

// The canvas weave of a canvas style, the shared copy from the archive: linen when the
// style is not 0, else canvas. Null when the archive has none.
SxRef<SxImageAlphaByte> findCanvasWeave (int canvasStyle);

// Every byte b becomes 255 - b.
void invertAlphaImage (SxImageAlphaByte& image);

// Loads a stamp sheet of the archive's brush group (the small group for thumbnails) with
// its atlas text. Missing or unusable entries are logged under who and give false.
bool loadArchiveStampSheet (SpriteSheet& sheet, const char* sheetName, const char* atlasName, bool smallPreview,
                            const char* who);

// The live preview of a dragged mask: draws mask through a copy of
// placement with centre and size multiplied by shrink, black at alpha alphaOf (m) inside
// the quad, m the mask byte at the pixel's place in the quad.
void drawPlacedMaskPreview (SxImageRgbaBytes& preview, const SxImageAlphaByte& mask, const SxPlacement& placement,
                            float shrink, uint8_t (*alphaOf) (uint8_t));
