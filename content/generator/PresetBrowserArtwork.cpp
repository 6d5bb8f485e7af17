// Pictures of the Style Browser at the bottom of the window, double density: the frame
// behind each thumbnail, the delete mark, the favourite star (marked and unmarked), the
// layer-preset badge, the tabs and the tab bar, the strip arrows, the arrows that slide the
// browser down and up, and the add, remove and randomize buttons with their pressed forms.

#include "content/generator/PaintKit.h"

using namespace paintkit;

namespace
{
const juce::Colour turquoise (0, 186, 202);
const juce::Colour markWhite (240, 240, 240);
const juce::Colour darkGrey (52, 52, 52);

juce::Path chevron (float cx, float cy, float halfWidth, float height, bool up)
{
    juce::Path p;
    const float tip = up ? cy - height / 2.0f : cy + height / 2.0f;
    const float base = up ? cy + height / 2.0f : cy - height / 2.0f;
    p.startNewSubPath (cx - halfWidth, base);
    p.lineTo (cx, tip);
    p.lineTo (cx + halfWidth, base);
    return p;
}

void strokeChevron (juce::Graphics& g, const juce::Path& p, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Path star (float cx, float cy, float outer, float inner)
{
    juce::Path p;
    for (int i = 0; i < 10; ++i)
    {
        const float r = (i % 2 == 0) ? outer : inner;
        const float a = juce::MathConstants<float>::pi * (float) i / 5.0f;
        const juce::Point<float> q (cx + r * std::sin (a), cy - r * std::cos (a));
        if (i == 0)
            p.startNewSubPath (q);
        else
            p.lineTo (q);
    }
    p.closeSubPath();
    return p;
}

// A round button of the header (88 x 88 for 44 x 44): a dark disc with a mark.
enum class HeaderMark { add, remove, randomize };

juce::MemoryBlock drawHeaderButton (HeaderMark mark, bool pressed)
{
    return drawPng (88, 88, [=] (juce::Graphics& g, float w, float h)
    {
        const auto c = juce::Point<float> (w / 2.0f, h / 2.0f + 4.0f);
        const auto colour = pressed ? turquoise : markWhite;
        g.setColour (colour);
        const float arm = 14.0f, thick = 5.0f;
        switch (mark)
        {
            case HeaderMark::add:
            case HeaderMark::remove:
                fillPlusMark (g, c, arm, thick, mark == HeaderMark::add);
                break;
            case HeaderMark::randomize:
            {
                g.drawRoundedRectangle (c.x - 15.0f, c.y - 15.0f, 30.0f, 30.0f, 5.0f, 3.5f);
                for (auto d : { juce::Point<float> (-7.0f, -7.0f), { 7.0f, 7.0f }, { 0.0f, 0.0f }, { 7.0f, -7.0f }, { -7.0f, 7.0f } })
                    g.fillEllipse (c.x + d.x - 2.5f, c.y + d.y - 2.5f, 5.0f, 5.0f);
                break;
            }
        }
    });
}

// One tab (214 x 56 for 107 x 28): a flat grey face with a rule on its right edge, lighter
// when selected; the last tab has no rule.
juce::MemoryBlock drawTab (bool selected, bool last)
{
    return drawPng (214, 56, [=] (juce::Graphics& g, float w, float h)
    {
        const auto top = selected ? juce::Colour (200, 200, 200) : juce::Colour (88, 88, 88);
        const auto bottom = selected ? juce::Colour (170, 170, 170) : juce::Colour (70, 70, 70);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
        if (! last)
        {
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillRect (w - 2.0f, 6.0f, 2.0f, h - 12.0f);
        }
    });
}
}

// The frame behind a thumbnail: a dark rounded well with a soft inner shadow.
juce::MemoryBlock drawPresetTileFrame (uint32_t)
{
    return drawPng (220, 220, [] (juce::Graphics& g, float w, float h)
    {
        const juce::Rectangle<float> well (0.0f, 0.0f, w, h);
        g.setColour (juce::Colour (34, 34, 34));
        g.fillRoundedRectangle (well, 8.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (well.reduced (2.0f), 7.0f, 2.0f);
    });
}

// The delete mark: a blue disc with a white bar.
juce::MemoryBlock drawPresetDelete (uint32_t)
{
    return drawPng (46, 46, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillEllipse (3.0f, 4.0f, w - 6.0f, h - 6.0f);
        g.setColour (juce::Colour (30, 120, 230));
        g.fillEllipse (3.0f, 2.0f, w - 6.0f, h - 6.0f);
        g.setColour (juce::Colours::white);
        g.drawEllipse (4.0f, 3.0f, w - 8.0f, h - 8.0f, 2.5f);
        g.fillRoundedRectangle (12.0f, h / 2.0f - 3.5f, w - 24.0f, 5.0f, 2.0f);
    });
}

// The favourite star: filled turquoise when marked, a white outline when not.
juce::MemoryBlock drawPresetFavouriteOn (uint32_t)
{
    return drawPng (46, 46, [] (juce::Graphics& g, float w, float h)
    {
        const auto s = star (w / 2.0f, h / 2.0f + 1.0f, 19.0f, 8.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 3, { 0, 1 }).drawForPath (g, s);
        g.setColour (turquoise);
        g.fillPath (s);
        g.setColour (juce::Colours::white);
        g.strokePath (s, juce::PathStrokeType (2.0f));
    });
}

juce::MemoryBlock drawPresetFavouriteOff (uint32_t)
{
    return drawPng (46, 46, [] (juce::Graphics& g, float w, float h)
    {
        const auto s = star (w / 2.0f, h / 2.0f + 1.0f, 19.0f, 8.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillPath (s);
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.strokePath (s, juce::PathStrokeType (2.5f));
    });
}

// The layer-preset badge: two stacked white sheets on a dark disc.
juce::MemoryBlock drawPresetLayerBadge (uint32_t)
{
    return drawPng (46, 46, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (darkGrey.withAlpha (0.85f));
        g.fillEllipse (1.0f, 1.0f, w - 2.0f, h - 2.0f);
        g.setColour (markWhite);
        g.drawRoundedRectangle (11.0f, 10.0f, 18.0f, 18.0f, 2.0f, 3.0f);
        g.fillRoundedRectangle (17.0f, 17.0f, 18.0f, 18.0f, 2.0f);
    });
}

juce::MemoryBlock drawPresetTab (uint32_t) { return drawTab (false, false); }
juce::MemoryBlock drawPresetTabSelected (uint32_t) { return drawTab (true, false); }
juce::MemoryBlock drawPresetTabLast (uint32_t) { return drawTab (false, true); }
juce::MemoryBlock drawPresetTabLastSelected (uint32_t) { return drawTab (true, true); }

// The bar behind the tabs and the "PRESETS" title: light grey with a shadow below.
juce::MemoryBlock drawPresetTabBar (uint32_t)
{
    return drawPng (214, 56, [] (juce::Graphics& g, float w, float h)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (176, 176, 176), 0.0f, 0.0f,
                                                 juce::Colour (150, 150, 150), 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (0.0f, h - 2.0f, w, 2.0f);
    });
}

// The strip arrows (60 x 60 for 30 x 30): a dark chevron, turquoise when pressed.
template <bool right, bool pressed>
juce::MemoryBlock drawPresetStripArrow (uint32_t)
{
    return drawPng (60, 60, [] (juce::Graphics& g, float w, float h)
    {
        juce::Path p;
        const float cx = w / 2.0f, cy = h / 2.0f;
        p.startNewSubPath (cx + (right ? -6.0f : 6.0f), cy - 12.0f);
        p.lineTo (cx + (right ? 6.0f : -6.0f), cy);
        p.lineTo (cx + (right ? -6.0f : 6.0f), cy + 12.0f);
        strokeChevron (g, p, pressed ? turquoise : juce::Colour (60, 60, 60), 5.0f);
    });
}
template juce::MemoryBlock drawPresetStripArrow<false, false> (uint32_t);
template juce::MemoryBlock drawPresetStripArrow<false, true> (uint32_t);
template juce::MemoryBlock drawPresetStripArrow<true, false> (uint32_t);
template juce::MemoryBlock drawPresetStripArrow<true, true> (uint32_t);

// The arrows that slide the browser (82 x 60 for 41 x 30): a tab with rounded top corners
// and a chevron, pointing down on the browser and up at the window's bottom edge.
template <bool up>
juce::MemoryBlock drawPresetSlideArrow (uint32_t)
{
    return drawPng (82, 60, [] (juce::Graphics& g, float w, float h)
    {
        juce::Path tab;
        tab.addRoundedRectangle (4.0f, 4.0f, w - 8.0f, h, 10.0f, 10.0f, true, true, false, false);
        g.setColour (juce::Colour (77, 77, 77));
        g.fillPath (tab);
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.strokePath (tab, juce::PathStrokeType (2.0f));
        strokeChevron (g, chevron (w / 2.0f, h / 2.0f + 2.0f, 12.0f, 10.0f, up), markWhite, 4.5f);
    });
}
template juce::MemoryBlock drawPresetSlideArrow<false> (uint32_t);
template juce::MemoryBlock drawPresetSlideArrow<true> (uint32_t);

juce::MemoryBlock drawPresetAdd (uint32_t) { return drawHeaderButton (HeaderMark::add, false); }
juce::MemoryBlock drawPresetAddPressed (uint32_t) { return drawHeaderButton (HeaderMark::add, true); }
juce::MemoryBlock drawPresetRemove (uint32_t) { return drawHeaderButton (HeaderMark::remove, false); }
juce::MemoryBlock drawPresetRemovePressed (uint32_t) { return drawHeaderButton (HeaderMark::remove, true); }
juce::MemoryBlock drawPresetRandomize (uint32_t) { return drawHeaderButton (HeaderMark::randomize, false); }
juce::MemoryBlock drawPresetRandomizePressed (uint32_t) { return drawHeaderButton (HeaderMark::randomize, true); }
