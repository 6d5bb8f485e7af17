/*
 * Drives the plug-in's tests without a real host window or application process. Constructing
 * PluginTestServices installs a jumping clock, a scripted window and a launcher. A launch then
 * runs the test's action synchronously, and the one from invertingApplication reads the request,
 * records what it saw and writes an answer into the same folder. Clock and launcher share one
 * time, so a run's length is decided by numbers and not by real waiting.
 */
#include "PluginTestSupport.h"

#include "integration/ExchangePaths.h"
#include "integration/HostResult.h"
#include "integration/PluginExchangeFile.h"
#include "support/FakePainting.h"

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
    // Counted before the spawn error is looked at, so a refused launch counts too.
    ++launches;
    lastPath = path;
    lastArgument = argument;
    if (! spawnError.empty())
    {
        error = spawnError;
        return false;
    }
    launchedAt = clock.now();
    // With failAtOnce the launch still returns true, but the process is never seen running and its
    // action is skipped.
    running = ! failAtOnce;
    // The folder follows the 9 characters of "Photoshop": "Photoshop/a/b" hands "/a/b" to the
    // action.
    if (action && running && argument.rfind ("Photoshop", 0) == 0)
        action (juce::File (juce::String::fromUTF8 (argument.c_str() + 9)));
    return true;
}

bool StandInLauncher::terminate()
{
    // Asks isRunning() and not the flag, so a process whose runFor has passed is not counted as
    // terminated.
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
    // The record is held by reference and must outlive the launch; text and writeRaw are copied.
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

        // Painting works on a copy, so record.request stays as it was read.
        auto info = record.request;
        if (fake_painting::paintInverted (info).failed())
            return;
        if (writeRaw)
            return fake_painting::writeRawResult (folder, writeRaw (info, info.result));
        writeHostResult (folder, "Quellaro Pro", text, info);
    };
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
        // 37 and 251 share no factor, so values repeat only after 251 samples: 11, 48, 85 and so
        // on.
        const int v = (int) ((i * 37 + 11) % 251);
        if (image.bytesPerSample() == 1)
            image.samples[i] = (uint8_t) v;
        else
        {
            // At most 250 * 128 = 32000, stored low byte first: 11 gives 1408, bytes 0x80 and
            // 0x05.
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
