#pragma once

#include "gpu/GPUImageComposite.h"

// Blends a texture image over its input in overlay mode, mixed with the input by a strength;
// the input's alpha is kept. The texture is stretched over the whole input. Its program is
// built once per process when useCache is set.
class GPUImageOverlay : public GPUImageComposite
{
public:
    GPUImageOverlay() = default;
    ~GPUImageOverlay() override;

    // Builds the program from the overlay texts.
    void initialize() override;
    // The filter's set-up, then the uniform locations; the strength starts at 1.
    bool initWithShaders (const juce::String& vertexText, const juce::String& fragmentText) override;
    // The output texture and the overlay texture.
    void deleteOutputTexture() override;
    // Sends the overlay image's texel size.
    void setupForSize (const SxPoint& size) override;
    // Draws the input with the overlay image uploaded beside it.
    void renderQuad (const GLfloat* vertices, const GLfloat* textureCoordinates, GLuint sourceTexture) override;

    // 0 leaves the input as it is, 1 gives the pure overlay blend.
    void setStrength (float value);
    // The image to blend over the input (not owned; kept alive until the draw).
    void setOverlayImage (const SxImageRgbaBytes* image);

    float getStrength() const noexcept { return strength; }

private:
    void deleteOverlayTexture();

    GLint sourceImageUniform = -1;
    GLint texelWidthUniform = -1;
    GLint texelHeightUniform = -1;
    GLint sourceWidthUniform = -1;
    GLint sourceHeightUniform = -1;
    GLint strengthUniform = -1;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;
    GLuint overlayTexture = 0;
    float strength = 1.0f;
    const SxImageRgbaBytes* overlayImage = nullptr;

    JUCE_LEAK_DETECTOR (GPUImageOverlay)
};
