#pragma once

#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/GPUImageInput.h"

#include <juce_core/juce_core.h>

#include <vector>

// Anything that produces a texture and feeds it to targets. All GL work acquires the shared
// context first; the caller holds the GPU lock (ScopedGpuRender). A failed GL step is
// written to the system log and remembered: hasFailed tells the caller not to trust the
// result, and the read-backs refuse to report success.
class GPUImageOutput : public GPUImageInput
{
public:
    GPUImageOutput() = default;
    // Deletes the output texture when cleanup has not.
    ~GPUImageOutput() override;

    // Creates the output texture when there is none.
    virtual void initialize();
    // Forgets the targets and deletes the output texture.
    virtual void cleanup();
    // A new output texture on unit 0 (linear filtering, clamp to edge).
    virtual bool createOutputTexture();
    // Hands the output texture to the target at the slot.
    virtual void setInputTextureForTarget (GPUImageInput* target, int index);
    // Adds the target at its next free slot.
    virtual void addTarget (GPUImageInput* target);
    // Adds the target at the slot, unless it is a target already.
    virtual void addTargetAtIndex (GPUImageInput* target, int index);
    // Empties the target list; the targets are not told.
    virtual void removeAllTargets();
    // Deletes the output texture, if any.
    virtual void deleteOutputTexture();
    // The read-back of a drawing object (see GPUImageFilter); nothing here.
    virtual const uint8_t* readPixels (int& rowBytes);
    virtual void releaseReadBuffer() {}
    virtual bool readPixelsInto (SxImageRgbaBytes& image);

    GLuint getOutputTexture() const noexcept { return outputTexture; }
    const std::vector<GPUImageInput*>& getTargets() const noexcept { return targets; }
    SxPoint getInputSize() const noexcept { return inputSize; }
    bool hasFailed() const noexcept { return failed; }

protected:
    // Logs what went wrong (once per object) and marks the object as failed.
    void reportFailure (const juce::String& what);

    std::vector<GPUImageInput*> targets; // not owned
    std::vector<int> targetIndices;      // the slot each target receives
    GLuint outputTexture = 0;
    SxPoint inputSize { 0.0f, 0.0f };
    bool failed = false;

private:
    JUCE_DECLARE_NON_COPYABLE (GPUImageOutput)
};
