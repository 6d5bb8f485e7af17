// A notification document as downloaded, and a stored notification or the seen flags as
// read back from the product folder: the same property-set XML.

#include "FuzzSupport.h"
#include "foundation/data/SxPropertySet.h"
#include "services/ServiceFiles.h"
#include "services/SxAdvertisementClass.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::MemoryBlock bytes (data, size);
    SxPropertySet set;
    if (! serviceFiles::readPropertySetBytes (bytes, set))
        return 0;

    SxAdvertisementClass owner;
    owner.setUp ({}, {}, "com.tesklab.QuellaroProMac");
    SxTeskNotification downloaded ("https://notify.example/notify/MacOS.teskNotification", nullptr, &owner);
    downloaded.readDocument (set);
    juce::ignoreUnused (downloaded.isBlacklisted());

    SxTeskNotification stored ({}, nullptr, &owner);
    stored.loadFromPropertySet (set);
    FUZZ_CHECK (! stored.picture.isValid() || (stored.picture.getWidth() > 0 && stored.picture.getHeight() > 0));
    if (stored.picture.isValid())
    {
        const auto view = SxAdvertisementClass::viewSizeFor (stored.picture.getWidth(), stored.picture.getHeight());
        FUZZ_CHECK (view.x >= 1 && view.x <= 513 && view.y >= 1 && view.y <= 513);
    }
    juce::ignoreUnused (set.getBoolValue (stored.notificationID, false));
    return 0;
}
