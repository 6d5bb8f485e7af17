#include "PluginTestSupport.h"

#include "integration/ExchangePaths.h"
#include "integration/HostResult.h"
#include "integration/PluginExchangeFile.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace plugin_testing
{
void FakeClock::sleepFor (double seconds)
{
    if (seconds > 0)
        time += seconds;
    std::this_thread::sleep_for (std::chrono::microseconds (200));
    if (afterStep)
        afterStep();
}

bool StandInLauncher::launch (const std::string& path, const std::string& argument, std::string& error)
{
    ++launches;
    lastPath = path;
    lastArgument = argument;
    if (! spawnError.empty())
    {
        error = spawnError;
        return false;
    }
    launchedAt = clock.now();
    running = ! failAtOnce;
    if (action && running && argument.rfind ("Photoshop", 0) == 0)
        action (juce::File (juce::String::fromUTF8 (argument.c_str() + 9)));
    return true;
}

bool StandInLauncher::terminate()
{
    if (! isRunning())
        return false;
    ++terminations;
    terminatedAt = clock.now();
    running = false;
    return true;
}

std::function<void (const juce::File&)> invertingApplication (
    ApplicationRecord& record, const juce::String& text,
    std::function<juce::MemoryBlock (const PluginImageInfo&, const juce::MemoryBlock&)> writeRaw)
{
    return [&record, text, writeRaw] (const juce::File& folder)
    {
        const auto requestFile = getExchangeFile (folder, exchangeFiles::request);
        record.resultFlagThere = getExchangeFile (folder, exchangeFiles::resultFlag).exists();
        const auto actionFile = getExchangeFile (folder, exchangeFiles::actionData);
        record.actionFileThere = actionFile.existsAsFile();
        record.actionFileText = actionFile.loadFileAsString();
        requestFile.loadFileAsData (record.requestBytes);

        auto file = PluginExchangeFile::open (requestFile, "r+b");
        const auto read = readHostRequest (*file, record.request);
        file.reset();
        record.requestRead = read.wasOk();
        record.readError = read.getErrorMessage();
        if (read.failed())
            return;

        auto info = record.request;
        auto images = convertHostRequest (info);
        auto& image = *images.image;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int c = 1; c < 4; ++c)
                    image.getRow (y)[x * 4 + c] = (uint8_t) (255 - image.getRow (y)[x * 4 + c]);
        if (convertResultForHost (info, image, *images.hostMask).failed())
            return;
        if (writeRaw)
        {
            const auto bytes = writeRaw (info, info.result);
            requestFile.replaceWithData (bytes.getData(), bytes.getSize());
            juce::MemoryOutputStream flag;
            flag.writeInt (32);
            getExchangeFile (folder, exchangeFiles::resultFlag).replaceWithData (flag.getData(), flag.getDataSize());
            return;
        }
        writeHostResult (folder, "Quellaro Pro", text, info);
    };
}

juce::MemoryBlock frameResult (const juce::MemoryBlock& text, int32_t declaredTextLength, const void* pixels,
                               int32_t declaredPixels, size_t pixelBytes)
{
    juce::MemoryOutputStream out;
    out.writeInt (13);
    out.write ("Quellaro Pro", 13);
    out.writeInt (declaredTextLength);
    out.write (text.getData(), text.getSize());
    out.writeInt (declaredPixels);
    out.write (pixels, pixelBytes);
    return out.getMemoryBlock();
}

TestFilterHost::Image patternImage (int width, int height, int16_t mode, int planes)
{
    TestFilterHost::Image image;
    image.width = width;
    image.height = height;
    image.mode = mode;
    image.planes = planes;
    const size_t samples = (size_t) width * (size_t) height * (size_t) planes;
    image.samples.resize (samples * (size_t) image.bytesPerSample());
    for (size_t i = 0; i < samples; ++i)
    {
        const int v = (int) ((i * 37 + 11) % 251);
        if (image.bytesPerSample() == 1)
            image.samples[i] = (uint8_t) v;
        else
        {
            const int wide = v * 128;
            image.samples[2 * i] = (uint8_t) wide;
            image.samples[2 * i + 1] = (uint8_t) (wide >> 8);
        }
    }
    return image;
}

PluginTestServices::PluginTestServices (ApplicationLauncher* launcher)
{
    setPluginServices ({ &clock, launcher != nullptr ? launcher : &standIn,
                         [this] (PluginClock&) { return std::make_unique<ForwardingUI> (ui); } });
}

PluginTestServices::~PluginTestServices()
{
    setPluginServices ({});
}

juce::File exchangeFolder()
{
    return juce::File (juce::String (std::getenv ("HOME"))).getChildFile (".config/TeskLabCommon");
}

void useFakeApplicationProgram()
{
    ::setenv ("QUELLARO_PLUGIN_APPLICATION", QUELLARO_FAKE_APPLICATION, 1);
}
}
