// A process's /proc/<pid>/cmdline, whose first argument names the host that started us.

#include "FuzzSupport.h"
#include "platform/ProcessInfo.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto id = platform::bundleIdentifierFromCmdline (data, size);
    FUZZ_CHECK (! id.containsChar ('/'));
    FUZZ_CHECK (id.isEmpty() || (size_t) id.getNumBytesAsUTF8() <= size);
    return 0;
}
