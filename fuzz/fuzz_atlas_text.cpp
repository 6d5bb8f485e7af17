// Atlas texts: the frame list of a brush sheet. Values beyond any atlas are kept and held
// in range where they are used, so the check is on what the renderer takes from a frame.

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

    FUZZ_CHECK (sheet.frameVertices.size() == 16 * sheet.frames.size());
    FUZZ_CHECK (sheet.frameIndices.size() == 6 * sheet.frames.size());
    for (int i = 0; i < sheet.getNumFrames(); ++i)
    {
        const auto stamp = sheet.getFrameSize (i, SxPoint (40.0f, 40.0f));
        FUZZ_CHECK (! std::isnan (stamp.x) && ! std::isnan (stamp.y));
    }
    return 0;
}
