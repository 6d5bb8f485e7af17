/*
 * Serves plain bytes and zero-terminated UTF-8 texts from a window of bytes read ahead from
 * another stream. Reading consumes the window, and refill fetches the next one when it is used up.
 * A text that ends inside the current window is built straight from it; a longer one is gathered
 * in a TextCollector and checked as a whole, because a window's edge may split a character.
 * Nothing else may move the source meanwhile, since refill reads from wherever the source stands.
 */
#include "foundation/data/SxBufferedInputStream.h"
#include "platform/Utf8Text.h"

#include <cstring>

namespace
{
// A working buffer that grows in whole steps (at least doubling, so a long text costs few
// reallocations) and refuses to pass maxLongTextBytes.
class TextCollector
{
public:
    // The step is a divisor in append, so it must be at least 1.
    explicit TextCollector (size_t growthStep) : step (growthStep > 0 ? growthStep : 1) {}

    bool append (const char* bytes, size_t count)
    {
        // Compares by subtraction, which cannot wrap because size stays within the limit. The
        // limit also lets toString cast size to int.
        if (count > maxLongTextBytes - size)
            return false;

        // One spare byte keeps the text zero-terminated for the UTF-8 conversion.
        const size_t needed = size + count + 1;
        if (needed > capacity)
        {
            // With step 100, a first append of 250 bytes needs 251 and gets 300; another 60 bytes
            // need 311, and doubling gives 600.
            size_t grown = capacity * 2 > needed ? capacity * 2 : needed;
            grown = (grown + step - 1) / step * step;
            data.realloc (grown);
            capacity = grown;
        }
        std::memcpy (data.get() + size, bytes, count);
        size += count;
        return true;
    }

    bool isEmpty() const noexcept { return size == 0; }
    bool isWellFormed() const noexcept { return isWellFormedUtf8 (data.get(), size); }

    juce::String toString()
    {
        if (size == 0)
            return {};
        // Uses the spare byte that append reserved.
        data[size] = 0;
        return juce::String::fromUTF8 (data.get(), (int) size);
    }

private:
    const size_t step;
    juce::HeapBlock<char> data;
    size_t size = 0;
    size_t capacity = 0;
};
}

// The window starts at the source's current position, so a buffer can be put on a stream that is
// already partly read.
SxBufferedInputStream::SxBufferedInputStream (juce::InputStream& sourceStream, int size)
    : source (sourceStream), bufferSize (size > 16 ? size : 16)
{
    buffer.malloc ((size_t) bufferSize);
    bufferStart = source.getPosition();
}

juce::int64 SxBufferedInputStream::getTotalLength()
{
    return source.getTotalLength();
}

juce::int64 SxBufferedInputStream::getPosition()
{
    return bufferStart + bufferPos;
}

bool SxBufferedInputStream::setPosition (juce::int64 newPosition)
{
    // A move within the window costs no source access. Its end counts as inside: the source
    // already stands there, so the next read simply refills.
    if (newPosition >= bufferStart && newPosition <= bufferStart + bufferFill)
    {
        bufferPos = (int) (newPosition - bufferStart);
        return true;
    }

    bufferStart = newPosition;
    bufferFill = bufferPos = 0;
    return source.setPosition (newPosition);
}

bool SxBufferedInputStream::refill()
{
    // Must run before bufferFill changes, or getPosition would be wrong. Call refill when the
    // window is used up, because unread bytes are lost. At the end of the source the fill becomes
    // 0, so repeated calls leave the position alone.
    bufferStart += bufferFill;
    bufferPos = 0;
    const int got = source.read (buffer.get(), bufferSize);
    bufferFill = got > 0 ? got : 0;
    return bufferFill > 0;
}

int SxBufferedInputStream::read (void* destBuffer, int maxBytesToRead)
{
    auto* dest = static_cast<char*> (destBuffer);
    int done = 0;
    // Goes on after a short read from the source, so a result below maxBytesToRead means that the
    // source gave no more.
    while (done < maxBytesToRead)
    {
        if (bufferPos >= bufferFill && ! refill())
            break;
        const int n = juce::jmin (maxBytesToRead - done, bufferFill - bufferPos);
        std::memcpy (dest + done, buffer.get() + bufferPos, (size_t) n);
        bufferPos += n;
        done += n;
    }
    return done;
}

bool SxBufferedInputStream::isExhausted()
{
    // May fetch a new window, which leaves the reported position unchanged.
    return bufferPos >= bufferFill && ! refill();
}

juce::String SxBufferedInputStream::readZeroTerminatedText (LongTextEnd& end)
{
    TextCollector collected ((size_t) bufferSize);
    for (;;)
    {
        if (bufferPos >= bufferFill && ! refill())
        {
            end = collected.isWellFormed() ? LongTextEnd::endOfStream : LongTextEnd::notUtf8;
            return end == LongTextEnd::notUtf8 ? juce::String() : collected.toString();
        }

        const char* start = buffer.get() + bufferPos;
        const int available = bufferFill - bufferPos;
        const auto* zero = static_cast<const char*> (std::memchr (start, 0, (size_t) available));
        // Without a zero byte the whole rest of the window belongs to the text.
        const int count = zero != nullptr ? (int) (zero - start) : available;

        if (zero != nullptr && collected.isEmpty())
        {
            // The whole text lies in the buffer, already followed by its zero byte.
            bufferPos += count + 1;
            if (! isWellFormedUtf8 (start, (size_t) count))
            {
                end = LongTextEnd::notUtf8;
                return {};
            }
            end = LongTextEnd::zeroByte;
            return count > 0 ? juce::String::fromUTF8 (start, count) : juce::String();
        }

        // The piece that would pass the limit is not consumed, so the stream is left standing
        // inside the text.
        if (! collected.append (start, (size_t) count))
        {
            end = LongTextEnd::tooLong;
            return {};
        }
        bufferPos += count;

        if (zero != nullptr)
        {
            ++bufferPos;
            end = collected.isWellFormed() ? LongTextEnd::zeroByte : LongTextEnd::notUtf8;
            return end == LongTextEnd::notUtf8 ? juce::String() : collected.toString();
        }
    }
}

juce::String readLongText (juce::InputStream& stream, int step, LongTextEnd* end)
{
    LongTextEnd ending = LongTextEnd::zeroByte;
    juce::String text;

    if (auto* buffered = dynamic_cast<SxBufferedInputStream*> (&stream))
    {
        text = buffered->readZeroTerminatedText (ending);
    }
    else
    {
        // Byte by byte: a plain stream cannot give back what it read past the terminator.
        TextCollector collected ((size_t) (step > 0 ? step : 1));
        // Holds unless the loop meets a zero byte or the limit.
        ending = LongTextEnd::endOfStream;
        char c = 0;
        while (stream.read (&c, 1) == 1)
        {
            if (c == 0)
            {
                ending = LongTextEnd::zeroByte;
                break;
            }
            if (! collected.append (&c, 1))
            {
                ending = LongTextEnd::tooLong;
                break;
            }
        }
        if (ending != LongTextEnd::tooLong && ! collected.isWellFormed())
            ending = LongTextEnd::notUtf8;
        else if (ending != LongTextEnd::tooLong)
            text = collected.toString();
    }

    if (end != nullptr)
        *end = ending;
    return text;
}
