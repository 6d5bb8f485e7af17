#pragma once

#include <juce_core/juce_core.h>

// quellaro-test-host's host mode: plays the host that starts the application. For an
// exchange session it writes the request (mode, planes, row padding, selection mask, colour
// profile), the request flag and, when asked, the recorded parameters, starts
// [app, "Photoshop" + folder], waits for it, checks its exit status and the result flag and
// reads the result back. For a file host it starts [app, file...] and waits. Answers the
// program's exit status: 0 when everything came back as expected.
int runHostMode (const juce::StringArray& arguments);
