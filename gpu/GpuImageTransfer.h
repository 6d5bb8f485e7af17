#pragma once

#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/GLHeaders.h"

// Moving SxImageRgbaBytes pixels to and from the GPU. Every call needs the shared context
// current (useSharedContext or a ScopedGpuRender). Rows go up and come back in buffer
// order: buffer row 0 is texture row 0 and framebuffer row 0, so nothing is ever flipped.
enum class GpuByteOrder
{
    // Bytes as they lie (A, R, G, B): the shaders reorder them with swizzleIn/swizzleOut.
    asStored,
    // Rotated to R, G, B, A for the GPU (atlases, maps sampled as real colours) and back to
    // A, R, G, B after a read-back.
    rotatedToRgba
};

// A new texture bound on the active unit with clamp-to-edge wrapping and linear (or, when
// linear is false, nearest) filtering, then unbound. 0 when the driver gives none.
GLuint createImageTexture (bool linear = true);

// Uploads width x height pixels of 4 bytes, tightly packed, into the texture (bound on the
// active unit and left bound). False, uploading nothing, for a missing texture or buffer or
// a size that is not positive.
bool uploadTextureBytes (GLuint texture, const uint8_t* bytes, int width, int height);

// Builds the mip levels of the texture bound on the active unit and samples it trilinear
// from them, so a picture drawn smaller than it is averages instead of aliasing. repeat
// also wraps it in both directions (a tiling map) instead of clamping to its edges.
void useMipmaps (bool repeat);

// Uploads the mask as a one-channel (luminance) texture: sampled, every colour channel
// holds the byte and alpha is 1. False, uploading nothing, for a missing texture or mask.
bool uploadGreyTexture (GLuint texture, const SxImageAlphaByte& mask);

// Uploads the whole image in the given order. For rotatedToRgba the image is rotated in
// place for the upload and rotated back before returning, so it ends as it was.
bool uploadImageToTexture (GLuint texture, SxImageRgbaBytes& image, GpuByteOrder order);

// Reads width x height pixels of the bound framebuffer into the image's top-left corner
// (rows at the image's own stride). False, reading nothing, when the size is not positive or
// exceeds the image; rotatedToRgba also needs the image to be exactly that size.
bool readFramebufferInto (SxImageRgbaBytes& image, int width, int height, GpuByteOrder order);
