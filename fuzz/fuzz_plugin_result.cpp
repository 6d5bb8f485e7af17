// The plug-in's reader of the application's result record. The first four bytes (little-endian)
// are the pixel block the request's image needs; the rest is the record. A record that reads
// must hand out pixels inside the bytes and a text without NULs; one that does not says why.

#include "FuzzSupport.h"
#include "plugin/PluginResult.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint64_t expected = (uint64_t) data[0] | ((uint64_t) data[1] << 8) | ((uint64_t) data[2] << 16) | ((uint64_t) data[3] << 24);
    const uint8_t* record = data + 4;
    const size_t length = size - 4;

    PluginResult result;
    std::string error;
    if (readPluginResult (record, length, expected, result, error))
    {
        FUZZ_CHECK (error.empty());
        FUZZ_CHECK (result.pixels >= record && (uint64_t) (result.pixels - record) + expected == length);
        FUZZ_CHECK (result.actionText.find ('\0') == std::string::npos);
        FUZZ_CHECK (result.actionText.size() < length);
    }
    else
    {
        FUZZ_CHECK (! error.empty());
    }
    return 0;
}
