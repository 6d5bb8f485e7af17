// Clicks a window's close button the way a window manager does: sends it WM_DELETE_WINDOW.
//   quellaro-send-window-close <window id>

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

// Parses the window id, fills in one client message and sends it over a short-lived display
// connection.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: quellaro-send-window-close <window id>\n");
        return 1;
    }
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no display\n");
        return 1;
    }
    XEvent event {};
    event.xclient.type = ClientMessage;
    // Base 0 accepts prefixed hexadecimal as well as decimal: 0x1f and 31 give the same window.
    event.xclient.window = (Window) std::strtoul (argv[1], nullptr, 0);
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it selected.
    const Status sent = XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
    XSync (display, False);
    XCloseDisplay (display);
    // Nonzero means only that the event could be encoded for sending, not that the window closed.
    return sent != 0 ? 0 : 1;
}
