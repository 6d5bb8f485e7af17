// The XML form of a property set ("plist", "dict", "key"/"string" pairs), as it arrives in
// archive index values, atlas texts and stored values. A parsed set must export and parse
// back to the same pairs.

#include "FuzzSupport.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/data/XmlParsing.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String error;
    const auto xml = parseXmlBytes (data, size, &error);
    if (xml == nullptr)
    {
        FUZZ_CHECK (error.isNotEmpty());
        return 0;
    }

    SxPropertySet set;
    set.restoreFromXml (*xml);

    const auto exported = set.createXml ("plist");
    const auto text = exported->toString();
    const auto reparsed = parseXmlText (text, &error);
    FUZZ_CHECK (reparsed != nullptr);

    SxPropertySet again;
    again.restoreFromXml (*reparsed);
    // Pairs holding images come back as images, not as pairs; compare the rest.
    const auto withoutImages = [] (SxPropertySet& s)
    {
        auto pairs = s.getAllProperties();
        for (int i = pairs.size(); --i >= 0;)
            if (pairs.getAllKeys()[i].startsWith ("property"))
                pairs.remove (i);
        return pairs;
    };
    FUZZ_CHECK (fuzz_support::samePairs (withoutImages (set), withoutImages (again)));
    return 0;
}
