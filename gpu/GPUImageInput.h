#pragma once

#include "foundation/geometry/SxPoint.h"
#include "gpu/GLHeaders.h"

// Anything that accepts textures in a GPU chain. Sizes are SxPoint values holding width and
// height in x and y. The defaults do nothing.
class GPUImageInput
{
public:
    virtual ~GPUImageInput() = default;

    // The source has drawn or uploaded a new frame.
    virtual void frameReady() {}
    // The source's texture for the given slot.
    virtual void setInputTexture (GLuint texture, int index) { (void) texture; (void) index; }
    // The slot the next source will feed.
    virtual int nextAvailableTextureIndex() const { return 0; }
    // The size of the frames that arrive at the given slot.
    virtual void setInputSize (const SxPoint& size, int index) { (void) size; (void) index; }
    // The chain has delivered its last frame.
    virtual void endProcessing() {}
};
