/*
 * Moves pixels between image buffers in memory and GL textures or framebuffers. Bytes travel
 * labelled as GL_RGBA in the order they lie, so any reordering is done in memory or left to the
 * shaders. Uploads bind to the active unit and leave the texture bound, so the caller picks the
 * unit first.
 */
#include "gpu/GpuImageTransfer.h"

GLuint createImageTexture (bool linear)
{
    GLuint texture = 0;
    glGenTextures (1, &texture);
    if (texture == 0)
        return 0;
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture (GL_TEXTURE_2D, 0);
    return texture;
}

bool uploadTextureBytes (GLuint texture, const uint8_t* bytes, int width, int height)
{
    if (texture == 0 || bytes == nullptr || width <= 0 || height <= 0)
        return false;
    glBindTexture (GL_TEXTURE_2D, texture);
    // Pixel store settings belong to the context and outlast a call, so both are set anew. Rows of
    // four-byte pixels are multiples of four, so this alignment adds no padding.
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return true;
}

// Acts on the texture bound to the active unit, after its upload: the smaller levels are computed
// from level 0, so a new upload needs another call.
void useMipmaps (bool repeat)
{
    if (repeat)
    {
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap (GL_TEXTURE_2D);
}

// A mask 5 pixels wide has rows of 5 bytes; with an alignment of 4, GL would step 8 bytes a row
// and skew the picture.
bool uploadGreyTexture (GLuint texture, const SxImageAlphaByte& mask)
{
    if (texture == 0 || mask.getPixels() == nullptr || mask.width <= 0 || mask.height <= 0)
        return false;
    glBindTexture (GL_TEXTURE_2D, texture);
    // Rows of one byte a pixel are not padded to four.
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_LUMINANCE, mask.width, mask.height, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE,
                  mask.getPixels());
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    return true;
}

bool uploadImageToTexture (GLuint texture, SxImageRgbaBytes& image, GpuByteOrder order)
{
    if (order == GpuByteOrder::asStored)
        return uploadTextureBytes (texture, image.getPixels(), image.width, image.height);

    // The image is reordered in place and turned back even when the upload fails, so no other
    // thread may use its pixels meanwhile.
    image.convertArgbToRgba();
    const bool done = uploadTextureBytes (texture, image.getPixels(), image.width, image.height);
    image.convertRgbaToArgb();
    return done;
}

bool readFramebufferInto (SxImageRgbaBytes& image, int width, int height, GpuByteOrder order)
{
    if (image.getPixels() == nullptr || width <= 0 || height <= 0 || width > image.width || height > image.height)
        return false;
    const bool rotated = order == GpuByteOrder::rotatedToRgba;
    // The conversion below covers the whole image, so after a partial read it would also reorder
    // pixels that the read never wrote.
    if (rotated && (width != image.width || height != image.height))
        return false;

    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    // Rows are spaced by the image's width: reading 60 x 40 into an image of 100 x 80 fills the
    // first 60 pixels of the first 40 rows and leaves the rest alone.
    glPixelStorei (GL_PACK_ROW_LENGTH, image.width);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.getPixels());
    glPixelStorei (GL_PACK_ROW_LENGTH, 0);

    if (rotated)
        image.convertRgbaToArgb();
    return true;
}
