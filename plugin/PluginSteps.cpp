/*
 * Carries one filter run through the host's start, continue and finish calls, with files as the
 * link to the application. For these calls pluginMain refreshes the pointers and exchange paths in
 * PluginModuleState, then dispatches. DoStart fetches the image, writes it as a request, raises a
 * flag file and blocks until the application has answered or ended. DoContinue checks the answer
 * and copies its rows into the host's buffer, and DoFinish cleans up. PluginGlobals lives in a
 * handle kept by the host, while requestRowBytes ties the layout sent to the layout expected back.
 */
#include "plugin/PluginSteps.h"
#include "plugin/ActionData.h"
#include "plugin/ExchangeFolder.h"
#include "plugin/PluginResult.h"
#include "plugin/PluginServices.h"
#include "plugin/PluginsMainUIController.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <unistd.h>
#include <vector>

namespace
{
// A result record holds the name and the parameters text beside the pixels; anything far
// beyond the pixels is not a result.
constexpr uint64_t resultTextAllowance = (uint64_t) 256 << 20;

// Empty rectangles are how a filter tells the host that it wants no more pixels, which ends the
// continue calls.
void emptyRectangles (FilterRecord& record)
{
    record.inRect = record.outRect = record.maskRect = Rect16 { 0, 0, 0, 0 };
}

// Needs gResult to be set, which pluginMain does before any step runs; DoFinish clears it again.
void fail (FilterRecord& record, int16_t error)
{
    emptyRectangles (record);
    *pluginModule().gResult = error;
}

// Lowest byte first whatever the machine: 1000 is written as E8 03 00 00, the order RecordReader
// reads.
bool writeInt (std::FILE* file, int32_t value)
{
    const uint32_t v = (uint32_t) value;
    const uint8_t bytes[4] = { (uint8_t) v, (uint8_t) (v >> 8), (uint8_t) (v >> 16), (uint8_t) (v >> 24) };
    return std::fwrite (bytes, 1, 4, file) == 4;
}

// rows x rowBytes as a block length: false when either is negative or the product leaves int32.
bool blockLength (int rows, int32_t rowBytes, int32_t& length)
{
    // Multiplied in 64 bits, so the product itself cannot overflow: 30000 rows of 90000 bytes make
    // 2700000000, which is over 2147483647 and is refused.
    const int64_t bytes = (int64_t) rows * (int64_t) rowBytes;
    if (rows < 0 || rowBytes < 0 || bytes > std::numeric_limits<int32_t>::max())
        return false;
    length = (int32_t) bytes;
    return true;
}

// With a 16.16 factor of one half, 101 becomes 50 and -101 becomes -50. Results outside int16 are
// clamped: 20000 doubled gives 32767, not a wrapped negative number.
int16_t scaleCoordinate (int16_t v, Fixed scale)
{
    const int64_t scaled = (int64_t) v * (int64_t) scale / fixedOne; // truncated toward zero
    return (int16_t) std::max<int64_t> (std::numeric_limits<int16_t>::min(),
                                        std::min<int64_t> (std::numeric_limits<int16_t>::max(), scaled));
}

Rect16 scaleRect (Rect16 r, Fixed scale)
{
    return { scaleCoordinate (r.top, scale), scaleCoordinate (r.left, scale), scaleCoordinate (r.bottom, scale),
             scaleCoordinate (r.right, scale) };
}

// "r+b" never creates the file, so a missing one gives false; one that may not be written does
// too.
bool canOpenForUpdate (const std::string& path)
{
    if (std::FILE* file = std::fopen (path.c_str(), "r+b"))
    {
        std::fclose (file);
        return true;
    }
    return false;
}

bool writeWholeFile (const std::string& path, const void* bytes, size_t size)
{
    std::FILE* file = std::fopen (path.c_str(), "w+b");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || std::fwrite (bytes, 1, size, file) == size;
    // Buffered bytes may only reach the disk here, so a failed close counts as a failed write.
    const bool closed = std::fclose (file) == 0;
    return written && closed;
}

// The whole result file, refused when it is far longer than a result of this image can be.
bool readWholeFile (const std::string& path, uint64_t limit, std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen (path.c_str(), "r+b");
    if (file == nullptr)
        return false;
    bool ok = std::fseek (file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell (file) : -1;
    // The limit is tested before the buffer is sized, so an oversized file costs no memory.
    ok = ok && size >= 0 && (uint64_t) size <= limit && std::fseek (file, 0, SEEK_SET) == 0;
    if (ok)
    {
        bytes.resize ((size_t) size);
        ok = size == 0 || std::fread (bytes.data(), 1, (size_t) size, file) == (size_t) size;
    }
    std::fclose (file);
    return ok;
}

// The host's bytes of an ICC profile: null when the handle cannot give the size it claims.
const char* lockProfile (const FilterRecord& record)
{
    const auto* handles = record.handleProcs;
    if (record.iCCprofileData == nullptr || handles == nullptr || handles->lockProc == nullptr || handles->getSizeProc == nullptr)
        return nullptr;
    // WriteData will read iCCprofileSize bytes from the locked pointer, so a handle that holds
    // fewer is refused. After a non-null return the caller must call unlockProfile.
    if (handles->getSizeProc (record.iCCprofileData) < record.iCCprofileSize)
        return nullptr;
    return handles->lockProc (record.iCCprofileData, false);
}

void unlockProfile (const FilterRecord& record)
{
    if (record.handleProcs != nullptr && record.handleProcs->unlockProc != nullptr)
        record.handleProcs->unlockProc (record.iCCprofileData);
}

// Obtains the globals record from the host's data slot, making it on the first call.
PluginGlobals* obtainGlobals (FilterRecord& record, intptr_t* data)
{
    const auto* handles = record.handleProcs;
    if (data == nullptr || handles == nullptr || handles->newProc == nullptr || handles->lockProc == nullptr
        || handles->disposeProc == nullptr)
        return nullptr;
    // A slot that is not 0 holds the handle made by an earlier call. One too small for
    // PluginGlobals is refused, since its fields would lie outside the handle.
    if (*data != 0)
    {
        auto handle = reinterpret_cast<Handle> (*data);
        if (handles->getSizeProc != nullptr && handles->getSizeProc (handle) < (int32_t) sizeof (PluginGlobals))
            return nullptr;
        return reinterpret_cast<PluginGlobals*> (handles->lockProc (handle, true));
    }
    Handle handle = handles->newProc ((int32_t) sizeof (PluginGlobals));
    if (handle == nullptr)
        return nullptr;
    auto* globals = reinterpret_cast<PluginGlobals*> (handles->lockProc (handle, true));
    if (globals == nullptr)
    {
        // The slot is still 0 here, so the next call starts afresh with a new handle.
        handles->disposeProc (handle);
        return nullptr;
    }
    // DoStart frees recordedText before it has ever been set, so the field must begin as null and
    // not as whatever the new handle contained.
    std::memset (globals, 0, sizeof (PluginGlobals));
    globals->documentInfo = record.documentInfo;
    *data = reinterpret_cast<intptr_t> (handle);
    return globals;
}

// Needs documentsPath, so pluginMain sets that first.
std::string exchangePath (const char* name)
{
    std::string path = name;
    FrRelativeToAbsolutePath (path, pluginModule().documentsPath);
    return path;
}

// Works with no text held as well, since free accepts null; the pointer and size are reset
// together so that neither outlives the other.
void freeMemoryStream()
{
    auto& module = pluginModule();
    std::free (module.gMemoryStream);
    module.gMemoryStream = nullptr;
    module.gMemoryStreamSize = 0;
}
}

// Built on the first call and kept for as long as the plug-in stays loaded, so values such as
// requestRowBytes pass from start to continue.
PluginModuleState& pluginModule()
{
    static PluginModuleState state;
    return state;
}

// Write errors are not returned; they stay in the stream's error flag, which DoStart tests once
// after the last block. With length 0 the bytes pointer is not read and may be null.
void WriteData (std::FILE* file, const void* bytes, int32_t length)
{
    writeInt (file, length);
    if (length > 0)
        std::fwrite (bytes, 1, (size_t) length, file);
}

// Calls advanceState without a check, so the caller must have made sure that the host supplies it.
// The planes run from 0 to planes - 1, so 4 planes ask for 0 to 3. The mask rectangle comes from
// filterRect, not from rect.
int16_t TFXFetchPSImageData (Rect16 rect, Fixed scale, int32_t)
{
    auto& record = *pluginModule().gFilterRecord;
    record.inRect = record.outRect = scaleRect (rect, scale);
    if (record.haveMask)
    {
        record.maskRect = scaleRect (record.filterRect, scale);
        record.maskRate = fixedOne;
        record.maskPadding = -1;
    }
    record.inLoPlane = record.outLoPlane = 0;
    record.inHiPlane = record.outHiPlane = (int16_t) (record.planes - 1);
    record.inputRate = fixedOne;
    record.inputPadding = record.outputPadding = -1;
    return record.advanceState();
}

void DoStart()
{
    auto& module = pluginModule();
    auto& record = *module.gFilterRecord;
    auto& globals = *module.globals;

    // Drops text left in the host's handle by an earlier run; free does nothing when there is
    // none.
    std::free (globals.recordedText);
    globals.recordedText = nullptr;
    globals.recordedTextLength = 0;
    globals.resultDelivered = 0;
    if (record.advanceState != nullptr)
        record.advanceState();

    // The steps cannot do without these callbacks; a host that lacks one gets the run back as
    // cancelled.
    if (record.abortProc == nullptr || record.progressProc == nullptr || record.advanceState == nullptr
        || record.displayPixels == nullptr)
        return fail (record, userCanceledErr);

    const Rect16 whole { 0, 0, record.imageSize.v, record.imageSize.h };
    record.inData = record.outData = nullptr;
    int16_t fetched = TFXFetchPSImageData (whole, fixedOne, 0);
    // A host that refuses the first request is asked once more with three planes. If that fails
    // too, its own error code is passed on.
    if (fetched != noErr)
    {
        record.planes = 3;
        fetched = TFXFetchPSImageData (whole, fixedOne, 0);
        if (fetched != noErr)
        {
            *module.gResult = fetched;
            return;
        }
    }

    // Every block length is known before the file is touched: a request that cannot be
    // described (a block past int32, a buffer the host did not give) is never started.
    int32_t pixelBytes = 0, maskBytes = 0;
    const bool haveMask = record.haveMask != 0;
    if (! blockLength (record.inRect.bottom - record.inRect.top, record.inRowBytes, pixelBytes)
        || (pixelBytes > 0 && record.inData == nullptr)
        || (haveMask && ! blockLength (record.maskRect.bottom - record.maskRect.top, record.maskRowBytes, maskBytes))
        || (maskBytes > 0 && record.maskData == nullptr) || record.iCCprofileSize < 0)
        return fail (record, writErr);
    // Kept because continue must read the result with the row length that was sent, while the host
    // may use another one for its output buffer.
    module.requestRowBytes = record.inRowBytes;

    const bool replay = ReadActionData() && globals.recordedText != nullptr;
    // The recorded text only goes into the request: it is let go when the start step ends,
    // however it ends, instead of staying with the host's handle until the next run.
    struct ForgetRecordedText
    {
        PluginGlobals& g;
        ~ForgetRecordedText()
        {
            std::free (g.recordedText);
            g.recordedText = nullptr;
            g.recordedTextLength = 0;
        }
    } forgetRecordedText { globals };
    // The block is written with its NUL, so the length plus one must still fit an int32:
    // 2147483646 is the longest text accepted.
    if (replay && globals.recordedTextLength >= (uint64_t) std::numeric_limits<int32_t>::max())
        return fail (record, writErr);

    std::FILE* file = std::fopen (module.fxImgPath.c_str(), "w+b");
    if (file == nullptr)
    {
        // Opening fails when the exchange folder does not exist yet, so it is created and the open
        // is tried once more.
        createFolderWithParents (module.documentsPath);
        file = std::fopen (module.fxImgPath.c_str(), "w+b");
        if (file == nullptr)
            return fail (record, openErr);
    }

    bool sound = true;
    // The NUL is part of the block: the 8 letters of the name make a block of 9 bytes.
    WriteData (file, gEffectName, (int32_t) std::strlen (gEffectName) + 1);
    if (replay)
    {
        WriteData (file, globals.recordedText, (int32_t) globals.recordedTextLength + 1);
        // This separate copy holds the text alone, with neither a length nor a NUL.
        sound = writeWholeFile (module.fxActionDataPath, globals.recordedText, (size_t) globals.recordedTextLength);
    }
    else
    {
        // A length of 0 keeps the block's place, so what follows is found the same way with or
        // without recorded text.
        writeInt (file, 0);
    }
    // Fourteen int32 values, 56 bytes, in a fixed order: the high plane comes before the low one,
    // and rectangles go left, top, right, bottom, unlike the member order of Rect16. The mask
    // values are written even without a mask, so the layout does not change.
    for (int32_t v : { (int32_t) record.inHiPlane, (int32_t) record.inLoPlane, (int32_t) record.inRect.left,
                       (int32_t) record.inRect.top, (int32_t) record.inRect.right, (int32_t) record.inRect.bottom,
                       (int32_t) record.imageMode, record.inRowBytes, (int32_t) (haveMask ? 1 : 0),
                       (int32_t) record.maskRect.left, (int32_t) record.maskRect.top, (int32_t) record.maskRect.right,
                       (int32_t) record.maskRect.bottom, record.maskRowBytes })
        writeInt (file, v);

    if (record.iCCprofileSize > 0)
    {
        if (const char* profile = lockProfile (record))
        {
            WriteData (file, profile, record.iCCprofileSize);
            unlockProfile (record);
        }
        else
        {
            // No length has been written here, so the blocks after it would be misread; marking
            // the file unsound gets it deleted below.
            sound = false;
        }
    }
    else
    {
        writeInt (file, 0);
    }
    WriteData (file, record.inData, pixelBytes);
    WriteData (file, record.maskData, haveMask ? maskBytes : 0);

    // The error flag has to be read before fclose, which ends the stream.
    sound = sound && std::ferror (file) == 0;
    // fclose stands first in the condition so that the file is closed even when it is already
    // known to be unsound.
    if (std::fclose (file) != 0 || ! sound)
    {
        ::unlink (module.fxImgPath.c_str());
        return fail (record, writErr);
    }

    // Raised only after the image file has been closed without error, so the flag never stands for
    // a half-written request.
    std::FILE* flag = std::fopen (module.fullPathFlag.c_str(), "w+b");
    const bool flagged = flag != nullptr && writeInt (flag, 32);
    if (flag == nullptr || std::fclose (flag) != 0 || ! flagged)
    {
        ::unlink (module.fxImgPath.c_str());
        ::unlink (module.fullPathFlag.c_str());
        return fail (record, writErr);
    }

    // Blocks until the window's loop ends: with a result, with the application gone or after a
    // cancel.
    DoUI (false);

    auto& clock = *getPluginServices().clock;
    // The loop in DoUI can end while the application still runs and no result flag is there. This
    // polls four times a second until one of the two changes, so that continue finds the outcome
    // settled.
    while (! canOpenForUpdate (module.fullPathFlagInf) && ApplicationIsRunning())
        clock.sleepFor (resultWaitSeconds);
}

void DoContinue()
{
    auto& module = pluginModule();
    auto& record = *module.gFilterRecord;
    auto& globals = *module.globals;

    // While the application runs the rectangles are left as they are, so the host calls continue
    // again. Once a result has been taken up there is nothing more to do.
    if (globals.resultDelivered || ApplicationIsRunning())
        return;

    std::FILE* flag = std::fopen (module.fullPathFlagInf.c_str(), "r+b");
    // The application has ended without leaving its flag, which counts as a cancel and not as an
    // error.
    if (flag == nullptr)
    {
        CloseUI();
        globals.resultDelivered = 0;
        return fail (record, userCanceledErr);
    }
    // Set before the result is read, so a damaged result is reported once and not read again by a
    // later continue call.
    globals.resultDelivered = 1;
    std::fclose (flag);
    CloseUI();
    const int16_t height = (int16_t) (record.inRect.bottom - record.inRect.top);
    const int16_t width = (int16_t) (record.inRect.right - record.inRect.left);

    // The result keeps the request's layout: height rows of the request's row length.
    const uint64_t expected = height > 0 && module.requestRowBytes > 0 ? (uint64_t) height * (uint64_t) module.requestRowBytes : 0;
    std::vector<uint8_t> bytes;
    PluginResult result;
    std::string problem;
    // The 12 bytes are the three block lengths. For 1000 rows of 3000 bytes the limit is 3000000 +
    // 12 + 268435456 = 271435468 bytes.
    if (! readWholeFile (module.fxImgPath, expected + 12 + resultTextAllowance, bytes))
        problem = "the result cannot be read";
    else if (expected == 0)
        problem = "the image is empty";
    else
        readPluginResult (bytes.data(), bytes.size(), expected, result, problem);
    // The copy below writes height rows into the host's buffer, so the buffer must exist and its
    // rectangle must have at least that many rows.
    if (problem.empty() && (record.outData == nullptr || record.outRowBytes <= 0
                            || record.outRect.bottom - record.outRect.top < height))
        problem = "the host gave no room for the painting";
    if (! problem.empty())
    {
        std::fprintf (stderr, "QuellaroPlugin: %s\n", problem.c_str());
        return fail (record, openErr);
    }

    freeMemoryStream();
    if (! result.actionText.empty())
    {
        module.gMemoryStream = static_cast<char*> (std::malloc (result.actionText.size() + 1));
        // If memory runs out only the parameters text is lost; the painting is still delivered.
        if (module.gMemoryStream != nullptr)
        {
            std::memcpy (module.gMemoryStream, result.actionText.c_str(), result.actionText.size() + 1);
            module.gMemoryStreamSize = result.actionText.size();
        }
    }

    // The two row lengths may differ. With 3000 bytes sent and 3072 in the host's buffer, 3000 are
    // copied per row, and each side then advances by its own length. The smaller one keeps the
    // copy inside both rows.
    const size_t rowCopy = (size_t) std::min (module.requestRowBytes, record.outRowBytes);
    auto* out = static_cast<uint8_t*> (record.outData);
    for (int y = 0; y < height; ++y)
        std::memcpy (out + (size_t) y * (size_t) record.outRowBytes, result.pixels + (size_t) y * (size_t) module.requestRowBytes, rowCopy);

    record.outRect = Rect16 { 0, 0, height, width };
    record.inData = record.outData = nullptr;
    // Hands the filled buffer to the host, so it must come after the copy and before the
    // rectangles are emptied.
    record.advanceState();

    emptyRectangles (record);
    *module.gResult = noErr;
}

void DoFinish()
{
    auto& module = pluginModule();
    for (const auto* path : { &module.fxImgPath, &module.fullPathFlag, &module.fullPathFlagInf })
        ::unlink (path->c_str());
    if (ApplicationIsRunning())
        KillApplication();
    // Has to run before freeMemoryStream, which drops the parameters text the application
    // returned.
    WriteForAction();
    freeMemoryStream();
    module.gFilterRecord->haveMask = 0;
    getPluginServices().clock->sleepFor (finishPauseSeconds);
    // The pointer belongs to the host's current call and must not be used after it.
    module.gResult = nullptr;
}

void pluginMain (int16_t selector, void* filterRecord, intptr_t* data, int16_t* result)
{
    auto& module = pluginModule();
    // An about call passes an AboutRecord, so it must return before the pointer is cast to
    // FilterRecord; it leaves the result untouched.
    if (selector == filterSelectorAbout)
    {
        if (filterRecord != nullptr)
            module.sSPBasic = static_cast<AboutRecord*> (filterRecord)->sSPBasic;
        return;
    }
    if (filterRecord == nullptr || result == nullptr)
        return;

    auto& record = *static_cast<FilterRecord*> (filterRecord);
    // Taken anew on each call, since the host may pass a different record or result address.
    module.gResult = result;
    module.gFilterRecord = &record;
    module.sSPBasic = record.sSPBasic;
    module.globals = nullptr;

    module.globals = obtainGlobals (record, data);
    if (module.globals == nullptr)
    {
        *result = memFullErr;
        return;
    }
    module.globals->result = result;
    module.globals->filterRecord = &record;
    *result = noErr;

    // Worked out again on each call from the host's signature, so a step does not depend on an
    // earlier one for its paths.
    module.documentsPath = getImagePathDirectory (record.hostSig);
    module.fxImgPath = exchangePath (FxImageFile);
    module.fullPathFlag = exchangePath (FxFlagFile);
    module.fullPathFlagInf = exchangePath (FxFlagFileIn);
    module.fxActionDataPath = exchangePath (FxActionDataFile);

    switch (selector)
    {
        case filterSelectorStart: DoStart(); break;
        case filterSelectorContinue: DoContinue(); break;
        case filterSelectorFinish: DoFinish(); break;
        // A selector without a step of its own still returns noErr, set above.
        default: break;
    }
}
