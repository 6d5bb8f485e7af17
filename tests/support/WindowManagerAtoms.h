#pragma once

// Under a bare virtual display no window manager has created the standard window-manager
// atoms, and JUCE, which only looks them up, then sends an invalid protocol list when it
// creates a window. A test program that opens windows defines one of these at namespace
// scope, so that the atoms exist before JUCE opens its display. The connection stays open
// so that the server keeps the atoms.
#include <X11/Xlib.h>

struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        auto* display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        const char* names[] = { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                "_NET_WM_STATE_HIDDEN" };
        for (auto* name : names)
            XInternAtom (display, name, False);
        XSync (display, False);
    }
};
