/*
 * Lets one process per folder win a file lock and receive the arguments of later launches over a
 * Unix socket. The winner binds the socket and serves clients one after another on its own thread;
 * a loser connects, sends a 4-byte length and the encoded record, and waits for a one-byte answer.
 * Both sides bound their reads and writes by a deadline on JUCE's millisecond counter. The lock
 * guards the socket file too: it is taken before the file is replaced and released after the file
 * is removed.
 */
#include "platform/SingleInstance.h"
#include "platform/Utf8Text.h"
#include "platform/SystemLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform
{
namespace
{
const char magic[4] = { 'Q', 'P', 'I', 'A' };
const uint8_t acknowledged = 1;

void putUint32 (juce::MemoryOutputStream& out, uint32_t v)
{
    out.writeInt ((int) v); // JUCE writes little-endian
}

uint32_t readUint32 (const uint8_t* p)
{
    // Assembled byte by byte, so neither the alignment of p nor the machine's byte order matters:
    // 2C 01 00 00 gives 300.
    return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24);
}

bool fillAddress (const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    std::memset (&address, 0, sizeof (address));
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, so a length equal to the array's size is
    // already too long.
    if (path.size() >= sizeof (address.sun_path))
        return false;
    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor (int fd, short events, uint32_t deadline)
{
    for (;;)
    {
        // The remaining time is worked out anew on each pass, so a poll interrupted by a signal
        // does not extend the wait.
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return false;
        pollfd p { fd, events, 0 };
        const int r = ::poll (&p, 1, (int) (deadline - now));
        // A hang-up or error also counts as ready: the recv or send that follows then reports it,
        // instead of the caller waiting out the deadline.
        if (r > 0)
            return (p.revents & (events | POLLHUP | POLLERR)) != 0;
        if (r < 0 && errno != EINTR)
            return false;
    }
}

bool readFully (int fd, void* buffer, size_t size, uint32_t deadline)
{
    auto* p = static_cast<uint8_t*> (buffer);
    while (size > 0)
    {
        if (! waitFor (fd, POLLIN, deadline))
            return false;
        const auto n = ::recv (fd, p, size, 0);
        // Zero means the peer closed its end before all bytes came, which is a failure here; an
        // interrupted or not yet ready read goes back to waiting.
        if (n <= 0)
        {
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return false;
        }
        p += n;
        size -= (size_t) n;
    }
    return true;
}

bool writeFully (int fd, const void* buffer, size_t size, uint32_t deadline)
{
    auto* p = static_cast<const uint8_t*> (buffer);
    while (size > 0)
    {
        if (! waitFor (fd, POLLOUT, deadline))
            return false;
        // Without MSG_NOSIGNAL, writing to a peer that has gone would raise SIGPIPE and could end
        // the whole process.
        const auto n = ::send (fd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
        {
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            return false;
        }
        p += n;
        size -= (size_t) n;
    }
    return true;
}
}

SingleInstance::SingleInstance (const juce::File& folder)
    : lockFile (folder.getChildFile ("instance.lock")),
      socketFile (folder.getChildFile ("instance.socket"))
{
}

SingleInstance::~SingleInstance()
{
    // The flag is set before the shutdown so that the thread, once woken, sees it and leaves its
    // loop. The descriptor is closed after the join because serve() polls it until then.
    stopping = true;
    if (listenFd >= 0)
        ::shutdown (listenFd, SHUT_RDWR);
    if (listener.joinable())
        listener.join();
    // listenFd is open just in the process that holds the lock, so a launch that lost the lock
    // does not remove the winner's socket file. Unlinking comes before the lock is released;
    // otherwise a new first instance could bind its socket and have it deleted here.
    if (listenFd >= 0)
    {
        ::close (listenFd);
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }
    if (lockFd >= 0)
        ::close (lockFd); // releases the lock
}

juce::MemoryBlock SingleInstance::encode (const juce::StringArray& arguments)
{
    // Layout: magic, argument count, then for each argument its byte length and its bytes without
    // a terminator. The arguments "a" and "bc" take 4 + 4 + (4 + 1) + (4 + 2) = 19 bytes.
    juce::MemoryOutputStream out;
    out.write (magic, sizeof (magic));
    putUint32 (out, (uint32_t) arguments.size());
    for (const auto& a : arguments)
    {
        const auto utf8 = a.toStdString();
        putUint32 (out, (uint32_t) utf8.size());
        out.write (utf8.data(), utf8.size());
    }
    return out.getMemoryBlock();
}

bool SingleInstance::decode (const void* data, size_t size, juce::StringArray& arguments)
{
    const auto* p = static_cast<const uint8_t*> (data);
    // Eight bytes are the magic and the count, the smallest possible record; the size test must
    // come first because the comparison and the count read those bytes.
    if (size < 8 || size > (size_t) maxRecordBytes || std::memcmp (p, magic, 4) != 0)
        return false;
    const auto count = readUint32 (p + 4);
    if (count > (uint32_t) maxArguments)
        return false;
    size_t offset = 8;
    juce::StringArray result;
    for (uint32_t i = 0; i < count; ++i)
    {
        // offset never exceeds size, so size - offset cannot wrap around. Comparing the length
        // with what is left also avoids the overflow that offset + length could have.
        if (size - offset < 4)
            return false;
        const auto length = readUint32 (p + offset);
        offset += 4;
        if (length > size - offset)
            return false;
        juce::String text;
        if (! textFromExactUtf8 (p + offset, length, text))
            return false;
        result.add (text);
        offset += length;
    }
    if (offset != size)
        return false;
    // Assigned after the whole record has passed, including the test for leftover bytes, so a
    // refused record leaves the caller's array as it was.
    arguments = result;
    return true;
}

SingleInstance::Role SingleInstance::start (const juce::StringArray& arguments, ArgumentsHandler h, int timeoutMs)
{
    if (takeLock())
    {
        handler = std::move (h);
        // The handler is stored before this call because listen() starts the thread that uses it.
        // If listening fails the lock stays held, so later launches find nobody to answer and run
        // standalone too.
        if (listen())
            role = Role::first;
        else
            role = Role::standalone;
        return role;
    }
    role = handOver (arguments, timeoutMs) ? Role::handedOver : Role::standalone;
    return role;
}

bool SingleInstance::takeLock()
{
    lockFile.getParentDirectory().createDirectory();
    lockFd = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0)
    {
        writeToSystemLog ("Single instance: cannot open " + lockFile.getFullPathName());
        return false;
    }
    // The lock belongs to the open descriptor, so lockFd stays open for the object's lifetime. The
    // kernel drops the lock when the process ends, even after a crash, so a leftover lock file
    // blocks nobody.
    if (::flock (lockFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    ::close (lockFd);
    lockFd = -1;
    return false;
}

bool SingleInstance::listen()
{
    sockaddr_un address;
    if (! fillAddress (socketFile, address))
    {
        writeToSystemLog ("Single instance: socket path too long: " + socketFile.getFullPathName());
        return false;
    }
    // We hold the lock, so a socket file left here belongs to an instance that has ended.
    ::unlink (socketFile.getFullPathName().toRawUTF8());
    listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd < 0)
        return false;
    // The mask applies to the whole process, so it is put back straight after bind, which creates
    // the socket file with it.
    const auto oldMask = ::umask (0077); // only this user may connect
    const bool bound = ::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::umask (oldMask);
    if (! bound || ::listen (listenFd, 8) != 0)
    {
        writeToSystemLog ("Single instance: cannot listen on " + socketFile.getFullPathName());
        ::close (listenFd);
        listenFd = -1;
        return false;
    }
    listener = std::thread ([this] { serve(); });
    return true;
}

void SingleInstance::serve()
{
    while (! stopping)
    {
        pollfd p { listenFd, POLLIN, 0 };
        // The 200 ms limit makes the loop look at stopping regularly even if no event wakes it.
        const int r = ::poll (&p, 1, 200);
        if (stopping)
            break;
        if (r <= 0 || (p.revents & POLLIN) == 0)
        {
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL))
                break;
            continue;
        }
        const int client = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        serveClient (client);
        ::close (client);
    }
}

void SingleInstance::serveClient (int client)
{
    ucred peer {};
    socklen_t peerSize = sizeof (peer);
    if (::getsockopt (client, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0 || peer.uid != ::getuid())
    {
        writeToSystemLog ("Single instance: refused a connection from another user");
        return;
    }

    // One deadline covers the length, the record and the answer together. Clients are served in
    // turn, so a silent one holds up the next for about two seconds, not two seconds per read.
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    uint8_t lengthBytes[4];
    if (! readFully (client, lengthBytes, 4, deadline))
        return;
    const auto length = readUint32 (lengthBytes);
    if (length > (uint32_t) maxRecordBytes)
    {
        writeToSystemLog ("Single instance: refused an oversized hand-over");
        return;
    }
    juce::MemoryBlock record (length);
    juce::StringArray arguments;
    if (! readFully (client, record.getData(), length, deadline) || ! decode (record.getData(), length, arguments))
    {
        writeToSystemLog ("Single instance: refused a damaged hand-over");
        return;
    }
    // The answer goes out before the handler runs, so the other launch can exit without waiting
    // for the handler's work.
    writeFully (client, &acknowledged, 1, deadline);
    if (handler)
        handler (arguments);
}

bool SingleInstance::handOver (const juce::StringArray& arguments, int timeoutMs)
{
    sockaddr_un address;
    if (! fillAddress (socketFile, address))
        return false;
    // A negative timeout counts as zero, which leaves no time for a connection attempt.
    const auto deadline = juce::Time::getMillisecondCounter() + (uint32_t) juce::jmax (0, timeoutMs);
    const auto record = encode (arguments);
    if (record.getSize() > (size_t) maxRecordBytes)
        return false;

    // The first instance may still be starting: retry the connection until the deadline.
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        // A refused connection or a missing socket file leads to another try with a new socket
        // after 50 ms. Once connected there is no second try: a failed exchange makes this launch
        // run standalone.
        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
        {
            uint8_t lengthBytes[4];
            const auto n = (uint32_t) record.getSize();
            lengthBytes[0] = (uint8_t) n;
            lengthBytes[1] = (uint8_t) (n >> 8);
            lengthBytes[2] = (uint8_t) (n >> 16);
            lengthBytes[3] = (uint8_t) (n >> 24);
            uint8_t answer = 0;
            const bool ok = writeFully (fd, lengthBytes, 4, deadline)
                         && writeFully (fd, record.getData(), record.getSize(), deadline)
                         && readFully (fd, &answer, 1, deadline)
                         && answer == acknowledged;
            ::close (fd);
            return ok;
        }
        ::close (fd);
        juce::Thread::sleep (50);
    }
    return false;
}
}
