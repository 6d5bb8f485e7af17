// A firmware field of /sys/class/dmi/id, which names the machine in the support mail.

#include "FuzzSupport.h"
#include "platform/MachineModel.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto text = platform::firmwareFieldText (data, size);
    FUZZ_CHECK (text.length() <= 128);
    for (auto c : text)
        FUZZ_CHECK (c >= 0x20 && c < 0x7f);
    FUZZ_CHECK (text == text.trim());
    return 0;
}
