#pragma once

#include "platform/ImageSavePanel.h"
#include "platform/PrintService.h"

namespace platform
{
// What saving the painting needs from the application.
struct PhotoExportRequest
{
    // Renders the painting at full size, straight alpha. It runs once the user has chosen
    // a file (the panel opens at once), on the message thread under the caller's own
    // progress; an empty image is refused with an alert. Without it nothing is offered.
    std::function<PlatformImage()> render;
    // Runs on the message thread once the file is whole.
    std::function<void()> written;
    // The photo the painting was made from (names the file and, with useImageLocation,
    // gives the folder).
    juce::File photoFile;
    // The photo's resolution, Exif block and colour profile as it was opened.
    ImageWriteProperties photo;
    // The main settings' "LastDirectoryForSave" and "useImageLocation".
    juce::String lastDirectoryForSave;
    bool useImageLocation = true;
};

using FailureAlert = std::function<void (const juce::String& title, const juce::String& message)>;

// "Save Photo...": shows the image save panel over parent (a new name beside the photo,
// in the start folder); on "Save" calls rememberFolder with the chosen folder (for
// "LastDirectoryForSave"), renders, and queues the writer of the chosen type with the
// photo's resolution, Exif and profile. A failed write alerts with the file and the
// reason, on the message thread. Cancel renders and writes nothing. Returns at once.
// whenClosed runs once the panel has closed and the choice has been carried out (the file
// queued), whatever the choice (not without a render).
void beginPhotoExport (ImageWriterQueue& queue, PhotoExportRequest request, juce::Component* parent,
                       std::function<void (const juce::File& folder)> rememberFolder, FailureAlert alert = {},
                       std::function<void()> whenClosed = {});

// Quitting while exports are still being written: shows "Saving..." over parent until the
// queue is idle, then runs continueQuit on the message thread. With nothing pending
// continueQuit runs at once. Nothing else may quit the process meanwhile.
void afterPendingExports (ImageWriterQueue& queue, juce::Component* parent, std::function<void()> continueQuit);

// The "Saving..." window of afterPendingExports while it is shown, for tests; else null.
juce::Component* getSavingWindow();

// "Print": the print dialog over parent, then the job; an empty image, no printer or a
// refused job alert with the reason. Returns at once.
void beginPrint (PrintSystem& system, PlatformImage image, const juce::String& title, juce::Component* parent,
                 FailureAlert alert = {});
}
