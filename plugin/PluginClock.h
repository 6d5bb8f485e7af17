#pragma once

// The time the plug-in's delayed steps and waits run on, in seconds. Tests give a clock that
// jumps to the next step at once.
class PluginClock
{
public:
    virtual ~PluginClock() = default;
    virtual double now() = 0;
    virtual void sleepFor (double seconds) = 0;
};

// Monotonic time and real sleeps.
class SystemPluginClock : public PluginClock
{
public:
    double now() override;
    void sleepFor (double seconds) override;
};
