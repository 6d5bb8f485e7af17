// The resource archive: header, index (a property-set record of XML group texts) and the
// entries, looked up and decoded as images the way the layers use them.

#include "FuzzSupport.h"
#include "foundation/data/AppEnvironment.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"

namespace
{
// Lets the archive code read the fuzzer's bytes through the installed environment. The bytes are
// first parsed directly into a local index, whose counts and ranges are checked. Then the
// process-wide index is loaded from the same bytes, and names from the local index drive the
// lookups, so the environment has to be installed before that load.
struct ArchiveInMemory : AppEnvironment
{
    const uint8_t* data = nullptr;
    size_t size = 0;

    std::unique_ptr<juce::InputStream> openResourceArchiveStream() override
    {
        return std::make_unique<juce::MemoryInputStream> (data, size, false);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static ArchiveInMemory environment;
    environment.data = data;
    environment.size = size;
    AppEnvironment::install (&environment);

    juce::MemoryInputStream in (data, size, false);
    juce::String error;
    const auto index = readResourceArchiveIndex (in, &error);
    if (error.isNotEmpty())
        FUZZ_CHECK (index.groups.empty());

    for (const auto& group : index.groups)
    {
        FUZZ_CHECK (group.count == group.entryNames.size());
        FUZZ_CHECK ((size_t) group.count == group.offsets.size() && (size_t) group.count == group.sizes.size());
        // Widened before adding, so an offset of 2147483647 plus a size of 1 cannot wrap below the
        // limit.
        for (int j = 0; j < group.count; ++j)
            FUZZ_CHECK ((juce::int64) group.offsets[(size_t) j] + group.sizes[(size_t) j] <= (juce::int64) size);
    }

    // The lookups read through the process-wide index, built from the same bytes.
    loadResourceArchiveIndex();
    int looked = 0;
    for (const auto& group : index.groups)
    {
        // The budget of 8 spans all groups: with groups of 5 and 6 entries, 5 and then 3 are
        // looked up.
        for (int j = 0; j < group.count && looked < 8; ++j, ++looked)
        {
            const auto& name = group.entryNames[j];
            if (auto bytes = readResourceBytes (group.name, name))
                FUZZ_CHECK (bytes->getSize() <= size);
            if (const auto image = loadResourceRgbaImage (group.name, name))
                FUZZ_CHECK (image->width > 0 && image->height > 0);
            if (const auto mask = loadResourceAlphaImage (group.name, name))
                FUZZ_CHECK (mask->width > 0 && mask->height > 0);
        }
    }
    // The fuzzer owns the bytes only for this call, so neither index nor environment stays in use
    // after it.
    forgetResourceArchiveIndex();
    AppEnvironment::install (nullptr);
    return 0;
}
