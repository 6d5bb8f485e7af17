#include "gpu/SpriteRenderer.h"

#include "foundation/geometry/SxTransform.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/SxBrush.h"
#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/GpuQuad.h"
#include "gpu/GpuMatrix.h"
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
    return gProgramCache.add (key, std::move (built), fragment);
}

// Draws the full-view quad with the texture on unit 1, blending off.
void drawTextureQuad (GLProgram& helper, GLuint texture)
{
    helper.use();
    glDisable (GL_BLEND);
    glActiveTexture (GL_TEXTURE1);
    glBindTexture (GL_TEXTURE_2D, texture);
    glUniform1i (helper.uniformIndex ("inputImageTexture"), 1);

    const GLuint positionAttribute = (GLuint) helper.attributeIndex ("position");
    const GLuint coordinateAttribute = (GLuint) helper.attributeIndex ("inputTextureCoordinate");
    drawClientArrayQuad (positionAttribute, coordinateAttribute,
                         GPUImageFilter::kQuadVertices, GPUImageFilter::kQuadTextureCoordinates);
    glDisableVertexAttribArray (positionAttribute);
    glDisableVertexAttribArray (coordinateAttribute);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void deleteFramebuffer (GLuint& framebuffer, GLuint& texture)
{
    if (texture != 0)
        glDeleteTextures (1, &texture);
    if (framebuffer != 0)
        glDeleteFramebuffers (1, &framebuffer);
    texture = framebuffer = 0;
}

bool hasPixels (const SxImageRgbaBytes& image)
{
    return image.getPixels() != nullptr && image.width > 0 && image.height > 0;
}
}

int SpriteUniformMap::get (const juce::String& name) const
{
    const auto found = entries.find (name);
    return found == entries.end() ? -1 : found->second;
}

int getSpriteTileEdge()
{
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

    GLuint readFramebuffer = 0, readTexture = 0;
    bool done = false;
    if (createFramebufferTexture (image.width, image.height, readFramebuffer, readTexture) == GL_FRAMEBUFFER_COMPLETE)
    {
        glViewport (0, 0, image.width, image.height);
        drawTextureQuad (*helper, texture);
        done = readFramebufferInto (image, image.width, image.height, GpuByteOrder::asStored);
    }
    else
    {
        logProblem ("no framebuffer of " + juce::String (image.width) + " x " + juce::String (image.height)
                    + " for the read-back");
    }
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deleteFramebuffer (readFramebuffer, readTexture);
    return done;
}

GLenum createFramebufferTexture (int width, int height, GLuint& framebuffer, GLuint& texture)
{
    framebuffer = texture = 0;
    glGenFramebuffers (1, &framebuffer);
    if (framebuffer == 0)
        return 0;
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glActiveTexture (GL_TEXTURE1);
    texture = createImageTexture (true);
    if (texture == 0)
        return 0;
    glBindTexture (GL_TEXTURE_2D, texture);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus (GL_FRAMEBUFFER);
    glBindTexture (GL_TEXTURE_2D, 0);
    return status;
}

SxRect clampRectToImage (const SxRect& rect, int width, int height)
{
    if (rect.right < rect.left || rect.bottom < rect.top || width <= 0 || height <= 0)
        return SxRect::unset();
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
    SxBrush brush (250.0f, 0.15f, 1.0f);
    brush.updateMask();
    auto disc = makeSxRef<SxImageRgbaBytes> (250, 250);
    if (const auto* mask = brush.getMask())
        disc->fillColourThroughMask (0xFFFFFFFFu, *mask);
    ownSheet->setImage (std::move (disc), true);

    SpriteSheetFrame frame;
    frame.name = "Brush";
    frame.x1 = 249.0f;
    frame.y1 = 249.0f;
    ownSheet->addFrame (frame, 0);
}

bool SpriteRenderer::holdsGlObjects() const noexcept
{
    return program != nullptr || vertexBuffer != 0 || indexBuffer != 0 || framebuffer != 0
        || framebufferTexture != 0 || ownSheetTexture != 0 || ! sheets.textures.empty();
}

SpriteRenderer::~SpriteRenderer()
{
    // A renderer that never reached the GPU leaves the context alone.
    if (holdsGlObjects())
    {
        const ContextUse context;
        if (context.ready)
        {
            SpriteRenderer::releaseGLResources();
            program.reset();
        }
    }
}

juce::String SpriteRenderer::getVertexShaderSource()
{
    return kSpriteVertexShader;
}

juce::String SpriteRenderer::getFragmentShaderSource()
{
    return juce::String (kSwizzleFunctions) + kSpriteFragmentShader;
}

void SpriteRenderer::setPassUniforms (const SxImageRgbaBytes&, bool, SpriteUniformMap&) {}

void SpriteRenderer::setSpriteUniforms (const Sprite&, const SpriteUniformMap&) {}

void SpriteRenderer::releasePassTextures (bool) {}

GLenum SpriteRenderer::createBuffers (const std::vector<float>& vertexData, const std::vector<int32_t>& indexData)
{
    glGenBuffers (1, &vertexBuffer);
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (vertexData.size() * sizeof (float)), vertexData.data(), GL_STATIC_DRAW);
    glGenBuffers (1, &indexBuffer);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (indexData.size() * sizeof (int32_t)), indexData.data(),
                  GL_STATIC_DRAW);
    return glGetError();
}

void SpriteRenderer::releaseGLResources()
{
    if (vertexBuffer != 0)
        glDeleteBuffers (1, &vertexBuffer);
    if (indexBuffer != 0)
        glDeleteBuffers (1, &indexBuffer);
    vertexBuffer = indexBuffer = 0;
    sheets.releaseTextures();
    if (ownSheetTexture != 0)
        glDeleteTextures (1, &ownSheetTexture);
    ownSheetTexture = 0;
    ownSheetUploaded = false;
    ownSheet->textureId = 0;
    if (framebuffer != 0)
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
    deleteFramebuffer (framebuffer, framebufferTexture);
    framebufferWidth = framebufferHeight = 0;
}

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
    return target.width > edge || target.height > edge;
}

bool SpriteRenderer::renderSprites (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                                    const SxImageRgbaBytes* source, bool fresh, bool finish, bool erase)
{
    if (! needsTiles (target))
    {
        SxRect dirty (0.0f, 0.0f, (float) (target.width - 1), (float) (target.height - 1));
        return drawSprites (target, sprites, greyScale, source, dirty, fresh, finish, erase, SxPoint (0.0f, 0.0f));
    }
    return renderTiles (target, sprites, greyScale, source, erase, nullptr, nullptr);
}

bool SpriteRenderer::renderTiles (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                                  const SxImageRgbaBytes* source, bool erase,
                                  const std::function<void (const SxRect&)>& beforeTile,
                                  const std::function<void()>& afterTile)
{
    if (source != nullptr && (source->width != target.width || source->height != target.height))
    {
        logProblem ("the source image is not the target's size");
        return false;
    }

    const int edge = getSpriteTileEdge();
    const float w = (float) target.width, h = (float) target.height;
    const TileCount grid = tileCount (w, h, edge);
    for (int column = 0; column < grid.columns; ++column)
    {
        for (int row = 0; row < grid.rows; ++row)
        {
            const SxRect t = tileRect (w, h, edge, column, row);
            const int tileW = (int) (t.right - t.left) + 1;
            const int tileH = (int) (t.bottom - t.top) + 1;
            SxImageRgbaBytes tile (tileW, tileH);
            std::unique_ptr<SxImageRgbaBytes> sourceTile;
            if (source != nullptr)
            {
                sourceTile = std::make_unique<SxImageRgbaBytes> (tileW, tileH);
                sourceTile->copyImage (*source, t, SxPoint (0.0f, 0.0f));
            }

            if (beforeTile)
                beforeTile (t);
            SxRect dirty;
            const bool drawn = drawSprites (tile, sprites, greyScale, sourceTile.get(), dirty, true, true, erase,
                                            SxPoint (-t.left, -t.top));
            if (afterTile)
                afterTile();
            if (! drawn)
                return false;
            target.copyImage (tile, SxRect (0.0f, 0.0f, (float) (tileW - 1), (float) (tileH - 1)),
                              SxPoint (t.left, t.top));
        }
    }
    return true;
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
    for (auto* sprite : sprites)
        sprite->setFrame (*ownSheet, 0);
    return runPass (target, sprites, source, dirtyRect,
                    { width, height, greyScale, fresh, finish, erase, true, offset });
}

bool SpriteRenderer::buildProgram()
{
    if (program != nullptr)
        return program->isLinked();
    if (programFailed)
        return false;
    program = std::make_unique<GLProgram> (buildVertexShader(), buildFragmentShader());
    program->addAttribute ("a_position");
    program->addAttribute ("a_tex_coords");
    addAttributes (*program);
    if (! program->link())
    {
        program.reset();
        programFailed = true;
        logProblem ("the sprite program did not build");
        return false;
    }
    return true;
}

bool SpriteRenderer::runPass (SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites,
                              const SxImageRgbaBytes* source, SxRect& dirtyRect, Pass pass)
{
    dirtyRect = SxRect::unset();
    if (pass.width <= 0 || pass.height <= 0 || ! hasPixels (target))
        return true; // nothing to draw into
    if (source != nullptr && (source->width != pass.width || source->height != pass.height))
    {
        logProblem ("the source image is not the pass's size");
        return false;
    }

    const ContextUse context;
    if (! context.ready)
    {
        logProblem ("no OpenGL context for the pass");
        return false;
    }

    // A pass can only continue a framebuffer of its own size.
    if (! pass.fresh && (framebuffer == 0 || framebufferWidth != pass.width || framebufferHeight != pass.height))
        pass.fresh = true;
    if (pass.fresh)
        releaseGLResources();

    resolution = SxPoint ((float) pass.width, (float) pass.height);

    for (const auto* sprite : sprites)
    {
        SxTransform box;
        box.center = SxPoint (sprite->position.x + pass.offset.x + (sprite->size.x + 1.0f) / 2.0f,
                              sprite->position.y + pass.offset.y + (sprite->size.y + 1.0f) / 2.0f);
        box.scale = SxPoint ((float) (int) (sprite->size.x + 1.0f), (float) (int) (sprite->size.y + 1.0f));
        box.orientation = sprite->rotation;
        box.update();
        const SxRect b = box.getBoundingBox();
        if (dirtyRect == SxRect::unset())
            dirtyRect = b;
        else
            dirtyRect = SxRect (std::min (dirtyRect.left, b.left), std::min (dirtyRect.top, b.top),
                                std::max (dirtyRect.right, b.right), std::max (dirtyRect.bottom, b.bottom));
    }
    dirtyRect = clampRectToImage (dirtyRect, pass.width, pass.height);

    if (pass.fresh)
    {
        const GLenum status = createFramebufferTexture (pass.width, pass.height, framebuffer, framebufferTexture);
        if (status != GL_FRAMEBUFFER_COMPLETE)
        {
            logProblem ("no framebuffer of " + juce::String (pass.width) + " x " + juce::String (pass.height)
                        + " (status 0x" + juce::String::toHexString ((int) status) + ")");
            releaseGLResources();
            return false;
        }
        framebufferWidth = pass.width;
        framebufferHeight = pass.height;
        if (source != nullptr)
        {
            if (! uploadImageToFramebuffer (framebuffer, *source))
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
    }
    else
    {
        glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    }

    glViewport (0, 0, pass.width, pass.height);
    if (pass.ownSheet)
    {
        glActiveTexture (GL_TEXTURE4);
        if (! ownSheetUploaded)
        {
            ownSheetTexture = createImageTexture (true);
            ownSheetUploaded = uploadTextureBytes (ownSheetTexture, ownSheet->image->getPixels(), ownSheet->image->width,
                                                   ownSheet->image->height);
            ownSheet->textureId = ownSheetTexture;
        }
        glBindTexture (GL_TEXTURE_2D, ownSheetTexture);
    }
    else
    {
        sheets.createTextures (pass.fresh);
    }

    const GpuMatrix4 projection = matrixOrtho (0.0f, (float) pass.width, 0.0f, (float) pass.height, -1.0f, 1.0f);

    if (! buildProgram())
    {
        if (pass.finish)
            releaseGLResources();
        return false;
    }
    program->use();

    glUniform1i (program->uniformIndex ("u_do_use_grey_scale"), pass.greyScale ? 1 : 0);
    glUniformMatrix4fv (program->uniformIndex ("u_projection_mat"), 1, GL_FALSE, projection.m);
    glUniform1i (program->uniformIndex ("u_brushTexture"), 4);
    setEraseBlending (pass.erase);

    SpriteUniformMap uniforms;
    uniforms.set ("a_pos", program->attributeIndex ("a_position"));
    uniforms.set ("a_tc", program->attributeIndex ("a_tex_coords"));
    uniforms.set ("u_model_matrix", program->uniformIndex ("u_model_mat"));
    for (const char* name : { "u_brushTexture", "u_color", "u_color2", "u_color3", "u_opacity", "u_pos", "u_options" })
        uniforms.set (name, program->uniformIndex (name));
    glUniform2f (program->uniformIndex ("u_resolution"), resolution.x, resolution.y);
    setPassUniforms (target, pass.fresh, uniforms);

    // The quads come from client memory: no buffer object may be bound.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    const GLuint positionAttribute = (GLuint) uniforms.get ("a_pos");
    const GLuint texCoordAttribute = (GLuint) uniforms.get ("a_tc");
    glEnableVertexAttribArray (positionAttribute);
    glEnableVertexAttribArray (texCoordAttribute);

    int skipped = 0;
    for (const auto* sprite : sprites)
        if (! sprite->draw (*program, *this, target, pass.ownSheet ? nullptr : &sheets, uniforms, pass.offset))
            ++skipped;
    if (skipped > 0)
        logProblem (juce::String (skipped) + " sprites named a sheet without a texture and were left out");

    glDisableVertexAttribArray (positionAttribute);
    glDisableVertexAttribArray (texCoordAttribute);
    glDisable (GL_BLEND);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);

    if (pass.finish)
        sheets.releaseTextures();
    const bool readBack = pass.greyScale
                              ? readTextureIntoImage (framebufferTexture, target)
                              : readFramebufferInto (target, pass.width, pass.height, GpuByteOrder::asStored);
    if (! readBack)
        logProblem ("the pass could not be read back");
    glBindFramebuffer (GL_FRAMEBUFFER, 0);

    if (vertexBuffer != 0)
        glDeleteBuffers (1, &vertexBuffer);
    if (indexBuffer != 0)
        glDeleteBuffers (1, &indexBuffer);
    vertexBuffer = indexBuffer = 0;
    if (pass.finish)
    {
        deleteFramebuffer (framebuffer, framebufferTexture);
        framebufferWidth = framebufferHeight = 0;
    }
    releasePassTextures (pass.finish);
    return readBack;
}
