#pragma once

#include "plugin/FilterHostInterface.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A filter host of our own, the way a host drives a filter plug-in: it owns an image (interleaved
// planes, 8 or 16 bits a sample), an optional selection mask and colour profile, handles made
// with malloc, and a descriptor of key-to-text items. Its advanceState writes the output buffer
// it handed out back into the image, then fills new buffers for the rectangles asked for, with
// input and output rows padded by different amounts. Plain C++, shared by the test host program
// and the plug-in's tests.
class TestFilterHost
{
public:
    struct Image
    {
        int width = 0, height = 0;
        int16_t mode = 3;   // 1 grey, 3 RGB, 10 16-bit grey, 11 48-bit RGB
        int planes = 3;
        std::vector<uint8_t> samples; // rows of width x planes samples, no padding
        int bytesPerSample() const noexcept { return mode == 10 || mode == 11 ? 2 : 1; }
        size_t rowBytes() const noexcept { return (size_t) width * (size_t) planes * (size_t) bytesPerSample(); }
    };

    explicit TestFilterHost (Image image);
    ~TestFilterHost();

    TestFilterHost (const TestFilterHost&) = delete;
    TestFilterHost& operator= (const TestFilterHost&) = delete;

    // What the host offers and how it behaves.
    OSType hostSignature = makeOSType ('Q', 'T', 'H', 'o');
    int inputRowPadding = 3, outputRowPadding = 7;
    uint8_t paddingByte = 0xA5;
    bool failAboveThreePlanes = false;
    bool offerDisplayPixels = true;
    bool offerDescriptors = true;
    int16_t playInfo = 0;
    // Continue is called again while the filter waits for its application; between calls the
    // host idles a millisecond, as a host busy with its own events would.
    int maxContinueCalls = 100000;
    // When not 0, the input row length advanceState reports (the buffer stays as it is):
    // a host whose image is too large to describe.
    int32_t reportedInRowBytes = 0;
    std::vector<uint8_t> mask;       // width x height bytes; empty: no selection
    std::vector<uint8_t> iccProfile; // empty: none
    // The descriptor handed to the filter (empty: none) and, after a run, what it recorded.
    std::vector<std::pair<OSType, std::string>> descriptorItems;
    std::vector<std::pair<OSType, std::string>> recordedItems;
    bool recorded = false;

    struct RunResult
    {
        int16_t prepare = 0, start = 0, lastContinue = 0, finish = 0;
        int continueCalls = 0;
        bool continueCapped = false;
    };
    // Selectors 0, 2, 3, then 4 while any rectangle is non-empty (at most maxContinueCalls),
    // then 5, as a host runs a filter; the data slot persists between runs.
    RunResult run (PluginMainProc pluginMain);

    const Image& getImage() const noexcept { return image; }
    FilterRecord& getRecord() noexcept { return record; }
    // Whether every output row's padding past the bytes written still holds the padding byte.
    bool outputPaddingIntact() const noexcept { return paddingIntact; }
    int getLiveHandles() const noexcept { return liveHandles; }
    int getAdvanceStateCalls() const noexcept { return advanceCalls; }

    // Reads and writes of handles, for the handle procedures.
    static TestFilterHost* current;
    int16_t advanceState();
    Handle newHandle (int32_t size);
    void disposeHandle (Handle h);

private:
    void commitOutput();
    void fillBuffers();
    Handle makeDescriptor (const std::vector<std::pair<OSType, std::string>>& items);

    Image image;
    FilterRecord record {};
    HandleProcs handleProcs {};
    ReadDescriptorProcs readProcs {};
    WriteDescriptorProcs writeProcs {};
    DescriptorParameters descriptorParameters {};
    AboutRecord about {};
    intptr_t dataSlot = 0;
    Handle profileHandle = nullptr;

    std::vector<uint8_t> inBuffer, outBuffer, maskBuffer;
    Rect16 givenOutRect {};
    int32_t givenOutRowBytes = 0;
    bool paddingIntact = true;
    int liveHandles = 0;
    int advanceCalls = 0;
};

// The image's samples as 8-bit values (16-bit samples of 0..32768 scaled down) and back.
uint8_t hostSampleToByte (const TestFilterHost::Image& image, size_t sampleIndex);
