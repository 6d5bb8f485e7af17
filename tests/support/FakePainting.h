#pragma once

// How the plug-in's stand-in applications paint and answer, shared by the in-process one in
// the tests and the program the plug-in starts.

#include "integration/ExchangePaths.h"
#include "integration/PluginImageInfo.h"

#include <juce_core/juce_core.h>

namespace fake_painting
{
// The request's colours inverted, through the application's own conversions, into info.result.
inline juce::Result paintInverted (PluginImageInfo& info)
{
    auto images = convertHostRequest (info);
    auto& image = *images.image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 1; c < 4; ++c)
                image.getRow (y)[x * 4 + c] = (uint8_t) (255 - image.getRow (y)[x * 4 + c]);
    return convertResultForHost (info, image, *images.hostMask);
}

// A result record framed by hand: name, a text block whose length may lie, a pixel block whose
// length may lie.
inline juce::MemoryBlock frameResult (const juce::MemoryBlock& text, int32_t declaredTextLength, const void* pixels,
                                      int32_t declaredPixels, size_t pixelBytes)
{
    juce::MemoryOutputStream out;
    out.writeInt (13);
    out.write ("Quellaro Pro", 13);
    out.writeInt (declaredTextLength);
    out.write (text.getData(), text.getSize());
    out.writeInt (declaredPixels);
    out.write (pixels, pixelBytes);
    return out.getMemoryBlock();
}

// The bytes as the result, then the result flag.
inline void writeRawResult (const juce::File& folder, const juce::MemoryBlock& record)
{
    getExchangeFile (folder, exchangeFiles::request).replaceWithData (record.getData(), record.getSize());
    juce::MemoryOutputStream flag;
    flag.writeInt (32);
    getExchangeFile (folder, exchangeFiles::resultFlag).replaceWithData (flag.getData(), flag.getDataSize());
}
}
