/*
 * Draws the progress window and its dialogs with plain Xlib requests and handles their events
 * itself, without a toolkit. connect opens the display, open creates the window, and waitForEvents
 * alternates between emptying the event queue and redrawing the bar until a close request or the
 * deadline. Alerts and questions go through runDialog, which blocks in its own event loop on the
 * same connection and therefore also repaints the progress window. The connection, font and error
 * handler last from constructor to destructor; window and gc last from open to close, and a window
 * of 0 means there is none.
 */
#include "plugin/XlibProgressUI.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <poll.h>

namespace
{
constexpr int progressWidth = 380, progressHeight = 100;
constexpr int dialogWidth = 420, dialogHeight = 150;
constexpr int buttonWidth = 80, buttonHeight = 26;
constexpr double frameSeconds = 0.05;
const char* const waitingText = "Quellaro Pro is painting the image...";

// Xlib's default error handler ends the process: inside a host, a protocol error on the
// window's own connection is ignored instead, and the host's connections keep its handler.
Display* windowConnection = nullptr;
// XSetErrorHandler is process-wide, so the earlier handler is kept to receive the errors of other
// connections. These variables describe one connection, so one XlibProgressUI may exist at a time.
XErrorHandler previousErrorHandler = nullptr;

int ignoreWindowErrors (Display* display, XErrorEvent* error)
{
    if (display == windowConnection)
        return 0;
    return previousErrorHandler != nullptr ? previousErrorHandler (display, error) : 0;
}

GC toGC (void* gc) { return static_cast<GC> (gc); }
XFontStruct* toFont (void* font) { return static_cast<XFontStruct*> (font); }

// Splits the text into lines no wider than width.
std::vector<std::string> wrap (XFontStruct* font, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line, word;
    auto fits = [&] (const std::string& s) { return XTextWidth (font, s.c_str(), (int) s.size()) <= width; };
    auto flushWord = [&]
    {
        if (word.empty())
            return;
        const auto joined = line.empty() ? word : line + " " + word;
        // A word that is too wide on its own still gets a line; it is not split.
        if (fits (joined) || line.empty())
            line = joined;
        else
        {
            lines.push_back (line);
            line = word;
        }
        word.clear();
    };
    for (char c : text)
    {
        if (c == ' ' || c == '\n')
        {
            flushWord();
            if (c == '\n')
            {
                // A newline ends the line even when it is empty, so "a\n\nb" gives three lines:
                // "a", "" and "b".
                lines.push_back (line);
                line.clear();
            }
        }
        else
        {
            word += c;
        }
    }
    flushWord();
    if (! line.empty())
        lines.push_back (line);
    return lines;
}

Window makeWindow (Display* display, int width, int height, const std::string& title, Atom deleteAtom)
{
    const int screen = DefaultScreen (display);
    const int x = (DisplayWidth (display, screen) - width) / 2;
    const int y = (DisplayHeight (display, screen) - height) / 2;
    Window w = XCreateSimpleWindow (display, RootWindow (display, screen), x, y, (unsigned) width, (unsigned) height, 1,
                                    BlackPixel (display, screen), 0xECECEC);
    XStoreName (display, w, title.c_str());
    // With WM_DELETE_WINDOW registered, the window manager's close button arrives as a
    // ClientMessage that the event loops can answer, instead of ending the window or the
    // connection.
    XSetWMProtocols (display, w, &deleteAtom, 1);
    XSizeHints hints {};
    hints.flags = PPosition | PMinSize | PMaxSize;
    hints.x = x;
    hints.y = y;
    // Equal minimum and maximum sizes ask the window manager for a fixed size, which the constant
    // coordinates of the drawing code rely on.
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints (display, w, &hints);
    // Events are selected before the window is mapped, so the first Expose and MapNotify are not
    // missed; runDialog paints only on those.
    XSelectInput (display, w, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
    XMapRaised (display, w);
    return w;
}
}

std::unique_ptr<XlibProgressUI> XlibProgressUI::connect (PluginClock& clock)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return nullptr;
    return std::unique_ptr<XlibProgressUI> (new XlibProgressUI (display, clock));
}

XlibProgressUI::XlibProgressUI (Display* d, PluginClock& c) : display (d), clock (c)
{
    windowConnection = display;
    previousErrorHandler = XSetErrorHandler (ignoreWindowErrors);
    deleteAtom = XInternAtom (display, "WM_DELETE_WINDOW", False);
    font = XLoadQueryFont (display, "-*-helvetica-medium-r-normal--12-*-*-*-*-*-iso8859-1");
    // A server may have neither font. font stays null then, text is not measured or wrapped, and
    // the GC's default font draws it.
    if (font == nullptr)
        font = XLoadQueryFont (display, "fixed");
}

XlibProgressUI::~XlibProgressUI()
{
    close();
    if (font != nullptr)
        XFreeFont (display, toFont (font));
    // X errors arrive asynchronously. XSync waits until the server has handled the requests so
    // far, so their errors still reach ignoreWindowErrors and not the restored handler.
    XSync (display, False);
    XSetErrorHandler (previousErrorHandler);
    windowConnection = nullptr;
    XCloseDisplay (display);
}

void XlibProgressUI::open (const std::string& title)
{
    window = makeWindow (display, progressWidth, progressHeight, title.empty() ? "Quellaro Pro" : title, deleteAtom);
    gc = XCreateGC (display, window, 0, nullptr);
    if (font != nullptr)
        XSetFont (display, toGC (gc), toFont (font)->fid);
    openedAt = clock.now();
    XFlush (display);
}

void XlibProgressUI::drawProgress()
{
    if (window == 0)
        return;
    const int screen = DefaultScreen (display);
    auto g = toGC (gc);
    XSetForeground (display, g, 0xECECEC);
    XFillRectangle (display, window, g, 0, 0, progressWidth, progressHeight);
    XSetForeground (display, g, BlackPixel (display, screen));
    XDrawString (display, window, g, 20, 32, waitingText, (int) std::char_traits<char>::length (waitingText));

    // An indeterminate bar: a block that sweeps back and forth inside the frame.
    const int barX = 20, barY = 52, barW = progressWidth - 40, barH = 14, blockW = 80;
    XSetForeground (display, g, 0xFFFFFF);
    XFillRectangle (display, window, g, barX, barY, barW, barH);
    XSetForeground (display, g, 0x808080);
    XDrawRectangle (display, window, g, barX, barY, barW, barH);
    // One sweep takes 1.5 s, and phase runs from 0 to 2 over the way there and back. At 2.25 s
    // phase is 1.5, along is 0.5 and the block starts at 21 + (int) (0.5 * 258) = 150. At the far
    // end it starts at 279, which keeps it inside the frame's right line at 360.
    const double phase = std::fmod ((clock.now() - openedAt) / 1.5, 2.0);
    const double along = phase < 1.0 ? phase : 2.0 - phase;
    XSetForeground (display, g, 0x2F7BEA);
    XFillRectangle (display, window, g, barX + 1 + (int) (along * (barW - blockW - 2)), barY + 1, blockW, barH - 1);
    XFlush (display);
}

bool XlibProgressUI::waitForEvents (double deadline)
{
    for (;;)
    {
        // poll below sees only the socket, not events Xlib has already read into its queue, so the
        // queue is emptied before each wait.
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            // The window test drops late messages for a dialog that is already destroyed.
            if (event.type == ClientMessage && event.xclient.window == window
                && (Atom) event.xclient.data.l[0] == (Atom) deleteAtom)
                return true;
        }
        drawProgress();
        const double left = deadline - clock.now();
        if (left <= 0)
            return false;
        // Waits at most one frame, 0.05 s or 50 ms, and less near the deadline. Rounding up turns
        // 0.0004 s into 1 ms; rounding down would give 0 and a busy loop.
        pollfd connection { ConnectionNumber (display), POLLIN, 0 };
        ::poll (&connection, 1, (int) std::ceil (std::min (left, frameSeconds) * 1000.0));
    }
}

// The order of buttons matters: the first is the default (Enter, drawn in blue) and the last is
// the cancel answer (Escape or the window's close button). There must be at least one.
int XlibProgressUI::runDialog (const std::string& message, const std::string& text, const std::vector<std::string>& buttons)
{
    Window dialog = makeWindow (display, dialogWidth, dialogHeight, message, deleteAtom);
    if (window != 0)
        XSetTransientForHint (display, dialog, window);
    GC g = XCreateGC (display, dialog, 0, nullptr);
    if (font != nullptr)
        XSetFont (display, g, toFont (font)->fid);
    const int screen = DefaultScreen (display);
    const auto lines = font != nullptr ? wrap (toFont (font), text, dialogWidth - 40) : std::vector<std::string> { text };

    // Buttons are right-aligned with a 20 pixel margin and a 10 pixel gap: two of them start at
    // 230 and 320, and the last ends at 400 of 420.
    auto buttonX = [&] (size_t i) { return dialogWidth - 20 - (int) (buttons.size() - i) * (buttonWidth + 10) + 10; };
    const int buttonY = dialogHeight - buttonHeight - 16;
    auto draw = [&]
    {
        XSetForeground (display, g, 0xECECEC);
        XFillRectangle (display, dialog, g, 0, 0, dialogWidth, dialogHeight);
        XSetForeground (display, g, BlackPixel (display, screen));
        XDrawString (display, dialog, g, 20, 28, message.c_str(), (int) message.size());
        int y = 52;
        for (const auto& line : lines)
        {
            XDrawString (display, dialog, g, 20, y, line.c_str(), (int) line.size());
            y += 16;
        }
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            XSetForeground (display, g, i == 0 ? 0x2F7BEA : 0xFFFFFF);
            XFillRectangle (display, dialog, g, buttonX (i), buttonY, buttonWidth, buttonHeight);
            XSetForeground (display, g, 0x606060);
            XDrawRectangle (display, dialog, g, buttonX (i), buttonY, buttonWidth, buttonHeight);
            XSetForeground (display, g, i == 0 ? 0xFFFFFF : BlackPixel (display, screen));
            const int w = font != nullptr ? XTextWidth (toFont (font), buttons[i].c_str(), (int) buttons[i].size()) : 0;
            XDrawString (display, dialog, g, buttonX (i) + (buttonWidth - w) / 2, buttonY + 17, buttons[i].c_str(),
                         (int) buttons[i].size());
        }
        XFlush (display);
    };

    int chosen = -1;
    while (chosen < 0)
    {
        XEvent event;
        // This blocks without a timeout, so the bar stands still while a dialog is open.
        XNextEvent (display, &event);
        if (event.xany.window == window && event.type == Expose)
            drawProgress();
        // Other events of the progress window are discarded, a close request included, so a click
        // on its close button during a dialog has no effect afterwards.
        if (event.xany.window != dialog)
            continue;
        if (event.type == Expose || event.type == MapNotify)
            draw();
        else if (event.type == ClientMessage && (Atom) event.xclient.data.l[0] == (Atom) deleteAtom)
            chosen = (int) buttons.size() - 1;
        else if (event.type == KeyPress)
        {
            const KeySym key = XLookupKeysym (&event.xkey, 0);
            if (key == XK_Return || key == XK_KP_Enter)
                chosen = 0;
            else if (key == XK_Escape)
                chosen = (int) buttons.size() - 1;
        }
        else if (event.type == ButtonPress)
        {
            for (size_t i = 0; i < buttons.size(); ++i)
                if (event.xbutton.x >= buttonX (i) && event.xbutton.x < buttonX (i) + buttonWidth
                    && event.xbutton.y >= buttonY && event.xbutton.y < buttonY + buttonHeight)
                    chosen = (int) i;
        }
    }
    XFreeGC (display, g);
    XDestroyWindow (display, dialog);
    XFlush (display);
    return chosen;
}

void XlibProgressUI::showAlert (const std::string& message, const std::string& text)
{
    runDialog (message, text, { "OK" });
}

bool XlibProgressUI::askYesNo (const std::string& message, const std::string& text)
{
    // Escape and closing the dialog give index 1, which counts as "No".
    return runDialog (message, text, { "Yes", "No" }) == 0;
}

void XlibProgressUI::close()
{
    // Lets the destructor call close whether or not a window is open.
    if (window == 0)
        return;
    XFreeGC (display, toGC (gc));
    XDestroyWindow (display, window);
    XFlush (display);
    window = 0;
    gc = nullptr;
}
