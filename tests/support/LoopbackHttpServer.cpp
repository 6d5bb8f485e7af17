/*
 * Answers HTTP requests for tests from a table of replies. The test thread fills the table with
 * setReply and reads the log with getRequests, while the server thread takes connections in run
 * and handles each in serve; one lock guards both table and log. Call start before address, since
 * the port is unknown until then.
 */
#include "support/LoopbackHttpServer.h"

#include <csignal>

namespace testing_support
{
LoopbackHttpServer::LoopbackHttpServer() : juce::Thread ("Loopback HTTP server") {}

// The thread uses the members, so it has to end before they are destroyed.
LoopbackHttpServer::~LoopbackHttpServer() { stop(); }

int LoopbackHttpServer::start()
{
    // A client that gives up mid-answer must not end the test process.
    std::signal (SIGPIPE, SIG_IGN);
    if (! listener.createListener (0, "127.0.0.1"))
        return 0;
    // Read before the thread starts, so address works as soon as start returns.
    port = listener.getBoundPort();
    startThread();
    return port;
}

void LoopbackHttpServer::stop()
{
    signalThreadShouldExit();
    // Closing the listener wakes the thread from waitForNextConnection, which then returns null
    // and ends run. Without it stopThread would sit out its 10 seconds.
    listener.close();
    stopThread (10000);
}

juce::String LoopbackHttpServer::address (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

void LoopbackHttpServer::setReply (const juce::String& path, Reply reply)
{
    const juce::ScopedLock sl (lock);
    replies[path] = std::move (reply);
}

juce::StringArray LoopbackHttpServer::getRequests() const
{
    // The copy is made under the lock, so the caller can walk it while requests still arrive.
    const juce::ScopedLock sl (lock);
    return requests;
}

void LoopbackHttpServer::run()
{
    for (int served = 0; served < maxConnections && ! threadShouldExit(); ++served)
    {
        std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());
        if (client == nullptr)
            return;
        serve (*client);
    }
}

void LoopbackHttpServer::serve (juce::StreamingSocket& client)
{
    std::string head;
    char c = 0;
    // Reads up to the blank line that ends the headers. The 5000 ms limit applies to each byte,
    // not to the whole request.
    while (head.size() < 16384 && head.find ("\r\n\r\n") == std::string::npos)
    {
        if (client.waitUntilReady (true, 5000) != 1 || client.read (&c, 1, false) != 1)
            return;
        head.push_back (c);
    }
    // "GET /pic.png?v=2 HTTP/1.1" is logged as "/pic.png?v=2" but looked up as "/pic.png".
    const auto requestLine = juce::String (head).upToFirstOccurrenceOf ("\r\n", false, false);
    const auto target = requestLine.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
    const auto path = target.upToFirstOccurrenceOf ("?", false, false);

    // Copied out under the lock, so a slow answer does not block setReply or getRequests.
    Reply reply;
    {
        const juce::ScopedLock sl (lock);
        requests.add (target);
        const auto found = replies.find (path);
        if (found != replies.end())
            reply = found->second;
        else
            reply = { 404, "not here" };
    }
    if (reply.delayMs > 0)
        wait (reply.delayMs);

    const auto length = reply.statedLength >= 0 ? reply.statedLength : (juce::int64) reply.body.size();
    std::string answer = "HTTP/1.0 " + std::to_string (reply.status) + " X\r\nContent-Type: application/octet-stream\r\n";
    // A client that follows this asks for /elsewhere, which answers 404 unless the test has set a
    // reply for it.
    if (reply.status == 302)
        answer += "Location: /elsewhere\r\n";
    if (length != noLength)
        answer += "Content-Length: " + std::to_string (length) + "\r\n";
    answer += "Connection: close\r\n\r\n";
    if (client.write (answer.data(), (int) answer.size()) != (int) answer.size())
        return;
    if (reply.trickleMs <= 0)
    {
        client.write (reply.body.data(), (int) reply.body.size());
        return;
    }
    for (char b : reply.body)
    {
        // Checked for each byte, so stop need not wait for a long body to trickle out.
        if (threadShouldExit() || client.write (&b, 1) != 1)
            return;
        wait (reply.trickleMs);
    }
}
}
