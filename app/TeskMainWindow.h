#pragma once

#include "toolkit/lookandfeel/SxMainWindowLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponent;

// The application's main window. It sets the main component up, sizes itself from the
// display or restores its saved place, and writes its place 10 s after the last move or
// resize.
class TeskMainWindow : public juce::DocumentWindow,
                       public juce::Timer
{
public:
    // Takes ownership of the component, runs its set-up and interface build, and shows
    // the window.
    explicit TeskMainWindow (std::unique_ptr<GenericAppComponent> mainComponent);
    ~TeskMainWindow() override;

    GenericAppComponent* getMainComponent() const noexcept { return mainComponent; }

    void moved() override;
    void resized() override;
    void timerCallback() override;
    void closeButtonPressed() override;

    // Writes a waiting window state at once (before a quit).
    void savePendingState();

    static constexpr int stateSaveDelayMs = 10000;

private:
    void noteStateChange();

    GenericAppComponent* mainComponent = nullptr; // owned as the window's content
    SxMainWindowLookAndFeel windowLookAndFeel;
    juce::String pendingState;
    bool savePending = false;
    bool mayRecordState = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TeskMainWindow)
};
