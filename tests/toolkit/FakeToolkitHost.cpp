/*
 * Installs the host globally on construction, and keeps the sound and interface flags in step with
 * JUCE's modal stack as panels open and close.
 */
#include "toolkit/FakeToolkitHost.h"

FakeToolkitHost::FakeToolkitHost()
{
    ToolkitHost::install (this);
}

FakeToolkitHost::~FakeToolkitHost()
{
    ToolkitHost::install (nullptr);
}

void FakeToolkitHost::beginModalPanel (juce::Component* panel, bool allowAlertSound)
{
    soundAllowed = allowAlertSound;
    if (panel != nullptr)
        panel->enterModalState (false, nullptr, false);
    interfaceEnabled = false;
}

void FakeToolkitHost::endModalPanel (juce::Component* panel)
{
    if (panel != nullptr)
        panel->exitModalState (1);

    // A panel beneath is still modal, so the interface stays disabled and sound stays off,
    // whatever that panel asked for.
    if (juce::Component::getNumCurrentlyModalComponents() > 0)
    {
        soundAllowed = false;
        return;
    }
    soundAllowed = true;
    interfaceEnabled = true;
}
