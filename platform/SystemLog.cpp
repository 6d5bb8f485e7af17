#include "platform/SystemLog.h"
#include "platform/ProductNames.h"

#include <syslog.h>

namespace platform
{
void writeToSystemLog (const juce::String& line)
{
    static const bool opened = []
    {
        openlog (productNames::product, LOG_PID, LOG_USER);
        return true;
    }();
    juce::ignoreUnused (opened);
    syslog (LOG_INFO, "%s", line.toRawUTF8());
}
}
