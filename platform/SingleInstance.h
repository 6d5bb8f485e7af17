#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace platform
{
// Keeps one running instance per user. A lock file in the product's folder picks the first
// instance, which listens on a local socket beside it. A later launch hands its argument
// array to that socket and should then exit; when nobody answers in time it runs on its own.
//
// The exchange is a length-prefixed record of UTF-8 arguments: no quoting, so any path
// survives. Only connections from the same user are read, and records are bounded.
class SingleInstance
{
public:
    enum class Role
    {
        first,      // this process holds the lock and listens
        handedOver, // another instance took the arguments: this launch should exit
        standalone  // the lock is held but nobody took the arguments: run normally
    };

    // Called on the listening thread with each later launch's arguments.
    using ArgumentsHandler = std::function<void (const juce::StringArray&)>;

    // folder: where "instance.lock" and "instance.socket" live (the product's folder).
    explicit SingleInstance (const juce::File& folder);
    ~SingleInstance();

    // Decides the role once. The handler is kept for the first instance.
    Role start (const juce::StringArray& arguments, ArgumentsHandler handler, int timeoutMs = 2000);

    Role getRole() const noexcept { return role; }

    // Largest accepted record: more arguments or bytes are refused as damaged.
    static constexpr int maxArguments = 256;
    static constexpr int maxRecordBytes = 1 << 20;

    // The record for an argument array, and its parser (false on anything malformed).
    static juce::MemoryBlock encode (const juce::StringArray& arguments);
    static bool decode (const void* data, size_t size, juce::StringArray& arguments);

private:
    bool takeLock();
    bool listen();
    bool handOver (const juce::StringArray& arguments, int timeoutMs);
    void serve();
    void serveClient (int client);

    juce::File lockFile, socketFile;
    int lockFd = -1, listenFd = -1;
    std::atomic<bool> stopping { false };
    std::thread listener;
    ArgumentsHandler handler;
    Role role = Role::standalone;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};
}
