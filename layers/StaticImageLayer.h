#pragma once

#include "layers/Layer.h"

class SxImageAlphaByte;

// The photo at the bottom of every stack. It hands the photo to the compositing loop as the
// base image with a photo-sized mask; no settings, no interface, never stored.
class StaticImageLayer : public Layer
{
public:
    StaticImageLayer() = default;
    ~StaticImageLayer() override;  // where the mask's class is complete

    std::unique_ptr<Layer> clone() const override;
    // Clips the loop's dirty rectangle to the photo, clears the mask inside it and returns
    // the photo itself; null without a photo.
    SxImageRgbaBytes* getRenderedImage (LayerRenderInfo& info) override;

    // Not owned: the main component owns its photos.
    SxImageRgbaBytes* photo = nullptr;

    SxImageAlphaByte* getMask() const noexcept { return mask.get(); }

private:
    SxRef<SxImageAlphaByte> mask;
};
