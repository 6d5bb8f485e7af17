#pragma once

#include <string>
#include <sys/types.h>

// Finding, starting and watching the application. Only the process the plug-in started counts:
// a copy the user runs on their own is never waited on or ended.

// Where the application is, and why it cannot be started when it cannot.
struct ApplicationLocation
{
    enum class Status { found, notExecutable, notFound };
    Status status = Status::notFound;
    std::string path;
    std::string alertMessage; // for the two failures
    std::string alertText;
};

// The candidates in order: the path in QUELLARO_PLUGIN_APPLICATION (tests; when set it is the
// only candidate), the install tree's bin/"Quellaro Pro", then "Quellaro Pro" on PATH.
ApplicationLocation findApplication();

// Starts the application and answers for that one process.
class ApplicationLauncher
{
public:
    virtual ~ApplicationLauncher() = default;
    // Starts path with the one argument; false with the reason when it cannot be started.
    virtual bool launch (const std::string& path, const std::string& argument, std::string& error) = 0;
    // Whether the started process still runs (false when none was started).
    virtual bool isRunning() = 0;
    // Whether the started process has ended with a failure (a non-zero status or a signal);
    // false while it runs and when its status cannot be known.
    virtual bool endedWithFailure() = 0;
    // Ends the started process if it runs; true when there was one to end.
    virtual bool terminate() = 0;
    // The start of what the process wrote to its error output (at most 300 bytes).
    virtual std::string getErrorOutput() = 0;
};

// posix_spawn, no shell: the child's error output goes to a pipe that is drained whenever the
// child is asked about (closing it while the child runs would end the child by SIGPIPE).
// Running means waitpid(WNOHANG) answers 0; when the host ignores SIGCHLD (ECHILD) a signal-0
// probe stands in. Ending sends SIGTERM, then SIGKILL after a grace period, and reaps.
class ChildProcessLauncher : public ApplicationLauncher
{
public:
    ~ChildProcessLauncher() override;

    bool launch (const std::string& path, const std::string& argument, std::string& error) override;
    bool isRunning() override;
    bool endedWithFailure() override { return failedExit; }
    bool terminate() override;
    std::string getErrorOutput() override;

    pid_t getProcessId() const noexcept { return pid; }

    static constexpr size_t errorOutputKept = 300;
    static constexpr double terminateGraceSeconds = 3.0;

private:
    void drainErrorOutput();
    void forgetChild();

    pid_t pid = -1;
    int errorPipe = -1;
    std::string errorOutput;
    bool failedExit = false;
};
