/*
 * Builds a plug-in's request record in memory, puts it into an exchange folder with its flag, and
 * makes ICC profiles that can go into such a record. Fields are written as given, so a caller can
 * also produce records the reader must refuse.
 */
#include "integration/HostRequestWriter.h"
#include "integration/ExchangePaths.h"

#include <lcms2.h>

namespace
{
void putInt (juce::MemoryOutputStream& out, int32_t v)
{
    out.writeInt (v); // little-endian
}

void putBlock (juce::MemoryOutputStream& out, const void* data, size_t size)
{
    putInt (out, (int32_t) size);
    if (size > 0)
        out.write (data, size);
}
}

juce::MemoryBlock writeHostRequest (const HostRequest& r)
{
    juce::MemoryOutputStream out;
    const auto name = r.effectName.toUTF8();
    // sizeInBytes counts the closing NUL, so "Quellaro" goes out as the length 9 and nine bytes.
    putBlock (out, name.getAddress(), name.sizeInBytes());
    if (r.actionText.isEmpty())
    {
        putInt (out, 0);
    }
    else
    {
        const auto text = r.actionText.toUTF8();
        putBlock (out, text.getAddress(), text.sizeInBytes());
    }
    // These fourteen int32s must keep the order in which readPluginImageInfo reads them. A default
    // request takes 13 + 4 + 56 + 12 = 85 bytes: the name, the empty action text, these fields and
    // three empty blocks.
    for (auto v : { r.inHiPlane, r.inLoPlane, r.left, r.top, r.right, r.bottom, r.imageMode, r.inRowBytes, r.haveMask,
                    r.maskLeft, r.maskTop, r.maskRight, r.maskBottom, r.maskRowBytes })
        putInt (out, v);
    putBlock (out, r.iccProfile.getData(), r.iccProfile.getSize());
    putBlock (out, r.pixels.getData(), r.pixels.getSize());
    putBlock (out, r.mask.getData(), r.mask.getSize());
    return out.getMemoryBlock();
}

bool writeHostRequestFiles (const juce::File& folder, const HostRequest& request)
{
    const auto bytes = writeHostRequest (request);
    // The flag comes second, so whoever waits for it finds a complete request; when this write
    // fails there is no flag.
    if (! getExchangeFile (folder, exchangeFiles::request).replaceWithData (bytes.getData(), bytes.getSize()))
        return false;
    juce::MemoryOutputStream flag;
    flag.writeInt (32);
    return getExchangeFile (folder, exchangeFiles::requestFlag).replaceWithData (flag.getData(), flag.getDataSize());
}

juce::MemoryBlock makeHostProfile (double gamma, bool colour)
{
    auto* curve = cmsBuildGamma (nullptr, gamma);
    cmsHPROFILE profile = nullptr;
    if (colour)
    {
        cmsCIExyY white;
        cmsWhitePointFromTemp (&white, 6504);
        const cmsCIExyYTRIPLE primaries { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
        cmsToneCurve* curves[3] { curve, curve, curve };
        profile = cmsCreateRGBProfile (&white, &primaries, curves);
    }
    else
    {
        profile = cmsCreateGrayProfile (cmsD50_xyY(), curve);
    }
    // The profile holds its own copy of the curve, so the curve can go before the profile is
    // saved.
    cmsFreeToneCurve (curve);
    juce::MemoryBlock block;
    cmsUInt32Number size = 0;
    // Without a buffer the call only reports the size needed; if that fails, the returned block is
    // empty.
    if (profile != nullptr && cmsSaveProfileToMem (profile, nullptr, &size) && size > 0)
    {
        block.setSize (size);
        cmsSaveProfileToMem (profile, block.getData(), &size);
    }
    if (profile != nullptr)
        cmsCloseProfile (profile);
    return block;
}
