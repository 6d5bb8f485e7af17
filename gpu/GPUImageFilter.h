#pragma once

#include "gpu/GLProgram.h"
#include "gpu/GPUImageOutput.h"

#include <memory>
#include <utility>
#include <vector>

// The most recent read-back buffer of a filter; one read-back is outstanding at a time
// (the GPU lock sees to it). releaseReadBuffer frees it.
extern std::unique_ptr<uint8_t[]> gReadbackBuffer;

// One shader pass: draws a full-screen quad from its input texture into its own framebuffer,
// whose colour attachment is the output texture. A filter lives for one tile:
//
//     GPUImageRawDataInput source;       source.uploadBytes (tile.pixels, size);
//     MyPass pass;                       pass.initWithFragmentShader (...);
//     source.addTarget (&pass);          source.processData();   // sizes, then draws
//     const bool ok = ! source.hasFailed() && pass.readPixelsInto (tile);
//     source.cleanup(); pass.cleanup();
//
// inside a ScopedGpuRender. The framebuffer is made at the first size the filter receives and
// made again only when the size changes. Passes derive from this class and replace the
// virtual steps they need. A filter destroyed without cleanup frees its GL objects itself.
class GPUImageFilter : public GPUImageOutput
{
public:
    // The quad: a triangle strip of four corners, two floats a vertex.
    static const GLfloat kQuadVertices[8];
    static const GLfloat kQuadTextureCoordinates[8];

    GPUImageFilter() = default;
    ~GPUImageFilter() override;

    // ---- as a target ----
    // Draws the quad, waits for the GPU and passes the frame on to the targets.
    void frameReady() override;
    void setInputTexture (GLuint texture, int index) override;
    // Ignored while a read-back is in progress or when the size is unchanged; otherwise
    // stores it and makes the framebuffer anew.
    void setInputSize (const SxPoint& size, int index) override;
    void endProcessing() override;

    // ---- as an output ----
    // Targets and output texture, then framebuffer and program.
    void cleanup() override;
    // Reads the framebuffer into gReadbackBuffer (width x height x 4 bytes, zero-filled first)
    // and returns it with its row length; null when the filter failed. The caller copies what
    // it needs and calls releaseReadBuffer.
    const uint8_t* readPixels (int& rowBytes) override;
    void releaseReadBuffer() override;
    // Reads the framebuffer straight into the image's memory (its top-left corner). False,
    // leaving the image as it was, when anything in the chain failed or the image is smaller
    // than the framebuffer.
    bool readPixelsInto (SxImageRgbaBytes& image) override;

    // ---- set-up ----
    // Output texture, program (from the cache when enabled), default attributes, link and
    // locations. False, written to the system log, when the program does not build.
    virtual bool initWithShaders (const juce::String& vertexText, const juce::String& fragmentText);
    // initWithShaders with kPassthroughVertexShader.
    virtual bool initWithFragmentShader (const juce::String& fragmentText);
    // The program for the texts: the cached one for this filter's key when caching is on
    // (rebuilt when verifySource is set and the fragment text changed), else a new one.
    virtual GLProgram* programFor (const juce::String& vertexText, const juce::String& fragmentText);
    virtual bool linkProgramIfNeeded();
    // Deletes the program unless it belongs to the cache, and forgets it.
    virtual void releaseProgram();
    // "position" then "inputTextureCoordinate", at locations 0 and 1.
    virtual void bindDefaultAttributes();
    // Called once a framebuffer of this size exists; passes set size-dependent uniforms here.
    virtual void setupForSize (const SxPoint& size) { (void) size; }

    // ---- framebuffer ----
    virtual void recreateFramebuffer();
    // The input size.
    virtual SxPoint framebufferSize() const;
    // Allocates the output texture at the size and attaches it to a new framebuffer.
    virtual bool createFramebuffer (const SxPoint& size);
    virtual void destroyFramebuffer();
    // Binds the framebuffer (creating it at framebufferSize first) and sets the viewport.
    // False when nothing is bound: a zero size, or a framebuffer that could not be made.
    virtual bool bindFramebuffer();
    // The framebuffer the next draw goes to.
    virtual bool bindOutputFramebuffer();

    // ---- drawing ----
    virtual void renderQuad (const GLfloat* vertices, const GLfloat* textureCoordinates, GLuint sourceTexture);
    // Gives every target the output size and a new frame.
    virtual void informTargets();
    virtual SxPoint outputFrameSize() const;
    virtual void setBackgroundColour (float r, float g, float b, float a);

    // ---- uniforms: stored by name (one value a name, the last one set) and sent before each draw ----
    virtual void setIntegerUniform (int value, const juce::String& name);
    virtual void setFloatUniform (const juce::String& name, float value);
    // Sends the first two components of value.
    virtual void setVec2Uniform (const SxPoint& value, const juce::String& name);
    // Uses the program and sends every stored uniform, in list order.
    virtual void applyUniforms();

    const std::vector<std::pair<juce::String, int>>& getIntegerUniforms() const noexcept { return integerUniforms; }
    const std::vector<std::pair<juce::String, float>>& getFloatUniforms() const noexcept { return floatUniforms; }
    const std::vector<std::pair<juce::String, SxPoint>>& getVec2Uniforms() const noexcept { return vec2Uniforms; }

    GLProgram* getProgram() const noexcept { return program; }
    GLuint getFramebuffer() const noexcept { return framebuffer; }

    // Program lookup through gProgramCache under cacheKey (the class name when left empty).
    bool useCache = false;
    bool verifySource = false;
    juce::String cacheKey;

protected:
    // The first step of every read-back: false (logged) when the chain failed or there is no
    // context; otherwise the frame size to read, which may be 0 x 0.
    bool beginReadBack (int& width, int& height);

    GLuint inputTexture = 0;
    GLuint framebuffer = 0;
    GLProgram* program = nullptr;            // owned by ownedProgram or by the cache
    std::unique_ptr<GLProgram> ownedProgram;
    GLint positionAttribute = -1;
    GLint textureCoordinateAttribute = -1;
    GLint inputTextureUniform = -1;
    float backgroundColour[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    bool preventRendering = false;

    std::vector<std::pair<juce::String, int>> integerUniforms;
    std::vector<std::pair<juce::String, float>> floatUniforms;
    std::vector<std::pair<juce::String, SxPoint>> vec2Uniforms;

private:
    void freeGlObjects();

    JUCE_LEAK_DETECTOR (GPUImageFilter)
};
