#include "PluginTestSupport.h"

#include "plugin/ApplicationProcess.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace plugin_testing;

namespace
{
class PluginWithRealProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = testing_support::useFreshHome();
        useFakeApplicationProgram();
        ::unsetenv ("APP_SANDBOX_CONTAINER_ID");
        ::setenv ("QUELLARO_FAKE_APP_LOG", home.getChildFile ("fake.log").getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        ::unsetenv ("QUELLARO_FAKE_APP_MODE");
        ::unsetenv ("QUELLARO_FAKE_APP_LOG");
    }

    // The process id the fake application logged.
    pid_t loggedProcess() const
    {
        return (pid_t) home.getChildFile ("fake.log").loadFileAsString().upToFirstOccurrenceOf (" ", false, false).getIntValue();
    }

    juce::File home;
};

bool processExists (pid_t pid)
{
    return pid > 0 && ::kill (pid, 0) == 0;
}

// Starts a program of our own, outside the plug-in.
pid_t startProgram (const std::string& path, const char* argument)
{
    std::string program = path, word = argument;
    char* argv[] = { program.data(), word.data(), nullptr };
    pid_t pid = -1;
    return ::posix_spawn (&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// Waits (bounded) until the launcher's child has ended.
void waitUntilEnded (ApplicationLauncher& launcher)
{
    for (int i = 0; i < 2000 && launcher.isRunning(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
}
}

// The real program, started with posix_spawn and watched: each of its answers as the filter
// sees it.
TEST_F (PluginWithRealProcess, FakeApplicationAnswers)
{
    struct Case { const char* mode; int16_t expected; };
    for (const auto& c : { Case { "invert", noErr }, Case { "quit", userCanceledErr }, Case { "short", openErr },
                           Case { "wrong-length", openErr }, Case { "negative", openErr } })
    {
        SCOPED_TRACE (c.mode);
        ::setenv ("QUELLARO_FAKE_APP_MODE", c.mode, 1);
        ::setenv ("QUELLARO_FAKE_APP_TEXT", "<from the application/>", 1);
        ChildProcessLauncher launcher;
        PluginTestServices services (&launcher);
        TestFilterHost host (patternImage (6, 4, 3, 4));
        const auto before = host.getImage();
        const auto result = host.run (pluginMain);
        EXPECT_EQ (result.start, noErr);
        EXPECT_EQ (result.lastContinue, c.expected);
        EXPECT_EQ (result.finish, noErr);
        EXPECT_FALSE (launcher.isRunning());
        EXPECT_EQ (host.getImage().samples != before.samples, c.expected == noErr);
        EXPECT_EQ (host.recorded, c.expected == noErr);
        if (c.expected == noErr)
        {
            ASSERT_EQ (host.recordedItems.size(), 1u);
            EXPECT_EQ (host.recordedItems[0].second, "<from the application/>");
        }
        EXPECT_EQ (home.getChildFile ("fake.log").loadFileAsString().fromFirstOccurrenceOf (" ", false, false),
                   "Photoshop" + exchangeFolder().getFullPathName() + "/");
    }
}

// Cancelling with "Yes" ends the hanging application and reaps it; the run is cancelled.
TEST_F (PluginWithRealProcess, CancelEndsTheChild)
{
    ::setenv ("QUELLARO_FAKE_APP_MODE", "hang", 1);
    ChildProcessLauncher launcher;
    PluginTestServices services (&launcher);
    services.ui.closeAfter (3.0);
    // The child must have started before the user cancels (a real process on a jumping clock).
    const auto log = home.getChildFile ("fake.log");
    services.clock.afterStep = [&]
    {
        for (int i = 0; i < 2000 && launcher.isRunning() && ! log.existsAsFile(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    };
    TestFilterHost host (patternImage (3, 3, 3, 3));
    EXPECT_EQ (host.run (pluginMain).lastContinue, userCanceledErr);
    const pid_t child = loggedProcess();
    EXPECT_GT (child, 0);
    EXPECT_FALSE (processExists (child)); // ended and reaped: no zombie answers either
    EXPECT_FALSE (launcher.isRunning());
}

// A copy of the application the user started on their own is neither waited on nor ended.
TEST_F (PluginWithRealProcess, AnotherCopyIsLeftAlone)
{
    const auto copy = home.getChildFile ("Quellaro Pro");
    ASSERT_TRUE (juce::File (QUELLARO_FAKE_APPLICATION).copyFileTo (copy));
    copy.setExecutePermission (true);
    ::setenv ("QUELLARO_FAKE_APP_MODE", "hang", 1);
    const pid_t other = startProgram (copy.getFullPathName().toStdString(), "Photoshop/nowhere");
    ASSERT_GT (other, 0);

    ::setenv ("QUELLARO_FAKE_APP_MODE", "invert", 1);
    ChildProcessLauncher launcher;
    EXPECT_FALSE (launcher.isRunning());
    EXPECT_FALSE (launcher.terminate());
    {
        PluginTestServices services (&launcher);
        TestFilterHost host (patternImage (3, 3, 3, 3));
        EXPECT_EQ (host.run (pluginMain).lastContinue, noErr);
    }
    EXPECT_TRUE (processExists (other));
    int status = 0;
    EXPECT_EQ (::waitpid (other, &status, WNOHANG), 0);
    ::kill (other, SIGKILL);
    ::waitpid (other, &status, 0);
}

// A host that ignores SIGCHLD has its children reaped for it: the child is still watched and
// ended.
TEST_F (PluginWithRealProcess, HostIgnoringChildSignals)
{
    auto previous = std::signal (SIGCHLD, SIG_IGN);
    ::setenv ("QUELLARO_FAKE_APP_MODE", "hang", 1);
    ChildProcessLauncher launcher;
    std::string error;
    ASSERT_TRUE (launcher.launch (QUELLARO_FAKE_APPLICATION, "Photoshop" + home.getFullPathName().toStdString(), error)) << error;
    EXPECT_TRUE (launcher.isRunning());
    EXPECT_TRUE (launcher.terminate());
    EXPECT_FALSE (launcher.isRunning());
    std::signal (SIGCHLD, previous);
}

// A program that fails at once: its status is a failure and the start of its error output
// (300 bytes) is kept for the alert.
TEST_F (PluginWithRealProcess, FailureAndErrorOutput)
{
    ::setenv ("QUELLARO_FAKE_APP_MODE", "fail", 1);
    ChildProcessLauncher launcher;
    std::string error;
    ASSERT_TRUE (launcher.launch (QUELLARO_FAKE_APPLICATION, "Photoshop" + home.getFullPathName().toStdString(), error));
    waitUntilEnded (launcher);
    EXPECT_TRUE (launcher.endedWithFailure());
    const auto output = launcher.getErrorOutput();
    EXPECT_EQ (output.size(), ChildProcessLauncher::errorOutputKept);
    EXPECT_EQ (output.rfind ("cannot start: xxx", 0), 0u);

    EXPECT_FALSE (launcher.launch ("/nonexistent/program", "x", error));
    EXPECT_FALSE (error.empty());
}

// The plug-in library shows the host one symbol, PluginMain, and a host finds it.
TEST (PluginLibrary, ExportsPluginMainAlone)
{
    const std::string command = std::string ("nm -D --defined-only '") + QUELLARO_PLUGIN_LIBRARY + "'";
    std::FILE* pipe = ::popen (command.c_str(), "r");
    ASSERT_NE (pipe, nullptr);
    std::vector<std::string> symbols;
    char line[512];
    while (std::fgets (line, sizeof line, pipe) != nullptr)
    {
        std::string text (line);
        symbols.push_back (text.substr (text.find_last_of (' ') + 1, text.find_last_not_of ("\n") - text.find_last_of (' ')));
    }
    EXPECT_EQ (::pclose (pipe), 0);
    EXPECT_EQ (symbols, std::vector<std::string> { "PluginMain" });

    void* module = ::dlopen (QUELLARO_PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (module, nullptr) << ::dlerror();
    EXPECT_NE (::dlsym (module, "PluginMain"), nullptr);
    EXPECT_EQ (::dlsym (module, "pluginMain"), nullptr);
    ::dlclose (module);
}
