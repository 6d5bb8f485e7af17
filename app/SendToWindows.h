#pragma once

#include "integration/SxProShareSendToAppController.h"

class GenericAppComponent;

// Sending as the main component does it: its full-size render, its photo's name, its
// "Saving..." activity window and its alerts.
class SendToWindows final : public SendToHost
{
public:
    explicit SendToWindows (GenericAppComponent& owner) : owner (owner) {}

    // The controller for this program, searching the desktop entries of the environment.
    std::unique_ptr<SxProShareSendToAppController> makeController();

    PlatformImage renderForSending() override;
    juce::File getSendPhotoFile() const override;
    void runSavingActivity (std::function<void()> work) override;
    void showSendAlert (const juce::String& title, const juce::String& message) override;

private:
    GenericAppComponent& owner;
};
