/*
 * Draws a pass that reads two textures: the input, which the base class binds, and the overlay
 * image, uploaded from its pixels at each draw. The program is built first, because building it
 * looks up the uniforms and resets the strength. The overlay image has to be set before the set-up
 * for size, which reads its dimensions.
 */
#include "gpu/GPUImageOverlay.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/ShaderSources.h"

GPUImageOverlay::~GPUImageOverlay()
{
    // deleteOverlayTexture counts a user only when there is a texture, so without one there is no
    // use to give back.
    if (overlayTexture == 0)
        return;
    // Balanced, so that a pass destroyed without cleanup leaves the context released.
    deleteOverlayTexture();
    releaseSharedContext();
}

void GPUImageOverlay::initialize()
{
    initWithShaders (kOverlayVertexShader, juce::String (kSwizzleFunctions) + kOverlayFragmentShader);
}

bool GPUImageOverlay::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    if (! GPUImageComposite::initWithShaders (vertexText, fragmentText))
        return false;
    sourceImageUniform = program->uniformIndex ("srcImageTexture");
    texelWidthUniform = program->uniformIndex ("texelWidth");
    texelHeightUniform = program->uniformIndex ("texelHeight");
    sourceWidthUniform = program->uniformIndex ("srcWidth");
    sourceHeightUniform = program->uniformIndex ("srcHeight");
    strengthUniform = program->uniformIndex ("strength");
    // Replaces any strength set earlier, so a caller sets its own after the program is built.
    setStrength (1.0f);
    return true;
}

void GPUImageOverlay::deleteOverlayTexture()
{
    if (overlayTexture != 0 && useSharedContext())
        glDeleteTextures (1, &overlayTexture);
    overlayTexture = 0;
}

void GPUImageOverlay::deleteOutputTexture()
{
    GPUImageComposite::deleteOutputTexture();
    deleteOverlayTexture();
}

// The pass size is ignored: the texel step is that of the overlay image, so an image of 200 x 100
// gives 0.005 and 0.01. An empty image returns before the division and keeps the earlier values.
void GPUImageOverlay::setupForSize (const SxPoint&)
{
    if (overlayImage == nullptr || overlayImage->width <= 0 || overlayImage->height <= 0)
        return;
    texelWidth = 1.0f / (float) overlayImage->width;
    texelHeight = 1.0f / (float) overlayImage->height;
    if (program == nullptr || ! useSharedContext())
        return;
    // glUniform1f writes to the program in use, so this one has to be bound first.
    program->use();
    glUniform1f (texelWidthUniform, texelWidth);
    glUniform1f (texelHeightUniform, texelHeight);
}

void GPUImageOverlay::renderQuad (const GLfloat* vertices, const GLfloat* textureCoordinates, GLuint sourceTexture)
{
    // Suppressed drawing is not a failure, so nothing is reported.
    if (preventRendering)
        return;
    if (overlayImage == nullptr || overlayImage->getPixels() == nullptr)
    {
        reportFailure ("no overlay image to blend");
        return;
    }
    if (program == nullptr || ! useSharedContext())
    {
        reportFailure ("no program or context to draw with");
        return;
    }

    // The overlay goes up on its own unit; the filter's draw then binds the input and draws.
    program->use();
    // The upload binds the overlay to whichever unit is active, so unit 3 is selected before it
    // and matches the 3 given to the sampler below.
    glActiveTexture (GL_TEXTURE3);
    // The name is made at the first draw and reused; each upload replaces its store, so the image
    // may change size between draws.
    if (overlayTexture == 0)
        overlayTexture = createImageTexture (true);
    if (! uploadTextureBytes (overlayTexture, overlayImage->getPixels(), overlayImage->width, overlayImage->height))
    {
        reportFailure ("could not upload the overlay image");
        return;
    }
    glUniform1i (sourceImageUniform, 3);
    GPUImageComposite::renderQuad (vertices, textureCoordinates, sourceTexture);
}

void GPUImageOverlay::setStrength (float value)
{
    strength = value;
    setFloatUniform ("strength", value);
}

void GPUImageOverlay::setOverlayImage (const SxImageRgbaBytes* image)
{
    // Only the pointer is kept and the pixels are read at the draw, but the size is sent now: an
    // image resized later has to be set again.
    overlayImage = image;
    const float w = image != nullptr ? (float) image->width : 0.0f;
    const float h = image != nullptr ? (float) image->height : 0.0f;
    setFloatUniform ("srcWidth", w);
    setFloatUniform ("srcHeight", h);
}
