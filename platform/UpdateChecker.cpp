/*
 * Fetches a small text feed, reads a version and a page address from it and reports whether that
 * version is newer than the running one. Both background entry points end in one worker thread
 * that runs the same synchronous check and posts its outcome to the message thread. The fetcher
 * can be replaced; the default downloads over HTTPS with a size limit. The worker reads the
 * checker's members, so it has to end before they do.
 */
#include "platform/UpdateChecker.h"
#include "platform/Download.h"
#include "platform/Launcher.h"
#include "platform/SystemLog.h"

#include <juce_events/juce_events.h>

namespace platform
{
namespace
{
bool fetchOverHttps (const juce::URL& feed, juce::String& body, juce::String& error)
{
    DownloadLimits limits;
    limits.maxBytes = (size_t) UpdateChecker::maxFeedBytes;
    return downloadText (feed, limits, body, error);
}

bool isDottedNumber (const juce::String& text)
{
    if (text.isEmpty() || text.length() > 32 || ! text.containsOnly ("0123456789."))
        return false;
    juce::StringArray parts;
    // Splitting keeps empty parts, so "1..2" gives "1", "" and "2" and is refused. At most nine
    // digits a part keeps the numbers well inside the 64-bit comparison.
    parts.addTokens (text, ".", {});
    for (const auto& p : parts)
        if (p.isEmpty() || p.length() > 9)
            return false;
    return true;
}
}

class UpdateChecker::Worker final : public juce::Thread
{
public:
    Worker (const UpdateChecker& o, juce::String f, Reporter r)
        : juce::Thread ("Update check"), owner (o), feed (std::move (f)), reporter (std::move (r)) {}

    // worker is the checker's last member and so is destroyed first, while the version and fetcher
    // that run() uses still exist. JUCE stops the thread by force if it has not ended after 12
    // seconds.
    ~Worker() override { stopThread (12000); }

    void run() override
    {
        Outcome outcome;
        outcome.newer = owner.checkNow (feed, outcome.update, outcome.error);
        if (outcome.error.isNotEmpty())
            writeToSystemLog ("Update check: " + outcome.error);
        // The message holds its own copies of the reporter and the outcome, because it may be
        // delivered after this worker is gone.
        auto r = reporter;
        juce::MessageManager::callAsync ([r, outcome] { r (outcome); });
    }

private:
    const UpdateChecker& owner;
    juce::String feed;
    Reporter reporter;
};

UpdateChecker::UpdateChecker (juce::String current, Fetcher f)
    : currentVersion (std::move (current)), fetcher (f ? std::move (f) : Fetcher (fetchOverHttps))
{
}

// Defined here, where Worker is a complete type, as the unique_ptr needs for deleting it.
UpdateChecker::~UpdateChecker() = default;

bool UpdateChecker::isAcceptableFeed (const juce::String& feedAddress)
{
    return feedAddress.startsWithIgnoreCase ("https://") && Launcher::isOpenableAddress (feedAddress);
}

bool UpdateChecker::checkInBackground (const juce::String& feedAddress, Notifier notifier)
{
    if (feedAddress.trim().isEmpty())
        return false;
    if (! isAcceptableFeed (feedAddress.trim()))
    {
        writeToSystemLog ("Update check: the feed address must be https: " + feedAddress.quoted());
        return false;
    }
    // Unasked, only a newer version is worth the user's attention.
    return checkInBackgroundReportingAll (feedAddress, [notifier] (const Outcome& outcome) {
        if (outcome.newer)
            notifier (outcome.update);
    });
}

bool UpdateChecker::checkInBackgroundReportingAll (const juce::String& feedAddress, Reporter reporter)
{
    // One check at a time; a worker that has finished is replaced by the next request.
    if (worker != nullptr && worker->isThreadRunning())
        return false;
    worker = std::make_unique<Worker> (*this, feedAddress.trim(), std::move (reporter));
    worker->startThread (juce::Thread::Priority::low);
    return true;
}

bool UpdateChecker::checkNow (const juce::String& feedAddress, Update& update, juce::String& error) const
{
    error.clear();
    if (! isAcceptableFeed (feedAddress))
    {
        error = "the feed address must be https";
        return false;
    }
    juce::String body;
    if (! fetcher (juce::URL (feedAddress), body, error))
        return false;
    // Checked again because an installed fetcher need not keep to the download limit.
    if (body.getNumBytesAsUTF8() > (size_t) maxFeedBytes)
    {
        error = "the feed is too large";
        return false;
    }
    Update found;
    if (! parseFeed (body, found))
    {
        error = "the feed names no version";
        return false;
    }
    // Returning false with error still empty is how "up to date" differs from a failure.
    if (compareVersions (found.version, currentVersion) <= 0)
        return false;
    update = found;
    return true;
}

bool UpdateChecker::parseFeed (const juce::String& text, Update& update)
{
    juce::StringArray lines;
    lines.addLines (text);
    Update found;
    for (const auto& line : lines)
    {
        const auto key = line.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = line.fromFirstOccurrenceOf ("=", false, false).trim();
        // A later version line replaces an earlier one, and the last one decides whether the feed
        // is valid. An unusable page address is skipped without refusing the feed.
        if (key == "version")
            found.version = value;
        else if (key == "page" && value.startsWithIgnoreCase ("http") && Launcher::isOpenableAddress (value)
                 && ! value.startsWithIgnoreCase ("mailto:"))
            found.page = value;
    }
    if (! isDottedNumber (found.version))
        return false;
    update = found;
    return true;
}

int UpdateChecker::compareVersions (const juce::String& a, const juce::String& b)
{
    juce::StringArray pa, pb;
    pa.addTokens (a, ".", {});
    pb.addTokens (b, ".", {});
    // Parts compare as numbers and missing ones count as zero: 1.10 is newer than 1.9, and 1.2
    // equals 1.2.0.
    for (int i = 0; i < juce::jmax (pa.size(), pb.size()); ++i)
    {
        const auto va = i < pa.size() ? pa[i].getLargeIntValue() : 0;
        const auto vb = i < pb.size() ? pb[i].getLargeIntValue() : 0;
        if (va != vb)
            return va < vb ? -1 : 1;
    }
    return 0;
}
}
