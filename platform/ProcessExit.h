#pragma once

namespace platform
{
// Ends the process. The application quits by ending at once, without destructors or
// shutdown code; tests install a stand-in that records the request instead.
class ProcessExit
{
public:
    virtual ~ProcessExit() = default;
    virtual void exitNow (int status) = 0;

    // The installed exit (the real one when none is installed).
    static ProcessExit& get();
    // Installs exit (not owned; null restores the real one).
    static void install (ProcessExit* exit);
};
}
