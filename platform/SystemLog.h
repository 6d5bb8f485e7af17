#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace platform
{
// Writes one informational line to the system log (syslog).
void writeToSystemLog (const juce::String& line);

// Tests see every line written while a sink is set (syslog is not written then); an empty
// function restores the system log.
void setSystemLogSink (std::function<void (const juce::String&)> sink);
}
