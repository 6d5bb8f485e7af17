/*
 * Gathers small helpers around three process-wide atomics: two stopwatch start times and the
 * cached processor count. Start a stopwatch before stopping it: the start time is 0 until then,
 * and the log would show the seconds since 1970.
 */
#include "foundation/data/SharedHelpers.h"
#include "platform/SystemLog.h"

#include <atomic>

int maxInt (int a, int b) { return b > a ? b : a; }
int minInt (int a, int b) { return b < a ? b : a; }
float maxFloat (float a, float b) { return a > b ? a : b; }
float minFloat (float a, float b) { return a < b ? a : b; }

namespace
{
std::atomic<juce::int64> stopwatchA { 0 };
std::atomic<juce::int64> stopwatchB { 0 };

void logElapsed (juce::int64 start, const juce::String& label)
{
    const double seconds = (double) (juce::Time::currentTimeMillis() - start) / 1000.0;
    platform::writeToSystemLog (juce::String::formatted ("Total: %f ", seconds) + label);
}
}

void startStopwatch() { stopwatchA = juce::Time::currentTimeMillis(); }
void stopStopwatch (const juce::String& label) { logElapsed (stopwatchA, label); }
void startStopwatchB() { stopwatchB = juce::Time::currentTimeMillis(); }
void stopStopwatchB (const juce::String& label) { logElapsed (stopwatchB, label); }

int getCachedNumCpus()
{
    // A negative value means not asked yet. Threads that arrive together may each ask and store
    // the answer.
    static std::atomic<int> cached { -1 };
    int n = cached.load();
    if (n < 0)
    {
        n = juce::SystemStats::getNumCpus();
        cached.store (n);
    }
    return n;
}

juce::String getClassNameFromTypeName (const juce::String& typeName)
{
    const int len = typeName.length();
    // Drops the decimal length in front of the name. "14QuellaroEffect" has 16 characters, so two
    // go; a total below 11 means a one-digit length.
    const int skip = len < 11 ? 1 : (len > 101 ? 3 : 2);
    return typeName.substring (skip);
}

bool isHandheldDevice()
{
    return false;
}
