/*
 * Draws a textured quad through a shader program into a framebuffer and hands the result on to the
 * next passes or back to memory. A size arriving from upstream makes the framebuffer, a frame then
 * triggers the draw, and the targets receive size and frame in turn. The program must be built
 * before the first frame, since drawing without a linked one is reported as a failure. Uniform
 * values are only stored when set and reach the program at draw time. A read-back blocks drawing
 * and resizing while it lasts, so the pixels stay those of the last draw.
 */
#include "gpu/GPUImageFilter.h"
#include "gpu/GpuFramebuffer.h"

#include "foundation/data/SharedHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"
#include "gpu/GpuQuad.h"
#include "gpu/ShaderSources.h"

#include <cstring>

// Shared by all filters: another readPixels replaces the buffer, and the pointer returned earlier
// then dangles.
std::unique_ptr<uint8_t[]> gReadbackBuffer;

// Corner (-1, -1) pairs with texture coordinate (0, 0) and (1, 1) with (1, 1), so the first
// texture row lands in the first framebuffer row and nothing is flipped.
const GLfloat GPUImageFilter::kQuadVertices[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
const GLfloat GPUImageFilter::kQuadTextureCoordinates[8] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };

namespace
{
// Keeps names unique: setting "a" to 1, "b" to 2 and "a" to 3 leaves a = 3, b = 2, with "a" still
// in first place.
template <typename Value>
void replaceOrAppend (std::vector<std::pair<juce::String, Value>>& list, const juce::String& name, const Value& value)
{
    for (auto& entry : list)
    {
        if (entry.first == name)
        {
            entry.second = value;
            return;
        }
    }
    list.emplace_back (name, value);
}

// Compares exactly, without a tolerance, so the smallest difference makes setInputSize rebuild the
// framebuffer.
bool sameSize (const SxPoint& a, const SxPoint& b)
{
    return a.x == b.x && a.y == b.y;
}
}

GPUImageFilter::~GPUImageFilter()
{
    freeGlObjects();
}

void GPUImageFilter::freeGlObjects()
{
    // After cleanup both are already empty, so the destructor leaves the context alone. A program
    // held by the cache does not count here, because ownedProgram is null then.
    if (framebuffer == 0 && ownedProgram == nullptr)
        return;
    // Balanced, so that a filter outliving its render leaves the context released.
    useSharedContext();
    if (framebuffer != 0)
    {
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
        framebuffer = 0;
    }
    // The program has to go before the context is released below, as deleting GL objects needs a
    // current context.
    ownedProgram.reset();
    program = nullptr;
    releaseSharedContext();
}

//==============================================================================
void GPUImageFilter::frameReady()
{
    // The order matters: draw, wait until the GPU has finished, and only then let the targets
    // sample the output texture.
    renderQuad (kQuadVertices, kQuadTextureCoordinates, inputTexture);
    if (useSharedContext())
        glFinish();
    informTargets();
}

void GPUImageFilter::setInputTexture (GLuint texture, int)
{
    // Only the id is kept; the texture must still exist when frameReady draws from it.
    inputTexture = texture;
}

void GPUImageFilter::setInputSize (const SxPoint& size, int)
{
    // A new size would destroy the framebuffer that a read-back is still using.
    if (preventRendering || sameSize (size, inputSize))
        return;
    inputSize = size;
    recreateFramebuffer();
}

void GPUImageFilter::endProcessing()
{
    for (auto* target : targets)
        target->endProcessing();
}

//==============================================================================
void GPUImageFilter::cleanup()
{
    GPUImageOutput::cleanup();
    destroyFramebuffer();
    releaseProgram();
}

// A frame of 0 x 0 still counts as success here; readPixels turns it into null, readPixelsInto
// into true.
bool GPUImageFilter::beginReadBack (int& width, int& height)
{
    width = height = 0;
    if (failed)
        return false;
    if (! useSharedContext())
    {
        reportFailure ("no context for the read-back");
        return false;
    }
    const SxPoint size = framebufferSize();
    // The size is cut to whole pixels and negatives become 0: 100.7 gives 100 and -3 gives 0.
    width = juce::jmax (0, (int) size.x);
    height = juce::jmax (0, (int) size.y);
    return true;
}

const uint8_t* GPUImageFilter::readPixels (int& rowBytes)
{
    rowBytes = 0;
    int width = 0, height = 0;
    // beginReadBack comes first because it makes the context current and fills in the size.
    // Binding through the virtual step lets a pass with several framebuffers choose the one to
    // read.
    if (! beginReadBack (width, height) || width == 0 || height == 0 || ! bindOutputFramebuffer())
        return nullptr;

    // Stays set after the return: draws and new sizes are ignored until releaseReadBuffer clears
    // it.
    preventRendering = true;
    rowBytes = width * 4;
    // Widened before multiplying, since 30000 x 30000 x 4 = 3,600,000,000 would overflow an int.
    const size_t numBytes = (size_t) width * (size_t) height * 4;
    gReadbackBuffer.reset (new uint8_t[numBytes]);
    // glReadPixels writes nothing when it fails, and the caller then gets zeros instead of
    // undefined bytes.
    std::memset (gReadbackBuffer.get(), 0, numBytes);
    // Four bytes a pixel make every row a multiple of 4, so this alignment adds no padding, and
    // row length 0 means rows of exactly width pixels. Both are context state that earlier code
    // may have changed.
    glPixelStorei (GL_PACK_ALIGNMENT, 4);
    glPixelStorei (GL_PACK_ROW_LENGTH, 0);
    glReadPixels (0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, gReadbackBuffer.get());
    return gReadbackBuffer.get();
}

void GPUImageFilter::releaseReadBuffer()
{
    gReadbackBuffer.reset();
    preventRendering = false;
}

bool GPUImageFilter::readPixelsInto (SxImageRgbaBytes& image)
{
    int width = 0, height = 0;
    if (! beginReadBack (width, height))
        return false;
    if (width == 0 || height == 0)
        return true; // nothing was drawn and there is nothing to read
    if (! bindOutputFramebuffer())
        return false;

    // Held only during this call, because the pixels go straight into the image and no buffer is
    // left to release.
    preventRendering = true;
    const bool done = readFramebufferInto (image, width, height, GpuByteOrder::asStored);
    preventRendering = false;
    if (! done)
        reportFailure ("read-back image of " + juce::String (image.width) + " x " + juce::String (image.height)
                       + " is smaller than the frame of " + juce::String (width) + " x " + juce::String (height));
    return done;
}

//==============================================================================
bool GPUImageFilter::initWithShaders (const juce::String& vertexText, const juce::String& fragmentText)
{
    if (outputTexture == 0)
        createOutputTexture();
    preventRendering = false;
    setBackgroundColour (0.0f, 0.0f, 0.0f, 0.0f);

    if (! useSharedContext())
    {
        reportFailure ("no context for the shader program");
        return false;
    }
    program = programFor (vertexText, fragmentText);
    // Attribute locations take effect at link time, so they are bound before linking; a cached
    // program that is already linked skips this.
    if (! program->isLinked())
        bindDefaultAttributes();
    if (! linkProgramIfNeeded())
    {
        // A broken program must not be handed to the next filter of this class.
        if (useCache)
            gProgramCache.remove (cacheKey);
        // The pointer may refer to the program just removed from the cache, so it is dropped
        // before anyone can use it.
        program = nullptr;
        ownedProgram.reset();
        reportFailure ("shader program did not build");
        return false;
    }

    positionAttribute = program->attributeIndex ("position");
    textureCoordinateAttribute = program->attributeIndex ("inputTextureCoordinate");
    inputTextureUniform = program->uniformIndex ("inputImageTexture");
    program->use();
    // False also when the filter had already failed earlier, even though the program linked.
    return ! failed;
}

bool GPUImageFilter::initWithFragmentShader (const juce::String& fragmentText)
{
    return initWithShaders (kPassthroughVertexShader, fragmentText);
}

GLProgram* GPUImageFilter::programFor (const juce::String& vertexText, const juce::String& fragmentText)
{
    if (cacheKey.isEmpty())
        cacheKey = getClassNameOf (*this);

    if (useCache)
    {
        if (auto* cached = gProgramCache.find (cacheKey))
        {
            // Without verifySource the key alone decides: two filters of one class with different
            // fragment texts need different keys, or the second gets the first one's program.
            if (! verifySource || gProgramCache.fragmentTextOf (cacheKey) == fragmentText)
            {
                cached->use();
                return cached;
            }
            gProgramCache.remove (cacheKey);
        }
    }

    auto built = std::make_unique<GLProgram> (vertexText, fragmentText);
    if (useCache)
        return gProgramCache.add (cacheKey, std::move (built), fragmentText);
    // Ownership decides who deletes: releaseProgram frees what is held here and leaves a cached
    // program alone.
    ownedProgram = std::move (built);
    return ownedProgram.get();
}

bool GPUImageFilter::linkProgramIfNeeded()
{
    if (program == nullptr)
        return false;
    return program->isLinked() || program->link();
}

void GPUImageFilter::releaseProgram()
{
    if (ownedProgram != nullptr)
    {
        useSharedContext();
        ownedProgram.reset();
    }
    program = nullptr;
}

void GPUImageFilter::bindDefaultAttributes()
{
    program->addAttribute ("position");
    program->addAttribute ("inputTextureCoordinate");
}

//==============================================================================
void GPUImageFilter::recreateFramebuffer()
{
    // Destroying comes first because bindFramebuffer creates a framebuffer only when the id is 0.
    destroyFramebuffer();
    bindFramebuffer();
}

SxPoint GPUImageFilter::framebufferSize() const
{
    return inputSize;
}

bool GPUImageFilter::createFramebuffer (const SxPoint& size)
{
    if (outputTexture == 0)
    {
        reportFailure ("no output texture for the framebuffer");
        return false;
    }

    glActiveTexture (GL_TEXTURE1);
    const GLenum status = attachFramebufferTexture ((int) size.x, (int) size.y, outputTexture, framebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        // The id can be set even though the framebuffer is incomplete; it is deleted and zeroed so
        // that a later bind tries again instead of using it.
        if (framebuffer != 0)
        {
            glBindFramebuffer (GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers (1, &framebuffer);
        }
        framebuffer = 0;
        reportFailure ("framebuffer of " + juce::String ((int) size.x) + " x " + juce::String ((int) size.y)
                       + " is incomplete (status 0x" + juce::String::toHexString ((int) status) + ")");
        return false;
    }
    return true;
}

void GPUImageFilter::destroyFramebuffer()
{
    if (framebuffer == 0)
        return;
    if (useSharedContext())
    {
        glBindFramebuffer (GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers (1, &framebuffer);
    }
    framebuffer = 0;
}

bool GPUImageFilter::bindFramebuffer()
{
    const SxPoint size = framebufferSize();
    // Tested after the cut to whole pixels, so 0.8 counts as 0. No failure is reported: an empty
    // size simply means nothing to draw.
    if ((int) size.x <= 0 || (int) size.y <= 0)
        return false;
    if (! useSharedContext())
    {
        reportFailure ("no context for the framebuffer");
        return false;
    }
    if (framebuffer == 0)
    {
        if (! createFramebuffer (size))
            return false;
        // Runs once per newly made framebuffer, not at every bind. The bind follows it, so this
        // framebuffer is current on return whatever the set-up bound.
        setupForSize (size);
    }
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, (GLsizei) size.x, (GLsizei) size.y);
    return true;
}

bool GPUImageFilter::bindOutputFramebuffer()
{
    return bindFramebuffer();
}

//==============================================================================
void GPUImageFilter::renderQuad (const GLfloat* vertices, const GLfloat* textureCoordinates, GLuint sourceTexture)
{
    if (preventRendering)
        return;
    if (! useSharedContext())
    {
        reportFailure ("no context to draw with");
        return;
    }
    if (program == nullptr || ! program->isLinked() || positionAttribute < 0 || textureCoordinateAttribute < 0)
    {
        reportFailure ("drawing without a linked program");
        return;
    }
    if (! bindOutputFramebuffer())
        return;

    // glUniform calls act on the program in use, so it is made current before any value is sent.
    program->use();
    applyUniforms();

    glClearColor (backgroundColour[0], backgroundColour[1], backgroundColour[2], backgroundColour[3]);
    glClear (GL_COLOR_BUFFER_BIT);

    glActiveTexture (GL_TEXTURE2);
    glBindTexture (GL_TEXTURE_2D, sourceTexture);
    // The sampler takes the number of the texture unit, 2, not the texture's id.
    glUniform1i (inputTextureUniform, 2);

    drawClientArrayQuad ((GLuint) positionAttribute, (GLuint) textureCoordinateAttribute, vertices, textureCoordinates);
}

void GPUImageFilter::informTargets()
{
    for (size_t i = 0; i < targets.size(); ++i)
    {
        // The size goes first because it makes the target's framebuffer, which frameReady then
        // draws into. A target that is itself a filter passes the frame down its own chain before
        // the next target here is served.
        targets[i]->setInputSize (outputFrameSize(), targetIndices[i]);
        targets[i]->frameReady();
    }
}

SxPoint GPUImageFilter::outputFrameSize() const
{
    return inputSize;
}

void GPUImageFilter::setBackgroundColour (float r, float g, float b, float a)
{
    backgroundColour[0] = r;
    backgroundColour[1] = g;
    backgroundColour[2] = b;
    backgroundColour[3] = a;
}

//==============================================================================
void GPUImageFilter::setIntegerUniform (int value, const juce::String& name)
{
    // Touches no GL state, so uniforms may be set before the program exists.
    replaceOrAppend (integerUniforms, name, value);
}

void GPUImageFilter::setFloatUniform (const juce::String& name, float value)
{
    replaceOrAppend (floatUniforms, name, value);
}

void GPUImageFilter::setVec2Uniform (const SxPoint& value, const juce::String& name)
{
    replaceOrAppend (vec2Uniforms, name, value);
}

void GPUImageFilter::applyUniforms()
{
    if (program == nullptr || ! useSharedContext())
        return;
    program->use();
    // Locations are looked up by name at every draw, so the stored values remain usable when the
    // program is replaced.
    for (const auto& u : integerUniforms)
        glUniform1i (program->uniformIndex (u.first), u.second);
    for (const auto& u : floatUniforms)
        glUniform1f (program->uniformIndex (u.first), u.second);
    for (const auto& u : vec2Uniforms)
    {
        const GLfloat pair[2] = { u.second.x, u.second.y };
        glUniform2fv (program->uniformIndex (u.first), 1, pair);
    }
}
