/*
 * Checks that an image file is replaced only once its new content is complete, and that the queue
 * works through its writers in order away from the message thread. Small subclasses override the
 * encoding step to fail halfway or to take time, while the base class still handles the target
 * file and the error message. The tests then look at the folder, at the reported results and, for
 * the quit path, at a file left behind by a separate process.
 */
#include "platform/ImageDecoder.h"
#include "platform/ImageWriter.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>

namespace
{
// Makes 6 by 4 pixels of four bytes, 96 in all. The second byte of each pixel rises in steps of 9
// up to 23 * 9 = 207, so it fits a byte without wrapping.
PlatformImage smallImage()
{
    std::vector<uint8_t> argb;
    for (int i = 0; i < 6 * 4; ++i)
        argb.insert (argb.end(), { 255, (uint8_t) (i * 9), 100, 200 });
    return PlatformImage (6, 4, std::move (argb));
}

juce::File freshFolder (const juce::String& name)
{
    const auto folder = testing_support::getTestHome().getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// Writes part of a file, then fails, as a full disk would.
class FailingWriter : public platform::ImageWriter
{
public:
    using ImageWriter::ImageWriter;

protected:
    // Bytes reach the stream before the failure. If the stream led straight into the target, the
    // old content would already be damaged by then, which is what the test looks for.
    juce::Result encode (const PlatformImage&, juce::OutputStream& out) const override
    {
        out.writeString ("half a picture");
        return juce::Result::fail ("No space left on the device.");
    }
};

// Takes its time, as a large export does.
class SlowWriter : public platform::ImageWriter
{
public:
    SlowWriter (const juce::File& file, int ms) : ImageWriter (platform::ImageFileType::png, file, {}), delay (ms) {}

protected:
    juce::Result encode (const PlatformImage& image, juce::OutputStream& out) const override
    {
        // Sleeping inside the encoding keeps the job pending for a known time and holds up the
        // thread that runs the write.
        juce::Thread::sleep (delay);
        return ImageWriter::encode (image, out);
    }

private:
    int delay;
};
}

TEST (ImageWriter, ReplacesTheTargetOnlyWhenTheFileIsWhole)
{
    const auto folder = freshFolder ("writer");
    const auto target = folder.getChildFile ("painting.png");
    ASSERT_TRUE (target.replaceWithText ("the photo that was here"));

    const FailingWriter failing (platform::ImageFileType::png, target, {});
    const auto failure = failing.write (smallImage());
    ASSERT_TRUE (failure.failed());
    // The message has to name the file and also carry the encoder's own reason.
    EXPECT_TRUE (failure.getErrorMessage().contains ("painting.png")) << failure.getErrorMessage();
    EXPECT_TRUE (failure.getErrorMessage().contains ("No space left")) << failure.getErrorMessage();
    EXPECT_EQ (target.loadFileAsString(), "the photo that was here");
    // The two counts differ: the first includes folders but skips hidden entries, the second
    // includes hidden files. A temporary file with a hidden name would show up in the second
    // alone.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories + juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "a temporary file was left behind";

    const platform::ImageWriter good (platform::ImageFileType::png, target, {});
    ASSERT_TRUE (good.write (smallImage()).wasOk());
    EXPECT_TRUE (platform::ImageDecoder().decodeFile (target).succeeded());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);

    // Nowhere to write: a reason, and nothing made.
    const platform::ImageWriter nowhere (platform::ImageFileType::png, folder.getChildFile ("missing/painting.png"), {});
    const auto missing = nowhere.write (smallImage());
    EXPECT_TRUE (missing.failed());
    EXPECT_TRUE (missing.getErrorMessage().contains ("folder")) << missing.getErrorMessage();
    EXPECT_TRUE (nowhere.write ({}).failed());
}

TEST (ImageWriterQueue, WritesInOrderOnItsOwnThreadAndReportsEachJob)
{
    const auto folder = freshFolder ("queue");
    platform::ImageWriterQueue queue;
    std::mutex lock;
    std::vector<juce::String> done;
    std::atomic<bool> onMessageThread { false };
    // Called from the queue's thread while the test thread waits, hence the lock around the list.
    // The flag is sticky: one call on the message thread is enough to leave it true.
    const auto record = [&] (const juce::File& file, const juce::Result& result)
    {
        const std::lock_guard<std::mutex> guard (lock);
        done.push_back (file.getFileName() + (result.wasOk() ? " ok" : " failed"));
        onMessageThread = onMessageThread || juce::MessageManager::existsAndIsCurrentThread();
    };
    // The slowest job goes first. If jobs ran side by side, "b.png" and "c.jpg" would report
    // during its 150 ms and the order would change. The failing job in the middle shows that the
    // queue carries on after a failure.
    queue.enqueue (std::make_unique<SlowWriter> (folder.getChildFile ("a.png"), 150), smallImage(), record);
    queue.enqueue (std::make_unique<FailingWriter> (platform::ImageFileType::png, folder.getChildFile ("b.png"), platform::ImageWriteProperties()),
                   smallImage(), record);
    queue.enqueue (std::make_unique<platform::ImageWriter> (platform::ImageFileType::jpeg, folder.getChildFile ("c.jpg"), platform::ImageWriteProperties()),
                   smallImage(), record);
    EXPECT_GT (queue.getNumPending(), 0);
    ASSERT_TRUE (queue.waitUntilIdle (10000));
    EXPECT_EQ (queue.getNumPending(), 0);
    // Read without the lock, which relies on the wait above covering the reports as well as the
    // writes.
    EXPECT_EQ (done, (std::vector<juce::String> { "a.png ok", "b.png failed", "c.jpg ok" }));
    EXPECT_FALSE (onMessageThread.load());
    EXPECT_TRUE (folder.getChildFile ("a.png").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("b.png").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("c.jpg").existsAsFile());
}

TEST (ImageWriterQueueDeathTest, QuittingAfterTheQueueIsIdleLeavesAWholeFile)
{
    // The folder is made here, before the death test, because its statement runs in a child
    // process and nothing but the file on disk comes back. The child exits with 0 if the queue
    // went idle and 3 if not. Since _Exit runs no destructors, the queue's destructor cannot
    // finish the write, so waiting has to be enough.
    const auto target = freshFolder ("quit").getChildFile ("slow.png");
    // The quit path: wait for pending writes, then leave at once.
    EXPECT_EXIT (
        {
            platform::ImageWriterQueue queue;
            queue.enqueue (std::make_unique<SlowWriter> (target, 400), smallImage());
            const bool idle = queue.waitUntilIdle (-1);
            std::_Exit (idle ? 0 : 3);
        },
        ::testing::ExitedWithCode (0), "");
    const auto decoded = platform::ImageDecoder().decodeFile (target);
    ASSERT_TRUE (decoded.succeeded()) << decoded.error;
    EXPECT_EQ (decoded.image.getWidth(), 6);
}
