#pragma once

#include "gpu/GPUImageOutput.h"

// The source of a chain: uploads the bytes of an image buffer as they lie (A, R, G, B; the
// passes' shaders reorder them) into its output texture and feeds its targets.
class GPUImageRawDataInput : public GPUImageOutput
{
public:
    GPUImageRawDataInput() = default;

    // Uploads width x height x 4 bytes (size.x by size.y pixels) into the output texture,
    // creating it first when needed. False, and marked failed, when there is no context or
    // texture, or the bytes or size are missing.
    virtual bool uploadBytes (const uint8_t* bytes, const SxPoint& size);

    // Every target, in order, gets the uploaded size and then a new frame.
    void processData();

    SxPoint getUploadedSize() const noexcept { return uploadedSize; }

private:
    SxPoint uploadedSize { 0.0f, 0.0f };

    JUCE_LEAK_DETECTOR (GPUImageRawDataInput)
};
