// Pictures of the segmented choosers, the picture slot and the alert sheets: segment button
// pieces for the two button heights, the scrolling strip's rules, background and arrows,
// the empty slot with its close badge, and the fade message's panel. Double density.

#include "content/generator/PaintKit.h"

#include <cmath>

using namespace paintkit;

namespace
{
// Runs draw on a new w by h picture that starts fully transparent, then returns it as PNG bytes.
// The drawing code gets the size in pixels as floats, so pictures for a double-density screen are
// laid out in real pixels, not points.
template <typename Draw>
juce::MemoryBlock drawPicture (int w, int h, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    {
        // The inner scope destroys the Graphics before encodePng reads the image, so drawing that
        // the context still holds has reached the pixels by then.
        juce::Graphics g (image);
        draw (g, (float) w, (float) h);
    }
    return encodePng (image);
}

// Shared by the outline and the filled pieces, so both states of a button match in colour.
const juce::Colour segmentColour (81, 196, 212);

// One 12-pixel-wide segment piece. shape 0 the rounded left end, 1 the top and bottom
// rules, 2 the rules with a divider at the right edge, 3 the rounded right end.
juce::MemoryBlock drawSegmentPiece (int height, int shape, bool filled)
{
    // Capturing by copy is enough, since drawPicture calls the lambda before it returns.
    return drawPicture (12, height, [=] (juce::Graphics& g, float w, float h)
    {
        g.setColour (segmentColour);
        const float rule = 2.0f, radius = 10.0f;
        if (shape == 0 || shape == 3)
        {
            // A rounded rectangle reaching well past the piece; the piece shows its end.
            const float x = shape == 0 ? 0.0f : w - 40.0f;
            // With a width of 12, shape 0 covers x 0 to 40 and shape 3 covers -28 to 12. The two
            // corners at the far end fall outside the picture, and the radius of 10 leaves 2
            // straight pixels to meet the next piece.
            const juce::Rectangle<float> body (x, 0.0f, 40.0f, h);
            // The outline is inset by half its thickness, so the 2-pixel stroke covers pixels 0 to
            // 2 and lines up with the rules of shapes 1 and 2.
            if (filled)
                g.fillRoundedRectangle (body, radius);
            else
                g.drawRoundedRectangle (body.reduced (rule * 0.5f), radius, rule);
            return;
        }
        // Filled shapes 1 and 2 give the same picture: the whole piece in the segment colour, with
        // no divider, which could not be seen in that colour anyway.
        if (filled)
        {
            g.fillAll();
            return;
        }
        g.fillRect (0.0f, 0.0f, w, rule);
        g.fillRect (0.0f, h - rule, w, rule);
        // The divider takes the last two columns, 10 to 12, at full height.
        if (shape == 2)
            g.fillRect (w - rule, 0.0f, rule, h);
    });
}

// A 224 by 4 strip shaded from top to bottom; the colour does not change along x, so it can be
// stretched sideways without showing.
juce::MemoryBlock drawRule (juce::Colour top, juce::Colour bottom)
{
    return drawPicture (224, 4, [=] (juce::Graphics& g, float w, float h)
    {
        g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, h, false));
        g.fillRect (0.0f, 0.0f, w, h);
    });
}

// An arrow head pointing left (or right), in the middle of a 60 x 60 picture.
juce::MemoryBlock drawArrow (bool pointsRight, juce::Colour colour)
{
    return drawPicture (60, 60, [=] (juce::Graphics& g, float w, float h)
    {
        juce::Path chevron;
        chevron.startNewSubPath (36.0f, 16.0f);
        chevron.lineTo (22.0f, 30.0f);
        chevron.lineTo (36.0f, 44.0f);
        // Mirrors about the picture's centre, so x becomes 60 - x: the tip moves from 22 to 38 and
        // the open ends from 36 to 24.
        if (pointsRight)
            chevron.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, w * 0.5f, h * 0.5f));
        g.setColour (colour);
        g.strokePath (chevron, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}

const juce::Colour arrowTurquoise (79, 195, 212);
const juce::Colour arrowGrey (96, 99, 102);
}

// The heights passed here are twice the number in the name: 44 pixels for 22 and 54 for 27. The
// seed is left unnamed because these pictures contain nothing random.
juce::MemoryBlock drawSegment22LeftEndOutline (uint32_t) { return drawSegmentPiece (44, 0, false); }
juce::MemoryBlock drawSegment22RulesOutline (uint32_t) { return drawSegmentPiece (44, 1, false); }
juce::MemoryBlock drawSegment22DividerOutline (uint32_t) { return drawSegmentPiece (44, 2, false); }
juce::MemoryBlock drawSegment22RightEndOutline (uint32_t) { return drawSegmentPiece (44, 3, false); }
juce::MemoryBlock drawSegment22LeftEndFilled (uint32_t) { return drawSegmentPiece (44, 0, true); }
juce::MemoryBlock drawSegment22RulesFilled (uint32_t) { return drawSegmentPiece (44, 1, true); }
juce::MemoryBlock drawSegment22DividerFilled (uint32_t) { return drawSegmentPiece (44, 2, true); }
juce::MemoryBlock drawSegment22RightEndFilled (uint32_t) { return drawSegmentPiece (44, 3, true); }
juce::MemoryBlock drawSegment27LeftEndOutline (uint32_t) { return drawSegmentPiece (54, 0, false); }
juce::MemoryBlock drawSegment27RulesOutline (uint32_t) { return drawSegmentPiece (54, 1, false); }
juce::MemoryBlock drawSegment27DividerOutline (uint32_t) { return drawSegmentPiece (54, 2, false); }
juce::MemoryBlock drawSegment27RightEndOutline (uint32_t) { return drawSegmentPiece (54, 3, false); }
juce::MemoryBlock drawSegment27LeftEndFilled (uint32_t) { return drawSegmentPiece (54, 0, true); }
juce::MemoryBlock drawSegment27RulesFilled (uint32_t) { return drawSegmentPiece (54, 1, true); }
juce::MemoryBlock drawSegment27DividerFilled (uint32_t) { return drawSegmentPiece (54, 2, true); }
juce::MemoryBlock drawSegment27RightEndFilled (uint32_t) { return drawSegmentPiece (54, 3, true); }

// The top rule darkens downwards and the bottom rule lightens, so the strip between them looks
// sunken.
juce::MemoryBlock drawStripTopRule (uint32_t) { return drawRule ({ 45, 45, 45 }, { 18, 18, 18 }); }
juce::MemoryBlock drawStripBottomRule (uint32_t) { return drawRule ({ 15, 15, 15 }, { 31, 31, 31 }); }

juce::MemoryBlock drawStripBackground (uint32_t)
{
    return drawPicture (216, 48, [] (juce::Graphics& g, float w, float h)
    {
        // The gradient runs from y 1 to 46 because the first row and the last two are painted over
        // below with flat lines.
        g.setGradientFill (juce::ColourGradient (juce::Colour (70, 70, 70), 0.0f, 1.0f,
                                                 juce::Colour (45, 45, 45), 0.0f, h - 2.0f, false));
        g.fillRect (0.0f, 0.0f, w, h);
        g.setColour (juce::Colour (59, 59, 59));
        g.fillRect (0.0f, 0.0f, w, 1.0f);
        g.setColour (juce::Colour (30, 30, 30));
        g.fillRect (0.0f, h - 2.0f, w, 2.0f);
    });
}

juce::MemoryBlock drawStripArrowLeft (uint32_t) { return drawArrow (false, arrowTurquoise); }
juce::MemoryBlock drawStripArrowLeftGrey (uint32_t) { return drawArrow (false, arrowGrey); }
juce::MemoryBlock drawStripArrowRight (uint32_t) { return drawArrow (true, arrowTurquoise); }
juce::MemoryBlock drawStripArrowRightGrey (uint32_t) { return drawArrow (true, arrowGrey); }

juce::MemoryBlock drawEmptyImageSlot (uint32_t)
{
    return drawPicture (116, 116, [] (juce::Graphics& g, float w, float h)
    {
        juce::Path frame;
        frame.addRectangle (0.0f, 0.0f, w, h);
        frame.addRectangle (10.0f, 10.0f, w - 20.0f, h - 20.0f);
        // Even-odd filling makes the inner rectangle a hole. Both rectangles wind the same way, so
        // non-zero winding would fill the middle too, instead of leaving a 10-pixel frame around a
        // transparent 96 by 96 opening.
        frame.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (70, 70, 70));
        g.fillPath (frame);
        // A small plus: "put a picture here".
        g.setColour (juce::Colour (206, 212, 214).withAlpha (0.7f));
        g.fillRoundedRectangle (w * 0.5f - 2.0f, h * 0.5f - 12.0f, 4.0f, 24.0f, 2.0f);
        g.fillRoundedRectangle (w * 0.5f - 12.0f, h * 0.5f - 2.0f, 24.0f, 4.0f, 2.0f);
    });
}

juce::MemoryBlock drawCloseBadge (uint32_t)
{
    return drawPicture (46, 46, [] (juce::Graphics& g, float w, float h)
    {
        // The 5-pixel margin leaves a 36-pixel disc and gives the blurred shadow room around it.
        const juce::Rectangle<float> disc (5.0f, 5.0f, w - 10.0f, h - 10.0f);
        juce::Path shadowShape;
        shadowShape.addEllipse (disc.translated (0.0f, 1.0f));
        juce::DropShadow (juce::Colours::black.withAlpha (0.6f), 5, {}).drawForPath (g, shadowShape);
        g.setColour (juce::Colour (120, 120, 120).withAlpha (0.5f));
        g.fillEllipse (disc);
        g.setColour (juce::Colours::white);
        g.drawEllipse (disc.reduced (1.0f), 2.0f);
        // The cross runs from 16 to 30 on both axes, around the centre at 23.
        const float c = w * 0.5f, arm = 7.0f;
        g.drawLine (c - arm, c - arm, c + arm, c + arm, 3.0f);
        g.drawLine (c - arm, c + arm, c + arm, c - arm, 3.0f);
    });
}

juce::MemoryBlock drawFadeMessagePanel (uint32_t)
{
    return drawPicture (472, 338, [] (juce::Graphics& g, float w, float h)
    {
        // The margins are 19 pixels at the sides and 20 above and below, just enough for the
        // shadow radius of 18.
        const juce::Rectangle<float> panel ((w - 434.0f) * 0.5f, (h - 298.0f) * 0.5f, 434.0f, 298.0f);
        juce::Path outline;
        outline.addRoundedRectangle (panel, 25.0f);
        juce::DropShadow (juce::Colours::black.withAlpha (0.7f), 18, {}).drawForPath (g, outline);
        // The shadow stays outside: the panel itself is see-through.
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);
            // The true passed to fillRect replaces the pixels instead of blending. Blending a
            // transparent colour would change nothing, and the shadow would darken the see-through
            // panel. The clip keeps the shadow outside the outline, and the saved state lifts it
            // again for the drawing below.
            g.getInternalContext().setFill (juce::Colours::transparentBlack);
            g.getInternalContext().fillRect (panel.getSmallestIntegerContainer(), true);
        }
        // An alpha of 102 out of 255 makes the grey 40 percent opaque.
        g.setColour (juce::Colour ((juce::uint8) 52, (juce::uint8) 52, (juce::uint8) 52, (juce::uint8) 102));
        g.fillPath (outline);
        g.setColour (juce::Colours::white);
        // Insetting by half the 3-pixel stroke keeps the white border's outer edge on the panel's
        // edge.
        g.drawRoundedRectangle (panel.reduced (1.5f), 24.0f, 3.0f);
    });
}
