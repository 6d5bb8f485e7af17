/*
 * Reads the steady clock, which system time changes do not move, and sleeps on the calling thread.
 */
#include "plugin/PluginClock.h"

#include <chrono>
#include <thread>

double SystemPluginClock::now()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SystemPluginClock::sleepFor (double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
}
