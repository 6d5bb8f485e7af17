/*
 * Closes modal components after input outside them was refused, but only once no mouse button is
 * down. A refusal puts the component on the watcher's pending list, and a 20 ms timer, or a direct
 * call, runs the check that empties the list. The watcher is created by the first refusal, and the
 * query functions never create it.
 */
#include "toolkit/core/ModalInputRefusal.h"
#include "toolkit/core/SxComponentHooks.h"

#include <vector>

namespace
{
bool anyMouseButtonDown()
{
    return juce::Desktop::getInstance().getNumDraggingMouseSources() > 0;
}

class RefusedInputWatcher final : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    static RefusedInputWatcher& get()
    {
        if (instance == nullptr)
            instance = new RefusedInputWatcher();
        return *instance;
    }

    static RefusedInputWatcher* getIfExists() { return instance; }

    // JUCE deletes the watcher at shutdown; clearing the pointer lets later queries find none.
    ~RefusedInputWatcher() override { instance = nullptr; }

    void add (juce::Component& component)
    {
        // Repeated presses during one wait queue the component once, so it gets one close request.
        if (! isPending (component))
            pending.emplace_back (&component);
        if (! isTimerRunning())
            startTimer (20);
    }

    bool isPending (const juce::Component& component) const
    {
        for (auto& p : pending)
            if (p.getComponent() == &component)
                return true;
        return false;
    }

    void check()
    {
        // The list and the timer stay as they are, so the next tick tries again.
        if (anyMouseButtonDown())
            return;

        // Closing may delete components or start new modal states: take the list first.
        auto due = std::move (pending);
        pending.clear();
        // Stopped before the closing loop, because a close that queues a new refusal restarts the
        // timer and a later stop would strand that entry.
        stopTimer();

        // An earlier close may have deleted a later entry, whose SafePointer is then null. Passing
        // false accepts a component that is modal but not the foremost one.
        for (auto& p : due)
            if (auto* component = p.getComponent())
                if (component->isCurrentlyModal (false))
                    closeComponent (component);
    }

private:
    RefusedInputWatcher() = default;
    void timerCallback() override { check(); }

    static inline RefusedInputWatcher* instance = nullptr;
    std::vector<juce::Component::SafePointer<juce::Component>> pending;
};
}

void closeAfterRefusedInput (juce::Component& modalComponent)
{
    // Keyboard focus traversal is refused without closing anything.
    if (! anyMouseButtonDown() && juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::tabKey))
        return;

    // A refused drop arrives with no button down: it closes on the next check, after
    // JUCE has finished refusing the drop.
    RefusedInputWatcher::get().add (modalComponent);
}

void checkRefusedModalInputs()
{
    if (auto* watcher = RefusedInputWatcher::getIfExists())
        watcher->check();
}

bool hasPendingRefusedInput (const juce::Component& modalComponent)
{
    auto* watcher = RefusedInputWatcher::getIfExists();
    return watcher != nullptr && watcher->isPending (modalComponent);
}
