/*
 * Writes pictures to files, either directly or in the background. ImageWriter::write has encode
 * fill the stream that writeFileAtomically provides; encode is virtual, so a subclass can change
 * the bytes while the way of replacing the file stays the same. The queue's worker takes jobs in
 * the order they came, and one lock guards the job list and the pending count.
 */
#include "platform/ImageWriter.h"

#include "platform/AtomicFileWrite.h"
#include "platform/SystemLog.h"

namespace platform
{
ImageWriter::ImageWriter (ImageFileType t, const juce::File& file, const ImageWriteProperties& p)
    : type (t), target (file), properties (p)
{
}

juce::Result ImageWriter::encode (const PlatformImage& image, juce::OutputStream& out) const
{
    return writeImageFile (type, image, properties, out);
}

juce::Result ImageWriter::write (const PlatformImage& image) const
{
    return writeFileAtomically (target, [this, &image] (juce::OutputStream& out) { return encode (image, out); });
}

//==============================================================================
class ImageWriterQueue::Worker : public juce::Thread
{
public:
    explicit Worker (ImageWriterQueue& q) : juce::Thread ("Image export"), queue (q) {}

    void run() override
    {
        while (! threadShouldExit())
        {
            Job job;
            if (! queue.takeNext (job))
            {
                // The time limit makes the loop look at threadShouldExit again even without a
                // signal.
                queue.jobAdded.wait (200);
                continue;
            }
            const juce::Result result = job.writer->write (job.image);
            if (result.failed())
                writeToSystemLog (result.getErrorMessage());
            // Runs before finished, so waitUntilIdle also covers the completion; a completion that
            // waited there without limit would wait for itself.
            if (job.whenDone)
                job.whenDone (job.writer->getFile(), result);
            queue.finished();
        }
    }

private:
    ImageWriterQueue& queue;
};

ImageWriterQueue::ImageWriterQueue()
    : worker (std::make_unique<Worker> (*this))
{
    idle.signal();
    worker->startThread();
}

ImageWriterQueue::~ImageWriterQueue()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Dropped jobs leave the count: with three queued and one being written, 4 becomes 1.
        // Their completions are not called.
        pending -= (int) jobs.size();
        jobs.clear();
    }
    worker->signalThreadShouldExit();
    jobAdded.signal();
    worker->stopThread (-1);
}

void ImageWriterQueue::enqueue (std::unique_ptr<ImageWriter> writer, PlatformImage image, Completion whenDone)
{
    if (writer == nullptr)
        return;
    {
        const std::lock_guard<std::mutex> guard (lock);
        jobs.push_back ({ std::move (writer), std::move (image), std::move (whenDone) });
        ++pending;
        // Done under the same lock as the count, so finished cannot signal idle for a job just
        // added.
        idle.reset();
    }
    jobAdded.signal();
}

bool ImageWriterQueue::takeNext (Job& job)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (jobs.empty())
        return false;
    // The job still counts as pending until finished is called.
    job = std::move (jobs.front());
    jobs.pop_front();
    return true;
}

void ImageWriterQueue::finished()
{
    const std::lock_guard<std::mutex> guard (lock);
    if (--pending <= 0)
    {
        pending = 0;
        idle.signal();
    }
}

int ImageWriterQueue::getNumPending() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return pending;
}

bool ImageWriterQueue::waitUntilIdle (int timeoutMilliseconds) const
{
    return idle.wait (timeoutMilliseconds < 0 ? -1.0 : (double) timeoutMilliseconds);
}
}
