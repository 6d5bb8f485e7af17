#pragma once

#include "foundation/image/SxImageRgbaBytes.h"

// Blends texture over image in place in overlay mode, the texture stretched over the whole
// image, mixed by strength (0 leaves the image as it is, 1 gives the pure blend); alpha is
// kept. Images larger than a texture are done in tiles, each taking the matching part of the
// texture. A null or empty image or texture leaves the image alone and counts as done.
// False, logged, when the GPU work failed; the image may then be partly blended.
// The caller holds the GPU lock.
bool applyOverlayTexture (SxImageRgbaBytes* image, const SxImageRgbaBytes* texture, float strength);
