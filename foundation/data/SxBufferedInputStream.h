#pragma once

#include <juce_core/juce_core.h>

// How a zero-terminated text read ended.
enum class LongTextEnd
{
    zeroByte,     // the terminating zero byte was read
    endOfStream,  // the stream ended first; the text holds the bytes that were read
    tooLong,      // the text passed maxLongTextBytes; reading stopped there
    notUtf8       // the text up to its terminator is not well-formed UTF-8; it is dropped
};

// The longest text a long-text read accepts (values carrying whole images are megabytes
// long, but a text never reaches a gigabyte).
constexpr size_t maxLongTextBytes = (size_t) 1 << 30;

// A read-ahead buffer over another stream (not owned). Zero-terminated texts that lie in
// the buffer are taken from it directly. The source's position runs ahead of this
// stream's by up to one buffer.
class SxBufferedInputStream : public juce::InputStream
{
public:
    SxBufferedInputStream (juce::InputStream& source, int bufferSize);

    juce::int64 getTotalLength() override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;
    int read (void* destBuffer, int maxBytesToRead) override;
    bool isExhausted() override;

    // Reads a zero-terminated UTF-8 text in buffer-sized steps.
    juce::String readZeroTerminatedText (LongTextEnd& end);

private:
    bool refill();

    juce::InputStream& source;
    juce::HeapBlock<char> buffer;
    const int bufferSize;
    juce::int64 bufferStart = 0;
    int bufferFill = 0;
    int bufferPos = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SxBufferedInputStream)
};

// Reads a zero-terminated UTF-8 text (checked: see isWellFormedUtf8) from any stream, growing its working buffer by step
// bytes (at least 1); the end of the stream counts as the terminator. From an
// SxBufferedInputStream the text is taken from its buffer in large steps.
juce::String readLongText (juce::InputStream& stream, int step, LongTextEnd* end = nullptr);
