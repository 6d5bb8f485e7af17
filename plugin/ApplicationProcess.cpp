/*
 * Finds the application's file, starts it as a child process and follows that one process until it
 * has ended. launch() sets the process id and the error pipe; isRunning() then drains the pipe,
 * polls the child, notes how it ended and drops both. endedWithFailure() only repeats what the
 * last poll stored, so isRunning() has to be called before it. Nothing here locks, so calls on one
 * launcher must not overlap.
 */
#include "plugin/ApplicationProcess.h"
#include "platform/ProductNames.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
const char* const permissionTextApp = "Tesklab Plugin Application (App) Has the incorrect permissions and cannot be launched";
const char* const permissionTextGeneric = "Tesklab Plugin Application Has the incorrect permissions and cannot be launched";

bool existsAsFile (const std::string& path)
{
    // stat follows links, so a link to a regular file counts, while a folder of the same name does
    // not.
    struct stat info {};
    return ::stat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode);
}

bool isExecutable (const std::string& path)
{
    return existsAsFile (path) && ::access (path.c_str(), X_OK) == 0;
}

// Expects a path that exists as a file; all it decides is whether that file may be started.
ApplicationLocation located (const std::string& path, const char* permissionText)
{
    ApplicationLocation location;
    location.path = path;
    if (isExecutable (path))
    {
        location.status = ApplicationLocation::Status::found;
    }
    else
    {
        location.status = ApplicationLocation::Status::notExecutable;
        location.alertMessage = "Permission Denied";
        location.alertText = permissionText;
    }
    return location;
}

ApplicationLocation notFound()
{
    ApplicationLocation location;
    location.alertMessage = "Failed to Launch";
    location.alertText = "Tesklab Plugin Application not found";
    return location;
}
}

ApplicationLocation findApplication()
{
    // A variable set to an empty text counts as unset. A set path without a file ends the search
    // as not found.
    if (const char* chosen = std::getenv ("QUELLARO_PLUGIN_APPLICATION"); chosen != nullptr && chosen[0] != 0)
        return existsAsFile (chosen) ? located (chosen, permissionTextApp) : notFound();

    const std::string installed = std::string (QUELLARO_INSTALL_PREFIX) + "/bin/" + productNames::product;
    // An installed file that cannot be executed ends the search too, and PATH is not tried.
    if (existsAsFile (installed))
        return located (installed, permissionTextApp);

    std::string firstUnusable;
    if (const char* path = std::getenv ("PATH"))
    {
        std::string folders (path);
        // "/usr/bin:/bin" has 13 characters: the first colon is at 8, so start becomes 9, then 14,
        // which ends the loop. A final colon leaves start equal to the size, giving one empty
        // entry that is skipped.
        for (size_t start = 0; start <= folders.size();)
        {
            auto end = folders.find (':', start);
            if (end == std::string::npos)
                end = folders.size();
            const auto folder = folders.substr (start, end - start);
            start = end + 1;
            if (folder.empty() || folder[0] != '/')
                continue; // a relative entry would depend on the host's working folder
            const auto candidate = folder + "/" + productNames::product;
            if (isExecutable (candidate))
                return located (candidate, permissionTextGeneric);
            // Kept only for the alert: a later folder with an executable copy still wins.
            if (firstUnusable.empty() && existsAsFile (candidate))
                firstUnusable = candidate;
        }
    }
    return firstUnusable.empty() ? notFound() : located (firstUnusable, permissionTextGeneric);
}

ChildProcessLauncher::~ChildProcessLauncher()
{
    if (errorPipe >= 0)
        ::close (errorPipe);
}

bool ChildProcessLauncher::launch (const std::string& path, const std::string& argument, std::string& error)
{
    // One launcher holds one child, so an earlier one is ended before its id is overwritten. When
    // it has already ended, isRunning() closes its pipe.
    if (isRunning())
        terminate();
    errorOutput.clear();
    failedExit = false;

    int fds[2];
    // Close-on-exec keeps other programs the host starts from inheriting the write end, which
    // would hold the pipe open after our child has gone. The child's copy made by dup2 does not
    // carry the flag.
    if (::pipe2 (fds, O_CLOEXEC) != 0)
        return error = std::strerror (errno), false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The actions run in the order added: the pipe has to become the error output before the
    // descriptors from 3 up are closed.
    posix_spawn_file_actions_adddup2 (&actions, fds[1], STDERR_FILENO);
    // The host's own descriptors stay with the host.
    posix_spawn_file_actions_addclosefrom_np (&actions, 3);

    // The application starts with the default signal handling, whatever the host set up.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t noSignals, defaults;
    sigemptyset (&noSignals);
    sigemptyset (&defaults);
    // Signals with a handler return to their default at exec anyway, but ignored signals and the
    // blocked mask are inherited, so both are set explicitly.
    for (int s : { SIGPIPE, SIGTERM, SIGINT, SIGCHLD, SIGHUP })
        sigaddset (&defaults, s);
    posix_spawnattr_setsigmask (&attributes, &noSignals);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv needs writable characters, hence the local copies.
    std::string program = path, word = argument;
    char* argv[] = { program.data(), word.data(), nullptr };
    pid_t child = -1;
    // posix_spawn returns its error number instead of setting errno, so the message below is made
    // from the result.
    const int failed = ::posix_spawn (&child, path.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);
    ::close (fds[1]);

    if (failed != 0)
    {
        ::close (fds[0]);
        return error = std::strerror (failed), false;
    }
    pid = child;
    // The read end is made non-blocking, so draining returns at once when the pipe is empty
    // instead of waiting for the child to write.
    errorPipe = fds[0];
    ::fcntl (errorPipe, F_SETFL, ::fcntl (errorPipe, F_GETFL) | O_NONBLOCK);
    return true;
}

void ChildProcessLauncher::drainErrorOutput()
{
    char buffer[4096];
    while (errorPipe >= 0)
    {
        const auto n = ::read (errorPipe, buffer, sizeof buffer);
        if (n > 0)
        {
            // With 250 bytes kept, a read of 100 adds 50 and drops the rest; the inner min keeps
            // the subtraction from wrapping. Reading goes on past the limit so that the child does
            // not block on a full pipe.
            errorOutput.append (buffer, std::min ((size_t) n, errorOutputKept - std::min (errorOutputKept, errorOutput.size())));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
        {
            // The child closed its end: nothing more will come.
            ::close (errorPipe);
            errorPipe = -1;
        }
        // An empty pipe ends up here with the descriptor still open, ready for the next call.
        break;
    }
}

void ChildProcessLauncher::forgetChild()
{
    // Drained once more before closing, since the child's last words may still be in the pipe.
    drainErrorOutput();
    if (errorPipe >= 0)
        ::close (errorPipe);
    errorPipe = -1;
    pid = -1;
}

bool ChildProcessLauncher::isRunning()
{
    drainErrorOutput();
    if (pid <= 0)
        return false;
    for (;;)
    {
        int status = 0;
        const pid_t answer = ::waitpid (pid, &status, WNOHANG);
        if (answer == 0)
            return true;
        if (answer == pid)
        {
            // An exit status of 3 and death by a signal both count as failure, including the
            // SIGTERM from terminate() when the child does not exit with 0 by itself. When the
            // status cannot be had, the value stays false.
            failedExit = ! (WIFEXITED (status) && WEXITSTATUS (status) == 0);
            break;
        }
        if (errno == EINTR)
            continue;
        // A host that ignores SIGCHLD has its children reaped for it; a probe tells whether
        // ours is still there (EPERM: the number now belongs to someone else's process).
        if (errno == ECHILD && ::kill (pid, 0) == 0)
            return true;
        break;
    }
    forgetChild();
    return false;
}

bool ChildProcessLauncher::terminate()
{
    // This poll also reaps a child that has already ended, so its old id is not signalled.
    if (! isRunning())
        return false;
    const pid_t child = pid;
    ::kill (child, SIGTERM);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double> (terminateGraceSeconds);
    while (std::chrono::steady_clock::now() < giveUp)
    {
        // Polling drains the pipe as well, so a child that writes while shutting down is not held
        // up.
        if (! isRunning())
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    ::kill (child, SIGKILL);
    // SIGKILL cannot be caught, so waiting without a time limit is acceptable here. Only an
    // interrupted wait is repeated; any other error ends the loop.
    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
        continue;
    forgetChild();
    return true;
}

std::string ChildProcessLauncher::getErrorOutput()
{
    drainErrorOutput();
    return errorOutput;
}
