/*
 * Carries saving, printing and quitting through windows that stay open after the call returns,
 * with the later steps in callbacks. A save passes from the panel's choice to rendering, then to
 * the writer queue, and its outcome is posted back to the message thread. The queue and the print
 * system are captured by reference, so both must outlive the open dialog. afterPendingExports
 * polls that same queue with a timer and holds back the quit until nothing is pending.
 */
#include "platform/PhotoExport.h"

#include "platform/ProductNames.h"

#include <juce_events/juce_events.h>

namespace platform
{
namespace
{
const char* const nothingToSave = "There is no picture to save: the painting could not be rendered.";

// The panel's choice carried out: the folder remembered, the painting rendered and its
// file queued.
void saveChoice (ImageWriterQueue& queue, PhotoExportRequest& request, const std::function<void (const juce::File&)>& rememberFolder,
                 const FailureAlert& alert, const juce::File& chosen, const ImageSavePanelModel& model)
{
    if (rememberFolder)
        rememberFolder (chosen.getParentDirectory());
    // The destination is settled before rendering, so a choice without a usable file costs no
    // render.
    auto writer = model.getImageDestination (chosen, request.photo);
    if (writer == nullptr)
    {
        alert ("Save Photo", "The picture cannot be saved there: no file was chosen.");
        return;
    }
    PlatformImage image = request.render();
    if (image.isEmpty())
    {
        alert ("Save Photo", nothingToSave);
        return;
    }
    // The writer and the pixels move into the queue. The completion copies the written callback,
    // because the request may be gone by the time the file is done.
    queue.enqueue (std::move (writer), std::move (image), [alert, written = request.written] (const juce::File&, const juce::Result& result)
    {
        // The outcome is posted, not handled here, so that the alert and the written callback run
        // on the message thread whichever thread completes the write.
        juce::MessageManager::callAsync ([alert, written, result]
        {
            if (result.failed())
                alert ("Save Photo", result.getErrorMessage());
            else if (written)
                written();
        });
    });
}
}

void beginPhotoExport (ImageWriterQueue& queue, PhotoExportRequest request, juce::Component* parent,
                       std::function<void (const juce::File&)> rememberFolder, FailureAlert alert,
                       std::function<void()> whenClosed)
{
    // Filled in before the lambdas below copy it, since they call it without checking.
    if (! alert)
        alert = showFailureAlert;
    if (! request.render)
    {
        alert ("Save Photo", nothingToSave);
        return;
    }

    ImageSavePanelModel model;
    model.setDirectory (ImageSavePanelModel::startFolder (request.lastDirectoryForSave, request.useImageLocation, request.photoFile));
    model.proposeNameFor (request.photoFile);

    // Moved only after the model has read the folder settings and the photo's name from the
    // request. Copies of the completion share this one object and keep it alive.
    auto shared = std::make_shared<PhotoExportRequest> (std::move (request));
    ImageSaveDialog::launch (model, parent, [&queue, shared, rememberFolder, alert, whenClosed] (int result, const juce::File& chosen, const ImageSavePanelModel& m)
    {
        // Only 1 means save; another result goes straight to whenClosed.
        if (result == 1)
            saveChoice (queue, *shared, rememberFolder, alert, chosen, m);
        if (whenClosed)
            whenClosed();
    });
}

namespace
{
// Polls the queue while the "Saving..." window is up; deletes itself when done.
class PendingExportsWaiter : private juce::Timer
{
public:
    PendingExportsWaiter (ImageWriterQueue& q, juce::Component* parent, std::function<void()> then)
        : queue (q), continueQuit (std::move (then)),
          window ("Saving...", "The painting is still being written. " + juce::String (productNames::product) + " quits when it is done.",
                  juce::MessageBoxIconType::NoIcon, parent)
    {
        window.setName ("Saving...");
        window.enterModalState (true);
        current() = this;
        startTimer (50);
    }

    static PendingExportsWaiter*& current()
    {
        static PendingExportsWaiter* waiter = nullptr;
        return waiter;
    }

    juce::Component& getWindow() { return window; }

private:
    void timerCallback() override
    {
        // Checked every 50 ms; the window stays up as long as one export is pending.
        if (queue.getNumPending() > 0)
            return;
        stopTimer();
        window.exitModalState (0);
        window.setVisible (false);
        // Cleared before the continuation runs, so that getSavingWindow no longer returns a window
        // about to be destroyed.
        current() = nullptr;
        // Moved to a local because deleting this object destroys the member; after the delete,
        // only locals may be used.
        auto then = std::move (continueQuit);
        delete this;
        if (then)
            then();
    }

    ImageWriterQueue& queue;
    std::function<void()> continueQuit;
    juce::AlertWindow window;
};
}

void afterPendingExports (ImageWriterQueue& queue, juce::Component* parent, std::function<void()> continueQuit)
{
    if (queue.getNumPending() == 0)
    {
        if (continueQuit)
            continueQuit();
        return;
    }
    // One waiter at a time: a repeated quit request is dropped with its continuation, and the
    // first one's still runs.
    if (PendingExportsWaiter::current() != nullptr)
        return;
    // Owns itself: timerCallback deletes it once the queue is idle.
    new PendingExportsWaiter (queue, parent, std::move (continueQuit));
}

juce::Component* getSavingWindow()
{
    return PendingExportsWaiter::current() != nullptr ? &PendingExportsWaiter::current()->getWindow() : nullptr;
}

void beginPrint (PrintSystem& system, PlatformImage image, const juce::String& title, juce::Component* parent, FailureAlert alert)
{
    if (! alert)
        alert = showFailureAlert;
    if (image.isEmpty())
    {
        alert ("Print", "There is no picture to print: the painting could not be rendered.");
        return;
    }
    // Shared so that copying the completion does not copy the pixels, which for 4000 x 3000 are
    // 48,000,000 bytes.
    auto picture = std::make_shared<PlatformImage> (std::move (image));
    PrintDialog::launch (system, parent, [&system, picture, title, alert] (bool print, const PrintDestination& destination, const juce::String& media)
    {
        // Also the way out when there is no printer: the dialog has then shown its own alert and
        // completes with false.
        if (! print)
            return;
        const auto result = printImage (system, *picture, destination, media, title);
        if (result.failed())
            alert ("Print", "The picture could not be printed: " + result.getErrorMessage());
    }, alert);
}
}
