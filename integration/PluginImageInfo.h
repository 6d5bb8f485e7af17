#pragma once

#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/image/SxImageAlphaByte.h"

#include <juce_core/juce_core.h>
#include <cstdint>

class PluginExchangeFile;

// A host rectangle: right and bottom exclusive, 16-bit in the host.
struct HostRect16
{
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    int width() const noexcept { return (int) right - (int) left; }
    int height() const noexcept { return (int) bottom - (int) top; }
};

// The application's copy of a host's request: what the plug-in wrote into the request file,
// and, once painted, the result in the host's own layout.
struct PluginImageInfo
{
    juce::String effectName;
    int32_t actionDataLength = 0;

    int16_t inHiPlane = 0;
    int16_t inLoPlane = 0;
    HostRect16 inRect;
    int16_t imageMode = 0;
    int32_t inRowBytes = 0;
    bool haveMask = false;
    HostRect16 maskRect;
    int32_t maskRowBytes = 0;

    juce::MemoryBlock iccProfile;
    juce::MemoryBlock pixels;
    juce::MemoryBlock mask;
    juce::MemoryBlock result;

    // Samples a pixel: inHiPlane - inLoPlane + 1.
    int getPlaneCount() const noexcept { return (int) inHiPlane - (int) inLoPlane + 1; }
    int getWidth() const noexcept { return inRect.width(); }
    int getHeight() const noexcept { return inRect.height(); }
};

// Host image modes the exchange converts.
namespace hostImageModes
{
inline constexpr int grey = 1;
inline constexpr int rgb = 3;
inline constexpr int grey16 = 10;
inline constexpr int rgb48 = 11;
}

// Bytes a pixel for a mode and plane count the exchange converts; 0 for any other pair.
int getHostBytesPerPixel (int imageMode, int planes) noexcept;

// Items 3 to 16 of the request (planes, rectangles, mode, row bytes, mask flag): each read as
// an int32 and refused when it does not fit the host's 16-bit field.
juce::Result readPluginImageInfo (PluginExchangeFile& file, PluginImageInfo& info);

// The request's first two items: the effect name and the length of the recorded parameters,
// which are skipped (their text comes from the action file when a session replays one).
juce::Result readHostRequestHeader (PluginExchangeFile& file, PluginImageInfo& info);

// The whole request, checked before anything is allocated from it: every block within the
// file, the record ending with the file, a non-empty rectangle, a mode and plane count that
// convert, rows long enough for a pixel row, the pixel block exactly height x row bytes, the
// mask block rows x mask row bytes or empty. Fails with the reason; info is then unusable.
juce::Result readHostRequest (PluginExchangeFile& file, PluginImageInfo& info);
// The same over a request held in memory.
juce::Result readHostRequest (const void* bytes, size_t size, PluginImageInfo& info);

// The working image (straight A, R, G, B) and the host mask of a checked request. The mask
// rows are placed at the mask rectangle's offset inside the image; a mask or a fifth plane is
// inverted once, otherwise the host mask stays 0.
struct HostRequestImages
{
    SxRef<SxImageRgbaBytes> image;
    SxRef<SxImageAlphaByte> hostMask;
};
HostRequestImages convertHostRequest (const PluginImageInfo& info);

// The painted image, turned into the host's colours, in the request's layout (its mode, planes
// and row bytes; padding zero), stored in info.result. Refused when the painting's size is not
// the request's.
juce::Result convertResultForHost (PluginImageInfo& info, const SxImageRgbaBytes& painted,
                                   const SxImageAlphaByte& hostMask);

// The colour round trip through the request's ICC profile (Little CMS): the host's colours to
// sRGB and back. A missing profile, or one that gives no RGB transform (grey, damaged), leaves
// the pixels as they are; alpha is never changed.
void convertFromHostProfile (SxImageRgbaBytes& image, const juce::MemoryBlock& iccProfile);
void convertToHostProfile (SxImageRgbaBytes& image, const juce::MemoryBlock& iccProfile);
