// Stands in for the application in the plug-in's tests: started with "Photoshop" followed by
// the exchange folder, it reads the request with the application's reader and, by
// QUELLARO_FAKE_APP_MODE, answers as the application would or as a broken one might:
//   invert (default)  the colours inverted, with the text QUELLARO_FAKE_APP_TEXT recorded
//   quit              no result
//   short             a pixel block cut short
//   wrong-length      a pixel block one row too short, correctly framed
//   negative          a negative text length
//   hang              waits until it is ended
//   fail              a long complaint on its error output, and status 1
// It writes its process id and the argument it got to QUELLARO_FAKE_APP_LOG when that is set.

#include "integration/ExchangePaths.h"
#include "integration/HostResult.h"
#include "integration/PluginExchangeFile.h"
#include "integration/PluginImageInfo.h"
#include "support/FakePainting.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
juce::String environment (const char* name, const char* otherwise)
{
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String (otherwise);
}

}

int main (int argc, char** argv)
{
    if (const char* log = std::getenv ("QUELLARO_FAKE_APP_LOG"); log != nullptr && argc > 1)
        juce::File (juce::String::fromUTF8 (log)).replaceWithText (juce::String ((int) ::getpid()) + " " + juce::String::fromUTF8 (argv[1]));
    if (argc != 2 || std::strncmp (argv[1], "Photoshop", 9) != 0)
    {
        std::fprintf (stderr, "fake application: expected Photoshop<folder>\n");
        return 2;
    }
    const juce::File folder (juce::String::fromUTF8 (argv[1] + 9));
    const auto mode = environment ("QUELLARO_FAKE_APP_MODE", "invert");
    if (mode == "hang")
    {
        for (;;)
            ::pause();
    }
    if (mode == "quit")
        return 0;
    if (mode == "fail")
    {
        std::fprintf (stderr, "cannot start: %s\n", std::string (1000, 'x').c_str());
        return 1;
    }

    PluginImageInfo info;
    {
        auto file = PluginExchangeFile::open (getExchangeFile (folder, exchangeFiles::request), "r+b");
        const auto read = file->isOpen() ? readHostRequest (*file, info) : juce::Result::fail ("no request");
        if (read.failed())
        {
            std::fprintf (stderr, "fake application: %s\n", read.getErrorMessage().toRawUTF8());
            return 3;
        }
    }
    getExchangeFile (folder, exchangeFiles::request).deleteFile();

    if (fake_painting::paintInverted (info).failed())
        return 4;

    const auto text = environment ("QUELLARO_FAKE_APP_TEXT", "<settings>fake</settings>");
    const auto* pixels = info.result.getData();
    const auto size = info.result.getSize();
    const auto utf8 = text.toUTF8();
    const juce::MemoryBlock textBlock (utf8.getAddress(), utf8.sizeInBytes());
    using fake_painting::frameResult;
    if (mode == "short")
        fake_painting::writeRawResult (folder, frameResult (textBlock, (int32_t) textBlock.getSize(), pixels, (int32_t) size, size / 2));
    else if (mode == "wrong-length")
        fake_painting::writeRawResult (folder, frameResult (textBlock, (int32_t) textBlock.getSize(), pixels,
                                                            (int32_t) (size - (size_t) info.inRowBytes), size - (size_t) info.inRowBytes));
    else if (mode == "negative")
        fake_painting::writeRawResult (folder, frameResult ({}, -5, pixels, (int32_t) size, size));
    else if (auto written = writeHostResult (folder, "Quellaro Pro", text, info); written.failed())
    {
        std::fprintf (stderr, "fake application: %s\n", written.getErrorMessage().toRawUTF8());
        return 5;
    }
    return 0;
}
