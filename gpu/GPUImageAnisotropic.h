#pragma once

#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaFloat.h"
#include "foundation/paint/TensorField.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GpuTiling.h"

#include <memory>

// Smooths one tile along a field of structure tensors: each pass walks a short path from
// every pixel through the field turned by the pass's angle and averages the colours it meets;
// the passes' averages are summed, each rounded to bytes, into an opaque result. The walk's
// length grows with the strength, the scale, the field's magnitude and the tile's alpha.
// Two framebuffers take the passes in turn; the last pass's stays bound for the read-back.
// A pass object lives for one tile.
class GPUImageAnisotropic : public GPUImageFilter
{
public:
    GPUImageAnisotropic() = default;
    ~GPUImageAnisotropic() override;

    // Both output textures, with nearest filtering.
    bool createOutputTexture() override;
    // Both output textures, the direction texture and the source texture.
    void deleteOutputTexture() override;
    // Both framebuffers, each with its own output texture.
    bool createFramebuffer (const SxPoint& size) override;
    void destroyFramebuffer() override;
    // Sends the texel size of the tile.
    void setupForSize (const SxPoint& size) override;
    // The second framebuffer on odd passes, the first on even ones.
    bool bindOutputFramebuffer() override;
    // Draws every pass.
    void renderQuad (const GLfloat* vertices, const GLfloat* textureCoordinates, GLuint sourceTexture) override;

    // tensorTile holds (0, xx, xy, yy) per pixel and is stretched over the tile (not owned);
    // passes = trunc (360 / angleStep), at least 1. Builds the program. False, building
    // nothing, for an angle step that is not positive.
    bool setParameters (const SxImageRgbaFloat* tensorTile, float strength, float step, float angleStep, float scale);
    // Binds the second framebuffer, creating both first when they are missing.
    bool bindSecondFramebuffer();
    // The direction field of the tensor tile for the angle (see the free function).
    std::unique_ptr<SxImageRgbaBytes> directionFieldForAngle (float angle) const;
    // The tile to smooth, width x height pixels of A, R, G, B; its alpha scales the walk.
    // Not owned: kept alive until the draw.
    void setSourceImage (const uint8_t* bytes, int width, int height);

    int getPasses() const noexcept { return passes; }
    int getPassCounter() const noexcept { return passCounter; }

private:
    void deleteTexture (GLuint& texture);
    // The direction and source textures and the walk's uniforms of one pass.
    bool preparePass (float angle);

    const SxImageRgbaFloat* tensorTile = nullptr;
    float strength = 0.0f;
    float step = 1.0f;
    float angleStep = 360.0f;
    float scale = 1.0f;
    int passes = 1;
    int passCounter = 0;

    GLuint secondOutputTexture = 0;
    GLuint secondFramebuffer = 0;
    GLuint directionTexture = 0;
    GLuint sourceTexture = 0;
    const uint8_t* sourceBytes = nullptr;
    int sourceWidth = 0;
    int sourceHeight = 0;
    float texelWidth = 0.0f;
    float texelHeight = 0.0f;

    GLint tensorImageUniform = -1;
    GLint texelWidthUniform = -1;
    GLint texelHeightUniform = -1;
    GLint sourceImageUniform = -1;
    GLint totalPassesUniform = -1;
    GLint stepUniform = -1;
    GLint walkScaleUniform = -1;

    JUCE_LEAK_DETECTOR (GPUImageAnisotropic)
};

// The walking directions of a tensor field (pixels (0, xx, xy, yy)) for one angle in degrees:
// each tensor applied to the unit vector of the angle, scaled to length 1.1, stored as
// trunc (x 64 + 128) in the alpha byte and the same of y in the red byte (limited to
// 0..255); green and blue are 0. A zero tensor gives (128, 128).
std::unique_ptr<SxImageRgbaBytes> directionFieldForAngle (const SxImageRgbaFloat& tensors, float angle);

// How applyAnisotropicFilter cuts a width x height image with a tensor field of tensorWidth
// columns: tiles of edge T (min (2000, maximum texture size), 1000 with one processor, and
// small enough that a tile with both margins fits a texture), an image margin O =
// trunc (max side / 1024 x 25) and the tensor tile edge and margin scaled by tensorWidth / width.
struct AnisotropicTiling
{
    int tileEdge = 0;
    int margin = 0;
    int tensorTileEdge = 0;
    int tensorMargin = 0;
    TileCount grid;
};
AnisotropicTiling anisotropicTiling (int width, int height, int tensorWidth);

// The tensor rectangle of tile (column, row), margins included, clipped to the field.
SxRect anisotropicTensorRect (const AnisotropicTiling& tiling, int column, int row, int tensorWidth, int tensorHeight);

// Smooths image in place along the tensor field tile by tile (see GPUImageAnisotropic); only
// each tile's inner part is written back, its margin giving the walks their neighbours. The
// processed pixels come out opaque. mask, when given, has the image's size and takes the
// place of the image's alpha as the walk's scale. Strength exactly 0 returns at once,
// before any GPU work; an empty image counts as done. False, logged, for a negative
// strength, a step or angle step that is not positive, an empty field, a mask of another
// size, or failed GPU work (the image may then be partly smoothed). The caller holds the
// GPU lock. tensors is a three-plane field (xx, xy, yy) of any size, usually smaller than
// the image; without one the field of the image's grey values at full size is used.
bool applyAnisotropicFilter (SxImageRgbaBytes& image, const SxTensorField* tensors, const SxImageAlphaByte* mask,
                             float strength, float step, float angleStep, float scale);

// The same with the field already in the GPU's form: pixels (0, xx, xy, yy).
bool applyAnisotropicFilter (SxImageRgbaBytes& image, const SxImageRgbaFloat& tensorImage, const SxImageAlphaByte* mask,
                             float strength, float step, float angleStep, float scale);

// A field's planes as pixels (0, xx, xy, yy); empty unless the field has three planes.
std::unique_ptr<SxImageRgbaFloat> tensorImageOf (const SxTensorField& tensors);
