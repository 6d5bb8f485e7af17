/*
 * Lights an image in place by a height map, with the shading done on the GPU. applyCanvasRelief
 * checks the inputs, acquires the shared context and works out the settings once for the whole
 * image. reliefTiles then builds the shader program and runs a tiled pass whose callback puts the
 * height map on texture unit 2. For each tile, drawTile puts the pixels on unit 1, draws into a
 * framebuffer and reads the result back over the same pixels. The GL objects are released before
 * the context is.
 */
#include "gpu/CanvasRelief.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuFramebuffer.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/GpuQuad.h"
#include "gpu/GpuTiledPass.h"
#include "gpu/GpuTiling.h"
#include "gpu/LightDirection.h"
#include "gpu/ShaderSources.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Opaque grey pixels (255, h, h, h) of rect of the map: the lighting reads the height from
// the green channel.
SxImageRgbaBytes greyOfMap (const SxImageAlphaByte& map, const SxRect& rect)
{
    // The rect names its last pixel, not one past it, so left 0 and right 99 give a width of 100.
    // The rect must lie inside the map, because the rows are read without a bounds check.
    const int x0 = (int) rect.left;
    const int y0 = (int) rect.top;
    SxImageRgbaBytes grey ((int) rect.right - x0 + 1, (int) rect.bottom - y0 + 1);
    for (int y = 0; y < grey.height; ++y)
    {
        const uint8_t* from = map.getRow (y0 + y) + x0;
        uint8_t* to = grey.getRow (y);
        for (int x = 0; x < grey.width; ++x, to += 4)
        {
            to[0] = 255;
            to[1] = to[2] = to[3] = from[x];
        }
    }
    return grey;
}

// A texture of rect of the map as grey, bound on the active unit. A map of its own size
// repeats and is mipmapped, because it is usually shown smaller than it is.
GLuint uploadMap (const SxImageAlphaByte& map, const SxRect& rect, bool repeating)
{
    const SxImageRgbaBytes grey = greyOfMap (map, rect);
    const GLuint texture = createImageTexture (true);
    if (! uploadTextureBytes (texture, grey.getPixels(), grey.width, grey.height))
        return texture;
    // The other case is the cut of a map of the image's size. It is drawn one map pixel to one
    // image pixel, so it needs no smaller levels.
    if (repeating)
        useMipmaps (true);
    return texture;
}

// Takes the name by reference and zeroes it, so a second call on the same variable does nothing.
// reliefTiles relies on that when it deletes the map before each tile and once more at the end.
void deleteTexture (GLuint& texture)
{
    if (texture != 0)
        glDeleteTextures (1, &texture);
    texture = 0;
}

// The values that stay the same for every tile of one image. They are fixed before tiling starts,
// so neighbouring tiles are lit alike.
struct ReliefSettings
{
    SxPoint light;
    float normalizedHeight = 0.0f;
    float scale = 1.0f;
    float lightAdjuster = 1.0f;
    float shadowAdjuster = 1.0f;
};

// Draws the lit working image into a new framebuffer of its size and reads it back into the
// working image. mapTexture is bound on unit 2 already.
bool drawTile (GLProgram& program, SxImageRgbaBytes& working, const ReliefSettings& settings,
               SxPoint mapSize, SxPoint mapOffset)
{
    // The target first: making its texture unbinds whatever the active unit holds.
    GpuFramebuffer target;
    const bool created = target.create (working.width, working.height) == GL_FRAMEBUFFER_COMPLETE;
    // Unit 1 is selected before the image texture is made, so that the map bound on unit 2 keeps
    // its place.
    glActiveTexture (GL_TEXTURE1);
    GLuint imageTexture = createImageTexture (true);
    bool drawn = false;

    // If the framebuffer or the upload fails, drawing is skipped but the cleanup below still runs,
    // and the tile reports false.
    if (created && uploadTextureBytes (imageTexture, working.getPixels(), working.width, working.height))
    {
        target.bind();
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);

        program.use();
        // A sampler uniform takes the number of a texture unit, not a texture name: 1 is the image
        // and 2 the map.
        glUniform1i (program.uniformIndex ("inputImageTexture"), 1);
        glUniform1i (program.uniformIndex ("bumpMapTexture"), 2);
        glUniform4f (program.uniformIndex ("lightColor"), 1.0f, 1.0f, 1.0f, 1.0f);
        glUniform3f (program.uniformIndex ("lightNormal"), settings.light.x, settings.light.y, settings.light.z);
        glUniform1f (program.uniformIndex ("normalizedHeight"), settings.normalizedHeight);
        glUniform2f (program.uniformIndex ("bumpMapTextureResolution"), mapSize.x, mapSize.y);
        glUniform1f (program.uniformIndex ("bumpMapTextureScale"), settings.scale);
        glUniform2f (program.uniformIndex ("bumpMapOffset"), mapOffset.x, mapOffset.y);
        glUniform1f (program.uniformIndex ("lightAdjuster"), settings.lightAdjuster);
        glUniform1f (program.uniformIndex ("shadowAdjuster"), settings.shadowAdjuster);

        drawClientArrayQuad ((GLuint) program.attributeIndex ("position"),
                             (GLuint) program.attributeIndex ("inputTextureCoordinate"),
                             GPUImageFilter::kQuadVertices, GPUImageFilter::kQuadTextureCoordinates);
        glFinish();
        // The result can overwrite working because the draw read from the uploaded texture, not
        // from this memory.
        drawn = readFramebufferInto (working, working.width, working.height, GpuByteOrder::asStored);
    }

    // The unit is named again before unbinding, so that the image's binding is cleared and not the
    // map's.
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, 0);
    deleteTexture (imageTexture);
    glActiveTexture (GL_TEXTURE0);
    return drawn;
}

// Lays the map on the image in one of two ways. A map of another size is uploaded once and shared
// by the tiles, while a map of the image's size is cut afresh for each tile.
bool reliefTiles (SxImageRgbaBytes& image, const SxImageAlphaByte& map, const ReliefSettings& settings)
{
    const bool separateMap = map.width != image.width || map.height != image.height;

    // One text serves both ways of laying the map on the image; a definition picks the way.
    GLProgram program (kPassthroughVertexShader,
                       juce::String (kSwizzleFunctions) + (separateMap ? "#define SEPARATE_MAP 1\n" : "")
                           + kReliefFragmentShader);
    // The order fixes the locations, position at 0 and inputTextureCoordinate at 1. Both must be
    // added before link, because a bound location takes effect only when the program links.
    program.addAttribute ("position");
    program.addAttribute ("inputTextureCoordinate");
    if (! program.link())
        return false;

    // A map of its own size serves every tile whole.
    GLuint mapTexture = 0;
    if (separateMap)
    {
        glActiveTexture (GL_TEXTURE2);
        mapTexture = uploadMap (map, SxRect (0.0f, 0.0f, (float) map.width - 1.0f, (float) map.height - 1.0f), true);
    }

    GpuTiledPass pass;
    pass.tileEdge = reliefTileEdge();
    pass.margin = kReliefTileMargin;
    pass.renderTile = [&] (const GpuTile& tile, SxImageRgbaBytes& working)
    {
        // For a repeating map the offset is the tile's outer corner in image pixels, so the
        // pattern carries on from tile to tile instead of starting again at each one.
        SxPoint mapSize ((float) map.width, (float) map.height);
        SxPoint offset (tile.outer.left, tile.outer.top);
        if (! separateMap)
        {
            // The previous tile's map goes first, so at most one cut is held at a time. The new
            // cut covers tile.outer, margins included, to match the working pixels. Its offset is
            // therefore zero and its size that of the working image.
            glActiveTexture (GL_TEXTURE2);
            deleteTexture (mapTexture);
            mapTexture = uploadMap (map, tile.outer, false);
            mapSize = SxPoint ((float) working.width, (float) working.height);
            offset = SxPoint (0.0f, 0.0f);
        }
        glActiveTexture (GL_TEXTURE2);
        glBindTexture (GL_TEXTURE_2D, mapTexture);
        return drawTile (program, working, settings, mapSize, offset);
    };
    const bool done = runGpuTiledPass (image, pass);

    // Deletes the shared map, or the cut left by the last tile. This also runs when the pass
    // failed part way.
    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, 0);
    deleteTexture (mapTexture);
    glActiveTexture (GL_TEXTURE0);
    return done;
}
}

// For azimuth -45 and elevation 55, a is -135 degrees and e is 13.75 degrees, which gives about
// (-0.69, -0.69, 0.24): left, up and slightly out of the image. Elevation is scaled so that 360,
// not 90, points straight out.
SxPoint reliefLightVector (float azimuth, float elevation)
{
    const float a = (azimuth - 90.0f) / 360.0f * juce::MathConstants<float>::twoPi;
    const float e = elevation / 360.0f * juce::MathConstants<float>::halfPi;
    return lightDirection (a, e);
}

// An image of 2048 x 1024 with depth 1 gives d = 1.5 x 0.4 = 0.6 and a result of about 16.7. A
// depth of 0 would divide by zero; the floor of 0.001 turns it into 10000, an almost flat surface.
float reliefNormalizedHeight (int width, int height, float depth)
{
    const float longer = (float) std::max (width, height);
    const float d = depth * ((longer / 1024.0f + 1.0f) * 0.5f) * 0.4f;
    return 2550.0f / std::max (d, 0.001f) / 255.0f;
}

// With a maximum texture of 4096 the edge is 2000; with 1024 it is 984, so that 984 + 2 x 20 still
// fits in one texture. The floor of 1 keeps the edge positive for very small limits.
int reliefTileEdge()
{
    return std::max (1, std::min (2000, getMaxTextureSize() - 2 * kReliefTileMargin));
}

bool applyCanvasRelief (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float scale,
                        float azimuth, float elevation, float depth,
                        float lightAdjuster, float shadowAdjuster)
{
    // Checked before the map, so an empty image succeeds even when the map is empty too. Both
    // early returns leave before the context is acquired.
    if (image.getPixels() == nullptr || image.width <= 0 || image.height <= 0)
        return true;
    if (heightMap.pixels == nullptr || heightMap.width <= 0 || heightMap.height <= 0)
    {
        platform::writeToSystemLog ("GPU: canvas relief without a height map");
        return false;
    }

    bool done = useSharedContext();
    if (done)
    {
        ReliefSettings settings;
        settings.light = reliefLightVector (azimuth, elevation);
        // Takes the size of the whole image. The size of a tile would give the smaller tiles at
        // the edges a different relief.
        settings.normalizedHeight = reliefNormalizedHeight (image.width, image.height, depth);
        settings.scale = scale;
        settings.lightAdjuster = lightAdjuster;
        settings.shadowAdjuster = shadowAdjuster;
        done = reliefTiles (image, heightMap, settings);
    }
    if (! done)
        platform::writeToSystemLog ("GPU: the canvas relief could not be drawn on an image of "
                                    + juce::String (image.width) + " x " + juce::String (image.height));
    // Runs after failures too, to pair with useSharedContext above. The program lives inside
    // reliefTiles, so its destructor has made its GL calls before this point.
    releaseSharedContext();
    return done;
}

bool applyCanvasReliefDefaultLight (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float scale,
                                    float depth, float lightAdjuster, float shadowAdjuster)
{
    return applyCanvasRelief (image, heightMap, scale, -45.0f, 55.0f, depth, lightAdjuster, shadowAdjuster);
}
