/*
 * Fetches one address into memory under limits on size and time. download screens the address,
 * connects, checks the status and then reads in pieces, testing the limits as it goes; its
 * failures pass through one lambda that empties the body, records the reason and logs it.
 * downloadText runs the same path and then converts the bytes to text.
 */
#include "platform/Download.h"
#include "platform/SystemLog.h"
#include "platform/Utf8Text.h"

namespace platform
{
namespace
{
bool hasControlCharacter (const juce::String& s)
{
    for (auto c : s)
        if (c < 0x20 || c == 0x7f)
            return true;
    return false;
}

// The host as the address names it: "[::1]" keeps its brackets.
juce::String hostOf (const juce::String& address)
{
    // Path, query and fragment are cut first, so an @ or a colon in them is not taken for part of
    // the host: host:8443/list becomes host:8443 and finally host.
    auto rest = address.fromFirstOccurrenceOf ("://", false, false);
    rest = rest.upToFirstOccurrenceOf ("/", false, false).upToFirstOccurrenceOf ("?", false, false)
               .upToFirstOccurrenceOf ("#", false, false);
    if (rest.containsChar ('@'))
        return {}; // user names in addresses are refused outright
    if (rest.startsWithChar ('['))
        return rest.upToFirstOccurrenceOf ("]", true, false);
    return rest.upToFirstOccurrenceOf (":", false, false);
}

void logFailure (const juce::URL& url, const juce::String& reason)
{
    writeToSystemLog ("Download from " + hostOf (url.toString (false)).quoted() + " failed: " + reason);
}
}

bool isDownloadableAddress (const juce::URL& url)
{
    const auto address = url.toString (false);
    if (hasControlCharacter (address) || address.containsChar (' '))
        return false;
    const auto lower = address.toLowerCase();
    const auto host = hostOf (lower);
    if (host.isEmpty())
        return false;
    if (lower.startsWith ("https://"))
        return true;
    // hostOf has dropped the port, so plain http passes on any port of the loopback address, but
    // not for the name localhost.
    return lower.startsWith ("http://") && (host == "127.0.0.1" || host == "[::1]");
}

bool download (const juce::URL& url, const DownloadLimits& limits, juce::MemoryBlock& body, juce::String& error)
{
    body.reset();
    error.clear();
    const auto fail = [&] (const juce::String& reason)
    {
        body.reset();
        error = reason;
        logFailure (url, reason);
        return false;
    };
    if (! isDownloadableAddress (url))
        return fail ("the address is not https");

    // The clock starts before connecting, so a slow connection uses up transfer time.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + limits.totalDeadlineMs;
    int status = 0;
    auto stream = url.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                             .withConnectionTimeoutMs (limits.connectionTimeoutMs)
                                             .withNumRedirectsToFollow (0)
                                             .withStatusCode (&status));
    if (stream == nullptr)
        return fail ("no connection");
    // With no redirects followed, a 3xx answer ends here as well.
    if (status != 200)
        return fail ("the server answered " + juce::String (status));
    // The length is -1 when the server states none; then neither length check can fail, and the
    // cap inside the loop does the limiting.
    const auto stated = stream->getTotalLength();
    if (stated > (juce::int64) limits.maxBytes)
        return fail ("the answer states " + juce::String (stated) + " bytes, more than " + juce::String (limits.maxBytes));

    // Small reads: the stream fills a whole read before it returns, and the deadline and
    // the stop request are only looked at between reads.
    char buffer[256];
    for (;;)
    {
        if (limits.shouldStop && limits.shouldStop())
            return fail ("stopped");
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return fail ("the transfer took longer than " + juce::String (limits.totalDeadlineMs) + " ms");
        const auto n = stream->read (buffer, (int) sizeof (buffer));
        if (n < 0)
            return fail ("the transfer broke off");
        if (n == 0)
        {
            if (stream->isExhausted())
                break;
            // An empty read before the end is not a failure; the loop goes round and tests the
            // stop request and deadline again.
            continue;
        }
        // Tested before appending, so the body never passes the cap: with 65536 allowed, exactly
        // 65536 bytes succeed and one more fails.
        if (body.getSize() + (size_t) n > limits.maxBytes)
            return fail ("the answer is larger than " + juce::String (limits.maxBytes) + " bytes");
        body.append (buffer, (size_t) n);
    }
    if (stated >= 0 && (juce::int64) body.getSize() != stated)
        return fail ("the answer was cut off");
    return true;
}

bool downloadText (const juce::URL& url, const DownloadLimits& limits, juce::String& text, juce::String& error)
{
    text.clear();
    juce::MemoryBlock body;
    if (! download (url, limits, body, error))
        return false;
    if (! textFromExactUtf8 (body.getData(), body.getSize(), text))
    {
        error = "the answer is not UTF-8 text";
        // download logs its own failures, so only the conversion failure is logged here.
        logFailure (url, error);
        return false;
    }
    return true;
}
}
