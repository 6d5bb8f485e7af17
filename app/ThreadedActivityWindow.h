#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// A job on a worker thread under the modal activity overlay: the overlay shows the job's
// status while the thread runs, and runThread returns once the job has ended. Subclasses
// supply run(). The status may be set from the worker.
class ThreadedActivityWindow : public juce::Thread,
                               private juce::Timer
{
public:
    // Replaces the main component's own overlay, centres this one in the document view and
    // makes it modal (the interface is disabled meanwhile).
    ThreadedActivityWindow (const juce::String& status, int stopTimeoutMs);
    ~ThreadedActivityWindow() override;

    // Safe from any thread.
    void setStatusMessage (const juce::String& text);
    juce::String getStatusMessage() const;

    // Starts the job and runs the modal loop until it has ended.
    void runThread (juce::Thread::Priority priority = juce::Thread::Priority::normal);

    juce::Component* getOverlay() const noexcept { return overlay.get(); }

private:
    void timerCallback() override;
    void copyStatusToOverlay();
    void finishModalState();

    std::unique_ptr<juce::Component> overlay;
    juce::String status;
    juce::CriticalSection statusLock;
    const int stopTimeout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreadedActivityWindow)
};

// A save's job: the thread keeps what save() returned for the caller.
class SaveActivityWindow : public ThreadedActivityWindow
{
public:
    using ThreadedActivityWindow::ThreadedActivityWindow;

    void run() override { result = save(); }
    virtual juce::Result save() = 0;

    juce::Result result = juce::Result::fail ("Nothing was written.");
};
