/*
 * Sends log lines to syslog, or to a replacement sink while one is set; a mutex guards the sink.
 */
#include "platform/SystemLog.h"
#include "platform/ProductNames.h"

#include <mutex>
#include <syslog.h>

namespace platform
{
namespace
{
std::mutex sinkLock;
std::function<void (const juce::String&)>& sink()
{
    static std::function<void (const juce::String&)> s;
    return s;
}
}

void setSystemLogSink (std::function<void (const juce::String&)> s)
{
    const std::lock_guard<std::mutex> lock (sinkLock);
    sink() = std::move (s);
}

void writeToSystemLog (const juce::String& line)
{
    {
        const std::lock_guard<std::mutex> lock (sinkLock);
        if (sink())
        {
            // Runs with the lock held, so a sink must not log or set a sink itself.
            sink() (line);
            return;
        }
    }
    static const bool opened = []
    {
        // syslog keeps this pointer, so the name must outlive the call.
        openlog (productNames::product, LOG_PID, LOG_USER);
        return true;
    }();
    juce::ignoreUnused (opened);
    syslog (LOG_INFO, "%s", line.toRawUTF8());
}
}
