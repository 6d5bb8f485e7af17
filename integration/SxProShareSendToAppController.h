#pragma once

#include "integration/SxProShareApplicationFinder.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

// What sending needs of the main component.
class SendToHost
{
public:
    virtual ~SendToHost() = default;
    // The picture at full size (under the program's activity overlay); empty when none.
    virtual PlatformImage renderForSending() = 0;
    // The current photo's file (its name names the sent file).
    virtual juce::File getSendPhotoFile() const = 0;
    // Runs the saving work on a worker thread under the "Saving..." activity window and
    // returns when it has ended.
    virtual void runSavingActivity (std::function<void()> work) = 0;
    virtual void showSendAlert (const juce::String& title, const juce::String& message) = 0;
};

// The "Send To..." programs and sending the picture to one: found once at start-up on a
// worker thread and published whole on the message thread; a picture is written as a PNG
// into "TeskLab" in the user's Pictures folder and opened with the chosen program.
class SxProShareSendToAppController
{
public:
    // Opens a PNG with a program's desktop entry; the reason when it could not.
    using Launcher = std::function<juce::Result (const juce::File& entry, const juce::File& png)>;

    SxProShareSendToAppController (SendToHost& host, const juce::String& ownIdentifier, juce::File picturesFolder,
                                   SxProShareApplicationFinder finder, Launcher launcher = {});
    ~SxProShareSendToAppController();

    // The programs found, empty until the search has been published (message thread).
    const std::vector<SendToApplication>& getApplications() const noexcept { return applications; }
    bool hasFinished() const noexcept { return finished; }
    // The icon of the program whose entry file is at that path; empty when unknown.
    PlatformImage getApplicationIcon (const juce::String& path) const;

    // Ids 100 and up pick program id - 100; others and ids past the list are ignored.
    void sendToApplication (int identifier);
    // The free "<base>.png", else "<base>(n).png", in the folder.
    static juce::File makeSendFile (const juce::File& folder, const juce::String& baseName);

    // Opens with GIO from the entry's command line (no shell).
    static juce::Result launchWithGio (const juce::File& entry, const juce::File& png);

private:
    void startSaving (const juce::String& baseName, const SendToApplication& application);

    SendToHost& host;
    juce::File picturesFolder;
    Launcher launcher;
    std::vector<SendToApplication> applications;
    bool finished = false;
    std::shared_ptr<std::atomic<bool>> alive;
    std::unique_ptr<juce::Thread> searchThread;
};
