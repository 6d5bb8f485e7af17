/*
 * Derives the first window size from the display's width: 4000 gives 1200 x 780, 1920 gives 1024 x
 * 601.
 */
#include "app/WindowRules.h"

juce::Point<int> computeInitialWindowSize (int displayWidth)
{
    const int w0 = (int) (0.3 * displayWidth);
    const int width = juce::jlimit (1024, 1920, w0);
    const int height = juce::jmax (601, (int) (0.65 * w0));
    return { width, height };
}
