#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace platform
{
// Looks for a newer version of the program. The feed address is a setting with no default:
// without one nothing is asked. The feed is a short text of "version=<dotted number>" and
// "page=<https address>" lines. A newer version is only reported; nothing is downloaded
// or run.
class UpdateChecker
{
public:
    struct Update
    {
        juce::String version;
        juce::String page; // an http or https address, or empty
    };

    // Fetches the feed's text into body; false with a reason when it fails.
    using Fetcher = std::function<bool (const juce::URL& feed, juce::String& body, juce::String& error)>;
    // Receives a newer version on the message thread.
    using Notifier = std::function<void (const Update&)>;
    // What a check found: a newer version, none (error empty) or a failure.
    struct Outcome
    {
        bool newer = false;
        Update update;
        juce::String error;
    };
    using Reporter = std::function<void (const Outcome&)>;

    // The largest feed accepted.
    static constexpr int maxFeedBytes = 64 * 1024;

    explicit UpdateChecker (juce::String currentVersion, Fetcher fetcher = {});
    ~UpdateChecker();

    // Starts a background check of the feed; false (and no request) when the address is
    // empty or not https.
    bool checkInBackground (const juce::String& feedAddress, Notifier notifier);
    // The check the user asks for: every outcome reaches reporter on the message thread,
    // "up to date" and failures too. False (and nothing reported) while a check runs.
    bool checkInBackgroundReportingAll (const juce::String& feedAddress, Reporter reporter);

    // The same check on the calling thread: true with update filled when the feed names a
    // newer version.
    bool checkNow (const juce::String& feedAddress, Update& update, juce::String& error) const;

    const juce::String& getCurrentVersion() const noexcept { return currentVersion; }

    static bool isAcceptableFeed (const juce::String& feedAddress);
    // False when the text holds no valid version.
    static bool parseFeed (const juce::String& text, Update& update);
    // Negative, zero or positive as a is older than, equal to or newer than b.
    static int compareVersions (const juce::String& a, const juce::String& b);

private:
    class Worker;

    juce::String currentVersion;
    Fetcher fetcher;
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE (UpdateChecker)
};
}
