/*
 * Follows a photo export from the request to the finished file. Starting an export opens the save
 * dialog, the accepted choice goes to a writer queue, and the outcome comes back as a remembered
 * folder or an alert. The tests also cover requests without a picture and the wait for pending
 * writes on quitting. The write runs apart from the dialog, so the tests wait for both the message
 * loop and the queue.
 */
#include "platform/ImageDecoder.h"
#include "platform/PhotoExport.h"
#include "support/ComponentSearch.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using test_support::clickButton;
using test_support::findIn;
using test_support::pumpUntil;

// Builds a request whose render callback supplies a 4 by 3 picture of 48 bytes. The resolution of
// 300 is what the saved file is later checked for, and asking for the image's location makes the
// export land in the photo's folder.
platform::PhotoExportRequest requestFor (const juce::File& photo)
{
    platform::PhotoExportRequest request;
    request.render = [] { return PlatformImage (4, 3, std::vector<uint8_t> (4 * 4 * 3, 255)); };
    request.photoFile = photo;
    request.photo.horizontalResolution = 300.0;
    request.photo.verticalResolution = 300.0;
    request.useImageLocation = true;
    return request;
}
}

TEST (PhotoExport, NothingToSaveOrPrintAlerts)
{
    platform::ImageWriterQueue queue;
    juce::StringArray alerts;
    const auto record = [&alerts] (const juce::String& title, const juce::String& message) { alerts.add (title + ": " + message); };
    // The request has no render callback. Both alerts must come before the calls return, as
    // nothing here pumps the message loop.
    platform::beginPhotoExport (queue, {}, nullptr, {}, record);
    platform::PrintSystem none;
    platform::beginPrint (none, {}, "Painting", nullptr, record);
    ASSERT_EQ (alerts.size(), 2);
    EXPECT_TRUE (alerts[0].startsWith ("Save Photo: There is no picture")) << alerts[0];
    EXPECT_TRUE (alerts[1].startsWith ("Print: There is no picture")) << alerts[1];
    EXPECT_EQ (platform::ImageSaveDialog::getShowingDialog(), nullptr);
}

TEST (PhotoExport, SavesBesideThePhotoAndAlertsWhenTheWriteFails)
{
    const auto folder = testing_support::getTestHome().getChildFile ("photo-export");
    folder.deleteRecursively();
    folder.createDirectory();
    const auto photo = folder.getChildFile ("IMG_7.JPG");
    // Plain text is enough, since the picture comes from the render callback and not from this
    // file. It also makes any overwriting easy to detect at the end.
    ASSERT_TRUE (photo.replaceWithText ("the original photo"));
    juce::Component window;
    window.setBounds (0, 0, 900, 700);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);

    platform::ImageWriterQueue queue;
    juce::StringArray alerts;
    juce::File remembered;
    const auto record = [&alerts] (const juce::String& title, const juce::String& message) { alerts.add (title + ": " + message); };

    // Proposed: the photo's folder and a new name beside it, as JPEG; Return in the name
    // field saves.
    platform::beginPhotoExport (queue, requestFor (photo), &window, [&remembered] (const juce::File& f) { remembered = f; }, record);
    auto* dialog = platform::ImageSaveDialog::getShowingDialog();
    ASSERT_NE (dialog, nullptr);
    // Searching by the expected text also checks the proposed name: a different proposal finds no
    // editor.
    auto* name = findIn<juce::TextEditor> (*dialog, [] (juce::TextEditor& e) { return e.getText() == "IMG_7 painting.jpg"; });
    ASSERT_NE (name, nullptr);
    name->grabKeyboardFocus();
    EXPECT_TRUE (name->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpUntil ([] { return platform::ImageSaveDialog::getShowingDialog() == nullptr; });
    // Repeats the condition because the wait above does not report here whether it was met.
    EXPECT_EQ (platform::ImageSaveDialog::getShowingDialog(), nullptr);
    // A closed dialog means that the write was queued, not that it is finished.
    ASSERT_TRUE (queue.waitUntilIdle (5000));
    const auto saved = folder.getChildFile ("IMG_7 painting.jpg");
    const auto decoded = platform::ImageDecoder().decodeFile (saved);
    ASSERT_TRUE (decoded.succeeded()) << decoded.error;
    // The resolution travels from the request through the writer into the file, and is read back
    // by decoding it.
    EXPECT_FLOAT_EQ (decoded.horizontalResolution, 300.0f);
    EXPECT_EQ (remembered, folder);
    EXPECT_EQ (photo.loadFileAsString(), "the original photo");
    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");

    // A name the file system refuses (too long): the failure is shown with the reason, and
    // nothing is left behind.
    const juce::String tooLong = juce::String::repeatedString ("x", 300) + ".jpg";
    // The name comes to 304 characters, beyond the 255 bytes that common Linux file systems allow.
    // No folder callback is given this time.
    platform::beginPhotoExport (queue, requestFor (photo), &window, {}, record);
    dialog = platform::ImageSaveDialog::getShowingDialog();
    ASSERT_NE (dialog, nullptr);
    // The first painting is there now: the next name is numbered.
    name = findIn<juce::TextEditor> (*dialog, [] (juce::TextEditor& e) { return e.getText() == "IMG_7 painting 2.jpg"; });
    ASSERT_NE (name, nullptr);
    // Passing true sends the change notification, so the dialog hears of the new name as if it had
    // been typed.
    name->setText (tooLong, true);
    clickButton (*dialog, "save");
    pumpUntil ([] { return platform::ImageSaveDialog::getShowingDialog() == nullptr; });
    ASSERT_TRUE (queue.waitUntilIdle (5000));
    // The write has ended once the queue is idle, but its alert may still need a turn of the
    // message loop.
    pumpUntil ([&alerts] { return ! alerts.isEmpty(); });
    ASSERT_EQ (alerts.size(), 1);
    EXPECT_TRUE (alerts[0].startsWith ("Save Photo: ")) << alerts[0];
    EXPECT_TRUE (alerts[0].contains ("could not be saved")) << alerts[0];
    // The two files are the photo and the first painting, so the failed write added nothing.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);
    window.removeFromDesktop();
}

TEST (PhotoExport, QuittingWaitsUnderSavingUntilTheFileIsWhole)
{
    // Slow enough that quitting comes while it is still being written.
    class SlowWriter : public platform::ImageWriter
    {
    public:
        using ImageWriter::ImageWriter;

    protected:
        juce::Result encode (const PlatformImage& image, juce::OutputStream& out) const override
        {
            // Keeps the job pending for at least 300 ms, long enough for the checks made right
            // after the quit request.
            juce::Thread::sleep (300);
            return ImageWriter::encode (image, out);
        }
    };
    const auto target = testing_support::getTestHome().getChildFile ("quit-wait.png");
    target.deleteFile();
    platform::ImageWriterQueue queue;
    queue.enqueue (std::make_unique<SlowWriter> (platform::ImageFileType::png, target, platform::ImageWriteProperties()),
                   PlatformImage (4, 3, std::vector<uint8_t> (4 * 4 * 3, 255)));

    bool quit = false, fileWasWholeAtQuit = false;
    // Decoding inside the callback records the file's state at the moment of quitting. A check
    // made after the loop could pass even if the callback had come too early.
    platform::afterPendingExports (queue, nullptr, [&] { quit = true; fileWasWholeAtQuit = platform::ImageDecoder().decodeFile (target).succeeded(); });
    EXPECT_FALSE (quit);
    ASSERT_NE (platform::getSavingWindow(), nullptr);
    EXPECT_TRUE (platform::getSavingWindow()->isVisible());
    // The message loop has to run for the callback to arrive; by then the saving window must be
    // gone as well.
    pumpUntil ([&quit] { return quit; });
    EXPECT_TRUE (quit);
    EXPECT_TRUE (fileWasWholeAtQuit);
    EXPECT_EQ (platform::getSavingWindow(), nullptr);

    // Nothing pending: at once.
    bool again = false;
    // With an idle queue the callback runs inside the call, so no pumping follows.
    platform::afterPendingExports (queue, nullptr, [&again] { again = true; });
    EXPECT_TRUE (again);
}
