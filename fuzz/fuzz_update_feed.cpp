// The downloaded update feed: its bytes as the fetch takes them, then the version check.
// Whatever is reported is a dotted version newer than the running one, with either no page
// or a web page.

#include "FuzzSupport.h"
#include "platform/Utf8Text.h"
#include "platform/UpdateChecker.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String text;
    if (! platform::textFromExactUtf8 (data, size, text))
    {
        FUZZ_CHECK (text.isEmpty());
        return 0;
    }
    FUZZ_CHECK (text.getNumBytesAsUTF8() == size);

    platform::UpdateChecker checker ("1.8.34", [&text] (const juce::URL&, juce::String& body, juce::String&) {
        body = text;
        return true;
    });
    platform::UpdateChecker::Update update;
    juce::String error;
    if (checker.checkNow ("https://tesklab.example/feed", update, error))
    {
        FUZZ_CHECK (update.version.isNotEmpty() && update.version.containsOnly ("0123456789."));
        FUZZ_CHECK (platform::UpdateChecker::compareVersions (update.version, "1.8.34") > 0);
        FUZZ_CHECK (platform::UpdateChecker::compareVersions (update.version, update.version) == 0);
        FUZZ_CHECK (update.page.isEmpty() || update.page.startsWithIgnoreCase ("http"));
    }
    return 0;
}
