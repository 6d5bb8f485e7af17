#include "app/TeskMainWindow.h"

TeskMainWindow::TeskMainWindow (const juce::String& title, juce::Component* mainComponent)
    : juce::DocumentWindow (title, juce::Colour (0xff2b2b2b), juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (mainComponent, false);
    setResizable (true, true);
    centreWithSize (1280, 800);
    setVisible (true);
}

void TeskMainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
