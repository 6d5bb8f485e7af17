/*
 * Pairs a texture with a framebuffer for passes to draw into, and ties both names to one owner.
 * Creation allocates the texture's store, attaches it and asks the driver for the status. Any
 * status but GL_FRAMEBUFFER_COMPLETE means it cannot be drawn to, though names may exist and still
 * need deleting.
 */
#include "gpu/GpuFramebuffer.h"

#include "gpu/GpuImageTransfer.h"

GLenum attachFramebufferTexture (int width, int height, GLuint texture, GLuint& framebuffer)
{
    framebuffer = 0;
    glGenFramebuffers (1, &framebuffer);
    if (framebuffer == 0)
        return 0;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glBindTexture (GL_TEXTURE_2D, texture);
    // The null pointer allocates the store without filling it, so its contents are undefined until
    // drawn or cleared. Without a store the attachment would be incomplete.
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus (GL_FRAMEBUFFER);
    glBindTexture (GL_TEXTURE_2D, 0);
    return status;
}

GLenum createFramebufferTexture (int width, int height, GLuint& framebuffer, GLuint& texture)
{
    // Cleared here because the early return below never reaches the call that sets it.
    framebuffer = 0;
    glActiveTexture (GL_TEXTURE1);
    texture = createImageTexture (true);
    if (texture == 0)
        return 0;
    return attachFramebufferTexture (width, height, texture, framebuffer);
}

void deleteFramebufferTexture (GLuint& framebuffer, GLuint& texture)
{
    if (framebuffer != 0)
    {
        // Unbinds whatever framebuffer is current, even another one, so later drawing has to bind
        // its own again.
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
    }
    if (texture != 0)
        glDeleteTextures (1, &texture);
    framebuffer = texture = 0;
}

GLenum GpuFramebuffer::create (int w, int h)
{
    release();
    const GLenum status = createFramebufferTexture (w, h, framebuffer, texture);
    // Recorded whatever the status is, so callers judge by the returned status, not by hasSize.
    width = w;
    height = h;
    if (status == GL_FRAMEBUFFER_COMPLETE)
        glViewport (0, 0, w, h);
    return status;
}

bool GpuFramebuffer::bind() const
{
    if (framebuffer == 0)
        return false;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, width, height);
    return true;
}

void GpuFramebuffer::release()
{
    deleteFramebufferTexture (framebuffer, texture);
    width = height = 0;
}
