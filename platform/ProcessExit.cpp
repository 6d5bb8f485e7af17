/*
 * Gives callers one replaceable way to end the process: the installed object, or else a built-in
 * one that calls std::_Exit.
 */
#include "platform/ProcessExit.h"

#include <cstdlib>

namespace platform
{
namespace
{
class ImmediateExit final : public ProcessExit
{
public:
    void exitNow (int status) override { std::_Exit (status); }
};

ProcessExit* installedExit = nullptr;
}

ProcessExit& ProcessExit::get()
{
    static ImmediateExit immediate;
    return installedExit != nullptr ? *installedExit : immediate;
}

void ProcessExit::install (ProcessExit* exit)
{
    installedExit = exit;
}
}
