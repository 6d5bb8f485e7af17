/*
 * Builds the main window around the main component and keeps its place in the settings. Once the
 * window is up, each move or resize passes through noteStateChange, which stores the newest state
 * and restarts a timer; savePendingState writes it when the timer fires or when called directly.
 * mayRecordState gates this, and it stays false when there are no settings.
 */
#include "app/TeskMainWindow.h"
#include "app/GenericAppComponent.h"
#include "app/WindowRules.h"

TeskMainWindow::TeskMainWindow (std::unique_ptr<GenericAppComponent> component)
    : juce::DocumentWindow ("TeskMainWindow",
                            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                            juce::DocumentWindow::allButtons, true),
      mainComponent (component.get())
{
    setUsingNativeTitleBar (true);
    // The limits bind what the user drags; the first size below may be under them.
    setResizable (true, false);
    setResizeLimits (1024, 660, 15000, 15000);

    mainComponent->setup();
    mainComponent->buildInterface();
    mainComponent->createToolTips();

    // The menu bar sits above the content, so it is in place before the window fits itself to it.
    setMenuBar (mainComponent);

    int displayWidth = 1920;
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        displayWidth = display->userArea.getWidth();
    const auto size = computeInitialWindowSize (displayWidth);
    mainComponent->setSize (size.x, size.y);
    // The window owns the component from here and, with true, takes its size from it. The raw
    // pointer stays usable until the content is cleared.
    setContentOwned (component.release(), true);
    centreWithSize (getWidth(), getHeight());

    setLookAndFeel (&windowLookAndFeel);
    // Keys reach the window whichever of its components has the focus (or none has).
    addKeyListener (mainComponent->getCommandManager().getKeyMappings());
    setName (mainComponent->getProductName());

    if (auto* settings = mainComponent->getSettings())
    {
        const auto state = settings->getValue ("windowSavedState");
        if (state.isNotEmpty())
            restoreWindowStateFromString (state);
        settings->setValue ("freshProject", true);
        // Recording starts only after the stored state is applied, so the moves and resizes made
        // while building are not saved as the user's.
        mayRecordState = true;
    }

    setVisible (true);
}

TeskMainWindow::~TeskMainWindow()
{
    // Recording ends first, since the steps below may resize the window. A state still waiting is
    // dropped, so savePendingState must be called beforehand to keep it.
    mayRecordState = false;
    stopTimer();
    if (mainComponent != nullptr)
        removeKeyListener (mainComponent->getCommandManager().getKeyMappings());
    // The menu bar and the key listener both lead to the component, so they are detached before it
    // is deleted.
    setMenuBar (nullptr);
    // The look and feel is a member and is destroyed before the base window, which must not still
    // point to it.
    setLookAndFeel (nullptr);
    clearContentComponent();
    mainComponent = nullptr;
}

void TeskMainWindow::noteStateChange()
{
    if (! mayRecordState || mainComponent == nullptr || mainComponent->getSettings() == nullptr)
        return;
    pendingState = getWindowStateAsString();
    savePending = true;
    // Restarting the timer pushes the write back, so a long drag is saved once, 10 s after it
    // ends.
    startTimer (stateSaveDelayMs);
}

void TeskMainWindow::moved()
{
    noteStateChange();
    juce::DocumentWindow::moved();
}

void TeskMainWindow::resized()
{
    noteStateChange();
    juce::DocumentWindow::resized();
}

void TeskMainWindow::timerCallback()
{
    savePendingState();
}

void TeskMainWindow::savePendingState()
{
    stopTimer();
    if (! savePending)
        return;
    savePending = false;
    if (auto* settings = mainComponent != nullptr ? mainComponent->getSettings() : nullptr)
    {
        settings->setValue ("windowSavedState", pendingState);
        settings->save();
    }
}

void TeskMainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}
