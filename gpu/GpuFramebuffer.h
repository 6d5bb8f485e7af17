#pragma once

#include "gpu/GLHeaders.h"

// The render target of every pass: a framebuffer whose colour attachment 0 is an RGBA
// texture of the pass's size. All calls need the shared context current.

// Gives texture an RGBA store of width x height and attaches it to a new framebuffer, which
// is left bound. Returns the framebuffer status; 0 when no framebuffer name could be made.
// The caller deletes the names it received whatever the status.
GLenum attachFramebufferTexture (int width, int height, GLuint texture, GLuint& framebuffer);
// A new linear, clamped texture on unit 1 and a framebuffer over it, as above.
GLenum createFramebufferTexture (int width, int height, GLuint& framebuffer, GLuint& texture);
// Unbinds and deletes both names (either may be 0) and sets them to 0.
void deleteFramebufferTexture (GLuint& framebuffer, GLuint& texture);

// A framebuffer and its texture owned together; deleted with the object.
class GpuFramebuffer
{
public:
    GpuFramebuffer() = default;
    ~GpuFramebuffer() { release(); }

    // Makes a new framebuffer of the size (the old one is deleted), bound with the viewport
    // set to it. Returns the framebuffer status.
    GLenum create (int width, int height);
    // Binds it and sets the viewport; false when there is none.
    bool bind() const;
    void release();

    bool exists() const noexcept { return framebuffer != 0; }
    bool hasSize (int w, int h) const noexcept { return framebuffer != 0 && width == w && height == h; }
    GLuint getFramebuffer() const noexcept { return framebuffer; }
    GLuint getTexture() const noexcept { return texture; }
    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }

    GpuFramebuffer (const GpuFramebuffer&) = delete;
    GpuFramebuffer& operator= (const GpuFramebuffer&) = delete;

private:
    GLuint framebuffer = 0, texture = 0;
    int width = 0, height = 0;
};
