/*
 * Owns one output texture and hands its name, with a slot number, to the targets registered on it.
 * A target receives the name when it is added, so the texture has to exist by then. The first
 * failed step is logged and sets a flag that nothing here clears.
 */
#include "gpu/GPUImageOutput.h"

#include "foundation/data/SharedHelpers.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"
#include "platform/SystemLog.h"

#include <algorithm>

GPUImageOutput::~GPUImageOutput()
{
    if (outputTexture == 0)
        return;
    // Balanced, so that an object outliving its render leaves the context released.
    if (useSharedContext())
        glDeleteTextures (1, &outputTexture);
    releaseSharedContext();
}

void GPUImageOutput::initialize()
{
    if (outputTexture == 0)
        createOutputTexture();
}

void GPUImageOutput::cleanup()
{
    removeAllTargets();
    deleteOutputTexture();
}

bool GPUImageOutput::createOutputTexture()
{
    if (! useSharedContext())
    {
        reportFailure ("no context for the output texture");
        return false;
    }
    glActiveTexture (GL_TEXTURE0);
    outputTexture = createImageTexture (true);
    // Gives back only the use taken above; the context stays bound while an enclosing guard still
    // counts as a user.
    releaseSharedContext();
    if (outputTexture == 0)
    {
        reportFailure ("could not create the output texture");
        return false;
    }
    return true;
}

void GPUImageOutput::setInputTextureForTarget (GPUImageInput* target, int index)
{
    target->setInputTexture (outputTexture, index);
}

void GPUImageOutput::addTarget (GPUImageInput* target)
{
    addTargetAtIndex (target, target->nextAvailableTextureIndex());
}

void GPUImageOutput::addTargetAtIndex (GPUImageInput* target, int index)
{
    // Matches on the pointer alone: adding a target again with another index changes nothing, and
    // its first slot stands.
    if (target == nullptr || std::find (targets.begin(), targets.end(), target) != targets.end())
        return;
    setInputTextureForTarget (target, index);
    // Both lists grow and empty together, so entry i of one belongs to entry i of the other.
    targets.push_back (target);
    targetIndices.push_back (index);
}

void GPUImageOutput::removeAllTargets()
{
    targets.clear();
    targetIndices.clear();
}

void GPUImageOutput::deleteOutputTexture()
{
    if (outputTexture == 0)
        return;
    if (useSharedContext())
        glDeleteTextures (1, &outputTexture);
    outputTexture = 0;
}

const uint8_t* GPUImageOutput::readPixels (int& rowBytes)
{
    rowBytes = 0;
    return nullptr;
}

bool GPUImageOutput::readPixelsInto (SxImageRgbaBytes&)
{
    return false;
}

void GPUImageOutput::reportFailure (const juce::String& what)
{
    // Later failures leave no log line, so the log names the first one only.
    if (! failed)
        platform::writeToSystemLog ("GPU: " + getClassNameOf (*this) + ": " + what);
    failed = true;
}
