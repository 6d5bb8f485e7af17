/*
 * Turns a byte buffer into the texture a chain starts from: upload first, then announce the frame
 * to the targets.
 */
#include "gpu/GPUImageRawDataInput.h"

#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GpuImageTransfer.h"

bool GPUImageRawDataInput::uploadBytes (const uint8_t* bytes, const SxPoint& size)
{
    if (outputTexture == 0 && ! createOutputTexture())
        return false;
    // Stored before the upload can fail, so a size here does not prove that the texture holds
    // pixels.
    uploadedSize = size;
    if (! useSharedContext())
    {
        reportFailure ("no context for the upload");
        return false;
    }
    if (! uploadTextureBytes (outputTexture, bytes, (int) size.x, (int) size.y))
    {
        reportFailure ("nothing to upload at " + juce::String ((int) size.x) + " x " + juce::String ((int) size.y));
        return false;
    }
    return true;
}

void GPUImageRawDataInput::processData()
{
    for (size_t i = 0; i < targets.size(); ++i)
    {
        // The size goes first so that a target knows it when it draws.
        targets[i]->setInputSize (uploadedSize, targetIndices[i]);
        targets[i]->frameReady();
    }
}
