#include "platform/SystemLog.h"

#include <syslog.h>

namespace platform
{
void writeToSystemLog (const juce::String& line)
{
    static const bool opened = []
    {
        openlog ("Quellaro Pro", LOG_PID, LOG_USER);
        return true;
    }();
    juce::ignoreUnused (opened);
    syslog (LOG_INFO, "%s", line.toRawUTF8());
}
}
