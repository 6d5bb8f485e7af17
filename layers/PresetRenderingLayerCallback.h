#pragma once

#include "layers/LayerCallback.h"
#include "layers/LayerManagerCallback.h"

// The callbacks of a private stack that renders presets over a small copy of the photo
// (preset thumbnails, the factory-preset generator): the layers see that copy as their
// source and the manager its resolution factor. Nothing reaches the document.
class PresetRenderingLayerCallback : public LayerCallback,
                                     public LayerManagerCallback
{
public:
    // source is not owned and must outlive the callback.
    PresetRenderingLayerCallback (SxImageRgbaBytes* source, float resolutionFactor) noexcept
        : sourceImage (source), factor (resolutionFactor) {}

    SxImageRgbaBytes* getSourceImage() override { return sourceImage; }
    SxImageRgbaBytes* getOriginalImage() override { return sourceImage; }
    float getResolutionFactor() override { return factor; }

private:
    SxImageRgbaBytes* sourceImage;
    float factor;
};
