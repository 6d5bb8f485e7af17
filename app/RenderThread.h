#pragma once

#include "foundation/geometry/SxRect.h"

#include <juce_core/juce_core.h>

class GenericAppComponent;

// The one preview render: composites the stack into the layers' caches off the message
// thread, then posts its completion. Only the message thread creates and deletes it; asked
// to stop, the render gives up at its next step.
class RenderThread final : public juce::Thread
{
public:
    RenderThread (GenericAppComponent& o, const SxRect& r, int s)
        : juce::Thread ("Rendering..."), owner (o), region (r), serial (s) {}

    ~RenderThread() override { stopThread (-1); }

    void run() override;

    GenericAppComponent& owner;
    const SxRect region;
    const int serial;
    // The render's wall time and its layers' times, for the log; written by the worker.
    double seconds = 0.0;
    juce::String layerTimes;
};

