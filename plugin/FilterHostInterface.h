#pragma once

// The filter host's interface as the plug-in and our test host use it: the selectors, results,
// the filter record with the fields the plug-in reads and writes, and the host's handle and
// descriptor procedures. Only what the plug-in touches is declared; the layout is ours, shared
// by the plug-in and the test host, which are built together.

#include <cstdint>

extern "C" {

typedef int16_t OSErr16;
typedef uint8_t HostBoolean;

// Four characters packed big-endian: 'AffP' is 0x41666650.
typedef uint32_t OSType;
constexpr OSType makeOSType (char a, char b, char c, char d) noexcept
{
    return ((uint32_t) (uint8_t) a << 24) | ((uint32_t) (uint8_t) b << 16) | ((uint32_t) (uint8_t) c << 8) | (uint32_t) (uint8_t) d;
}

// 16.16 fixed point: 1.0 is 0x10000.
typedef int32_t Fixed;
constexpr Fixed fixedOne = 0x10000;

// A host rectangle: right and bottom exclusive.
struct Rect16
{
    int16_t top, left, bottom, right;
};

// A host point: v vertical, h horizontal.
struct Point16
{
    int16_t v, h;
};

// The host's memory handles are opaque to the plug-in.
typedef struct HostHandleOpaque* Handle;

enum : int16_t
{
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5
};

enum : int16_t
{
    noErr = 0,
    memFullErr = -108,
    userCanceledErr = -128,
    openErr = -23,
    writErr = -20
};

constexpr OSType hostSignatureAffinity = 0x41666650;   // 'AffP'
constexpr OSType recordedTextKey = 0x61655341;         // 'aeSA'
constexpr OSType descriptorTypeText = 0x74657874;      // 'text'

typedef HostBoolean (*TestAbortProc)();
typedef void (*ProgressProc) (int32_t done, int32_t total);
typedef OSErr16 (*AdvanceStateProc)();
// The plug-in never calls it; its presence is part of what the host must offer.
typedef OSErr16 (*DisplayPixelsProc) (const void* source, const Rect16* sourceRect, int32_t destinationRow,
                                      int32_t destinationColumn, void* platformContext);

struct HandleProcs
{
    int16_t handleProcsVersion;
    int16_t numHandleProcs;
    Handle (*newProc) (int32_t size);
    void (*disposeProc) (Handle h);
    int32_t (*getSizeProc) (Handle h);
    char* (*lockProc) (Handle h, HostBoolean moveHigh);
    void (*unlockProc) (Handle h);
};
// A table with every procedure above.
constexpr int16_t handleProcsCount = 5;

typedef struct HostReadDescriptorOpaque* ReadDescriptorRef;
typedef struct HostWriteDescriptorOpaque* WriteDescriptorRef;

struct ReadDescriptorProcs
{
    int16_t readDescriptorProcsVersion;
    int16_t numReadDescriptorProcs;
    // keys: a 0-terminated list of the keys wanted (null or empty: all).
    ReadDescriptorRef (*openReadDescriptorProc) (Handle descriptor, const OSType* keys);
    OSErr16 (*closeReadDescriptorProc) (ReadDescriptorRef reader);
    // The next item's key, type and flags; false after the last.
    HostBoolean (*getKeyProc) (ReadDescriptorRef reader, OSType* key, OSType* type, int32_t* flags);
    // The current item's text, in a new handle the plug-in disposes of.
    OSErr16 (*getTextProc) (ReadDescriptorRef reader, Handle* text);
};
constexpr int16_t readDescriptorProcsCount = 4;

struct WriteDescriptorProcs
{
    int16_t writeDescriptorProcsVersion;
    int16_t numWriteDescriptorProcs;
    WriteDescriptorRef (*openWriteDescriptorProc)();
    // Gives the written descriptor, a handle the host owns from then on.
    OSErr16 (*closeWriteDescriptorProc) (WriteDescriptorRef writer, Handle* descriptor);
    // The text's bytes, without terminator; the host takes the handle over.
    OSErr16 (*putTextProc) (WriteDescriptorRef writer, OSType key, Handle text);
};
constexpr int16_t writeDescriptorProcsCount = 3;

struct DescriptorParameters
{
    int16_t descriptorParametersVersion;
    // 1: the host asks for the filter's dialog (no replay).
    int16_t playInfo;
    int16_t recordInfo;
    Handle descriptor;
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};
constexpr int16_t descriptorParametersVersionCurrent = 0;
constexpr int16_t playInfoDisplayDialog = 1;

// What selector 0 passes in place of the filter record.
struct AboutRecord
{
    void* sSPBasic;
};

struct FilterRecord
{
    void* sSPBasic;
    void* documentInfo;
    OSType hostSig;

    TestAbortProc abortProc;
    ProgressProc progressProc;
    AdvanceStateProc advanceState;
    DisplayPixelsProc displayPixels;
    HandleProcs* handleProcs;
    DescriptorParameters* descriptorParameters;

    Point16 imageSize;
    int16_t planes;
    Rect16 filterRect;
    int16_t imageMode;

    Rect16 inRect;
    int16_t inLoPlane, inHiPlane;
    Fixed inputRate;
    int16_t inputPadding;
    void* inData;
    int32_t inRowBytes;

    Rect16 outRect;
    int16_t outLoPlane, outHiPlane;
    int16_t outputPadding;
    void* outData;
    int32_t outRowBytes;

    HostBoolean haveMask;
    Rect16 maskRect;
    Fixed maskRate;
    int16_t maskPadding;
    void* maskData;
    int32_t maskRowBytes;

    Handle iCCprofileData;
    int32_t iCCprofileSize;
};

// The one symbol a host looks up in the plug-in.
typedef void (*PluginMainProc) (int16_t selector, void* filterRecord, intptr_t* data, int16_t* result);
}
