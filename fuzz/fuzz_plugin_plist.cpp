// A bundle's Info.plist as the installer reads it before replacing a copy: the identity
// check and the identifier read agree, and only our identifier (or, without one, our name)
// lets a replacement through.

#include "FuzzSupport.h"
#include "integration/PluginInstaller.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto info = makeQuellaroInstallerInfo();
    const bool ours = plistNamesPlugin (data, size, info.bundleIdentifier, info.bundleName);
    const auto identifier = readPlistBundleIdentifier (data, size);
    if (ours)
        FUZZ_CHECK (identifier == info.bundleIdentifier || identifier.isEmpty());
    if (identifier.isNotEmpty() && identifier != info.bundleIdentifier)
        FUZZ_CHECK (! ours);
    return 0;
}
