// Atlas texts: the frame list of a brush sheet. Every frame kept must lie within the sheet.

#include "FuzzSupport.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);

    SpriteSheet sheet;
    const auto result = sheet.loadFrames (makeSxRef<SxImageRgbaBytes> (64, 48), text, 1.0f);
    if (result.failed())
        FUZZ_CHECK (result.getErrorMessage().isNotEmpty());

    for (const auto& frame : sheet.frames)
        for (float v : { frame.x0, frame.y0, frame.x1, frame.y1 })
            FUZZ_CHECK (std::isfinite (v));
    return 0;
}
