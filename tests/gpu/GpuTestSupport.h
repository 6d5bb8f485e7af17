#pragma once

#include "gpu/GPUImageFilter.h"
#include "gpu/GPUImageOpenGLESContext.h"
#include "gpu/GPUImageRawDataInput.h"
#include "gpu/ShaderSources.h"

#include <gtest/gtest.h>

#include <cstring>

namespace gpu_test
{
inline juce::String identityFragment()
{
    return juce::String (kSwizzleFunctions) + kIdentityFragmentShader;
}

// A pass that reorders in and out again, so every byte should come back unchanged.
class IdentityFilter : public GPUImageFilter
{
public:
    bool initialise() { return initWithFragmentShader (identityFragment()); }
};

// An image with every byte different from its neighbours, alpha 0 included.
inline void fillPattern (SxImageRgbaBytes& image, uint32_t seed)
{
    juce::Random random ((juce::int64) seed);
    for (size_t i = 0; i < image.getNumBytes(); ++i)
        image.getPixels()[i] = (uint8_t) random.nextInt (256);
    image.getPixels()[0] = 0; // a fully transparent pixel keeps its colour too
}

inline bool sameBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height
        && std::memcmp (a.getPixels(), b.getPixels(), a.getNumBytes()) == 0;
}

// Runs one identity chain over the image in place, the way a filter pass runs one tile.
inline bool runIdentityChain (SxImageRgbaBytes& image)
{
    GPUImageRawDataInput source;
    IdentityFilter pass;
    bool ok = source.uploadBytes (image.getPixels(), SxPoint ((float) image.width, (float) image.height))
              && pass.initialise();
    if (ok)
    {
        source.addTarget (&pass);
        source.processData();
        ok = pass.readPixelsInto (image);
    }
    source.cleanup();
    pass.cleanup();
    return ok;
}

// Sets a forced maximum texture size for the lifetime of the object.
struct ScopedMaxTextureSize
{
    explicit ScopedMaxTextureSize (int size) { setMaxTextureSizeOverride (size); }
    ~ScopedMaxTextureSize() { setMaxTextureSizeOverride (0); }
};
}
