#include "app/QuellaroApp.h"

void QuellaroApp::initialise (const juce::String& cmd)
{
    commandLine = cmd;
    auto* content = new juce::Component();
    content->setSize (1280, 800);
    mainWindow = std::make_unique<TeskMainWindow> (getApplicationName(), content);
}

void QuellaroApp::shutdown()
{
    mainWindow.reset();
}

void QuellaroApp::systemRequestedQuit()
{
    quit();
}
