/*
 * Runs real downloads against a small HTTP server on the loopback address and checks what comes
 * back, what is refused and what is logged. Each test gets its own started server and a log sink
 * that collects lines; replies are registered by path before the request is made. The server's
 * request list then shows what was actually asked for, which the returned error alone could not
 * prove.
 */
#include "platform/Download.h"
#include "platform/SystemLog.h"
#include "support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

using testing_support::LoopbackHttpServer;

namespace
{
class Download : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE (server.start(), 0);
        // The sink captures this fixture and may be called from another thread, so every access to
        // the collected lines takes the lock.
        platform::setSystemLogSink ([this] (const juce::String& line) {
            const juce::ScopedLock sl (logLock);
            logged.add (line);
        });
    }
    void TearDown() override
    {
        // Detach the sink before the fixture is destroyed, since it refers to the fixture's
        // members.
        platform::setSystemLogSink ({});
        server.stop();
    }

    bool get (const juce::String& path, juce::MemoryBlock& body, juce::String& error,
              platform::DownloadLimits limits = {})
    {
        return platform::download (juce::URL (server.address (path)), limits, body, error);
    }

    LoopbackHttpServer server;
    juce::CriticalSection logLock;
    juce::StringArray logged;
};
}

TEST_F (Download, ReturnsTheWholeBodyOfA200Answer)
{
    server.setReply ("/a", { 200, "hello" });
    juce::MemoryBlock body;
    juce::String error;
    ASSERT_TRUE (get ("/a", body, error)) << error;
    EXPECT_EQ (body.toString(), "hello");
    EXPECT_EQ (server.getRequests(), juce::StringArray ("/a"));
}

TEST_F (Download, RefusesAnswersThatAreNotA200OrTooLarge)
{
    // One byte above the limit of 100 set below. The copy leaves its length unstated, so the
    // excess can't be learned from a stated length, while claimsMore states 1000 and sends a
    // single byte.
    LoopbackHttpServer::Reply over { 200, std::string (101, 'x') };
    LoopbackHttpServer::Reply overUnstated = over;
    overUnstated.statedLength = LoopbackHttpServer::noLength;
    LoopbackHttpServer::Reply claimsMore { 200, "x" };
    claimsMore.statedLength = 1000;
    server.setReply ("/missing", { 404, "error page" });
    server.setReply ("/moved", { 302, "" });
    server.setReply ("/elsewhere", { 200, "redirected" });
    server.setReply ("/over", over);
    server.setReply ("/overUnstated", overUnstated);
    server.setReply ("/claimsMore", claimsMore);

    platform::DownloadLimits limits;
    limits.maxBytes = 100;
    for (const auto* path : { "/missing", "/moved", "/over", "/overUnstated", "/claimsMore" })
    {
        juce::MemoryBlock body;
        juce::String error;
        EXPECT_FALSE (get (path, body, error, limits)) << path;
        EXPECT_TRUE (error.isNotEmpty()) << path;
        EXPECT_EQ (body.getSize(), 0u) << path;
    }
    EXPECT_FALSE (server.getRequests().contains ("/elsewhere"));
}

TEST_F (Download, AsksOnlyHttpsOrTheLoopbackAddress)
{
    for (const auto* address : { "file:///etc/passwd", "gopher://127.0.0.1/x", "dict://127.0.0.1/x", "ftp://example.com/x",
                                 "http://example.com/x", "http://127.0.0.1.example.com/x", "http://user@127.0.0.1/x",
                                 "javascript:alert(1)", "https://", "https://host/a\nb", "" })
        EXPECT_FALSE (platform::isDownloadableAddress (juce::URL (address))) << address;
    for (const auto* address : { "https://news.example.com/a", "http://127.0.0.1:8080/a", "http://[::1]:80/a" })
        EXPECT_TRUE (platform::isDownloadableAddress (juce::URL (address))) << address;

    juce::MemoryBlock body;
    juce::String error;
    // Aimed at the running server's own port, so the empty request list shows that no request
    // arrived there.
    EXPECT_FALSE (platform::download (juce::URL ("gopher://127.0.0.1:" + juce::String (server.getPort()) + "/a"), {}, body, error));
    EXPECT_TRUE (server.getRequests().isEmpty());
}

TEST_F (Download, ATrickleEndsAtTheDeadline)
{
    LoopbackHttpServer::Reply slow { 200, std::string (2000, 'x') };
    slow.trickleMs = 2;
    server.setReply ("/slow", slow);
    platform::DownloadLimits limits;
    // The limit covers the whole transfer: bytes that keep arriving must not extend it.
    limits.totalDeadlineMs = 300;
    juce::MemoryBlock body;
    juce::String error;
    EXPECT_FALSE (get ("/slow", body, error, limits));
    EXPECT_TRUE (error.contains ("longer")) << error;
}

TEST_F (Download, FailuresLogTheHostButNeverTheQuery)
{
    juce::MemoryBlock body;
    juce::String error;
    EXPECT_FALSE (platform::download (juce::URL (server.address ("/nothing")).withParameter ("email", "someone@example.com"), {},
                                      body, error));
    const juce::ScopedLock sl (logLock);
    // Exactly one line per failure; it keeps the host for diagnosis, while neither the parameter's
    // name nor its value may appear.
    ASSERT_EQ (logged.size(), 1);
    EXPECT_TRUE (logged[0].contains ("127.0.0.1")) << logged[0];
    EXPECT_FALSE (logged[0].contains ("someone")) << logged[0];
    EXPECT_FALSE (logged[0].contains ("email")) << logged[0];
}
