// A news document as downloaded, and a cached news item or flag file as read back from the
// news folder: the same property-set XML. A picture is only ever a decoded, non-empty one.

#include "FuzzSupport.h"
#include "foundation/data/SxPropertySet.h"
#include "services/ServiceFiles.h"
#include "services/SxNewsController.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryBlock bytes (data, size);
    SxPropertySet set;
    if (! serviceFiles::readPropertySetBytes (bytes, set))
        return 0;

    SxNewsController controller;
    controller.setUp ({}, {}, "com.tesklab.QuellaroProMac");
    SxNewsObject downloaded ("https://news.example/1.xml", nullptr, &controller);
    downloaded.readDocument (set);
    juce::ignoreUnused (downloaded.shouldShow());

    SxNewsObject cached ({}, nullptr, &controller);
    cached.loadFromPropertySet (set);
    FUZZ_CHECK (! cached.picture.isValid() || cached.isReady());
    juce::ignoreUnused (set.getBoolValue ("1Viewed", false));
    return 0;
}
