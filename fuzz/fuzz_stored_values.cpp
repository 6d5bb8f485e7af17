// Values stored as XML text inside a property set and read back through getXmlValue:
// segments, placements and nested sets.

#include "FuzzSupport.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/geometry/SxPlacement.h"
#include "foundation/geometry/SxSegment.h"

// Stores the input as text under one key and gives that value to three readers in turn. Only the
// placement reader has a result checked; the segment and nested set merely have to get through it.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    SxPropertySet set;
    set.setValue ("value", juce::var (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size)));

    SxSegment segment;
    segment.loadFromPropertySet (set, "value");

    for (int mode : { 1, 4 })
    {
        SxPlacement placement;
        if (placement.loadFromPropertySet (set, "value", SxSize (640, 480), mode))
        {
            SxPropertySet saved;
            placement.saveToPropertySet (saved, "value", SxSize (640, 480), mode);
            SxPlacement again;
            // Same size and mode as the save; only that it loads is checked, not that both
            // placements are equal.
            FUZZ_CHECK (again.loadFromPropertySet (saved, "value", SxSize (640, 480), mode));
        }
    }

    if (auto xml = set.getXmlValue ("value"))
    {
        SxPropertySet nested;
        nested.restoreFromXml (*xml);
    }
    return 0;
}
