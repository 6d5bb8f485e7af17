#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application's main window: it shows the main component and quits the application
// from its close button.
class TeskMainWindow : public juce::DocumentWindow
{
public:
    TeskMainWindow (const juce::String& title, juce::Component* mainComponent);

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TeskMainWindow)
};
