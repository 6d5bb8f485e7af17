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

void writeRaw (const juce::File& folder, const juce::MemoryBlock& record)
{
    getExchangeFile (folder, exchangeFiles::request).replaceWithData (record.getData(), record.getSize());
    juce::MemoryOutputStream flag;
    flag.writeInt (32);
    getExchangeFile (folder, exchangeFiles::resultFlag).replaceWithData (flag.getData(), flag.getDataSize());
}

juce::MemoryBlock framedResult (const juce::String& text, const void* pixels, int32_t declared, size_t written)
{
    juce::MemoryOutputStream out;
    out.writeInt (13);
    out.write ("Quellaro Pro", 13);
    const auto utf8 = text.toUTF8();
    out.writeInt ((int) utf8.sizeInBytes());
    out.write (utf8.getAddress(), utf8.sizeInBytes());
    out.writeInt (declared);
    out.write (pixels, written);
    return out.getMemoryBlock();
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

    auto images = convertHostRequest (info);
    auto& image = *images.image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 1; c < 4; ++c)
                image.getRow (y)[x * 4 + c] = (uint8_t) (255 - image.getRow (y)[x * 4 + c]);
    if (convertResultForHost (info, image, *images.hostMask).failed())
        return 4;

    const auto text = environment ("QUELLARO_FAKE_APP_TEXT", "<settings>fake</settings>");
    const auto* pixels = info.result.getData();
    const auto size = info.result.getSize();
    if (mode == "short")
        writeRaw (folder, framedResult (text, pixels, (int32_t) size, size / 2));
    else if (mode == "wrong-length")
        writeRaw (folder, framedResult (text, pixels, (int32_t) (size - (size_t) info.inRowBytes), size - (size_t) info.inRowBytes));
    else if (mode == "negative")
    {
        juce::MemoryOutputStream out;
        out.writeInt (13);
        out.write ("Quellaro Pro", 13);
        out.writeInt (-5);
        out.write (pixels, size);
        writeRaw (folder, out.getMemoryBlock());
    }
    else if (auto written = writeHostResult (folder, "Quellaro Pro", text, info); written.failed())
    {
        std::fprintf (stderr, "fake application: %s\n", written.getErrorMessage().toRawUTF8());
        return 5;
    }
    return 0;
}
