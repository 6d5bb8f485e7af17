#pragma once

#include <juce_core/juce_core.h>

namespace platform
{
// Writes one informational line to the system log (syslog).
void writeToSystemLog (const juce::String& line);
}
