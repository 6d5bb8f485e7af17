#pragma once

#include "app/TeskMainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class GenericAppComponent;

namespace platform
{
class SingleInstance;
}

// The application object of every product: it keeps the command line, owns the main
// window, hands a later launch's arguments to the running instance and quits by ending
// the process at once, after writing everything that must survive.
class GenericApplication : public juce::JUCEApplication
{
public:
    GenericApplication();
    ~GenericApplication() override;

    const juce::String getApplicationName() override { return "GenericApp"; }
    const juce::String getApplicationVersion() override { return "1.8.34"; }
    // JUCE's own hand-over does not work on Linux; ours runs in initialise.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override {}
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    // A later launch's arguments (its argument vector, unquoted).
    virtual void argumentsReceived (const juce::StringArray& arguments);
    // The extension of the product's project files, which launches cannot open yet.
    virtual juce::String getProjectExtension() const { return "qzb"; }
    // The main component (created once).
    virtual std::unique_ptr<GenericAppComponent> createMainComponent() = 0;

    const juce::String& getCommandLine() const noexcept { return commandLine; }
    const juce::StringArray& getArguments() const noexcept { return arguments; }
    TeskMainWindow* getMainWindow() const noexcept { return mainWindow.get(); }
    GenericAppComponent* getMainComponent() const noexcept { return mainComponent; }

    // Saves the window state, both settings files and ends the process with status 0
    // when the main component agrees.
    void quitNow();

private:
    juce::String commandLine;
    juce::StringArray arguments;
    std::unique_ptr<TeskMainWindow> mainWindow;
    GenericAppComponent* mainComponent = nullptr;
    std::unique_ptr<platform::SingleInstance> singleInstance;
};
