#include "gpu/CanvasRelief.h"

#include "gpu/GLProgram.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/GpuQuad.h"
#include "gpu/GpuTiling.h"
#include "gpu/PassTileRects.h"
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

// A texture of the grey map bound on the active unit. A map of its own size repeats and is
// mipmapped, because it is usually shown smaller than it is.
GLuint uploadMap (SxImageRgbaBytes& grey, bool repeating)
{
    const GLuint texture = createImageTexture (true);
    if (! uploadTextureBytes (texture, grey.getPixels(), grey.width, grey.height))
        return texture;
    if (repeating)
        useMipmaps (true);
    return texture;
}

void deleteTexture (GLuint& texture)
{
    if (texture != 0)
        glDeleteTextures (1, &texture);
    texture = 0;
}

// The framebuffer one tile is drawn into, with its colour texture.
struct TileTarget
{
    GLuint framebuffer = 0;
    GLuint colour = 0;

    bool create (int width, int height)
    {
        colour = createImageTexture (true);
        glBindTexture (GL_TEXTURE_2D, colour);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture (GL_TEXTURE_2D, 0);
        glGenFramebuffers (1, &framebuffer);
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        return colour != 0 && glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    ~TileTarget()
    {
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        if (framebuffer != 0)
            glDeleteFramebuffers (1, &framebuffer);
        deleteTexture (colour);
    }
};

struct ReliefSettings
{
    SxPoint light;
    float normalizedHeight = 0.0f;
    float scale = 1.0f;
    float lightAdjuster = 1.0f;
    float shadowAdjuster = 1.0f;
};

// Draws the lit working image into a new framebuffer of its size and leaves it bound.
// mapTexture is bound on unit 2 already.
bool drawTile (GLProgram& program, SxImageRgbaBytes& working, TileTarget& target, const ReliefSettings& settings,
               SxPoint mapSize, SxPoint mapOffset)
{
    // The target first: making its texture unbinds whatever the active unit holds.
    glActiveTexture (GL_TEXTURE0);
    const bool created = target.create (working.width, working.height);
    glActiveTexture (GL_TEXTURE1);
    GLuint imageTexture = createImageTexture (true);
    bool drawn = false;

    if (created && uploadTextureBytes (imageTexture, working.getPixels(), working.width, working.height))
    {
        glViewport (0, 0, working.width, working.height);
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);

        program.use();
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
        drawn = true;
    }

    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, 0);
    deleteTexture (imageTexture);
    glActiveTexture (GL_TEXTURE0);
    return drawn;
}

bool reliefTiles (SxImageRgbaBytes& image, const SxImageAlphaByte& map, const ReliefSettings& settings)
{
    const int width = image.width;
    const int height = image.height;
    const bool separateMap = map.width != width || map.height != height;
    const int edge = reliefTileEdge();
    const TileCount grid = tileCount ((float) width, (float) height, edge);
    if (grid.columns < 1 || grid.rows < 1)
        return true;
    const bool tiled = ! (grid.columns == 1 && grid.rows == 1);

    // One text serves both ways of laying the map on the image; a definition picks the way.
    GLProgram program (kPassthroughVertexShader,
                       juce::String (kSwizzleFunctions) + (separateMap ? "#define SEPARATE_MAP 1\n" : "")
                           + kReliefFragmentShader);
    program.addAttribute ("position");
    program.addAttribute ("inputTextureCoordinate");
    if (! program.link())
        return false;

    // A map of its own size serves every tile whole.
    GLuint mapTexture = 0;
    const SxRect wholeMap (0.0f, 0.0f, (float) map.width - 1.0f, (float) map.height - 1.0f);
    if (separateMap)
    {
        SxImageRgbaBytes grey = greyOfMap (map, wholeMap);
        glActiveTexture (GL_TEXTURE2);
        mapTexture = uploadMap (grey, true);
    }

    bool done = true;
    for (int c = 0; c < grid.columns && done; ++c)
    {
        for (int r = 0; r < grid.rows && done; ++r)
        {
            const SxRect inner = tileRect ((float) width, (float) height, edge, c, r);
            const SxRect outer = tiled ? growTileRect (inner, kReliefTileMargin, width, height)
                                       : SxRect (0.0f, 0.0f, (float) width - 1.0f, (float) height - 1.0f);
            std::unique_ptr<SxImageRgbaBytes> tile;
            if (tiled)
            {
                tile = std::make_unique<SxImageRgbaBytes> ((int) (outer.right - outer.left) + 1,
                                                           (int) (outer.bottom - outer.top) + 1);
                tile->copyImage (image, outer, SxPoint (0.0f, 0.0f));
            }
            SxImageRgbaBytes& working = tiled ? *tile : image;

            SxPoint mapSize ((float) map.width, (float) map.height);
            SxPoint offset (outer.left, outer.top);
            if (! separateMap)
            {
                SxImageRgbaBytes grey = greyOfMap (map, outer);
                glActiveTexture (GL_TEXTURE2);
                deleteTexture (mapTexture);
                mapTexture = uploadMap (grey, false);
                mapSize = SxPoint ((float) grey.width, (float) grey.height);
                offset = SxPoint (0.0f, 0.0f);
            }
            glActiveTexture (GL_TEXTURE2);
            glBindTexture (GL_TEXTURE_2D, mapTexture);

            TileTarget target;
            done = drawTile (program, working, target, settings, mapSize, offset);
            if (done && tiled)
            {
                std::vector<uint8_t> buffer (working.getNumBytes());
                glPixelStorei (GL_PACK_ALIGNMENT, 4);
                glPixelStorei (GL_PACK_ROW_LENGTH, 0);
                glReadPixels (0, 0, working.width, working.height, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
                copyFromReadBack (buffer.data(), working.width * 4, (int) outer.left, (int) outer.top, image, inner);
            }
            else if (done)
            {
                done = readFramebufferInto (image, width, height, GpuByteOrder::asStored);
            }
        }
    }

    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, 0);
    deleteTexture (mapTexture);
    glActiveTexture (GL_TEXTURE0);
    return done;
}
}

SxPoint reliefLightVector (float azimuth, float elevation)
{
    const float twoPi = juce::MathConstants<float>::twoPi;
    const float a = (azimuth - 90.0f) / 360.0f * twoPi;
    const float e = elevation / 360.0f * juce::MathConstants<float>::halfPi;
    SxPoint light (std::cos (e) * std::cos (a), std::cos (e) * std::sin (a));
    light.z = std::sin (e);
    normalize3 (light);
    return light;
}

float reliefNormalizedHeight (int width, int height, float depth)
{
    const float longer = (float) std::max (width, height);
    const float d = depth * ((longer / 1024.0f + 1.0f) * 0.5f) * 0.4f;
    return 2550.0f / std::max (d, 0.001f) / 255.0f;
}

int reliefTileEdge()
{
    return std::max (1, std::min (2000, getMaxTextureSize() - 2 * kReliefTileMargin));
}

bool applyCanvasRelief (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float scale,
                        float azimuth, float elevation, float depth,
                        float lightAdjuster, float shadowAdjuster)
{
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
        settings.normalizedHeight = reliefNormalizedHeight (image.width, image.height, depth);
        settings.scale = scale;
        settings.lightAdjuster = lightAdjuster;
        settings.shadowAdjuster = shadowAdjuster;
        done = reliefTiles (image, heightMap, settings);
    }
    if (! done)
        platform::writeToSystemLog ("GPU: the canvas relief could not be drawn on an image of "
                                    + juce::String (image.width) + " x " + juce::String (image.height));
    releaseSharedContext();
    return done;
}

bool applyCanvasReliefDefaultLight (SxImageRgbaBytes& image, const SxImageAlphaByte& heightMap, float scale,
                                    float depth, float lightAdjuster, float shadowAdjuster)
{
    return applyCanvasRelief (image, heightMap, scale, -45.0f, 55.0f, depth, lightAdjuster, shadowAdjuster);
}
