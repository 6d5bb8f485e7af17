#pragma once

#include "plugin/FilterHostInterface.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The filter's steps as the host calls them: one run is start (the image written, the
// application started and watched), continue until the painting is back or the run is
// cancelled, and finish (files removed, recorded parameters handed to the host).

// The record the host keeps for the plug-in between calls, in its data slot.
struct PluginGlobals
{
    int16_t* result;
    FilterRecord* filterRecord;
    void* documentInfo;
    char* recordedText;          // owned (malloc), NUL-terminated; null when none
    uint64_t recordedTextLength;
    uint8_t resultDelivered;
};

inline constexpr const char* gEffectName = "Quellaro";
inline constexpr const char* FxImageFile = "/.TeskImg.dat";
inline constexpr const char* FxFlagFile = "/.TeskFlag.dat";
inline constexpr const char* FxFlagFileIn = "/.TeskData.dat";
inline constexpr const char* FxActionDataFile = "/.TeskActionData.dat";

// What the loaded plug-in keeps between the host's calls (one filter runs at a time).
struct PluginModuleState
{
    int16_t* gResult = nullptr;
    void* sSPBasic = nullptr;
    FilterRecord* gFilterRecord = nullptr;
    PluginGlobals* globals = nullptr;
    std::string documentsPath;
    std::string fxImgPath, fullPathFlag, fullPathFlagInf, fxActionDataPath;
    char* gMemoryStream = nullptr; // owned (malloc): the parameters text the application returned
    size_t gMemoryStreamSize = 0;
    int32_t requestRowBytes = 0;   // the row length of the pixels sent, which the result keeps
};

PluginModuleState& pluginModule();

// The entry point's work (the exported PluginMain calls it).
void pluginMain (int16_t selector, void* filterRecord, intptr_t* data, int16_t* result);

void DoStart();
void DoContinue();
void DoFinish();

// Asks the host for the rectangle scaled by the 16.16 factor, all planes; advanceState's result.
int16_t TFXFetchPSImageData (Rect16 rect, Fixed scale, int32_t unused);

// One block: the length as an int32, then the bytes unless the length is 0.
void WriteData (std::FILE* file, const void* bytes, int32_t length);

// How long finish waits before it returns to the host.
inline constexpr double finishPauseSeconds = 0.5;
// Step 9 of start checks for the result every 15 ticks of 60 a second.
inline constexpr double resultWaitSeconds = 15.0 / 60.0;
