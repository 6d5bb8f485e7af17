#pragma once

#include <juce_core/juce_core.h>

// Three settings can be linked across every painting layer of the process: canvas strength,
// colour enhance and the artistic finish. While a link is on, every painting layer renders
// and shows the shared value instead of its own field; the layer's own field keeps its last
// value. The soft-paint and signature layers read them too.
struct PaintingLinks
{
    bool canvasStrengthLinked = false;
    bool colorEnhanceLinked = false;
    bool artisticFinishLinked = false;
    float canvasStrength = 0.3f;
    float colorEnhanceStrength = 0.3f;
    float artisticFinishStrength = 0.3f;
    juce::String artisticFinishFilename { "Artistic_01" };
};

// The process-wide links; read and written on the message thread, read by renders.
PaintingLinks& getPaintingLinks();

// A stored finish texture name without a trailing ".jpg" or, failing that, ".png".
juce::String trimTextureName (const juce::String& name);
