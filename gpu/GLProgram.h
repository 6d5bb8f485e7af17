#pragma once

#include "gpu/GPUImageOpenGLESContext.h"

#include "gpu/GLHeaders.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

// A vertex and a fragment shader compiled and attached to one program object. Every call
// issues GL calls on the current context: the caller has acquired the shared context
// (useSharedContext or a ScopedGpuRender) first. Compile and link failures are written to
// the system log with the driver's message, and show in didCompile and link.
class GLProgram
{
public:
    // Removes the precision qualifiers from both texts, compiles them and attaches them.
    GLProgram (const juce::String& vertexText, const juce::String& fragmentText);
    // Deletes the shaders still held, unbinds any program and deletes this one.
    virtual ~GLProgram();

    // Appends the name unless listed and binds it to its list position. Call before link.
    void addAttribute (const juce::String& name);
    // The name's list position (its location), or -1.
    int attributeIndex (const juce::String& name) const;
    // The uniform's location, asked of the driver once per name and program; -1 when the
    // program has no such uniform.
    int uniformIndex (const juce::String& name) const;

    // Links; on success deletes the shader objects. False (and logged) when either shader
    // did not compile or the link failed.
    bool link();
    bool isLinked() const noexcept { return linked; }
    // Both shaders compiled.
    bool didCompile() const noexcept { return compiled; }

    void use();

    GLuint getProgramId() const noexcept { return program; }

private:
    juce::StringArray attributes;
    // Locations of the linked program by name; cleared whenever the program links again.
    mutable std::map<juce::String, int> uniformLocations;
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    bool compiled = false;
    bool linked = false;

    JUCE_DECLARE_NON_COPYABLE (GLProgram)
};

// Removes "precision highp float;", "precision highp int;", "highp ", "mediump " and
// "lowp ", each everywhere and in that order: desktop GLSL 1.10 rejects them.
juce::String stripPrecisionQualifiers (juce::String text);

// Turns a stored shader text (standard Base64 of the source XORed byte by byte with the
// repeating key) into source. Decoding stops at "=" or at the first character outside the
// alphabet; a trailing group of two or three characters gives one or two bytes, a lone
// character none. Never fails: a damaged text gives a shorter source. An empty key leaves
// the bytes as decoded.
juce::String decodeShaderSource (const juce::String& key, const juce::String& stored);

// Programs that outlive their filters, keyed by a filter's cache key (its class name).
// Used only inside an acquired context under the GPU render lock; it has no lock itself.
// Each GPU lane has entries of its own (a program belongs to one context): every call acts
// on the calling thread's lane.
class ProgramCache
{
public:
    // The cached program for key, or null.
    GLProgram* find (const juce::String& key) const;
    // The fragment text the key's program was built from (empty when none).
    juce::String fragmentTextOf (const juce::String& key) const;
    // Deletes the key's program and entry, if any.
    void remove (const juce::String& key);
    // Stores program under key, replacing an entry with the same key; returns the program.
    GLProgram* add (const juce::String& key, std::unique_ptr<GLProgram> program,
                    const juce::String& fragmentText);
    int size() const noexcept { return (int) entries().keys.size(); }

private:
    int indexOf (const juce::String& key) const;

    struct Entries
    {
        std::vector<juce::String> keys;
        std::vector<std::unique_ptr<GLProgram>> programs;
        std::vector<juce::String> fragmentTexts;
    };
    Entries lanes[gpuLaneCount];
    Entries& entries() noexcept { return lanes[(int) currentGpuLane()]; }
    const Entries& entries() const noexcept { return lanes[(int) currentGpuLane()]; }
};

// The one process-wide cache. Its programs live until the process ends: it is never
// destroyed, so no GL call runs during exit.
extern ProgramCache& gProgramCache;
