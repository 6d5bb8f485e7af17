#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace platform
{
// The one way the program fetches bytes from the network. Only https addresses are asked
// (plain http only to this machine's loopback address, for tests); certificates are
// checked, redirects are not followed, only a 200 answer counts, and the body is capped
// while it is read. A failure is logged with the host and the reason, never the query.
struct DownloadLimits
{
    // Lists and documents; pictures.
    static constexpr size_t textBytes = 64 * 1024;
    static constexpr size_t pictureBytes = 8 * 1024 * 1024;

    size_t maxBytes = textBytes;
    // The whole transfer must end by then; checked between reads (curl drops a transfer
    // slower than 100 bytes a second on its own).
    int totalDeadlineMs = 30000;
    int connectionTimeoutMs = 10000;
    // Asked between reads: true ends the transfer (a thread asked to stop).
    std::function<bool()> shouldStop;
};

// True for the addresses download() asks at all.
bool isDownloadableAddress (const juce::URL& url);

// GETs url whole into body; false with error set (and body empty) otherwise.
bool download (const juce::URL& url, const DownloadLimits& limits, juce::MemoryBlock& body, juce::String& error);

// download() followed by the exact-UTF-8 check.
bool downloadText (const juce::URL& url, const DownloadLimits& limits, juce::String& text, juce::String& error);
}
