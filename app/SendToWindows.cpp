/*
 * Answers the send controller's requests by passing them on to the main component, which renders
 * the picture, names its photo and shows the alerts. The controller is made with this object as
 * its host. Only the saving work leaves the calling thread: it runs on a worker under a modal
 * overlay.
 */
#include "app/SendToWindows.h"

#include "app/GenericAppComponent.h"
#include "app/ThreadedActivityWindow.h"

namespace
{
// Writes the sent picture on its thread while the overlay is modal.
class SaveFileActivityWindow final : public ThreadedActivityWindow
{
public:
    // 10000 is the stop timeout in milliseconds, so 10 s.
    explicit SaveFileActivityWindow (std::function<void()> w) : ThreadedActivityWindow ("Saving...", 10000), work (std::move (w)) {}
    void run() override { work(); }

private:
    std::function<void()> work;
};
}

std::unique_ptr<SxProShareSendToAppController> SendToWindows::makeController()
{
    return std::make_unique<SxProShareSendToAppController> (
        *this, owner.getBundleIdentifier(), juce::File::getSpecialLocation (juce::File::userPicturesDirectory),
        SxProShareApplicationFinder (SxProShareApplicationFinder::Folders::fromEnvironment()));
}

PlatformImage SendToWindows::renderForSending()
{
    return owner.renderForExport ("Saving...");
}

juce::File SendToWindows::getSendPhotoFile() const
{
    return owner.getPhotoFile();
}

void SendToWindows::runSavingActivity (std::function<void()> work)
{
    // runThread returns only once the job has ended, so the window can live on the stack.
    SaveFileActivityWindow window (std::move (work));
    window.runThread (juce::Thread::Priority::normal);
}

void SendToWindows::showSendAlert (const juce::String& title, const juce::String& message)
{
    owner.showAlert (title, message);
}
