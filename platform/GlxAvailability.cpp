/*
 * Opens a brief connection to the default X display to query GLX; without a display the answer is
 * false.
 */
#include "platform/GlxAvailability.h"

#include <X11/Xlib.h>

namespace platform
{
bool windowOpenGLAvailable()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    int opcode = 0, event = 0, error = 0;
    const bool present = XQueryExtension (display, "GLX", &opcode, &event, &error) != 0;
    XCloseDisplay (display);
    return present;
}
}
