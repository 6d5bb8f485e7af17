#pragma once

#include "app/TeskMainWindow.h"
#include "platform/ProductNames.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

// The application object: it keeps the command line and owns the main window.
class QuellaroApp : public juce::JUCEApplication
{
public:
    QuellaroApp() = default;

    const juce::String getApplicationName() override { return productNames::product; }
    const juce::String getApplicationVersion() override { return QUELLARO_VERSION_STRING; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    const juce::String& getCommandLine() const { return commandLine; }

private:
    juce::String commandLine;
    std::unique_ptr<TeskMainWindow> mainWindow;
};
