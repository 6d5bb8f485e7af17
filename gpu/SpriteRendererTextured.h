#pragma once

#include "gpu/SpriteRenderer.h"

class SxImageAlphaByte;

// Sprites whose coverage is modulated by a repeating canvas height map, with a strength per
// stamp. Without a map (or with an empty one) it draws exactly as SpriteRenderer.
class SpriteRendererTextured : public SpriteRenderer
{
public:
    // Keeps its own copy of the map.
    SpriteRendererTextured (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasMap, float canvasScale);
    ~SpriteRendererTextured() override;

    juce::String getFragmentShaderSource() override;
    // Uploads the map once as a one-channel texture on unit 2, then binds it and sets the
    // canvas uniforms.
    void setPassUniforms (const SxImageRgbaBytes& target, bool fresh, SpriteUniformMap& uniforms) override;
    // The sprite's canvas strength; with jitter 1 a random canvas point in the target.
    void getStampCanvas (const Sprite& sprite, float& strength, SxPoint& point) override;
    void releasePassTextures (bool finish) override;
    void releaseGLResources() override;
    // 1: every stamp samples the canvas at a random place of the target instead of at its
    // own position.
    virtual void setCanvasJitter (int jitter) { canvasJitter = jitter; }

    bool hasCanvasMap() const noexcept { return canvasMap != nullptr; }

protected:
    std::unique_ptr<SxImageAlphaByte> canvasMap;
    int32_t canvasWidth = 0, canvasHeight = 0;
    float canvasScale = 1.0f;
    int32_t canvasJitter = 0;
    GLuint canvasTexture = 0;
};

// The main painting pass: textured stamps that also fade where their brightness differs
// from the photo under them, lit as a relief of their own coverage.
class SpriteRendererTextured_Spill : public SpriteRendererTextured
{
public:
    // photo is the caller's and must outlive the passes; lightColour is packed A, R, G, B.
    SpriteRendererTextured_Spill (const SpriteSheetList& sheetList, const SxImageAlphaByte* canvasMap,
                                  float canvasScale, const SxImageRgbaBytes* photo, uint32_t lightColour,
                                  float spill, float lightAzimuth, float lightElevation, float depth);
    ~SpriteRendererTextured_Spill() override;

    // As the base, except that a tiled target compares each tile with the matching part of
    // the photo scaled to the target's size.
    bool renderSprites (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                        const SxImageRgbaBytes* source, bool fresh, bool finish, bool erase) override;
    juce::String getFragmentShaderSource() override;
    void setPassUniforms (const SxImageRgbaBytes& target, bool fresh, SpriteUniformMap& uniforms) override;
    void releasePassTextures (bool finish) override;
    void releaseGLResources() override;

    // The stamp light reads the stamps' heights this many mipmap levels coarser than their
    // drawn size asks: a render larger than the working size gives the log2 of how much
    // larger, so that its stamps are lit with the grooves the working size shows, only
    // larger (0, the default, reads them as drawn).
    float lightLevelBias = 0.0f;

protected:
    void deletePhotoTexture();

    float lightAdjuster = 1.0f;
    float shadowAdjuster = 1.0f;
    float spill = 0.0f;
    float lightAzimuth = 0.0f;
    float lightElevation = 0.0f;
    float depth = 0.0f;
    uint32_t lightColour = 0;
    const SxImageRgbaBytes* photoImage = nullptr;
    GLuint photoTexture = 0;
};
