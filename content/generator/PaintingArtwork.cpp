// Pictures of the painting layers' pages and tools, at double density.
//
// Link buttons: two chain links, joined (linked) or pulled apart with a gap (unlinked).
// The mask brushes: a round brush over a dab, with a plus (brush-on) or a minus
// (brush-off); the ellipse tool: a dashed ellipse with its four handles. The down pictures
// are the same in cyan. Add and remove ellipse: a small ellipse with a plus or a minus.
// The palette's random button: two dice faces. The Adjust tab: three slider bars. The
// signature's text alignment: four lines of text of alternating length, flush left,
// centred or flush right.

#include "content/generator/PaintKit.h"

#include <cmath>

using namespace paintkit;

namespace
{
const juce::Colour grey (0xffc8c8c8), cyan (0xff35c9d6), dark (0xff202020);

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

// A link of a chain: a rounded rectangle outline turned by 45 degrees about its centre.
void drawLinkRing (juce::Graphics& g, float cx, float cy, float length, float thickness)
{
    juce::Path ring;
    ring.addRoundedRectangle (cx - length / 2.0f, cy - length / 4.0f, length, length / 2.0f, length / 4.0f);
    g.strokePath (ring, juce::PathStrokeType (thickness),
                  juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 4.0f, cx, cy));
}

juce::MemoryBlock drawLink (bool linked)
{
    return drawPicture (40, 40, [linked] (juce::Graphics& g, float w, float h)
    {
        const float gap = linked ? 0.0f : 4.0f;
        g.setColour (linked ? cyan : grey);
        drawLinkRing (g, w * 0.36f - gap, h * 0.64f + gap, 22.0f, 3.5f);
        drawLinkRing (g, w * 0.64f + gap, h * 0.36f - gap, 22.0f, 3.5f);
    });
}

void drawSign (juce::Graphics& g, float cx, float cy, float size, bool plus)
{
    g.fillRect (cx - size / 2.0f, cy - size / 8.0f, size, size / 4.0f);
    if (plus)
        g.fillRect (cx - size / 8.0f, cy - size / 2.0f, size / 4.0f, size);
}

juce::MemoryBlock drawMaskBrush (bool adds, bool down)
{
    return drawPicture (100, 54, [adds, down] (juce::Graphics& g, float, float h)
    {
        const juce::Colour c = down ? cyan : grey;
        // The dab under the brush.
        g.setColour (c.withAlpha (0.35f));
        g.fillEllipse (10.0f, h - 22.0f, 40.0f, 16.0f);
        // Handle, ferrule and a round tip.
        g.setColour (c);
        juce::Path brush;
        brush.addRoundedRectangle (36.0f, 6.0f, 10.0f, 22.0f, 4.0f);
        brush.addRectangle (34.0f, 27.0f, 14.0f, 6.0f);
        brush.addEllipse (31.0f, 32.0f, 20.0f, 14.0f);
        g.fillPath (brush, juce::AffineTransform::rotation (0.5f, 41.0f, 27.0f));
        drawSign (g, 76.0f, h / 2.0f, 22.0f, adds);
    });
}

juce::MemoryBlock drawEllipseTool (bool down)
{
    return drawPicture (100, 54, [down] (juce::Graphics& g, float w, float h)
    {
        g.setColour (down ? cyan : grey);
        juce::Path ellipse;
        ellipse.addEllipse (w / 2.0f - 30.0f, h / 2.0f - 16.0f, 60.0f, 32.0f);
        juce::Path dashed;
        const float dashes[] = { 6.0f, 4.0f };
        juce::PathStrokeType (2.5f).createDashedStroke (dashed, ellipse, dashes, 2);
        g.fillPath (dashed);
        for (auto [x, y] : { std::pair<float, float> { w / 2.0f, h / 2.0f - 16.0f }, { w / 2.0f + 30.0f, h / 2.0f },
                             { w / 2.0f, h / 2.0f + 16.0f }, { w / 2.0f - 30.0f, h / 2.0f } })
            g.fillRect (x - 3.5f, y - 3.5f, 7.0f, 7.0f);
    });
}

juce::MemoryBlock drawEllipseButton (bool adds)
{
    return drawPicture (48, 48, [adds] (juce::Graphics& g, float, float)
    {
        g.setColour (grey);
        g.drawEllipse (4.0f, 12.0f, 28.0f, 18.0f, 2.5f);
        g.setColour (adds ? cyan : juce::Colour (0xffe06060));
        drawSign (g, 36.0f, 34.0f, 16.0f, adds);
    });
}

juce::MemoryBlock drawRandomButton (bool down)
{
    return drawPicture (48, 48, [down] (juce::Graphics& g, float, float)
    {
        const juce::Colour face = down ? cyan : grey;
        auto die = [&g, &face] (float x, float y, float size, int pips)
        {
            g.setColour (face);
            g.fillRoundedRectangle (x, y, size, size, size / 5.0f);
            g.setColour (dark);
            const float r = size / 10.0f;
            const float a = x + size * 0.28f, b = x + size * 0.72f, m = x + size / 2.0f;
            const float p = y + size * 0.28f, q = y + size * 0.72f, n = y + size / 2.0f;
            if (pips % 2 == 1)
                g.fillEllipse (m - r, n - r, 2 * r, 2 * r);
            g.fillEllipse (a - r, p - r, 2 * r, 2 * r);
            g.fillEllipse (b - r, q - r, 2 * r, 2 * r);
            if (pips >= 4)
            {
                g.fillEllipse (b - r, p - r, 2 * r, 2 * r);
                g.fillEllipse (a - r, q - r, 2 * r, 2 * r);
            }
        };
        die (3.0f, 3.0f, 24.0f, 3);
        die (21.0f, 21.0f, 24.0f, 5);
    });
}

juce::MemoryBlock drawAdjustTab (bool selected)
{
    return drawPicture (64, 48, [selected] (juce::Graphics& g, float w, float)
    {
        g.setColour (selected ? cyan : grey);
        const float knobs[] = { 0.3f, 0.7f, 0.45f };
        for (int i = 0; i < 3; ++i)
        {
            const float y = 10.0f + 14.0f * (float) i;
            g.fillRect (8.0f, y - 1.5f, w - 16.0f, 3.0f);
            g.fillEllipse (8.0f + (w - 16.0f) * knobs[i] - 5.0f, y - 5.0f, 10.0f, 10.0f);
        }
    });
}

// justification: 0 left, 1 centre, 2 right.
juce::MemoryBlock drawTextAlignment (int justification)
{
    return drawPicture (16, 16, [justification] (juce::Graphics& g, float w, float)
    {
        g.setColour (grey);
        const float lengths[] = { 14.0f, 9.0f, 14.0f, 9.0f };
        for (int i = 0; i < 4; ++i)
        {
            const float length = lengths[i];
            const float x = justification == 0 ? 1.0f : justification == 1 ? (w - length) / 2.0f : w - 1.0f - length;
            g.fillRect (x, 2.0f + 3.5f * (float) i, length, 2.0f);
        }
    });
}
} // namespace

juce::MemoryBlock drawTextAlignLeft (uint32_t) { return drawTextAlignment (0); }
juce::MemoryBlock drawTextAlignCentre (uint32_t) { return drawTextAlignment (1); }
juce::MemoryBlock drawTextAlignRight (uint32_t) { return drawTextAlignment (2); }
juce::MemoryBlock drawLinkLinked (uint32_t) { return drawLink (true); }
juce::MemoryBlock drawLinkUnlinked (uint32_t) { return drawLink (false); }
juce::MemoryBlock drawBrushOnNormal (uint32_t) { return drawMaskBrush (true, false); }
juce::MemoryBlock drawBrushOnDown (uint32_t) { return drawMaskBrush (true, true); }
juce::MemoryBlock drawBrushOffNormal (uint32_t) { return drawMaskBrush (false, false); }
juce::MemoryBlock drawBrushOffDown (uint32_t) { return drawMaskBrush (false, true); }
juce::MemoryBlock drawEllipseToolNormal (uint32_t) { return drawEllipseTool (false); }
juce::MemoryBlock drawEllipseToolDown (uint32_t) { return drawEllipseTool (true); }
juce::MemoryBlock drawAddEllipse (uint32_t) { return drawEllipseButton (true); }
juce::MemoryBlock drawRemoveEllipse (uint32_t) { return drawEllipseButton (false); }
juce::MemoryBlock drawPaletteRandomNormal (uint32_t) { return drawRandomButton (false); }
juce::MemoryBlock drawPaletteRandomDown (uint32_t) { return drawRandomButton (true); }
juce::MemoryBlock drawAdjustTabNormal (uint32_t) { return drawAdjustTab (false); }
juce::MemoryBlock drawAdjustTabSelected (uint32_t) { return drawAdjustTab (true); }
