#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The application's result record as the plug-in reads it: the application's name (dropped),
// the parameters text to record, and the painted pixels in the request's layout. Every length
// is checked against the bytes there are: the name and text blocks must fit, the pixel block
// must be exactly the request's height x row bytes, and nothing may follow it.
struct PluginResult
{
    std::string actionText;   // up to its first NUL; empty when the application sent none
    const uint8_t* pixels = nullptr; // inside the bytes read, expectedPixelBytes long
};

// False, with the reason, when the record is damaged; result is then unusable.
bool readPluginResult (const uint8_t* bytes, size_t size, uint64_t expectedPixelBytes, PluginResult& result,
                       std::string& error);
