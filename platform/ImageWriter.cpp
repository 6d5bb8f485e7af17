#include "platform/ImageWriter.h"

#include "platform/SystemLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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
    const auto failed = [this] (const juce::String& reason)
    {
        return juce::Result::fail ("\"" + target.getFullPathName() + "\" could not be saved: " + reason);
    };
    if (target == juce::File())
        return failed ("no file was chosen.");
    const juce::File folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return failed ("its folder does not exist.");

    // A short hidden name in the same folder, so the final rename stays on one file system
    // and a target name near the length limit still leaves room for it.
    const juce::File temporary = folder.getNonexistentChildFile (".quellaro-saving", ".tmp", false);
    juce::Result result = juce::Result::ok();
    {
        juce::FileOutputStream out (temporary);
        if (! out.openedOk())
            return failed ("the folder is not writable (" + out.getStatus().getErrorMessage() + ").");
        result = encode (image, out);
        out.flush();
        if (result.wasOk() && out.getStatus().failed())
            result = juce::Result::fail (out.getStatus().getErrorMessage());
    }
    if (result.wasOk() && std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        result = juce::Result::fail (juce::String ("the finished file could not replace it (") + juce::String (std::strerror (errno)) + ").");
    if (result.failed())
    {
        temporary.deleteFile();
        return failed (result.getErrorMessage());
    }
    return result;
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
                queue.jobAdded.wait (200);
                continue;
            }
            const juce::Result result = job.writer->write (job.image);
            if (result.failed())
                writeToSystemLog (result.getErrorMessage());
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
        idle.reset();
    }
    jobAdded.signal();
}

bool ImageWriterQueue::takeNext (Job& job)
{
    const std::lock_guard<std::mutex> guard (lock);
    if (jobs.empty())
        return false;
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
