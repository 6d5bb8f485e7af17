// The record a later launch hands to the running instance over its local socket. A record
// that decodes must be exactly the record of the arguments it gave.

#include "FuzzSupport.h"
#include "platform/SingleInstance.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::StringArray arguments;
    if (! platform::SingleInstance::decode (data, size, arguments))
    {
        FUZZ_CHECK (arguments.isEmpty());
        return 0;
    }
    FUZZ_CHECK (arguments.size() <= platform::SingleInstance::maxArguments);
    const auto again = platform::SingleInstance::encode (arguments);
    FUZZ_CHECK (again.getSize() == size && std::memcmp (again.getData(), data, size) == 0);
    return 0;
}
