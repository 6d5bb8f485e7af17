#pragma once

#include <juce_core/juce_core.h>
#include <cstdint>

// What a host's plug-in writes as its request, field by field as written (int32s, so that
// damaged requests can be written too). Used by the tests, the fuzz seeds and the test host.
struct HostRequest
{
    juce::String effectName { "Quellaro" };
    juce::String actionText; // empty: no recorded parameters (the int32 0 alone)
    int32_t inHiPlane = 2, inLoPlane = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t imageMode = 3;
    int32_t inRowBytes = 0;
    int32_t haveMask = 0;
    int32_t maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;
    int32_t maskRowBytes = 0;
    juce::MemoryBlock iccProfile;
    juce::MemoryBlock pixels;
    juce::MemoryBlock mask;
};

// The request record's bytes.
juce::MemoryBlock writeHostRequest (const HostRequest& request);

// Writes the request file and then the request flag into the folder, as a plug-in does.
bool writeHostRequestFiles (const juce::File& folder, const HostRequest& request);

// The bytes of a host document's colour profile: sRGB primaries with a plain gamma curve
// (colour), or a grey one (colour false).
juce::MemoryBlock makeHostProfile (double gamma, bool colour = true);
