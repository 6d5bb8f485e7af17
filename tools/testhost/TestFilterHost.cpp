/*
 * Runs a filter's entry point against an image in memory, selector by selector, and answers the
 * callbacks the filter makes meanwhile. run fills the record and makes the calls; the filter sets
 * rectangles and planes in that record and calls advanceState, which commits the last output
 * buffer to the image and fills new ones. Free functions forward to the host in
 * TestFilterHost::current, so one host runs at a time. Handles are HostHandle objects counted in
 * liveHandles, and a descriptor is a handle whose items the reader and writer procedures walk or
 * build.
 */
#include "tools/testhost/TestFilterHost.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

// Null until the first run; the procedures below dereference it, so they may be called only once
// run has set it.
TestFilterHost* TestFilterHost::current = nullptr;

namespace
{
constexpr int16_t paramErr = -50;

struct HostHandle
{
    std::vector<char> bytes;
    std::vector<std::pair<OSType, std::string>> items; // descriptors only
};

struct DescriptorReader
{
    HostHandle* descriptor;
    size_t next = 0;
};

struct DescriptorWriter
{
    std::vector<std::pair<OSType, std::string>> items;
};

HostHandle* toHost (Handle h) { return reinterpret_cast<HostHandle*> (h); }

Handle newProc (int32_t size) { return TestFilterHost::current->newHandle (size); }
void disposeProc (Handle h) { TestFilterHost::current->disposeHandle (h); }
int32_t getSizeProc (Handle h) { return h != nullptr ? (int32_t) toHost (h)->bytes.size() : 0; }
// Locking keeps no count: nothing resizes the bytes after newHandle, so the pointer holds until
// the handle is disposed of and unlocking has nothing to do.
char* lockProc (Handle h, HostBoolean) { return h != nullptr ? toHost (h)->bytes.data() : nullptr; }
void unlockProc (Handle) {}

ReadDescriptorRef openReadDescriptorProc (Handle descriptor, const OSType*)
{
    if (descriptor == nullptr)
        return nullptr;
    return reinterpret_cast<ReadDescriptorRef> (new DescriptorReader { toHost (descriptor) });
}
OSErr16 closeReadDescriptorProc (ReadDescriptorRef reader)
{
    delete reinterpret_cast<DescriptorReader*> (reader);
    return noErr;
}
// Steps to the next item and gives its key; 0 means the items are used up. The text is fetched
// separately by getTextProc.
HostBoolean getKeyProc (ReadDescriptorRef ref, OSType* key, OSType* type, int32_t* flags)
{
    auto* reader = reinterpret_cast<DescriptorReader*> (ref);
    if (reader->next >= reader->descriptor->items.size())
        return 0;
    *key = reader->descriptor->items[reader->next++].first;
    *type = descriptorTypeText;
    *flags = 0;
    return 1;
}
OSErr16 getTextProc (ReadDescriptorRef ref, Handle* text)
{
    auto* reader = reinterpret_cast<DescriptorReader*> (ref);
    if (reader->next == 0)
        return paramErr;
    // getKeyProc has already moved next on, so the current item is one behind it: after the first
    // key next is 1 and the text is items[0].
    const auto& value = reader->descriptor->items[reader->next - 1].second;
    *text = newProc ((int32_t) value.size());
    // The text goes into a new handle that the caller must dispose of; until then it counts as
    // live.
    std::memcpy (lockProc (*text, 0), value.data(), value.size());
    return noErr;
}
WriteDescriptorRef openWriteDescriptorProc()
{
    return reinterpret_cast<WriteDescriptorRef> (new DescriptorWriter);
}
OSErr16 putTextProc (WriteDescriptorRef ref, OSType key, Handle text)
{
    auto* writer = reinterpret_cast<DescriptorWriter*> (ref);
    // A reference into the handle, so the text has to be copied out before disposeProc deletes it.
    // The handle belongs to this procedure from here on, and the caller must not use it again.
    const auto& bytes = toHost (text)->bytes;
    writer->items.emplace_back (key, std::string (bytes.begin(), bytes.end()));
    disposeProc (text);
    return noErr;
}
OSErr16 closeWriteDescriptorProc (WriteDescriptorRef ref, Handle* descriptor)
{
    auto* writer = reinterpret_cast<DescriptorWriter*> (ref);
    *descriptor = newProc (0);
    toHost (*descriptor)->items = writer->items;
    // The new handle can replace the descriptor the filter was given, in the same field; this flag
    // lets run tell the two apart.
    TestFilterHost::current->recorded = true;
    delete writer;
    return noErr;
}

HostBoolean abortProc() { return 0; }
void progressProc (int32_t, int32_t) {}
OSErr16 advanceStateProc() { return TestFilterHost::current->advanceState(); }
OSErr16 displayPixelsProc (const void*, const Rect16*, int32_t, int32_t, void*) { return noErr; }

bool isEmpty (const Rect16& r) { return r.bottom <= r.top || r.right <= r.left; }

// The rectangle inside the image; empty when it leaves it.
bool clipped (const Rect16& r, int width, int height, Rect16& inside)
{
    // The smaller of r.bottom and height never exceeds r.bottom, so it fits int16_t. With a height
    // of 80, rows -5 to 90 become 0 to 80.
    inside = { std::max<int16_t> (r.top, 0), std::max<int16_t> (r.left, 0), (int16_t) std::min<int> (r.bottom, height),
               (int16_t) std::min<int> (r.right, width) };
    return ! isEmpty (inside);
}
}

uint8_t hostSampleToByte (const TestFilterHost::Image& image, size_t i)
{
    if (image.bytesPerSample() == 1)
        return image.samples[i];
    // Low byte first. 32768 is full scale, so 16384 gives 127 and 32768 gives 255; larger values
    // are held at 255.
    const int v = image.samples[2 * i] | (image.samples[2 * i + 1] << 8);
    return (uint8_t) std::min (255, v * 255 / 32768);
}

TestFilterHost::TestFilterHost (Image i) : image (std::move (i))
{
    handleProcs = { 1, handleProcsCount, newProc, disposeProc, getSizeProc, lockProc, unlockProc };
    readProcs = { 0, readDescriptorProcsCount, openReadDescriptorProc, closeReadDescriptorProc, getKeyProc, getTextProc };
    writeProcs = { 0, writeDescriptorProcsCount, openWriteDescriptorProc, closeWriteDescriptorProc, putTextProc };
}

TestFilterHost::~TestFilterHost()
{
    // The slot keeps its value between runs, so what the filter left there is released only now.
    // It is taken to be a handle from newHandle.
    if (dataSlot != 0)
    {
        current = this;
        disposeHandle (reinterpret_cast<Handle> (dataSlot));
    }
    if (current == this)
        current = nullptr;
}

Handle TestFilterHost::newHandle (int32_t size)
{
    if (size < 0)
        return nullptr;
    // Counted only when a handle is really made, so that disposeHandle, which skips null, brings
    // the count back to 0 once all are released.
    ++liveHandles;
    auto* h = new HostHandle;
    h->bytes.resize ((size_t) size);
    return reinterpret_cast<Handle> (h);
}

void TestFilterHost::disposeHandle (Handle h)
{
    if (h == nullptr)
        return;
    --liveHandles;
    delete toHost (h);
}

Handle TestFilterHost::makeDescriptor (const std::vector<std::pair<OSType, std::string>>& items)
{
    Handle h = newHandle (0);
    // The items live beside the bytes, so getSizeProc reports 0 for a descriptor however many
    // items it has.
    toHost (h)->items = items;
    return h;
}

// Copies the output buffer back into the image, using the rectangle it was filled for, since the
// filter may have set record.outRect to its next request by now. Does nothing when no buffer is
// out.
void TestFilterHost::commitOutput()
{
    Rect16 r;
    if (outBuffer.empty() || ! clipped (givenOutRect, image.width, image.height, r))
        return;
    const int bps = image.bytesPerSample();
    const int lo = record.outLoPlane, planes = record.outHiPlane - record.outLoPlane + 1;
    const size_t written = (size_t) (r.right - r.left) * (size_t) planes * (size_t) bps;
    // A filter may copy whole input rows, padding included, so the check starts past the longer of
    // the two. Ten 8-bit RGB pixels with paddings 3 and 7 give 30 bytes written, input rows of 33
    // and output rows of 37: bytes 33 to 36 are checked.
    const size_t touched = std::max (written, (size_t) std::min (record.inRowBytes, givenOutRowBytes));
    for (int y = r.top; y < r.bottom; ++y)
    {
        const uint8_t* row = outBuffer.data() + (size_t) (y - r.top) * (size_t) givenOutRowBytes;
        for (int x = r.left; x < r.right; ++x)
            for (int p = 0; p < planes; ++p)
                std::memcpy (image.samples.data() + (((size_t) y * (size_t) image.width + (size_t) x) * (size_t) image.planes + (size_t) (lo + p)) * (size_t) bps,
                             row + ((size_t) (x - r.left) * (size_t) planes + (size_t) p) * (size_t) bps, (size_t) bps);
        for (size_t k = touched; k < (size_t) givenOutRowBytes; ++k)
            if (row[k] != paddingByte)
                paddingIntact = false;
    }
}

// One buffer of the rectangle and planes, rows padded.
static void fillFrom (const TestFilterHost::Image& image, const Rect16& r, int lo, int planes, int padding, uint8_t pad,
                      std::vector<uint8_t>& buffer, int32_t& rowBytes)
{
    // r must already be clipped and the planes must exist in the image, because the copy below
    // indexes samples directly. Ten 16-bit RGB pixels with padding 7 make rows of 67 bytes.
    const int bps = image.bytesPerSample();
    rowBytes = (r.right - r.left) * planes * bps + padding;
    buffer.assign ((size_t) rowBytes * (size_t) (r.bottom - r.top), pad);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            for (int p = 0; p < planes; ++p)
                std::memcpy (buffer.data() + (size_t) (y - r.top) * (size_t) rowBytes + ((size_t) (x - r.left) * (size_t) planes + (size_t) p) * (size_t) bps,
                             image.samples.data() + (((size_t) y * (size_t) image.width + (size_t) x) * (size_t) image.planes + (size_t) (lo + p)) * (size_t) bps,
                             (size_t) bps);
}

// Rectangles are clipped first, so a buffer's first byte is the first pixel inside the image. A
// request with nothing inside gets a null pointer and a row length of 0.
void TestFilterHost::fillBuffers()
{
    Rect16 r;
    inBuffer.clear();
    record.inData = nullptr;
    record.inRowBytes = 0;
    if (clipped (record.inRect, image.width, image.height, r))
    {
        fillFrom (image, r, record.inLoPlane, record.inHiPlane - record.inLoPlane + 1, inputRowPadding, paddingByte, inBuffer,
                  record.inRowBytes);
        record.inData = inBuffer.data();
        // Only the number changes; the buffer keeps its true row length.
        if (reportedInRowBytes != 0)
            record.inRowBytes = reportedInRowBytes;
    }
    outBuffer.clear();
    record.outData = nullptr;
    record.outRowBytes = 0;
    givenOutRect = record.outRect;
    givenOutRowBytes = 0;
    if (clipped (record.outRect, image.width, image.height, r))
    {
        // The output buffer starts as a copy of the image, so pixels the filter leaves alone are
        // committed back unchanged.
        fillFrom (image, r, record.outLoPlane, record.outHiPlane - record.outLoPlane + 1, outputRowPadding, paddingByte,
                  outBuffer, record.outRowBytes);
        record.outData = outBuffer.data();
        givenOutRowBytes = record.outRowBytes;
    }
    maskBuffer.clear();
    record.maskData = nullptr;
    record.maskRowBytes = 0;
    if (record.haveMask && ! mask.empty() && clipped (record.maskRect, image.width, image.height, r))
    {
        // The mask has one byte a pixel at either sample depth, plus one padding byte a row.
        record.maskRowBytes = (r.right - r.left) + 1;
        maskBuffer.assign ((size_t) record.maskRowBytes * (size_t) (r.bottom - r.top), paddingByte);
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy (maskBuffer.data() + (size_t) (y - r.top) * (size_t) record.maskRowBytes,
                         mask.data() + (size_t) y * (size_t) image.width + (size_t) r.left, (size_t) (r.right - r.left));
        record.maskData = maskBuffer.data();
    }
}

// The commit comes first: filling replaces the output buffer, and input and output share one
// image, so later input shows what the filter has already written.
int16_t TestFilterHost::advanceState()
{
    ++advanceCalls;
    commitOutput();
    // fillFrom relies on this range check. On a refusal the buffers already handed out stay in
    // place.
    for (auto [lo, hi] : { std::pair { record.inLoPlane, record.inHiPlane }, std::pair { record.outLoPlane, record.outHiPlane } })
        if (lo < 0 || hi < lo || hi >= image.planes)
            return paramErr;
    if (failAboveThreePlanes && (record.inHiPlane - record.inLoPlane + 1 > 3 || record.outHiPlane - record.outLoPlane + 1 > 3))
        return paramErr;
    fillBuffers();
    return noErr;
}

// Prepare and Start must each succeed before the next step. Finish follows a successful Start even
// when Continue failed or was capped.
TestFilterHost::RunResult TestFilterHost::run (PluginMainProc pluginMain)
{
    current = this;
    RunResult result;
    paddingIntact = true;
    recorded = false;
    recordedItems.clear();
    inBuffer.clear();
    outBuffer.clear();
    maskBuffer.clear();

    // The record starts afresh on each run, while dataSlot and advanceCalls carry over.
    record = FilterRecord {};
    record.sSPBasic = &about;
    record.hostSig = hostSignature;
    record.abortProc = abortProc;
    record.progressProc = progressProc;
    record.advanceState = advanceStateProc;
    record.displayPixels = offerDisplayPixels ? displayPixelsProc : nullptr;
    record.handleProcs = &handleProcs;
    descriptorParameters = { descriptorParametersVersionCurrent, playInfo, 0, nullptr, &writeProcs, &readProcs };
    if (! descriptorItems.empty())
        descriptorParameters.descriptor = makeDescriptor (descriptorItems);
    record.descriptorParameters = offerDescriptors ? &descriptorParameters : nullptr;
    record.imageSize = { (int16_t) image.height, (int16_t) image.width };
    record.planes = (int16_t) image.planes;
    record.filterRect = { 0, 0, (int16_t) image.height, (int16_t) image.width };
    record.imageMode = image.mode;
    record.haveMask = mask.empty() ? 0 : 1;
    if (! iccProfile.empty())
    {
        // The host owns this handle and releases it after the last selector; the filter only reads
        // it.
        profileHandle = newHandle ((int32_t) iccProfile.size());
        std::memcpy (toHost (profileHandle)->bytes.data(), iccProfile.data(), iccProfile.size());
        record.iCCprofileData = profileHandle;
        record.iCCprofileSize = (int32_t) iccProfile.size();
    }

    about.sSPBasic = &about;
    int16_t code = 0;
    pluginMain (filterSelectorAbout, &about, &dataSlot, &code);
    pluginMain (filterSelectorPrepare, &record, &dataSlot, &result.prepare);
    if (result.prepare == noErr)
    {
        pluginMain (filterSelectorStart, &record, &dataSlot, &result.start);
        if (result.start == noErr)
        {
            // The filter ends the loop by emptying all three rectangles. If Start leaves them
            // empty, Continue is not called at all.
            auto anyRect = [this] { return ! isEmpty (record.inRect) || ! isEmpty (record.outRect) || ! isEmpty (record.maskRect); };
            while (anyRect() && result.lastContinue == noErr)
            {
                // Tested before the call, so a limit of 5 allows five calls and caps the run only
                // if the filter still asks for more.
                if (result.continueCalls == maxContinueCalls)
                {
                    result.continueCapped = true;
                    break;
                }
                if (result.continueCalls > 0)
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                ++result.continueCalls;
                pluginMain (filterSelectorContinue, &record, &dataSlot, &result.lastContinue);
            }
            // Nothing calls advanceState after the last Continue, so its buffer is still waiting.
            // After an error or a cap it is dropped, though parts committed earlier stay in the
            // image.
            if (result.lastContinue == noErr && ! result.continueCapped)
                commitOutput();
            pluginMain (filterSelectorFinish, &record, &dataSlot, &result.finish);
        }
    }

    // This may be the handle run made or one the filter recorded; either is released here, after
    // its recorded items are copied out.
    if (descriptorParameters.descriptor != nullptr)
    {
        if (recorded)
            recordedItems = toHost (descriptorParameters.descriptor)->items;
        disposeHandle (descriptorParameters.descriptor);
        descriptorParameters.descriptor = nullptr;
    }
    if (profileHandle != nullptr)
        disposeHandle (profileHandle);
    profileHandle = nullptr;
    inBuffer.clear();
    outBuffer.clear();
    givenOutRect = {};
    return result;
}
