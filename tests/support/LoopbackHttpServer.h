#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

namespace testing_support
{
// A small HTTP/1.0 server on 127.0.0.1 at a port the kernel picks, answering from a table
// of paths on a thread of its own. It serves one connection at a time, at most
// maxConnections in all, and waits at most a few seconds for any request.
class LoopbackHttpServer final : private juce::Thread
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        int delayMs = 0;       // before the answer's first byte
        int trickleMs = 0;     // between the body's bytes (0: all at once)
        juce::int64 statedLength = -1; // the Content-Length sent; -1: the body's length
    };
    // As statedLength: no Content-Length at all.
    static constexpr juce::int64 noLength = -2;

    static constexpr int maxConnections = 200;

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    // Listens and starts serving; the port, or 0 when no socket could be opened.
    int start();
    void stop();

    int getPort() const noexcept { return port; }
    juce::String address (const juce::String& path) const;

    void setReply (const juce::String& path, Reply reply);
    // Every request target (path and query) in the order they came.
    juce::StringArray getRequests() const;
    // Paths not in the table answer 404.

private:
    void run() override;
    void serve (juce::StreamingSocket& client);

    juce::StreamingSocket listener;
    int port = 0;
    mutable juce::CriticalSection lock;
    std::map<juce::String, Reply> replies;
    juce::StringArray requests;
};
}
