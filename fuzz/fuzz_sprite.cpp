// The sprite record inside stored paintings, in each version's layout. A record that
// reads must write and read back to the same bytes.

#include "FuzzSupport.h"
#include "gpu/Sprite.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int version = 255 + data[0] % 5; // 255 .. 259: before and after each field arrived
    juce::MemoryInputStream in (data + 1, size - 1, false);

    Sprite sprite;
    if (sprite.readFromStream (in, version).failed())
        return 0;

    juce::MemoryOutputStream out;
    FUZZ_CHECK (sprite.writeToStream (out));
    Sprite again;
    juce::MemoryInputStream back (out.getData(), out.getDataSize(), false);
    FUZZ_CHECK (again.readFromStream (back, 258).wasOk());
    juce::MemoryOutputStream out2;
    FUZZ_CHECK (again.writeToStream (out2));
    FUZZ_CHECK (out.getMemoryBlock() == out2.getMemoryBlock());
    return 0;
}
