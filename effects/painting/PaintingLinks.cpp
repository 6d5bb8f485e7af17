#include "effects/painting/PaintingLinks.h"

PaintingLinks& getPaintingLinks()
{
    static PaintingLinks links;
    return links;
}

juce::String trimTextureName (const juce::String& name)
{
    if (name.endsWith (".jpg") || name.endsWith (".png"))
        return name.dropLastCharacters (4);
    return name;
}
