/*
 * Collects how long the named steps of a render took. A ScopedRenderStep reads the clock when it
 * is created and hands the elapsed time to the log at each next() and at its end, so the log must
 * outlive it.
 */
#include "foundation/data/RenderStepLog.h"

void RenderStepLog::add (const juce::String& name, double seconds)
{
    for (auto& step : steps)
    {
        if (step.name == name)
        {
            step.seconds += seconds;
            return;
        }
    }
    steps.push_back ({ name, seconds });
}

double RenderStepLog::getTotal() const
{
    double total = 0.0;
    for (const auto& step : steps)
        total += step.seconds;
    return total;
}

juce::String RenderStepLog::describe() const
{
    juce::StringArray parts;
    for (const auto& step : steps)
        parts.add (step.name + " " + juce::String (step.seconds, 3));
    return parts.joinIntoString (", ");
}

ScopedRenderStep::ScopedRenderStep (RenderStepLog& l, const juce::String& name)
    : log (l), current (name), startTicks (juce::Time::getHighResolutionTicks())
{
}

ScopedRenderStep::~ScopedRenderStep()
{
    log.add (current, secondsSinceTicks (startTicks));
}

void ScopedRenderStep::next (const juce::String& name)
{
    // One reading ends the old step and starts the new one, so no time is lost between them.
    const auto now = juce::Time::getHighResolutionTicks();
    log.add (current, juce::Time::highResolutionTicksToSeconds (now - startTicks));
    current = name;
    startTicks = now;
}

double secondsSinceTicks (juce::int64 startTicks)
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
}
