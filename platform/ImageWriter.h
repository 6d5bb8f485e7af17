#pragma once

#include "platform/ImageFileWriters.h"

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace platform
{
// Where an exported picture goes: one file of one type with its properties. Writing goes
// to a temporary file beside the target, which replaces the target only once it is whole
// and closed, so a failure leaves an existing file as it was.
class ImageWriter
{
public:
    ImageWriter (ImageFileType type, const juce::File& target, const ImageWriteProperties& properties);
    virtual ~ImageWriter() = default;

    ImageFileType getType() const noexcept { return type; }
    const juce::File& getFile() const noexcept { return target; }
    const ImageWriteProperties& getProperties() const noexcept { return properties; }
    ImageWriteProperties& getProperties() noexcept { return properties; }

    // Writes the image; a failure names the file and the reason.
    juce::Result write (const PlatformImage& image) const;

protected:
    // The file's bytes into the stream; the format's writer.
    virtual juce::Result encode (const PlatformImage& image, juce::OutputStream& out) const;

private:
    ImageFileType type;
    juce::File target;
    ImageWriteProperties properties;
};

// Writes exported pictures one after the other on one worker thread, so the message thread
// is free as soon as a save is asked for. Each job owns its writer and its own copy of the
// pixels. Destroying the queue waits for the job being written and drops the others.
class ImageWriterQueue
{
public:
    // Called on the worker thread when a job is done, with its file and result.
    using Completion = std::function<void (const juce::File& file, const juce::Result& result)>;

    ImageWriterQueue();
    ~ImageWriterQueue();

    void enqueue (std::unique_ptr<ImageWriter> writer, PlatformImage image, Completion whenDone = {});

    // Jobs queued or being written.
    int getNumPending() const;
    // Waits until nothing is pending: true when that happened within the time (below 0:
    // no limit).
    bool waitUntilIdle (int timeoutMilliseconds) const;

private:
    class Worker;
    struct Job
    {
        std::unique_ptr<ImageWriter> writer;
        PlatformImage image;
        Completion whenDone;
    };

    bool takeNext (Job& job);
    void finished();

    mutable std::mutex lock;
    std::deque<Job> jobs;
    int pending = 0;
    juce::WaitableEvent jobAdded, idle { true };
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE (ImageWriterQueue)
};
}
