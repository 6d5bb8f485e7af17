#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Where one render spent its wall time, step by step in the order the steps ran. Written by
// the thread that renders, read after the render has ended.
class RenderStepLog
{
public:
    struct Step
    {
        juce::String name;
        double seconds = 0.0;
    };

    void clear() { steps.clear(); }
    // A step of that name already logged in this render gets the time added.
    void add (const juce::String& name, double seconds);
    const std::vector<Step>& getSteps() const noexcept { return steps; }
    double getTotal() const;
    // "name 0.123, name 0.045" in seconds; empty without steps.
    juce::String describe() const;

private:
    std::vector<Step> steps;
};

// Adds the wall time from its creation to its end (or to the next step) to a log.
class ScopedRenderStep
{
public:
    ScopedRenderStep (RenderStepLog& log, const juce::String& name);
    ~ScopedRenderStep();
    // Ends the current step and starts the next one.
    void next (const juce::String& name);

private:
    RenderStepLog& log;
    juce::String current;
    juce::int64 startTicks;

    JUCE_DECLARE_NON_COPYABLE (ScopedRenderStep)
};

// Wall seconds since a juce::Time::getHighResolutionTicks() reading.
double secondsSinceTicks (juce::int64 startTicks);
