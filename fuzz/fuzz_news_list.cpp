// The downloaded news list: its bytes as the worker takes them, then its lines. Every line
// kept is an https or loopback address whose cache name is a plain file name.

#include "FuzzSupport.h"
#include "platform/Download.h"
#include "platform/Utf8Text.h"
#include "services/ServiceFiles.h"
#include "services/SxNewsController.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String text;
    if (! platform::textFromExactUtf8 (data, size, text))
        return 0;
    const auto lines = parseNewsList (text);
    FUZZ_CHECK (lines.size() <= SxNewsController::maxListLines);
    for (const auto& line : lines)
    {
        FUZZ_CHECK (line.isNotEmpty() && ! line.containsAnyOf ("\r\n"));
        FUZZ_CHECK (platform::isDownloadableAddress (juce::URL (line)));
        FUZZ_CHECK (serviceFiles::isPlainFileName (serviceFiles::fileNameWithoutExtension (line)));
        juce::ignoreUnused (serviceFiles::leadingNumber (serviceFiles::fileNameWithoutExtension (line)));
    }
    return 0;
}
