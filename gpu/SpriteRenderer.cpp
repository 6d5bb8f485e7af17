/*
 * Draws lists of brush stamps into an image through an off-screen framebuffer. renderSprites
 * chooses between one pass and a walk over tiles, and both end in runPass, which takes the
 * context, prepares the framebuffer, binds the sheets, starts the program, draws the stamps in
 * batches and reads the pixels back, in that order. A pass that is not finishing leaves its
 * framebuffer and sheet textures for the next one to continue, while a fresh pass first releases
 * what is held. The free functions upload, read back and derive light maps with small helper
 * programs.
 */
#include "gpu/SpriteRenderer.h"
#include "foundation/data/CheckedNumbers.h"

#include "foundation/geometry/SxTransform.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/SxBrush.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/GpuQuad.h"
#include "gpu/GpuMatrix.h"
#include "gpu/GpuTiledPass.h"
#include "gpu/GpuTiling.h"
#include "gpu/ShaderSources.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <cmath>

namespace
{
// One use of the shared context, given back when the scope ends.
struct ContextUse
{
    // Creating the object is what takes the context. The destructor gives it back even when ready
    // is false, so the object must outlive the GL calls of its scope.
    const bool ready = useSharedContext();
    ~ContextUse() { releaseSharedContext(); }
};

void logProblem (const juce::String& text)
{
    platform::writeToSystemLog ("Sprites: " + text);
}

// The process-wide helper programs live in the program cache under these keys.
GLProgram* helperProgram (const char* key, const char* fragmentText)
{
    // The key alone finds the program, so a key must stay tied to one fragment text. A failed
    // build is not cached and is tried again on the next call.
    if (auto* cached = gProgramCache.find (key))
        return cached;
    const juce::String fragment = juce::String (kSwizzleFunctions) + fragmentText;
    auto built = std::make_unique<GLProgram> (kPassthroughVertexShader, fragment);
    built->addAttribute ("position");
    built->addAttribute ("inputTextureCoordinate");
    if (! built->link())
    {
        logProblem (juce::String ("the ") + key + " program did not build");
        return nullptr;
    }
    // The cache takes ownership; callers get a plain pointer that they must not delete.
    return gProgramCache.add (key, std::move (built), fragment);
}

// Draws the full-view quad with the texture on unit 1, blending off.
void drawTextureQuad (GLProgram& helper, GLuint texture)
{
    helper.use();
    glDisable (GL_BLEND);
    // Unit 1 keeps the helpers away from units 4 and 6, where bindSheetTextures puts the own sheet
    // and its light map.
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, texture);
    glUniform1i (helper.uniformIndex ("inputImageTexture"), 1);

    const GLuint positionAttribute = (GLuint) helper.attributeIndex ("position");
    const GLuint coordinateAttribute = (GLuint) helper.attributeIndex ("inputTextureCoordinate");
    drawClientArrayQuad (positionAttribute, coordinateAttribute,
                         GPUImageFilter::kQuadVertices, GPUImageFilter::kQuadTextureCoordinates);
    // drawClientArrayQuad leaves both arrays enabled. Disabling them here keeps a later draw with
    // other attributes from reading through these pointers.
    glDisableVertexAttribArray (positionAttribute);
    glDisableVertexAttribArray (coordinateAttribute);
    glBindTexture (GL_TEXTURE_2D, 0);
}

bool hasPixels (const SxImageRgbaBytes& image)
{
    return image.getPixels() != nullptr && image.width > 0 && image.height > 0;
}
}

int SpriteUniformMap::get (const juce::String& name) const
{
    const auto found = entries.find (name);
    // -1 is also OpenGL's answer for an unknown uniform, and glUniform calls ignore that location.
    return found == entries.end() ? -1 : found->second;
}

int getSpriteTileEdge()
{
    // A limit of 4096 gives tiles of 4000. The lower bound of 1 matters because runGpuTiledPass
    // refuses an edge that is not positive.
    return std::max (1, getMaxTextureSize() - 96);
}

//==============================================================================
bool uploadImageToFramebuffer (GLuint framebuffer, const SxImageRgbaBytes& image)
{
    if (! hasPixels (image))
        return false;
    GLProgram* helper = helperProgram ("SpriteUploadProgram", kPremultiplyInFragmentShader);
    if (helper == nullptr)
        return false;

    glActiveTexture (GL_TEXTURE1);
    const GLuint texture = createImageTexture (true);
    if (texture == 0)
        return false;
    uploadTextureBytes (texture, image.getPixels(), image.width, image.height);

    // Framebuffer and viewport are left set on return. prepareFramebuffer relies on this, since
    // the stamps are drawn afterwards without binding again.
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, image.width, image.height);
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT);
    drawTextureQuad (*helper, texture);
    glDeleteTextures (1, &texture);
    return true;
}

bool readTextureIntoImage (GLuint texture, SxImageRgbaBytes& image)
{
    if (! hasPixels (image))
        return false;
    GLProgram* helper = helperProgram ("SpriteReadBackProgram", kUnpremultiplyOutFragmentShader);
    if (helper == nullptr)
        return false;

    GpuFramebuffer readTarget;
    bool done = false;
    // Nothing binds readTarget after create, so create must leave it bound with a viewport of its
    // size. The pixels pass through the helper's shader on their way into it and are read from
    // there, not from the texture itself.
    if (readTarget.create (image.width, image.height) == GL_FRAMEBUFFER_COMPLETE)
    {
        drawTextureQuad (*helper, texture);
        done = readFramebufferInto (image, image.width, image.height, GpuByteOrder::asStored);
    }
    else
    {
        logProblem ("no framebuffer of " + juce::String (image.width) + " x " + juce::String (image.height)
                    + " for the read-back");
    }
    readTarget.release();
    return done;
}

// Draws the atlas into the mip levels of a new half-float texture, in two draws a level: the first
// writes red and green, the second blue. The caller owns the returned texture. Texture unit 1 is
// left active, so callers must select their own unit again.
GLuint deriveBrushLightMap (GLuint atlas, int width, int height, bool mipmapped)
{
    if (atlas == 0 || width <= 0 || height <= 0)
        return 0;
    GLProgram* helper = helperProgram ("SpriteLightMapProgram", kBrushLightMapFragmentShader);
    if (helper == nullptr)
        return 0;

    // bindSheetTextures calls this after the pass's framebuffer has been prepared. Without putting
    // binding and viewport back, the stamps would miss that framebuffer.
    GLint previousFramebuffer = 0, viewport[4] = {};
    glGetIntegerv (GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv (GL_VIEWPORT, viewport);

    int levels = 1;
    // Counts levels until the longer side shrinks to nothing: 256 x 64 gives 9 levels, with longer
    // sides from 256 down to 1.
    if (mipmapped)
        while ((std::max (width, height) >> levels) > 0)
            ++levels;
    // Half floats keep the grooves' shallow slopes, which bytes would round to nothing.
    glActiveTexture (GL_TEXTURE1);
    GLuint map = 0;
    glGenTextures (1, &map);
    glBindTexture (GL_TEXTURE_2D, map);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Caps sampling at the levels allocated below, so the texture counts as complete; without
    // mipmaps the cap is 0.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // A null pointer allocates storage without filling it. Sides halve but stop at 1, so level 7
    // of 256 x 64 is 2 x 1.
    for (int level = 0; level < levels; ++level)
        glTexImage2D (GL_TEXTURE_2D, level, GL_RGBA16F, std::max (1, width >> level), std::max (1, height >> level), 0,
                      GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture (GL_TEXTURE_2D, 0);

    GLuint framebuffer = 0;
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    helper->use();
    // Set once, because a program keeps its uniforms between draws. The step is therefore 1.5
    // texels of level 0 whichever level is drawn; for a width of 300 that is 0.005.
    glUniform2f (helper->uniformIndex ("u_texelStep"), 1.5f / (float) width, 1.5f / (float) height);
    // Each level is drawn from the atlas's same level alone, as the lit stamps' reads at
    // that level would take it; the coverage from two levels coarser, or the last.
    auto drawFromLevel = [&] (int atlasLevel, bool coverage)
    {
        // drawTextureQuad unbinds the texture when it is done, so the atlas has to be bound again
        // before its parameters can be set.
        glBindTexture (GL_TEXTURE_2D, atlas);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, atlasLevel);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, atlasLevel);
        // The mask lets the coverage draw add blue without touching the red and green of the draw
        // before it; alpha is not written by either.
        glColorMask (! coverage, ! coverage, coverage, GL_FALSE);
        glUniform1i (helper->uniformIndex ("u_coverage"), coverage ? 1 : 0);
        drawTextureQuad (*helper, atlas);
    };
    bool complete = true;
    for (int level = 0; level < levels && complete; ++level)
    {
        glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, map, level);
        complete = glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (! complete)
            break;
        glViewport (0, 0, std::max (1, width >> level), std::max (1, height >> level));
        drawFromLevel (level, false);
        // With 9 levels, level 0 takes its coverage from level 2 and level 7 from min (9, 8) = 8.
        // With a single level both draws read level 0.
        drawFromLevel (std::min (level + 2, levels - 1), true);
    }
    // An incomplete framebuffer leaves the loop and comes through here too, so the state is
    // restored either way. A colour mask left in place would also limit later clears and stamps.
    glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, atlas);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // 1000 is OpenGL's initial value for this parameter, so the atlas is sampled from its full
    // range of levels again.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    glBindTexture (GL_TEXTURE_2D, 0);
    glBindFramebuffer (GL_FRAMEBUFFER, (GLuint) previousFramebuffer);
    glDeleteFramebuffers (1, &framebuffer);
    glViewport (viewport[0], viewport[1], viewport[2], viewport[3]);
    if (! complete)
    {
        logProblem ("no framebuffer for the light map of a " + juce::String (width) + " x " + juce::String (height)
                    + " atlas");
        glDeleteTextures (1, &map);
        return 0;
    }
    return map;
}

SxRect clampRectToImage (const SxRect& rect, int width, int height)
{
    if (rect.right < rect.left || rect.bottom < rect.top || width <= 0 || height <= 0)
        return SxRect::unset();
    // Rounds outward to whole pixels, then clips: 10.2..20.7 becomes 10..21. A rectangle at
    // 120..130 beside an image 100 wide becomes 120..99, which the next check turns into unset.
    const SxRect r (std::max (0.0f, std::floor (rect.left)), std::max (0.0f, std::floor (rect.top)),
                    std::min ((float) (width - 1), std::ceil (rect.right)),
                    std::min ((float) (height - 1), std::ceil (rect.bottom)));
    if (r.right < r.left || r.bottom < r.top)
        return SxRect::unset();
    return r;
}

//==============================================================================
SpriteRenderer::SpriteRenderer (const SpriteSheetList& sheetList)
    : sheets (sheetList), resolution (0.0f, 0.0f), ownSheet (std::make_unique<SpriteSheet>())
{
    // The built-in sheet is prepared in plain memory, as white filled through a brush mask. No
    // context is needed until bindSheetTextures uploads it.
    SxBrush brush (250.0f, 0.15f, 1.0f);
    brush.updateMask();
    auto disc = makeSxRef<SxImageRgbaBytes> (250, 250);
    if (const auto* mask = brush.getMask())
        disc->fillColourThroughMask (0xFFFFFFFFu, *mask);
    ownSheet->setImage (std::move (disc), true);

    SpriteSheetFrame frame;
    frame.name = "Brush";
    // 249 is the last pixel column and row of the 250-pixel disc, so the frame reaches its far
    // edges.
    frame.x1 = 249.0f;
    frame.y1 = 249.0f;
    ownSheet->addFrame (frame, 0);
}

bool SpriteRenderer::holdsGlObjects() const noexcept
{
    return passTarget.exists() || ownSheetTexture != 0 || ownSheetLightMap != 0 || ! sheets.textures.empty();
}

SpriteRenderer::~SpriteRenderer()
{
    // A renderer that never reached the GPU leaves the context alone.
    if (holdsGlObjects())
    {
        const ContextUse context;
        // The call names this class outright, since anything derived from it is already destroyed
        // when this destructor runs.
        if (context.ready)
            SpriteRenderer::releaseGLResources();
    }
}

juce::String SpriteRenderer::getVertexShaderSource()
{
    return kSpriteVertexShader;
}

juce::String SpriteRenderer::getFragmentShaderSource()
{
    // The shared functions come first because GLSL needs a function declared before it is used.
    return juce::String (kSwizzleFunctions) + kSpriteFragmentShader;
}

void SpriteRenderer::setPassUniforms (const SxImageRgbaBytes&, bool, SpriteUniformMap&) {}

// Gives strength 0 whatever canvasStrength the sprite holds, with the sprite's position as the
// canvas point.
void SpriteRenderer::getStampCanvas (const Sprite& sprite, float& strength, SxPoint& point)
{
    strength = 0.0f;
    point = SxPoint (sprite.position.x, sprite.position.y);
}

void SpriteRenderer::releasePassTextures (bool) {}

// Needs the shared context current. Ids and the upload flag are cleared along with the textures,
// and that is what makes bindSheetTextures upload the own sheet again.
void SpriteRenderer::releaseGLResources()
{
    sheets.releaseTextures();
    if (ownSheetTexture != 0)
        glDeleteTextures (1, &ownSheetTexture);
    if (ownSheetLightMap != 0)
        glDeleteTextures (1, &ownSheetLightMap);
    ownSheetTexture = ownSheetLightMap = 0;
    ownSheetUploaded = false;
    ownSheet->textureId = 0;
    passTarget.release();
}

// Erasing adds nothing and scales what is there by 1 - source alpha: alpha 0.8 under a stamp of
// 0.25 becomes 0.6. Painting mixes colour by source alpha, while alpha builds up as source * (1 -
// destination) + destination, so 0.5 over 0.5 gives 0.75.
void SpriteRenderer::setEraseBlending (bool erase)
{
    glEnable (GL_BLEND);
    if (erase)
        glBlendFunc (GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}

//==============================================================================
bool SpriteRenderer::needsTiles (const SxImageRgbaBytes& target)
{
    const int edge = getSpriteTileEdge();
    // A side exactly as long as the edge still fits in one pass.
    return target.width > edge || target.height > edge;
}

bool SpriteRenderer::renderSprites (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                                    const SxImageRgbaBytes* source, bool fresh, bool finish, bool erase)
{
    if (! needsTiles (target))
    {
        // drawSprites needs a rectangle to report into; runPass resets it at once, and the result
        // is not passed on from here.
        SxRect dirty (0.0f, 0.0f, (float) (target.width - 1), (float) (target.height - 1));
        return drawSprites (target, sprites, greyScale, source, dirty, fresh, finish, erase, SxPoint (0.0f, 0.0f));
    }
    // fresh and finish have no effect on a tiled image: its tiles are complete passes of their
    // own, so a later call cannot continue an earlier one.
    return renderTiles (target, sprites, greyScale, source, erase, nullptr, nullptr);
}

bool SpriteRenderer::renderTiles (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                                  const SxImageRgbaBytes* source, bool erase,
                                  const std::function<void (const SxRect&)>& beforeTile,
                                  const std::function<void()>& afterTile)
{
    // runGpuTiledPass would refuse the mismatch as well, but without a line in the log.
    if (source != nullptr && (source->width != target.width || source->height != target.height))
    {
        logProblem ("the source image is not the target's size");
        return false;
    }

    // Every tile is a fresh pass of its own: cleared, or started from its part of the source.
    GpuTiledPass pass;
    // The margin stays 0, so a working image begins exactly at tile.inner's corner, which the
    // offset given to drawSprites depends on.
    pass.tileEdge = getSpriteTileEdge();
    pass.start = GpuTileStart::cleared;
    pass.source = source;
    pass.renderWholeInPlace = false;
    pass.renderTile = [&] (const GpuTile& tile, SxImageRgbaBytes& working)
    {
        if (beforeTile)
            beforeTile (tile.inner);
        SxRect dirty;
        // The walk has already copied the source's part into working, so working serves as source
        // and target at once. The negative corner moves stamps into the tile: in a tile starting
        // at x = 4000, a stamp at 4010 is drawn at 10.
        const bool drawn = drawSprites (working, sprites, greyScale, source != nullptr ? &working : nullptr, dirty,
                                        true, true, erase, SxPoint (-tile.inner.left, -tile.inner.top));
        // Runs even when the drawing failed, so whatever beforeTile set up can be taken down
        // again.
        if (afterTile)
            afterTile();
        return drawn;
    };
    return runGpuTiledPass (target, pass);
}

bool SpriteRenderer::drawSprites (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                                  const SxImageRgbaBytes* source, SxRect& dirtyRect, bool fresh, bool finish,
                                  bool erase, const SxPoint& offset)
{
    return runPass (target, sprites, source, dirtyRect,
                    { target.width, target.height, greyScale, fresh, finish, erase, false, offset });
}

bool SpriteRenderer::drawSpritesWithOwnSheet (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites,
                                              bool greyScale, const SxImageRgbaBytes* source, SxRect& dirtyRect,
                                              bool fresh, bool finish, bool erase, const SxPoint& offset,
                                              int width, int height)
{
    // This changes the caller's sprites: they keep frame 0 and the disc's texture coordinates
    // after the call.
    for (auto* sprite : sprites)
        sprite->setFrame (*ownSheet, 0);
    // width and height set the framebuffer's size and may be smaller than the target; a pass
    // without greyScale then fills the target's top-left corner.
    return runPass (target, sprites, source, dirtyRect,
                    { width, height, greyScale, fresh, finish, erase, true, offset });
}

bool SpriteRenderer::buildProgram()
{
    if (program != nullptr)
        return true;
    // One failed build is remembered, so later passes neither compile nor log the same failure
    // again.
    if (programFailed)
        return false;
    const juce::String vertex = getVertexShaderSource(), fragment = getFragmentShaderSource();
    // The key hashes both texts, so renderers with equal shaders share one program. Different
    // texts could still share a hash, so the cached fragment text is compared as well.
    const juce::String key = "SpriteProgram " + juce::String::toHexString ((vertex + "\n" + fragment).hashCode64());
    if (auto* cached = gProgramCache.find (key); cached != nullptr && gProgramCache.fragmentTextOf (key) == fragment)
    {
        program = cached;
        return true;
    }
    auto built = std::make_unique<GLProgram> (vertex, fragment);
    // These names must match the layout table in drawStamps, which looks the attributes up again
    // by name.
    for (const char* name : { "a_position", "a_tex_coords", "a_model0", "a_model1", "a_model2", "a_model3", "a_color",
                              "a_stamp" })
        built->addAttribute (name);
    if (! built->link())
    {
        programFailed = true;
        logProblem ("the sprite program did not build");
        return false;
    }
    program = gProgramCache.add (key, std::move (built), fragment);
    return true;
}

// Joins the turned boxes of the stamps, shifted by the pass's offset, into one rectangle and clips
// it to the pass.
SxRect SpriteRenderer::stampBounds (const std::vector<Sprite*>& sprites, const Pass& pass)
{
    SxRect bounds = SxRect::unset();
    for (const auto* sprite : sprites)
    {
        SxTransform box;
        // The box is a pixel wider and higher than the stamp: 20 pixels at x = 100 give centre
        // 110.5 and scale 21.
        box.center = SxPoint (sprite->position.x + pass.offset.x + (sprite->size.x + 1.0f) / 2.0f,
                              sprite->position.y + pass.offset.y + (sprite->size.y + 1.0f) / 2.0f);
        box.scale = SxPoint ((float) checkedInt (sprite->size.x + 1.0f), (float) checkedInt (sprite->size.y + 1.0f));
        box.orientation = sprite->rotation;
        box.update();
        const SxRect b = box.getBoundingBox();
        // Unset stands for no box so far. The first box is taken as it is, because merging with
        // the unset values would distort the result.
        if (bounds == SxRect::unset())
            bounds = b;
        else
            bounds = SxRect (std::min (bounds.left, b.left), std::min (bounds.top, b.top),
                             std::max (bounds.right, b.right), std::max (bounds.bottom, b.bottom));
    }
    return clampRectToImage (bounds, pass.width, pass.height);
}

bool SpriteRenderer::prepareFramebuffer (const SxImageRgbaBytes* source, const Pass& pass)
{
    // A continuing pass keeps the pixels already drawn, and the source is not looked at.
    if (! pass.fresh)
        return passTarget.bind();

    // The branch without a source sets neither binding nor viewport, so create must have done
    // both.
    const GLenum status = passTarget.create (pass.width, pass.height);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        logProblem ("no framebuffer of " + juce::String (pass.width) + " x " + juce::String (pass.height)
                    + " (status 0x" + juce::String::toHexString ((int) status) + ")");
        releaseGLResources();
        return false;
    }
    if (source != nullptr)
    {
        if (! uploadImageToFramebuffer (passTarget.getFramebuffer(), *source))
        {
            releaseGLResources();
            return false;
        }
    }
    else
    {
        glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
        glClear (GL_COLOR_BUFFER_BIT);
    }
    return true;
}

void SpriteRenderer::bindSheetTextures (const Pass& pass)
{
    if (! pass.ownSheet)
    {
        sheets.createTextures (pass.fresh);
        return;
    }
    // Unit 4 is the one startProgram assigns to u_brushTexture.
    glActiveTexture (GL_TEXTURE4);
    // The disc is uploaded once and reused by continuing passes until releaseGLResources clears
    // the flag.
    if (! ownSheetUploaded)
    {
        ownSheetTexture = createImageTexture (true);
        ownSheetUploaded = uploadTextureBytes (ownSheetTexture, ownSheet->image->getPixels(), ownSheet->image->width,
                                               ownSheet->image->height);
        ownSheet->textureId = ownSheetTexture;
    }
    if (sheets.withLightMaps)
    {
        // No mip levels are built for the own sheet, so its light map is asked for with a single
        // level.
        if (ownSheetLightMap == 0 && ownSheetUploaded)
            ownSheetLightMap = deriveBrushLightMap (ownSheetTexture, ownSheet->image->width, ownSheet->image->height,
                                                    false);
        // Deriving the map leaves unit 1 active, so the units are selected after it; unit 4 comes
        // back for the sheet bound below.
        glActiveTexture (GL_TEXTURE6);
        glBindTexture (GL_TEXTURE_2D, ownSheetLightMap);
        glActiveTexture (GL_TEXTURE4);
    }
    glBindTexture (GL_TEXTURE_2D, ownSheetTexture);
}

bool SpriteRenderer::startProgram (const SxImageRgbaBytes& target, const Pass& pass, SpriteUniformMap& uniforms)
{
    if (! buildProgram())
        return false;
    // glUniform calls act on the program in use, so this has to come before the settings below.
    program->use();

    // y = 0 maps to -1, the framebuffer's row 0, so image rows keep their order and the read-back
    // needs no flip.
    const GpuMatrix4 projection = matrixOrtho (0.0f, (float) pass.width, 0.0f, (float) pass.height, -1.0f, 1.0f);
    glUniform1i (program->uniformIndex ("u_do_use_grey_scale"), pass.greyScale ? 1 : 0);
    glUniformMatrix4fv (program->uniformIndex ("u_projection_mat"), 1, GL_FALSE, projection.m);
    // A sampler takes the number of a texture unit, not a texture id.
    glUniform1i (program->uniformIndex ("u_brushTexture"), 4);
    setEraseBlending (pass.erase);

    uniforms.set ("u_brushTexture", program->uniformIndex ("u_brushTexture"));
    glUniform2f (program->uniformIndex ("u_resolution"), resolution.x, resolution.y);
    // A tile's framebuffer pixels start at the tile's corner; shaders that address the
    // canvas by pixel add it back, so tiles lay the weave exactly where one pass would.
    glUniform2f (program->uniformIndex ("u_tileOrigin"), -pass.offset.x, -pass.offset.y);
    // Runs last, with the program in use, so it can replace values set above and look up locations
    // in uniforms.
    setPassUniforms (target, pass.fresh, uniforms);
    return true;
}

bool SpriteRenderer::drawStamps (SxImageRgbaBytes&, const std::vector<Sprite*>& sprites, const Pass& pass,
                                 const SpriteUniformMap&)
{
    // The quads come from client memory: no buffer object may be bound.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);

    // Attribute name, components, first float of the vertex record.
    static const struct { const char* name; int size; int first; } layout[] = {
        { "a_position", 2, 0 }, { "a_tex_coords", 2, 2 }, { "a_model0", 4, 4 }, { "a_model1", 4, 8 },
        { "a_model2", 4, 12 }, { "a_model3", 4, 16 }, { "a_color", 4, 20 }, { "a_stamp", 4, 24 },
    };
    // Kept in the order of layout, because drawBatch walks both with one index. An attribute
    // missing from the linked program has location -1 and is passed over.
    std::vector<GLint> locations;
    for (const auto& attribute : layout)
    {
        locations.push_back (program->attributeIndex (attribute.name));
        if (locations.back() >= 0)
            glEnableVertexAttribArray ((GLuint) locations.back());
    }

    // A software driver keeps every queued draw (its vertices) until the frame is finished:
    // hundreds of thousands of stamps held that way took over a gigabyte, and a flush alone
    // does not give it back. Finishing every batch of a few thousand stamps bounds it; the
    // pixels do not change. Within a batch the stamps lie over each other in their order,
    // as they would drawn one by one. (Waiting a batch or two behind instead, with fences,
    // was slower at the working size.)
    constexpr int stampsPerBatch = 2048;
    // Two triangles a quad, corners 0, 1, 2 and 2, 3, 0. The highest index is 2047 * 4 + 3 = 8191;
    // a larger batch must keep it within the 65535 that GLushort holds.
    static const std::vector<GLushort> indices = []
    {
        std::vector<GLushort> list;
        for (int quad = 0; quad < stampsPerBatch; ++quad)
            for (int corner : { 0, 1, 2, 2, 3, 0 })
                list.push_back ((GLushort) (quad * 4 + corner));
        return list;
    }();
    std::vector<float> vertices;
    // Room for a full batch, 2048 * 4 * 28 = 229376 floats. clear keeps that capacity, so later
    // batches do not allocate again.
    vertices.reserve ((size_t) stampsPerBatch * 4 * Sprite::floatsPerVertex);
    int inBatch = 0;
    auto drawBatch = [&]
    {
        if (inBatch == 0)
            return;
        // The pointers are set when the batch is complete, since growing the vector could move its
        // memory. Records are 28 * 4 = 112 bytes apart.
        for (size_t i = 0; i < locations.size(); ++i)
            if (locations[i] >= 0)
                glVertexAttribPointer ((GLuint) locations[i], layout[i].size, GL_FLOAT, GL_FALSE,
                                       Sprite::floatsPerVertex * (GLsizei) sizeof (float), vertices.data() + layout[i].first);
        glDrawElements (GL_TRIANGLES, inBatch * 6, GL_UNSIGNED_SHORT, indices.data());
        glFinish();
        vertices.clear();
        inBatch = 0;
    };

    // A batch draws from one sheet's texture: a stamp of another sheet starts a new batch.
    int skipped = 0, batchSheet = 0;
    bool batchHasSheet = false, stopped = false;
    for (const auto* sprite : sprites)
    {
        // Asked only while no stamps are waiting, so a started batch is finished first. Stopping
        // makes the function return false, and runPass then skips the read-back.
        if (inBatch == 0 && gpuWorkShouldStop())
        {
            stopped = true;
            break;
        }
        // The own sheet is already bound by bindSheetTextures. Otherwise the first stamp comes
        // through here, as does the stamp after one whose sheet had no texture.
        if (! pass.ownSheet && (! batchHasSheet || sprite->sheetIndex != batchSheet))
        {
            // The waiting stamps must be drawn before the next sheet is bound, or they would take
            // their pixels from the wrong texture.
            drawBatch();
            batchHasSheet = sheets.bindTexture (sprite->sheetIndex);
            if (! batchHasSheet)
            {
                // A stamp without a texture does not fail the pass; the others are drawn and the
                // number left out is logged once.
                ++skipped;
                continue;
            }
            batchSheet = sprite->sheetIndex;
        }
        float strength = 0.0f;
        SxPoint canvasPoint;
        getStampCanvas (*sprite, strength, canvasPoint);
        sprite->appendQuad (vertices, pass.offset, strength, canvasPoint);
        if (++inBatch == stampsPerBatch)
            drawBatch();
    }
    // Draws the last, partly filled batch; with nothing waiting it returns at once.
    drawBatch();
    if (skipped > 0)
        logProblem (juce::String (skipped) + " sprites named a sheet without a texture and were left out");

    // The enabled arrays point into vertices, which is freed on return, so they must be off before
    // the read-back helper draws.
    for (auto location : locations)
        if (location >= 0)
            glDisableVertexAttribArray ((GLuint) location);
    glDisable (GL_BLEND);
    return ! stopped;
}

bool SpriteRenderer::readBackPass (SxImageRgbaBytes& target, const Pass& pass)
{
    // readFramebufferInto reads whichever framebuffer is bound, so the pass's own is bound
    // explicitly.
    glBindFramebuffer (GL_FRAMEBUFFER, passTarget.getFramebuffer());
    // The stamps are drawn by now, so the sheet textures can go before the read-back creates
    // anything of its own.
    if (pass.finish)
        sheets.releaseTextures();
    // A greyScale pass goes through the helper shader at the target's size, while the other reads
    // the framebuffer's bytes directly at the pass's size.
    const bool readBack = pass.greyScale
                              ? readTextureIntoImage (passTarget.getTexture(), target)
                              : readFramebufferInto (target, pass.width, pass.height, GpuByteOrder::asStored);
    if (! readBack)
        logProblem ("the pass could not be read back");
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    return readBack;
}

bool SpriteRenderer::runPass (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites,
                              const SxImageRgbaBytes* source, SxRect& dirtyRect, Pass pass)
{
    // Reset before the first return, so a caller does not see an old rectangle after an early
    // exit.
    dirtyRect = SxRect::unset();
    if (pass.width <= 0 || pass.height <= 0 || ! hasPixels (target))
        return true; // nothing to draw into
    if (source != nullptr && (source->width != pass.width || source->height != pass.height))
    {
        logProblem ("the source image is not the pass's size");
        return false;
    }

    // Lives to the end of the function, so the context is given back after the clean-up on each
    // return path below.
    const ContextUse context;
    if (! context.ready)
    {
        logProblem ("no OpenGL context for the pass");
        return false;
    }

    // A pass can only continue a framebuffer of its own size.
    if (! pass.fresh && ! passTarget.hasSize (pass.width, pass.height))
        pass.fresh = true;
    // pass is a copy, so turning fresh on affects this run alone. Releasing here means that
    // framebuffer and sheet textures are made anew below.
    if (pass.fresh)
        releaseGLResources();
    resolution = SxPoint ((float) pass.width, (float) pass.height);
    // Worked out before anything is drawn, so the rectangle is filled in even when a later step
    // fails.
    dirtyRect = stampBounds (sprites, pass);

    if (! prepareFramebuffer (source, pass))
        return false;
    // Comes before startProgram because deriving a light map puts its helper program in use;
    // started earlier, the sprite program would no longer be current for the stamps.
    bindSheetTextures (pass);

    SpriteUniformMap uniforms;
    if (! startProgram (target, pass, uniforms))
    {
        if (pass.finish)
            releaseGLResources();
        return false;
    }
    // The target is left as it was when drawing stops early, since its pixels are written by the
    // read-back alone.
    if (! drawStamps (target, sprites, pass, uniforms))
    {
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        if (pass.finish)
            releaseGLResources();
        releasePassTextures (pass.finish);
        return false;
    }
    // A pass that is not finishing is read back too, so the target shows the stamps drawn so far.
    const bool readBack = readBackPass (target, pass);

    // readBackPass has already released the sheets' textures. The own sheet's texture and light
    // map stay until releaseGLResources runs.
    if (pass.finish)
        passTarget.release();
    releasePassTextures (pass.finish);
    return readBack;
}
