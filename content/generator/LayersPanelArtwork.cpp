// Pictures of the layers panel, drawn at double density.
//
// Title-bar buttons (70 x 88 for 35 x 44): a white plus, a white minus, two overlapping
// white squares and the add-effect mark (a small square with a plus), each on a
// transparent ground; the pressed forms are the same marks in the panel's turquoise.
// Row backgrounds (512 x 82 for a 41-pixel row): turquoise for a selected layer, grey
// otherwise, with a short row of grip dots centred on the top edge. Dots and lock
// (40 x 40): a turquoise dot for a visible layer, a grey one for a hidden layer and a
// padlock for the canvas layer. The name pill (184 x 36): a dark grey rounded pill. The drag
// shadow (64 x 30 for a 15-pixel strip): black fading from 45 % at the top to clear, stretched
// under a dragged row. The composite-mode row's backgrounds (512 x 122 for a 61-pixel row):
// the plain row's two grounds, taller. Sub-rows (512 x 52 for 26 pixels): a light grey strip,
// pale turquoise when selected, with a thin shadow line at the bottom; a dimmed dot marks a
// sub-layer whose parent is hidden. The sub-layer chooser: a dark item ground (460 x 64) and a
// one-pixel separator. The row's source button (40 x 40): a small framed picture. The source
// wizard's tool (48 x 48): a framed portrait with corner handles, grey, cyan when down.

#include "content/generator/PaintKit.h"

#include <functional>

using namespace paintkit;

namespace
{
const juce::Colour turquoise (0, 200, 215);
const juce::Colour markWhite (240, 240, 240);

juce::MemoryBlock drawPicture (int w, int h, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        draw (g, image.getBounds().toFloat());
    }
    return encodePng (image);
}

enum class Mark { plus, minus, duplicate, addEffect };

void drawMark (juce::Graphics& g, juce::Rectangle<float> area, Mark mark, juce::Colour colour)
{
    const auto c = area.getCentre();
    const float arm = 17.0f, thick = 6.0f;
    g.setColour (colour);
    switch (mark)
    {
        case Mark::plus:
        case Mark::minus:
            fillPlusMark (g, c, arm, thick, mark == Mark::plus);
            break;
        case Mark::duplicate:
            g.drawRoundedRectangle (c.x - 16.0f, c.y - 16.0f, 22.0f, 22.0f, 3.0f, 4.0f);
            g.fillRoundedRectangle (c.x - 5.0f, c.y - 5.0f, 22.0f, 22.0f, 3.0f);
            break;
        case Mark::addEffect:
            g.drawRoundedRectangle (c.x - 17.0f, c.y - 12.0f, 24.0f, 24.0f, 3.0f, 4.0f);
            g.fillRoundedRectangle (c.x + 8.0f, c.y - 14.0f, 4.0f, 14.0f, 1.5f);
            g.fillRoundedRectangle (c.x + 3.0f, c.y - 9.0f, 14.0f, 4.0f, 1.5f);
            break;
    }
}

juce::MemoryBlock drawButton (Mark mark, bool pressed)
{
    return drawPicture (70, 88, [=] (juce::Graphics& g, juce::Rectangle<float> r) {
        // The button hangs over the title bar's top edge: the mark sits in its lower part.
        drawMark (g, r.withTrimmedTop (16.0f), mark, pressed ? turquoise : markWhite);
    });
}

juce::MemoryBlock drawRowBackground (bool selected, int height = 82)
{
    return drawPicture (512, height, [=] (juce::Graphics& g, juce::Rectangle<float> r) {
        const juce::Colour base = selected ? juce::Colour (0, 150, 165) : juce::Colour (88, 88, 88);
        g.setGradientFill (juce::ColourGradient (base.brighter (0.12f), 0.0f, 0.0f, base.darker (0.12f), 0.0f, r.getBottom(), false));
        g.fillRect (r);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (r.removeFromBottom (2.0f));
        // Grip dots along the top edge, centred.
        g.setColour (juce::Colours::white.withAlpha (selected ? 0.55f : 0.35f));
        for (int i = -3; i <= 3; ++i)
            g.fillEllipse (256.0f + 10.0f * (float) i - 2.0f, 4.0f, 4.0f, 4.0f);
    });
}

juce::MemoryBlock drawSubRowBackground (bool selected)
{
    return drawPicture (512, 52, [=] (juce::Graphics& g, juce::Rectangle<float> r) {
        const juce::Colour base = selected ? juce::Colour (150, 214, 222) : juce::Colour (176, 176, 176);
        g.setGradientFill (juce::ColourGradient (base.brighter (0.08f), 0.0f, 0.0f, base.darker (0.08f), 0.0f, r.getBottom(), false));
        g.fillRect (r);
        g.setColour (juce::Colours::black.withAlpha (0.25f));
        g.fillRect (r.removeFromBottom (2.0f));
    });
}

// A portrait in a frame: a head and shoulders under a thin border, dots on the corners.
void drawFramedPortrait (juce::Graphics& g, juce::Rectangle<float> frame, juce::Colour colour, bool handles)
{
    g.setColour (colour);
    g.drawRect (frame, 2.0f);
    const auto c = frame.getCentre();
    const float unit = frame.getWidth() / 10.0f;
    g.fillEllipse (c.x - 1.6f * unit, c.y - 3.2f * unit, 3.2f * unit, 3.2f * unit);
    juce::Path shoulders;
    shoulders.addCentredArc (c.x, frame.getBottom() - 1.0f, 3.4f * unit, 3.0f * unit, 0.0f,
                             -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
    shoulders.closeSubPath();
    g.fillPath (shoulders);
    if (handles)
        for (auto p : { frame.getTopLeft(), frame.getTopRight(), frame.getBottomLeft(), frame.getBottomRight() })
            g.fillEllipse (p.x - 3.5f, p.y - 3.5f, 7.0f, 7.0f);
}

juce::MemoryBlock drawDot (juce::Colour colour)
{
    return drawPicture (40, 40, [=] (juce::Graphics& g, juce::Rectangle<float> r) {
        const auto disc = r.reduced (6.0f);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillEllipse (disc.translated (0.0f, 1.5f));
        g.setGradientFill (juce::ColourGradient (colour.brighter (0.3f), disc.getCentreX(), disc.getY(),
                                                 colour.darker (0.2f), disc.getCentreX(), disc.getBottom(), false));
        g.fillEllipse (disc);
    });
}
}

juce::MemoryBlock drawLayersAddButton (uint32_t) { return drawButton (Mark::plus, false); }
juce::MemoryBlock drawLayersAddButtonPressed (uint32_t) { return drawButton (Mark::plus, true); }
juce::MemoryBlock drawLayersRemoveButton (uint32_t) { return drawButton (Mark::minus, false); }
juce::MemoryBlock drawLayersRemoveButtonPressed (uint32_t) { return drawButton (Mark::minus, true); }
juce::MemoryBlock drawLayersDuplicateButton (uint32_t) { return drawButton (Mark::duplicate, false); }
juce::MemoryBlock drawLayersDuplicateButtonPressed (uint32_t) { return drawButton (Mark::duplicate, true); }
juce::MemoryBlock drawLayersAddEffectButton (uint32_t) { return drawButton (Mark::addEffect, false); }
juce::MemoryBlock drawLayersAddEffectButtonPressed (uint32_t) { return drawButton (Mark::addEffect, true); }
juce::MemoryBlock drawLayerRowSelected (uint32_t) { return drawRowBackground (true); }
juce::MemoryBlock drawLayerRowNormal (uint32_t) { return drawRowBackground (false); }
juce::MemoryBlock drawLayerModeRowSelected (uint32_t) { return drawRowBackground (true, 122); }
juce::MemoryBlock drawLayerModeRowNormal (uint32_t) { return drawRowBackground (false, 122); }
juce::MemoryBlock drawLayerVisibleDot (uint32_t) { return drawDot (turquoise); }
juce::MemoryBlock drawLayerHiddenDot (uint32_t) { return drawDot (juce::Colour (120, 120, 120)); }

juce::MemoryBlock drawLayerLock (uint32_t)
{
    return drawPicture (40, 40, [] (juce::Graphics& g, juce::Rectangle<float>) {
        g.setColour (markWhite);
        juce::Path shackle;
        shackle.addCentredArc (20.0f, 17.0f, 8.0f, 9.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                               juce::MathConstants<float>::halfPi, true);
        g.strokePath (shackle, juce::PathStrokeType (3.5f));
        g.fillRoundedRectangle (9.0f, 17.0f, 22.0f, 17.0f, 3.0f);
        g.setColour (juce::Colour (70, 70, 70));
        g.fillEllipse (18.0f, 22.0f, 4.0f, 4.0f);
        g.fillRect (19.0f, 24.0f, 2.0f, 6.0f);
    });
}

juce::MemoryBlock drawLayerNamePill (uint32_t)
{
    return drawPicture (184, 36, [] (juce::Graphics& g, juce::Rectangle<float> r) {
        g.setColour (juce::Colour (38, 38, 38));
        g.fillRoundedRectangle (r.reduced (1.0f), 17.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (r.reduced (1.0f), 17.0f, 1.5f);
    });
}

juce::MemoryBlock drawLayerDragShadow (uint32_t)
{
    return drawPicture (64, 30, [] (juce::Graphics& g, juce::Rectangle<float> r) {
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), 0.0f, 0.0f,
                                                 juce::Colours::transparentBlack, 0.0f, r.getHeight(), false));
        g.fillRect (r);
    });
}

juce::MemoryBlock drawSubLayerRowSelected (uint32_t) { return drawSubRowBackground (true); }
juce::MemoryBlock drawSubLayerRowNormal (uint32_t) { return drawSubRowBackground (false); }
juce::MemoryBlock drawLayerDimmedDot (uint32_t) { return drawDot (juce::Colour (0, 200, 215).withMultipliedSaturation (0.3f).darker (0.4f)); }

juce::MemoryBlock drawSubLayerChooserItem (uint32_t)
{
    return drawPicture (460, 64, [] (juce::Graphics& g, juce::Rectangle<float> r) {
        g.setColour (juce::Colour (60, 60, 60));
        g.fillRoundedRectangle (r.reduced (2.0f), 8.0f);
    });
}

juce::MemoryBlock drawSubLayerChooserSeparator (uint32_t)
{
    return drawPicture (64, 2, [] (juce::Graphics& g, juce::Rectangle<float> r) {
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.fillRect (r);
    });
}

juce::MemoryBlock drawLayerSourceButton (uint32_t)
{
    return drawPicture (40, 40, [] (juce::Graphics& g, juce::Rectangle<float>) {
        drawFramedPortrait (g, { 8.0f, 8.0f, 24.0f, 24.0f }, markWhite, false);
    });
}

juce::MemoryBlock drawLayerSourceButtonPressed (uint32_t)
{
    return drawPicture (40, 40, [] (juce::Graphics& g, juce::Rectangle<float>) {
        drawFramedPortrait (g, { 8.0f, 8.0f, 24.0f, 24.0f }, turquoise, false);
    });
}

juce::MemoryBlock drawSourceWizardTool (uint32_t)
{
    return drawPicture (48, 48, [] (juce::Graphics& g, juce::Rectangle<float>) {
        drawFramedPortrait (g, { 9.0f, 9.0f, 30.0f, 30.0f }, juce::Colour (0xffc8c8c8), true);
    });
}

juce::MemoryBlock drawSourceWizardToolDown (uint32_t)
{
    return drawPicture (48, 48, [] (juce::Graphics& g, juce::Rectangle<float>) {
        drawFramedPortrait (g, { 9.0f, 9.0f, 30.0f, 30.0f }, juce::Colour (0xff35c9d6), true);
    });
}
