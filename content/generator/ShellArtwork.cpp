// Pictures of the main window: the top bar's icons and shadow, the panel chevrons, the
// randomize dice and the split bar of the right panel. Icons are light grey anti-aliased
// glyphs on a transparent ground, stored at twice the size they are shown at.

#include "content/generator/PaintKit.h"

#include <cmath>

using namespace paintkit;

namespace
{
// This colour and the one below are opaque ARGB values. Both sit in the unnamed namespace, so this
// turquoise stays apart from the differently valued constant of the same name in the browser's
// artwork.
const juce::Colour glyphColour (0xffd2d2d2);
const juce::Colour turquoise (0xff00d8e8);

// Common frame for the icons: makes a transparent image, hands the callback an inset area with the
// grey already set, and encodes the result as PNG. The inset is 12% of the shorter side on every
// edge: 62 x 52 gives a margin of 6.24 and an area of 49.52 x 39.52. Strokes centred on the area's
// border spill into that margin, so a thick line needs it.
juce::MemoryBlock drawGlyph (int w, int h, const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& draw)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    // Glyphs keep clear of the edges so the corners stay transparent.
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h).reduced (juce::jmin (w, h) * 0.12f);
    // Set before the callback runs, so a glyph that picks no colour comes out light grey, while
    // one that sets its own simply overrides it.
    g.setColour (glyphColour);
    draw (g, area);
    return encodePng (image);
}

// The largest centred square that fits. Glyphs that must not stretch start from it: an area of
// 49.52 x 39.52 becomes 39.52 x 39.52, with 5 pixels left free on either side.
juce::Rectangle<float> square (juce::Rectangle<float> area)
{
    const float s = juce::jmin (area.getWidth(), area.getHeight());
    return area.withSizeKeepingCentre (s, s);
}

// Undo and redo share this shape; pointsLeft only flips the sign of the angles, which mirrors the
// arc and its head about the vertical axis.
void strokeArrowArc (juce::Graphics& g, juce::Rectangle<float> area, bool pointsLeft)
{
    auto r = square (area);
    const float t = r.getWidth() * 0.1f;
    const float cx = r.getCentreX(), cy = r.getCentreY() + r.getHeight() * 0.08f, rad = r.getWidth() * 0.32f;
    // Angles run clockwise from twelve o'clock; the arrow travels over the top.
    const float dir = pointsLeft ? 1.0f : -1.0f;
    // For the left arrow the arc runs from 1.9 to -1.35 radians, from the lower right over the top
    // to the upper left: 3.25 radians, a little more than half a turn. Both ends must change sign
    // together, or the arc no longer passes over the top.
    const float from = dir * 1.9f, to = -dir * 1.35f;
    juce::Path arc;
    arc.addCentredArc (cx, cy, rad, rad, 0.0f, from, to, true);
    // Butt caps stop the line exactly at the end point, where the base of the head sits.
    g.strokePath (arc, juce::PathStrokeType (t, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    // With angles measured clockwise from twelve o'clock and y growing downwards, a point on the
    // circle is (sin, -cos), not the usual (cos, sin).
    const juce::Point<float> end (cx + rad * std::sin (to), cy - rad * std::cos (to));
    // The direction of travel at the end of the arc.
    const juce::Point<float> along (-dir * std::cos (to), -dir * std::sin (to));
    // The direction turned by a quarter. It spans the head's base, 3.4 line widths across, while
    // the tip lies about 2.2 line widths further along the travel.
    const juce::Point<float> across (-along.y, along.x);
    const float s = t * 1.7f;
    juce::Path head;
    head.addTriangle (end + along * (s * 1.3f), end + across * s, end - across * s);
    g.fillPath (head);
}

// Zoom in and zoom out differ only in the upright bar: the level bar is drawn for both, and plus
// adds the second one.
void magnifier (juce::Graphics& g, juce::Rectangle<float> area, bool plus)
{
    auto r = square (area);
    const float t = r.getWidth() * 0.09f;
    // The lens takes the upper left 70% of the square, which leaves the lower right corner for the
    // handle.
    const auto lens = r.withTrimmedRight (r.getWidth() * 0.3f).withTrimmedBottom (r.getHeight() * 0.3f);
    // An outline is stroked half to each side of its path, so insetting by half the thickness
    // keeps the ring inside the lens rectangle.
    g.drawEllipse (lens.reduced (t * 0.5f), t);
    // The start is measured from the corner of the lens's box, which lies outside the round ring,
    // so the handle does not run into the glass.
    g.drawLine (lens.getRight() - t, lens.getBottom() - t, r.getRight(), r.getBottom(), t * 1.6f);
    const auto c = lens.getCentre();
    const float arm = lens.getWidth() * 0.22f;
    g.drawLine (c.x - arm, c.y, c.x + arm, c.y, t * 0.8f);
    if (plus)
        g.drawLine (c.x, c.y - arm, c.x, c.y + arm, t * 0.8f);
}

// Unlike most glyphs here this one skips square(), so the frame keeps the wide proportions of its
// canvas.
void picture (juce::Graphics& g, juce::Rectangle<float> r)
{
    const float t = r.getHeight() * 0.08f;
    g.drawRoundedRectangle (r.reduced (t * 0.5f), t, t);
    juce::Path hills;
    // The frame line fills the outer t of the rectangle; insetting by 1.5 t leaves a gap of half a
    // line width between it and the hills.
    const auto inner = r.reduced (t * 1.5f);
    // A single closed silhouette with two peaks. Fractions count downwards from the top, so the
    // peak at 0.45 is the higher one, 0.5 the lower, and 0.7 the dip between them.
    hills.startNewSubPath (inner.getX(), inner.getBottom());
    hills.lineTo (inner.getX() + inner.getWidth() * 0.35f, inner.getY() + inner.getHeight() * 0.45f);
    hills.lineTo (inner.getX() + inner.getWidth() * 0.55f, inner.getY() + inner.getHeight() * 0.7f);
    hills.lineTo (inner.getX() + inner.getWidth() * 0.75f, inner.getY() + inner.getHeight() * 0.5f);
    hills.lineTo (inner.getRight(), inner.getBottom());
    hills.closeSubPath();
    g.fillPath (hills);
    const float sun = inner.getHeight() * 0.22f;
    g.fillEllipse (inner.getRight() - sun * 1.6f, inner.getY() + sun * 0.3f, sun, sun);
}

// Takes its colour as an argument and sets it itself, replacing the grey from drawGlyph, so the
// normal, hovered and pressed dice share one drawing.
void dice (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    auto r = square (area);
    g.setColour (colour);
    const float t = r.getWidth() * 0.07f;
    g.drawRoundedRectangle (r.reduced (t), r.getWidth() * 0.16f, t);
    const float d = r.getWidth() * 0.13f;
    // Pip centres as fractions of the square, the five of a die. Half the diameter is taken off
    // because fillEllipse wants the top left corner.
    for (auto p : { juce::Point<float> (0.3f, 0.3f), { 0.5f, 0.5f }, { 0.7f, 0.7f }, { 0.7f, 0.3f }, { 0.3f, 0.7f } })
        g.fillEllipse (r.getX() + r.getWidth() * p.x - d * 0.5f, r.getY() + r.getHeight() * p.y - d * 0.5f, d, d);
}

// Draws in whatever colour is current, so a caller wanting another one must set it first. The
// extra inset leaves room for the rounded caps, which reach half a line width beyond the path's
// ends.
void chevron (juce::Graphics& g, juce::Rectangle<float> area, bool right)
{
    auto r = square (area).reduced (area.getHeight() * 0.1f);
    juce::Path p;
    // The open ends lie at x0 and the tip at x1, 30% in from opposite sides. Pointing right, the
    // path goes from 0.3 to 0.7 of the width and back; pointing left, the two swap.
    const float x0 = right ? r.getX() + r.getWidth() * 0.3f : r.getRight() - r.getWidth() * 0.3f;
    const float x1 = right ? r.getRight() - r.getWidth() * 0.3f : r.getX() + r.getWidth() * 0.3f;
    p.startNewSubPath (x0, r.getY());
    p.lineTo (x1, r.getCentreY());
    p.lineTo (x0, r.getBottom());
    g.strokePath (p, juce::PathStrokeType (r.getWidth() * 0.12f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}
}

juce::MemoryBlock drawTopBarShadow (uint32_t)
{
    juce::Image image (juce::Image::ARGB, 82, 16, true);
    for (int y = 0; y < 16; ++y)
    {
        // Dividing by 15, the last row's index, brings the alpha to exactly zero there, so the
        // shadow ends without a visible edge. The power makes it fall quickly at first: 0.55 at
        // row 0, about 0.29 at row 5, 0 at row 15.
        const float a = 0.55f * std::pow (1.0f - (float) y / 15.0f, 1.6f);
        for (int x = 0; x < 82; ++x)
            image.setPixelAt (x, y, juce::Colours::black.withAlpha (a));
    }
    return encodePng (image);
}

juce::MemoryBlock drawPictureIcon (uint32_t) { return drawGlyph (62, 52, picture); }

juce::MemoryBlock drawSaveTrayIcon (uint32_t)
{
    return drawGlyph (64, 52, [] (juce::Graphics& g, juce::Rectangle<float> r) {
        const float t = r.getHeight() * 0.09f;
        juce::Path tray;
        tray.startNewSubPath (r.getX(), r.getCentreY());
        tray.lineTo (r.getX(), r.getBottom());
        tray.lineTo (r.getRight(), r.getBottom());
        tray.lineTo (r.getRight(), r.getCentreY());
        g.strokePath (tray, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
        const float cx = r.getCentreX();
        // The shaft stops inside the head, which covers from 4 t to 1.6 t above the bottom, so its
        // blunt end is hidden and the tip stays clear of the tray's floor.
        g.drawLine (cx, r.getY(), cx, r.getBottom() - t * 2.5f, t);
        juce::Path head;
        head.addTriangle (cx - t * 2.2f, r.getBottom() - t * 4.0f, cx + t * 2.2f, r.getBottom() - t * 4.0f, cx, r.getBottom() - t * 1.6f);
        g.fillPath (head);
    });
}

juce::MemoryBlock drawCropIcon (uint32_t)
{
    return drawGlyph (56, 52, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        auto r = square (area);
        const float t = r.getWidth() * 0.09f, e = r.getWidth() * 0.22f;
        g.drawLine (r.getX() + e, r.getY(), r.getX() + e, r.getBottom() - e, t);
        // Starts half a line width early to fill the outer corner, which two butt-ended lines
        // meeting at their centres would leave notched. The second pair of lines is the same angle
        // turned by half a turn.
        g.drawLine (r.getX() + e - t * 0.5f, r.getBottom() - e, r.getRight(), r.getBottom() - e, t);
        g.drawLine (r.getX(), r.getY() + e, r.getRight() - e, r.getY() + e, t);
        g.drawLine (r.getRight() - e, r.getY() + e - t * 0.5f, r.getRight() - e, r.getBottom(), t);
    });
}

juce::MemoryBlock drawUndoIcon (uint32_t) { return drawGlyph (62, 52, [] (auto& g, auto r) { strokeArrowArc (g, r, true); }); }
juce::MemoryBlock drawRedoIcon (uint32_t) { return drawGlyph (62, 52, [] (auto& g, auto r) { strokeArrowArc (g, r, false); }); }
juce::MemoryBlock drawZoomInIcon (uint32_t) { return drawGlyph (52, 52, [] (auto& g, auto r) { magnifier (g, r, true); }); }
juce::MemoryBlock drawZoomOutIcon (uint32_t) { return drawGlyph (52, 52, [] (auto& g, auto r) { magnifier (g, r, false); }); }

juce::MemoryBlock drawInfoIcon (uint32_t)
{
    return drawGlyph (88, 68, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        auto r = square (area).reduced (area.getHeight() * 0.08f);
        const float t = r.getWidth() * 0.08f;
        g.drawEllipse (r.reduced (t * 0.5f), t);
        const float cx = r.getCentreX();
        // The dot ends at about 35% of the height and the stem begins at 42%, which keeps the two
        // apart at this size.
        g.fillEllipse (cx - t * 0.8f, r.getY() + r.getHeight() * 0.22f, t * 1.6f, t * 1.6f);
        g.fillRoundedRectangle (cx - t * 0.65f, r.getY() + r.getHeight() * 0.42f, t * 1.3f, r.getHeight() * 0.36f, t * 0.4f);
    });
}

juce::MemoryBlock drawFlowerIcon (uint32_t)
{
    return drawGlyph (88, 68, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        auto r = square (area).reduced (area.getHeight() * 0.05f);
        const auto c = r.getCentre();
        const float petal = r.getWidth() * 0.22f;
        for (int i = 0; i < 6; ++i)
        {
            const float a = (float) i * juce::MathConstants<float>::twoPi / 6.0f;
            const float px = c.x + std::cos (a) * petal * 1.05f, py = c.y + std::sin (a) * petal * 1.05f;
            juce::Path p;
            // Each petal is built around the origin with its long axis along x, then rotated and
            // only afterwards moved out. Moving first would swing the offset around the origin as
            // well and misplace the petal.
            p.addEllipse (-petal * 0.55f, -petal * 0.32f, petal * 1.1f, petal * 0.64f);
            p.applyTransform (juce::AffineTransform::rotation (a).translated (px, py));
            g.fillPath (p);
        }
        g.setColour (juce::Colour (0xff9a9a9a));
        // The darker core has a radius of 0.45 petal and the petals begin at 0.5 petal from the
        // centre, so a thin gap remains around it.
        g.fillEllipse (c.x - petal * 0.45f, c.y - petal * 0.45f, petal * 0.9f, petal * 0.9f);
    });
}

juce::MemoryBlock drawBellIcon (uint32_t)
{
    return drawGlyph (52, 52, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        auto r = square (area);
        juce::Path bell;
        bell.startNewSubPath (r.getX() + r.getWidth() * 0.12f, r.getBottom() - r.getHeight() * 0.2f);
        bell.quadraticTo (r.getX() + r.getWidth() * 0.25f, r.getBottom() - r.getHeight() * 0.35f, r.getX() + r.getWidth() * 0.25f, r.getY() + r.getHeight() * 0.4f);
        // The control point is at the top edge, but a quadratic curve only goes halfway towards
        // it: the crown peaks at 20% of the height, not at 0.
        bell.quadraticTo (r.getCentreX(), r.getY(), r.getRight() - r.getWidth() * 0.25f, r.getY() + r.getHeight() * 0.4f);
        bell.quadraticTo (r.getRight() - r.getWidth() * 0.25f, r.getBottom() - r.getHeight() * 0.35f, r.getRight() - r.getWidth() * 0.12f, r.getBottom() - r.getHeight() * 0.2f);
        bell.closeSubPath();
        g.fillPath (bell);
        const float d = r.getWidth() * 0.18f;
        // The clapper's top lands at about 80% of the height, level with the bell's straight rim.
        g.fillEllipse (r.getCentreX() - d * 0.5f, r.getBottom() - d * 1.1f, d, d);
    });
}

juce::MemoryBlock drawDiceIcon (uint32_t) { return drawGlyph (74, 52, [] (auto& g, auto r) { dice (g, r, glyphColour); }); }
juce::MemoryBlock drawDiceNormal (uint32_t) { return drawGlyph (88, 88, [] (auto& g, auto r) { dice (g, r, glyphColour); }); }
juce::MemoryBlock drawDiceOver (uint32_t) { return drawGlyph (88, 88, [] (auto& g, auto r) { dice (g, r, juce::Colours::white); }); }
juce::MemoryBlock drawDiceDown (uint32_t) { return drawGlyph (88, 88, [] (auto& g, auto r) { dice (g, r, turquoise); }); }
juce::MemoryBlock drawChevronRight (uint32_t) { return drawGlyph (82, 60, [] (auto& g, auto r) { chevron (g, r, true); }); }
juce::MemoryBlock drawChevronLeft (uint32_t) { return drawGlyph (82, 60, [] (auto& g, auto r) { chevron (g, r, false); }); }
// Hovered and pressed: the same chevrons in turquoise.
juce::MemoryBlock drawChevronRightOver (uint32_t)
{
    // The colour has to be set inside the callback, after drawGlyph has chosen grey and before
    // chevron strokes with the current colour.
    return drawGlyph (82, 60, [] (auto& g, auto r) { g.setColour (turquoise); chevron (g, r, true); });
}
juce::MemoryBlock drawChevronLeftOver (uint32_t)
{
    return drawGlyph (82, 60, [] (auto& g, auto r) { g.setColour (turquoise); chevron (g, r, false); });
}

juce::MemoryBlock drawResizerBar (uint32_t)
{
    juce::Image image (juce::Image::ARGB, 100, 16, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, 0.0f, juce::Colour (0xff1e1e1e), 0.0f, 16.0f, false));
    // Two rows above and below stay transparent, while the gradient is measured over all 16 rows,
    // so the bar shows only its middle part.
    g.fillRect (0, 2, 100, 12);
    return encodePng (image);
}

juce::MemoryBlock drawGripDot (uint32_t)
{
    juce::Image image (juce::Image::ARGB, 12, 12, true);
    juce::Graphics g (image);
    g.setColour (turquoise);
    // One pixel is left free all round, so the circle's softened edge is not cut off by the image.
    g.fillEllipse (1.0f, 1.0f, 10.0f, 10.0f);
    return encodePng (image);
}

// The share menu's pictures: the entries' stand-in icon, the rule under titles and
// entries, an entry's grey bar, and the icons of the preset and follow-us entries.
juce::MemoryBlock drawShareQuestionIcon (uint32_t)
{
    juce::Image image (juce::Image::ARGB, 57, 57, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff5a5a5a));
    g.fillRoundedRectangle (2.0f, 2.0f, 53.0f, 53.0f, 10.0f);
    g.setColour (glyphColour);
    g.setFont (juce::Font (40.0f, juce::Font::bold));
    g.drawText ("?", juce::Rectangle<int> (0, 0, 57, 57), juce::Justification::centred);
    return encodePng (image);
}

juce::MemoryBlock drawShareDivider (uint32_t)
{
    juce::Image image (juce::Image::ARGB, 294, 2, true);
    for (int x = 0; x < 294; ++x)
    {
        // Fades out towards both ends.
        const float a = 0.5f * std::sin (juce::MathConstants<float>::pi * ((float) x + 0.5f) / 294.0f);
        // A dark row over a fainter light one reads as an engraved line. Sampling at x + 0.5 keeps
        // the fade symmetrical: the dark row peaks near 0.5 in the middle and is almost 0 at both
        // ends.
        image.setPixelAt (x, 0, juce::Colours::black.withAlpha (a));
        image.setPixelAt (x, 1, juce::Colours::white.withAlpha (a * 0.4f));
    }
    return encodePng (image);
}

juce::MemoryBlock drawShareButton (uint32_t)
{
    juce::Image image (juce::Image::ARGB, 516, 72, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff555555), 0.0f, 0.0f, juce::Colour (0xff474747), 0.0f, 72.0f, false));
    g.fillRoundedRectangle (1.0f, 1.0f, 514.0f, 70.0f, 8.0f);
    g.setColour (juce::Colour (0xff666666));
    // The outline is 2 thick and centred on a rectangle inset by 1, so it reaches the image's
    // edges exactly without being clipped.
    g.drawRoundedRectangle (1.0f, 1.0f, 514.0f, 70.0f, 8.0f, 2.0f);
    return encodePng (image);
}

juce::MemoryBlock drawSharePresetIcon (uint32_t)
{
    return drawGlyph (56, 56, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        auto r = square (area);
        const float t = r.getWidth() * 0.08f;
        // Three stacked cards: a preset holds the whole stack.
        for (int i = 2; i >= 0; --i)
        {
            // Index 2 is shifted right and up, 1 stays centred, 0 goes left and down. The cards
            // are outlines only, so those behind remain visible through the ones in front.
            const auto card = r.withSizeKeepingCentre (r.getWidth() * 0.7f, r.getHeight() * 0.5f)
                                  .translated ((float) (i - 1) * r.getWidth() * 0.12f, (float) (1 - i) * r.getHeight() * 0.14f);
            g.drawRoundedRectangle (card, t, t);
        }
    });
}

juce::MemoryBlock drawShareSocialIcon (uint32_t)
{
    return drawGlyph (56, 56, [] (juce::Graphics& g, juce::Rectangle<float> area) {
        auto r = square (area);
        const float d = r.getWidth() * 0.24f, t = r.getWidth() * 0.07f;
        // Centres are inset by half a disc, so the discs touch the square's edges without crossing
        // them.
        const juce::Point<float> a (r.getX() + d * 0.5f, r.getCentreY()), b (r.getRight() - d * 0.5f, r.getY() + d * 0.5f),
            c (r.getRight() - d * 0.5f, r.getBottom() - d * 0.5f);
        // Links go first; the discs drawn afterwards cover their blunt ends.
        g.drawLine ({ a, b }, t);
        g.drawLine ({ a, c }, t);
        for (auto p : { a, b, c })
            g.fillEllipse (p.x - d * 0.5f, p.y - d * 0.5f, d, d);
    });
}
