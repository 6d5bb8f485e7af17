// Pictures of the thumbnail chooser: the empty chooser, its frame, the frame and number
// badge under each item, the selection frame, the shadow under the panel's header and the
// panel's "Close" button. Double density.

#include "content/generator/PaintKit.h"

using namespace paintkit;

namespace
{
const juce::Colour turquoise (81, 196, 212);

// A wide rounded button face lit from above.
juce::MemoryBlock drawButtonFace (juce::Colour top, juce::Colour bottom)
{
    return drawPng (184, 62, [=] (juce::Graphics& g, float w, float h)
    {
        const juce::Rectangle<float> face (2.0f, 2.0f, w - 4.0f, h - 6.0f);
        juce::Path outline;
        outline.addRoundedRectangle (face, 10.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 4, { 0, 2 }).drawForPath (g, outline);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, face.getY(), bottom, 0.0f, face.getBottom(), false));
        g.fillPath (outline);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.strokePath (outline, juce::PathStrokeType (1.5f));
    });
}
}

// The chooser before anything is chosen: a dark tile with a faint landscape glyph.
juce::MemoryBlock drawImageListPlaceholder (uint32_t)
{
    return drawPng (100, 100, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (58, 58, 58));
        g.fillRect (0.0f, 0.0f, w, h);
        g.setColour (juce::Colour (206, 212, 214).withAlpha (0.5f));
        g.drawRect (22.0f, 26.0f, w - 44.0f, h - 52.0f, 3.0f);
        juce::Path hills;
        hills.startNewSubPath (25.0f, h - 29.0f);
        hills.lineTo (42.0f, 50.0f);
        hills.lineTo (54.0f, 62.0f);
        hills.lineTo (63.0f, 54.0f);
        hills.lineTo (w - 25.0f, h - 29.0f);
        hills.closeSubPath();
        g.fillPath (hills);
        g.fillEllipse (60.0f, 33.0f, 9.0f, 9.0f);
    });
}

// Behind the chooser: a thin grey rim with a soft inner shade.
juce::MemoryBlock drawImageListChooserFrame (uint32_t)
{
    return drawPng (100, 100, [] (juce::Graphics& g, float w, float h)
    {
        const juce::Rectangle<float> box (1.0f, 1.0f, w - 2.0f, h - 2.0f);
        g.setColour (juce::Colour (24, 24, 24));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (120, 120, 120));
        g.drawRoundedRectangle (box.reduced (1.0f), 4.0f, 2.0f);
    });
}

// Under each item: a drop shadow towards the lower right and a light rim round the item,
// whose own picture covers the middle.
juce::MemoryBlock drawImageListItemFrame (uint32_t)
{
    return drawPng (220, 220, [] (juce::Graphics& g, float w, float h)
    {
        // The item covers w * D / (D + 8) of the box; with 67-pixel items that is 196 of 220.
        const float item = w * 67.0f / 75.0f;
        juce::Path shadow;
        shadow.addRectangle (10.0f, 10.0f, item, item);
        juce::DropShadow (juce::Colours::black.withAlpha (0.8f), 12, { 4, 4 }).drawForPath (g, shadow);
        g.setColour (juce::Colour (160, 160, 160).withAlpha (0.6f));
        g.drawRect (0.0f, 0.0f, item + 3.0f, item + 3.0f, 3.0f);
        juce::ignoreUnused (h);
    });
}

// The disc the item's number sits on.
juce::MemoryBlock drawImageListBadge (uint32_t)
{
    return drawPng (40, 40, [] (juce::Graphics& g, float w, float h)
    {
        const juce::Rectangle<float> disc (2.0f, 2.0f, w - 4.0f, h - 4.0f);
        g.setColour (juce::Colour (20, 20, 20).withAlpha (0.75f));
        g.fillEllipse (disc);
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.drawEllipse (disc.reduced (1.0f), 2.0f);
    });
}

// Round the chosen item: a turquoise rim.
juce::MemoryBlock drawImageListSelectionFrame (uint32_t)
{
    return drawPng (146, 146, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (turquoise);
        g.drawRoundedRectangle (3.0f, 3.0f, w - 6.0f, h - 6.0f, 6.0f, 6.0f);
    });
}

// Under the panel's header: black fading downwards.
juce::MemoryBlock drawImageListShadow (uint32_t)
{
    return drawPng (512, 16, [] (juce::Graphics& g, float w, float h)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.55f), 0.0f, 0.0f,
                                                 juce::Colours::transparentBlack, 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
    });
}

juce::MemoryBlock drawImageListClose (uint32_t)
{
    return drawButtonFace (juce::Colour (110, 110, 110), juce::Colour (78, 78, 78));
}

juce::MemoryBlock drawImageListClosePressed (uint32_t)
{
    return drawButtonFace (turquoise.darker (0.4f), turquoise.darker (0.9f));
}
