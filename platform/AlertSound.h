#pragma once

#include <functional>

// Rings the desktop's alert bell once: the X server's bell, nothing without a display.
namespace platform
{
void ringAlertBell();

// Replaces what ringAlertBell does (tests count the rings); an empty function restores the
// bell.
void setAlertBellHook (std::function<void()> hook);
}
