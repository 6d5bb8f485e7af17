/*
 * Draws brush stamps whose paint is modulated by a tiling grey canvas map, and in a second variant
 * also lit from a direction and faded by comparison with a photo. Both work through the base
 * renderer's hooks: one supplies the fragment shader text, one sets the uniforms and textures of a
 * pass, one gives each stamp its canvas values. Without a canvas map the hooks fall back to the
 * base behaviour, so light and photo have no effect either. The canvas texture lives as long as
 * the renderer, while the photo texture is replaced by a fresh pass and dropped by a finishing
 * one.
 */
#include "gpu/SpriteRendererTextured.h"

#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/StrokeRandom.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/LightDirection.h"
#include "gpu/ShaderSources.h"

#include <cmath>
#include <cstring>

namespace
{
bool hasPixels (const SxImageRgbaBytes* image)
{
    return image != nullptr && image->getPixels() != nullptr && image->width > 0 && image->height > 0;
}

// Deletes a texture of a renderer being destroyed, with the context it needs.
void deleteTextureOnDestruction (GLuint& texture)
{
    if (texture == 0)
        return;
    // The name is set to 0 even when no context could be had, and the release runs in both cases.
    if (useSharedContext())
        glDeleteTextures (1, &texture);
    releaseSharedContext();
    texture = 0;
}

// The define has to stand ahead of the shader text for its conditionals to see it. It also makes
// the two variants different texts, hence separate programs in the process-wide cache.
juce::String texturedFragment (bool spillAndRelief)
{
    return juce::String (spillAndRelief ? "#define SPILL_AND_RELIEF 1\n" : "") + kSwizzleFunctions
         + kSpriteTexturedFragmentShader;
}
}

SpriteRendererTextured::SpriteRendererTextured (const SpriteSheetList& sheetList, const SxImageAlphaByte* map,
                                                float scale)
    : SpriteRenderer (sheetList), canvasScale (scale)
{
    // An empty map counts as none: there is nothing to modulate with.
    if (map != nullptr && map->pixels != nullptr && map->width > 0 && map->height > 0)
    {
        // The renderer keeps its own copy, so the caller's map need not outlive the constructor.
        // The copy has the same width and height, which lets the bytes go over in one block.
        canvasMap = std::make_unique<SxImageAlphaByte> (map->width, map->height);
        std::memcpy (canvasMap->pixels, map->pixels, map->getNumBytes());
        canvasWidth = map->width;
        canvasHeight = map->height;
    }
}

SpriteRendererTextured::~SpriteRendererTextured()
{
    deleteTextureOnDestruction (canvasTexture);
}

juce::String SpriteRendererTextured::getFragmentShaderSource()
{
    if (canvasMap == nullptr)
        return SpriteRenderer::getFragmentShaderSource();
    return texturedFragment (false);
}

void SpriteRendererTextured::setPassUniforms (const SxImageRgbaBytes&, bool, SpriteUniformMap&)
{
    if (canvasMap == nullptr)
        return;
    // Unit 2 is selected first so that the bind below lands on the unit the sampler is told to
    // read.
    glActiveTexture (GL_TEXTURE2);
    // The map does not change during the renderer's life: one upload serves every pass.
    if (canvasTexture == 0)
    {
        canvasTexture = createImageTexture (true);
        // The map tiles the target several times smaller than it is drawn.
        if (uploadGreyTexture (canvasTexture, *canvasMap))
            useMipmaps (true);
    }
    glBindTexture (GL_TEXTURE_2D, canvasTexture);
    glUniform1i (program->uniformIndex ("u_canvasTexture"), 2);
    glUniform2f (program->uniformIndex ("u_canvasTextureResolution"), (float) canvasWidth, (float) canvasHeight);
    glUniform1f (program->uniformIndex ("u_canvasTextureScale"), canvasScale);
}

// The canvas strength comes from the sprite, and the point stays the stamp's position unless
// jitter replaces it with a random place in the target. With a resolution of 800 x 600, draws of
// 0.25 and 0.5 give the point (200, 150 * 2), that is (200, 300).
void SpriteRendererTextured::getStampCanvas (const Sprite& sprite, float& strength, SxPoint& point)
{
    SpriteRenderer::getStampCanvas (sprite, strength, point);
    if (canvasMap == nullptr)
        return;
    strength = sprite.getCanvasStrength();
    if (canvasJitter == 1)
    {
        // Two named values fix the order of the draws, x before y. As arguments of one call their
        // order would be unspecified, and the same random sequence could give different points.
        const float rx = strokeRandomFloat();
        const float ry = strokeRandomFloat();
        point = SxPoint (rx * resolution.x, ry * resolution.y);
    }
}

void SpriteRendererTextured::releasePassTextures (bool finish)
{
    SpriteRenderer::releasePassTextures (finish);
}

void SpriteRendererTextured::releaseGLResources()
{
    // The canvas texture stays for the renderer's life (freed by the destructor).
    SpriteRenderer::releaseGLResources();
}

//==============================================================================
SpriteRendererTextured_Spill::SpriteRendererTextured_Spill (const SpriteSheetList& sheetList,
                                                            const SxImageAlphaByte* map, float scale,
                                                            const SxImageRgbaBytes* photo, uint32_t light,
                                                            float spillAmount, float azimuth, float elevation,
                                                            float depthAmount)
    : SpriteRendererTextured (sheetList, map, scale),
      spill (spillAmount),
      lightAzimuth (azimuth),
      lightElevation (elevation),
      depth (depthAmount),
      lightColour (light),
      photoImage (hasPixels (photo) ? photo : nullptr)
{
    // The lit stamps read their slopes from the atlases' light maps.
    sheets.withLightMaps = canvasMap != nullptr && depth > 0.0f;
}

// The photo texture goes here, then the base destructors free the canvas texture and the rest.
SpriteRendererTextured_Spill::~SpriteRendererTextured_Spill()
{
    deleteTextureOnDestruction (photoTexture);
}

bool SpriteRendererTextured_Spill::renderSprites (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites,
                                                  bool greyScale, const SxImageRgbaBytes* source, bool fresh,
                                                  bool finish, bool erase)
{
    // A target that fits one tile, or a renderer without a photo, needs no cutting and takes the
    // inherited path.
    if (! needsTiles (target) || photoImage == nullptr)
        return SpriteRendererTextured::renderSprites (target, sprites, greyScale, source, fresh, finish, erase);

    // Each tile compares with its own part of the photo at the target's scale.
    SxImageRgbaBytes scaled (target.width, target.height);
    // Rectangles name their last pixel, not the one after it, hence the - 1 here and the + 1 for
    // tile sizes below: a tile from 0 to 99 is 100 pixels wide.
    scaled.drawImageScaled (*photoImage,
                            SxRect (0.0f, 0.0f, (float) (photoImage->width - 1), (float) (photoImage->height - 1)),
                            SxRect (0.0f, 0.0f, (float) (target.width - 1), (float) (target.height - 1)),
                            SxImageRgbaBytes::Resampling::bilinear);
    // The uniform hook reads photoImage, so the member is pointed at each tile's part in turn. As
    // tiles are drawn fresh, that part is uploaded anew for each.
    const SxImageRgbaBytes* callersPhoto = photoImage;
    std::unique_ptr<SxImageRgbaBytes> tilePhoto;
    const bool done = renderTiles (
        target, sprites, greyScale, source, erase,
        [&] (const SxRect& tile)
        {
            tilePhoto = std::make_unique<SxImageRgbaBytes> ((int) (tile.right - tile.left) + 1,
                                                            (int) (tile.bottom - tile.top) + 1);
            tilePhoto->copyImage (scaled, tile, SxPoint (0.0f, 0.0f));
            photoImage = tilePhoto.get();
        },
        [&]
        {
            // The pointer is restored before the tile's image is freed, so it does not dangle.
            photoImage = callersPhoto;
            tilePhoto.reset();
        });
    // Covers a tile whose first hook ran without the second; otherwise photoImage would point into
    // tilePhoto, which dies on return.
    photoImage = callersPhoto;
    return done;
}

juce::String SpriteRendererTextured_Spill::getFragmentShaderSource()
{
    if (canvasMap == nullptr)
        return SpriteRenderer::getFragmentShaderSource();
    return texturedFragment (true);
}

void SpriteRendererTextured_Spill::setPassUniforms (const SxImageRgbaBytes& target, bool fresh,
                                                    SpriteUniformMap& uniforms)
{
    SpriteRendererTextured::setPassUniforms (target, fresh, uniforms);
    if (canvasMap == nullptr)
        return;

    const double pi = juce::MathConstants<double>::pi;
    // One unit of azimuth is a full turn and one of elevation a quarter turn, negated: 0.25 more
    // azimuth adds pi / 2, and an elevation of 0.5 gives -pi / 4.
    const SxPoint normal = lightDirection (((double) lightAzimuth - 0.7853981633974483) * 2.0 * pi,
                                           -(double) lightElevation * pi / 2.0);
    glUniform3f (program->uniformIndex ("lightNormal"), normal.x, normal.y, normal.z);
    glUniform4f (program->uniformIndex ("lightColor"), packedRed (lightColour) / 255.0f,
                 packedGreen (lightColour) / 255.0f, packedBlue (lightColour) / 255.0f,
                 packedAlpha (lightColour) / 255.0f);
    // Depth is held to 0 to 1, so 1.5 acts as 1, and a negative level bias below acts as 0.
    glUniform1f (program->uniformIndex ("u_depth"), juce::jlimit (0.0f, 1.0f, depth));
    glUniform1f (program->uniformIndex ("lightAdjuster"), lightAdjuster);
    glUniform1f (program->uniformIndex ("u_lightLevelBias"), std::max (0.0f, lightLevelBias));
    glUniform1i (program->uniformIndex ("u_brushLightMap"), 6);
    glUniform1f (program->uniformIndex ("shadowAdjuster"), shadowAdjuster);

    if (fresh && photoImage != nullptr)
    {
        // The previous photo goes first, or its texture would leak when the name is overwritten.
        // Passes that continue a framebuffer skip this block and keep the photo already uploaded.
        deletePhotoTexture();
        glActiveTexture (GL_TEXTURE5);
        photoTexture = createImageTexture (true);
        uploadTextureBytes (photoTexture, photoImage->getPixels(), photoImage->width, photoImage->height);
        glUniform1i (program->uniformIndex ("u_origImage"), 5);
        glUniform2f (program->uniformIndex ("u_origImageTextureResolution"), (float) photoImage->width,
                     (float) photoImage->height);
    }

    // Without a photo there is nothing to compare with, so nothing fades.
    glUniform1f (program->uniformIndex ("u_spill"), photoTexture != 0 ? spill : 0.0f);
}

// Needs a current context. The zero matters beyond avoiding a second delete: the uniform hook
// takes it to mean no photo and sets the spill to 0.
void SpriteRendererTextured_Spill::deletePhotoTexture()
{
    if (photoTexture != 0)
        glDeleteTextures (1, &photoTexture);
    photoTexture = 0;
}

void SpriteRendererTextured_Spill::releasePassTextures (bool finish)
{
    SpriteRendererTextured::releasePassTextures (finish);
    // An unfinished pass keeps the photo for the passes that continue it.
    if (finish)
        deletePhotoTexture();
}

void SpriteRendererTextured_Spill::releaseGLResources()
{
    deletePhotoTexture();
    SpriteRendererTextured::releaseGLResources();
}
