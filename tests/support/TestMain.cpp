#include "support/TestHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdio>

// Last: Xlib's macros clash with the names above.
#include <X11/Xlib.h>

namespace
{
// The tests share a display with other tests' windows, which come and go: a request about
// a window that has just gone away must not end the run, as Xlib's own handler would. The
// application's start puts the same tolerance in place.
int tolerateXErrors (Display* display, XErrorEvent* event)
{
    char text[160] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text) - 1);
    std::fprintf (stderr, "X error ignored: %s (request %d)\n", text, (int) event->request_code);
    return 0;
}
}

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testing_support::useFreshHome();
    juce::ScopedJuceInitialiser_GUI juce;
    XSetErrorHandler (tolerateXErrors);
    return RUN_ALL_TESTS();
}
