#pragma once

#include <juce_graphics/juce_graphics.h>

// The main window's first size on a display whose usable area is displayWidth wide: 30 %
// of the width kept within 1024 .. 1920, and a height of 65 % of the unlimited 30 %, at
// least 601.
juce::Point<int> computeInitialWindowSize (int displayWidth);
