// Pictures of the toolkit's widgets: the busy wheel, the top bar's button faces, the count
// badge, the pill button pieces, the panel frame pieces and the busy overlay's box. All are
// drawn for double-density displays and shown at half their pixel size.

#include "content/generator/PaintKit.h"

#include <cmath>

using namespace paintkit;

namespace
{
juce::Colour grey (int level, float alpha = 1.0f)
{
    return juce::Colour ((juce::uint8) level, (juce::uint8) level, (juce::uint8) level, alpha);
}

template <typename Draw>
juce::MemoryBlock drawPicture (int w, int h, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (image);
        draw (g, (float) w, (float) h);
    }
    return encodePng (image);
}

// Sixteen thin spokes round the centre; alphaOfSpoke gives each spoke's opacity.
template <typename Alpha>
juce::MemoryBlock drawWheel (Alpha&& alphaOfSpoke)
{
    return drawPicture (130, 130, [&] (juce::Graphics& g, float w, float h)
    {
        const float cx = w * 0.5f, cy = h * 0.5f;
        for (int i = 0; i < 16; ++i)
        {
            const float alpha = alphaOfSpoke (i);
            if (alpha <= 0.0f)
                continue;
            juce::Path spoke;
            spoke.addRoundedRectangle (cx - 4.0f, cy - 60.0f, 8.0f, 30.0f, 4.0f);
            spoke.applyTransform (juce::AffineTransform::rotation ((float) i * juce::MathConstants<float>::pi / 8.0f, cx, cy));
            g.setColour (juce::Colours::white.withAlpha (alpha));
            g.fillPath (spoke);
        }
    });
}

// The turquoise of the pill buttons.
const juce::Colour pillColour (81, 196, 212);

// One piece of the pill button: part 0 the left end, 1 the middle, 2 the right end.
juce::MemoryBlock drawPillPiece (bool filled, int part)
{
    return drawPicture (12, 54, [&] (juce::Graphics& g, float w, float h)
    {
        // The whole pill as if it were 36 px wide; each piece shows its own slice of it.
        const float pillWidth = 36.0f;
        const float offset = part == 0 ? 0.0f : (part == 1 ? -12.0f : w - pillWidth);
        const juce::Rectangle<float> pill (offset, 0.0f, pillWidth, h);
        if (filled)
        {
            g.setColour (pillColour.withAlpha (0.95f));
            g.fillRoundedRectangle (pill.reduced (0.5f), 12.0f);
        }
        else
        {
            g.setColour (pillColour.withAlpha (0.9f));
            g.drawRoundedRectangle (pill.reduced (1.0f), 12.0f, 2.0f);
        }
    });
}

// Panel frame pieces. row 0 the title bar, 1 the body, 2 the bottom bar; part 0 the left
// cap, 1 the middle, 2 the right cap (the mirror of the left one).
juce::MemoryBlock drawPanelPiece (int row, int part)
{
    const int width = part == 1 ? 118 : 52;
    return drawPicture (width, 54, [&] (juce::Graphics& g, float w, float h)
    {
        if (part == 2)
            g.addTransform (juce::AffineTransform (-1.0f, 0.0f, w, 0.0f, 1.0f, 0.0f));

        const juce::Colour edge = grey (24);
        const bool cap = part != 1;
        if (row == 0)
        {
            // Dark top line (and left edge on a cap), then the fill with a faint band above.
            juce::Path outer, inner;
            outer.addRoundedRectangle (0.0f, 0.0f, w + 40.0f, h + 40.0f, cap ? 14.0f : 0.0f, cap ? 14.0f : 0.0f,
                                       cap, false, false, false);
            inner.addRoundedRectangle (cap ? 2.0f : -2.0f, 2.0f, w + 40.0f, h + 40.0f, cap ? 12.0f : 0.0f,
                                       cap ? 12.0f : 0.0f, cap, false, false, false);
            g.setColour (edge);
            g.fillPath (outer);
            g.setGradientFill (juce::ColourGradient (grey (62), 0.0f, 2.0f, grey (46), 0.0f, 16.0f, false));
            g.fillPath (inner);
        }
        else if (row == 1)
        {
            g.fillAll (grey (39));
            g.setColour (edge);
            if (part == 0)
                g.fillRect (0.0f, 0.0f, 1.0f, h);
            else if (part == 2)
                g.fillRect (0.0f, 0.0f, 2.0f, h); // drawn mirrored: the right edge
        }
        else
        {
            juce::Path outer, inner;
            outer.addRoundedRectangle (0.0f, -40.0f, w + 40.0f, h + 40.0f, cap ? 14.0f : 0.0f, cap ? 14.0f : 0.0f,
                                       false, false, cap, false);
            inner.addRoundedRectangle (cap ? 2.0f : -2.0f, -42.0f, w + 40.0f, h + 40.0f, cap ? 12.0f : 0.0f,
                                       cap ? 12.0f : 0.0f, false, false, cap, false);
            g.setColour (edge);
            g.fillPath (outer);
            g.setColour (grey (39));
            g.fillPath (inner);
        }
    });
}

// The insets of a panel's content area: dark edge lines left and right, and for the top
// inset a shadow falling from its top edge.
juce::MemoryBlock drawInset (bool top)
{
    return drawPicture (446, 54, [&] (juce::Graphics& g, float w, float h)
    {
        g.fillAll (grey (32));
        if (top)
        {
            g.setGradientFill (juce::ColourGradient (grey (10, 0.9f), 0.0f, 0.0f, grey (10, 0.0f), 0.0f, 10.0f, false));
            g.fillRect (0.0f, 0.0f, w, 10.0f);
        }
        g.setColour (grey (20));
        g.fillRect (0.0f, 0.0f, 2.0f, h);
        g.fillRect (w - 2.0f, 0.0f, 2.0f, h);
    });
}
}

juce::MemoryBlock drawActivityWheel (uint32_t)
{
    // One fully opaque spoke, fading round the circle behind it.
    return drawWheel ([] (int i) { return 1.0f - (float) i / 16.0f * 0.9f; });
}

juce::MemoryBlock drawActivityWheelStill (uint32_t)
{
    // Two bright groups opposite each other, faint or missing spokes between.
    return drawWheel ([] (int i)
    {
        const int inGroup = i % 8;
        return inGroup < 3 ? 1.0f - (float) inGroup * 0.2f : (inGroup == 5 ? 0.0f : 0.18f);
    });
}

juce::MemoryBlock drawMenuButtonClear (uint32_t)
{
    return drawPicture (102, 60, [] (juce::Graphics&, float, float) {});
}

juce::MemoryBlock drawMenuButtonPad (uint32_t)
{
    return drawPicture (102, 60, [] (juce::Graphics& g, float w, float h)
    {
        const auto pad = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (2.0f);
        // Soft edges: a faint darker rim under the pad, a light line along its top.
        g.setColour (grey (20, 0.5f));
        g.fillRoundedRectangle (pad.expanded (1.5f), 11.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (54, 54, 55), 0.0f, pad.getY(),
                                                 juce::Colour (37, 37, 38), 0.0f, pad.getBottom(), false));
        g.fillRoundedRectangle (pad, 10.0f);
        g.setColour (grey (90, 0.35f));
        g.drawHorizontalLine ((int) pad.getY() + 1, pad.getX() + 8.0f, pad.getRight() - 8.0f);
    });
}

juce::MemoryBlock drawNotifyBadge (uint32_t)
{
    return drawPicture (26, 26, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colours::white);
        g.fillEllipse (0.0f, 0.0f, w, h);
        g.setGradientFill (juce::ColourGradient (juce::Colour (235, 32, 16), w * 0.5f, h * 0.5f,
                                                 juce::Colour (160, 18, 8), w * 0.5f, 2.0f, true));
        g.fillEllipse (2.0f, 2.0f, w - 4.0f, h - 4.0f);
    });
}

juce::MemoryBlock drawPillOutlineLeft (uint32_t) { return drawPillPiece (false, 0); }
juce::MemoryBlock drawPillOutlineMiddle (uint32_t) { return drawPillPiece (false, 1); }
juce::MemoryBlock drawPillOutlineRight (uint32_t) { return drawPillPiece (false, 2); }
juce::MemoryBlock drawPillFilledLeft (uint32_t) { return drawPillPiece (true, 0); }
juce::MemoryBlock drawPillFilledMiddle (uint32_t) { return drawPillPiece (true, 1); }
juce::MemoryBlock drawPillFilledRight (uint32_t) { return drawPillPiece (true, 2); }

juce::MemoryBlock drawPanelTitleLeft (uint32_t) { return drawPanelPiece (0, 0); }
juce::MemoryBlock drawPanelTitleMiddle (uint32_t) { return drawPanelPiece (0, 1); }
juce::MemoryBlock drawPanelTitleRight (uint32_t) { return drawPanelPiece (0, 2); }
juce::MemoryBlock drawPanelBodyLeft (uint32_t) { return drawPanelPiece (1, 0); }
juce::MemoryBlock drawPanelBodyMiddle (uint32_t) { return drawPanelPiece (1, 1); }
juce::MemoryBlock drawPanelBodyRight (uint32_t) { return drawPanelPiece (1, 2); }
juce::MemoryBlock drawPanelBottomLeft (uint32_t) { return drawPanelPiece (2, 0); }
juce::MemoryBlock drawPanelBottomMiddle (uint32_t) { return drawPanelPiece (2, 1); }
juce::MemoryBlock drawPanelBottomRight (uint32_t) { return drawPanelPiece (2, 2); }
juce::MemoryBlock drawPanelTopInset (uint32_t) { return drawInset (true); }
juce::MemoryBlock drawPanelCentreInset (uint32_t) { return drawInset (false); }

juce::MemoryBlock drawActivityBackground (uint32_t)
{
    return drawPicture (472, 338, [] (juce::Graphics& g, float w, float h)
    {
        const auto box = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (22.0f);
        juce::Path body;
        body.addRoundedRectangle (box, 24.0f);
        // The shadow only outside the box, so that the box stays as translucent as its fill.
        juce::Path outside;
        outside.addRectangle (0.0f, 0.0f, w, h);
        outside.addPath (body);
        outside.setUsingNonZeroWinding (false);
        g.saveState();
        g.reduceClipRegion (outside);
        juce::DropShadow (grey (0, 0.7f), 20, {}).drawForPath (g, body);
        g.restoreState();
        g.setColour (juce::Colour (52, 52, 52).withAlpha ((juce::uint8) 102));
        g.fillPath (body);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.strokePath (body, juce::PathStrokeType (2.0f));
    });
}

juce::MemoryBlock drawSliderCentreMark (uint32_t)
{
    return drawPicture (2, 35, [] (juce::Graphics& g, float, float h)
    {
        g.setColour (grey (144));
        g.fillRect (0.0f, 0.0f, 1.0f, h);
        g.setColour (grey (228));
        g.fillRect (1.0f, 0.0f, 1.0f, h);
    });
}

juce::MemoryBlock drawTabTitleBubble (uint32_t)
{
    return drawPicture (190, 104, [] (juce::Graphics& g, float w, float h)
    {
        const auto box = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (3.0f);
        g.setColour (grey (0, 0.45f));
        g.fillRoundedRectangle (box.expanded (2.0f), 18.0f);
        g.setColour (juce::Colours::white.withAlpha (0.4f));
        g.fillRoundedRectangle (box, 16.0f);
    });
}

namespace
{
// A small house: a roof over a body with a door, in double density.
juce::Path housePath (float w, float h)
{
    juce::Path house;
    house.startNewSubPath (w * 0.5f, h * 0.14f);
    house.lineTo (w * 0.86f, h * 0.46f);
    house.lineTo (w * 0.76f, h * 0.46f);
    house.lineTo (w * 0.76f, h * 0.84f);
    house.lineTo (w * 0.58f, h * 0.84f);
    house.lineTo (w * 0.58f, h * 0.62f);
    house.lineTo (w * 0.42f, h * 0.62f);
    house.lineTo (w * 0.42f, h * 0.84f);
    house.lineTo (w * 0.24f, h * 0.84f);
    house.lineTo (w * 0.24f, h * 0.46f);
    house.lineTo (w * 0.14f, h * 0.46f);
    house.closeSubPath();
    return house;
}
}

juce::MemoryBlock drawHomeTabOutline (uint32_t)
{
    return drawPicture (48, 48, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (96, 99, 102));
        g.strokePath (housePath (w, h), juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered));
    });
}

juce::MemoryBlock drawHomeTabFilled (uint32_t)
{
    return drawPicture (48, 48, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (juce::Colour (79, 195, 212));
        const auto house = housePath (w, h);
        g.fillPath (house);
        g.strokePath (house, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered));
    });
}

juce::MemoryBlock drawToolSeparator (uint32_t)
{
    return drawPicture (4, 46, [] (juce::Graphics& g, float, float h)
    {
        g.setColour (grey (100));
        g.fillRect (0.0f, 0.0f, 3.0f, h);
        g.setColour (juce::Colours::black);
        g.fillRect (3.0f, 0.0f, 1.0f, h);
    });
}

juce::MemoryBlock drawItemHighlight (uint32_t)
{
    return drawPicture (516, 72, [] (juce::Graphics& g, float, float) { g.fillAll (grey (129)); });
}

juce::MemoryBlock drawItemSeparator (uint32_t)
{
    // An etched line: a dark row over a lighter one.
    return drawPicture (294, 2, [] (juce::Graphics& g, float w, float)
    {
        g.setColour (juce::Colour (60, 59, 64));
        g.fillRect (0.0f, 0.0f, w, 1.0f);
        g.setColour (juce::Colour (96, 97, 100));
        g.fillRect (0.0f, 1.0f, w, 1.0f);
    });
}

namespace
{
// A glossy pill: a vertical gradient from the top colour to the bottom colour, with a
// thin darker rim.
juce::MemoryBlock drawPill (juce::Colour top, juce::Colour bottom)
{
    return drawPicture (194, 62, [=] (juce::Graphics& g, float w, float h)
    {
        const auto pill = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (1.5f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, pill.getY(), bottom, 0.0f, pill.getBottom(), false));
        g.fillRoundedRectangle (pill, pill.getHeight() * 0.5f);
        g.setColour (bottom.darker (0.5f).withAlpha (0.8f));
        g.drawRoundedRectangle (pill, pill.getHeight() * 0.5f, 1.5f);
    });
}
}

juce::MemoryBlock drawDoneButtonBlue (uint32_t)
{
    return drawPill (juce::Colour (111, 149, 182), juce::Colour (49, 97, 156));
}

juce::MemoryBlock drawDoneButtonLightBlue (uint32_t)
{
    return drawPill (juce::Colour (150, 203, 244), juce::Colour (52, 128, 211));
}

namespace
{
// A check box: a rounded square of one grey; with the mark, a white tick over it.
juce::MemoryBlock drawCheckbox (juce::Colour fill, bool withMark)
{
    return drawPicture (32, 32, [=] (juce::Graphics& g, float w, float h)
    {
        g.setColour (fill);
        g.fillRoundedRectangle (juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (1.0f), 4.0f);
        if (withMark)
        {
            juce::Path tick;
            tick.startNewSubPath (w * 0.24f, h * 0.52f);
            tick.lineTo (w * 0.43f, h * 0.72f);
            tick.lineTo (w * 0.78f, h * 0.28f);
            g.setColour (juce::Colours::white);
            g.strokePath (tick, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    });
}

// The wide bar of the rebuild button: a glossy gradient with rounded ends.
juce::MemoryBlock drawBar (juce::Colour top, juce::Colour bottom)
{
    return drawPicture (386, 62, [=] (juce::Graphics& g, float w, float h)
    {
        const auto bar = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (1.5f);
        g.setGradientFill (juce::ColourGradient (top, 0.0f, bar.getY(), bottom, 0.0f, bar.getBottom(), false));
        g.fillRoundedRectangle (bar, bar.getHeight() * 0.5f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (bar, bar.getHeight() * 0.5f, 1.5f);
    });
}
}

juce::MemoryBlock drawCheckboxUnchecked (uint32_t) { return drawCheckbox (juce::Colour (51, 50, 50), false); }
juce::MemoryBlock drawCheckboxChecked (uint32_t) { return drawCheckbox (juce::Colour (79, 79, 79), true); }
juce::MemoryBlock drawRebuildBar (uint32_t) { return drawBar (juce::Colour (55, 55, 55), juce::Colour (24, 24, 24)); }
juce::MemoryBlock drawRebuildBarPressed (uint32_t) { return drawBar (juce::Colour (84, 84, 84), juce::Colour (30, 30, 30)); }

juce::MemoryBlock drawDoneButtonDark (uint32_t)
{
    return drawPill (juce::Colour (55, 55, 55), juce::Colour (23, 23, 23));
}
