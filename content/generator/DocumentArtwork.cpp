// Pictures of the document view and its tools.
//
// The drop shadow: eight black 44 x 44 pieces drawn at half size around the picture. Their
// alpha rises from 0 on the side away from the picture to 127 on the side toward it, along
// a smooth ramp that stays 0 over the outer 13 pixels; the corners use the same ramp by
// distance from the picture's corner.
//
// The placeholder of an empty canvas: a rounded grey square with a darker inner frame and
// the words "Drag Image Here" on two lines.
//
// The pan tool: a four-way arrow on a transparent ground, grey for the normal picture and
// cyan for the over and down pictures.

#include "content/generator/PaintKit.h"

#include <algorithm>
#include <cmath>

using namespace paintkit;

namespace
{
constexpr int shadowSize = 44;
constexpr float shadowRamp = 31.0f; // 44 - 13 outer pixels that stay clear
constexpr int samplesPerAxis = 4;

// Where the picture lies as seen from a piece: the inner corner or edge.
enum class ShadowSide { topLeft, topRight, bottomLeft, bottomRight, top, bottom, left, right };

// Distance from the sample to the picture's side (edges) or corner (corners), in pixels.
float distanceToPicture (ShadowSide side, float x, float y)
{
    const float n = (float) shadowSize;
    switch (side)
    {
        case ShadowSide::topLeft:     return std::hypot (n - x, n - y);
        case ShadowSide::topRight:    return std::hypot (x, n - y);
        case ShadowSide::bottomLeft:  return std::hypot (n - x, y);
        case ShadowSide::bottomRight: return std::hypot (x, y);
        case ShadowSide::top:         return n - y;
        case ShadowSide::bottom:      return y;
        case ShadowSide::left:        return n - x;
        case ShadowSide::right:       return x;
    }
    return n;
}

juce::MemoryBlock drawShadowPiece (ShadowSide side)
{
    juce::Image image (juce::Image::ARGB, shadowSize, shadowSize, true);
    for (int y = 0; y < shadowSize; ++y)
    {
        for (int x = 0; x < shadowSize; ++x)
        {
            float sum = 0.0f;
            for (int sy = 0; sy < samplesPerAxis; ++sy)
                for (int sx = 0; sx < samplesPerAxis; ++sx)
                {
                    const float px = (float) x + ((float) sx + 0.5f) / (float) samplesPerAxis;
                    const float py = (float) y + ((float) sy + 0.5f) / (float) samplesPerAxis;
                    const float t = 1.0f - std::min (1.0f, distanceToPicture (side, px, py) / shadowRamp);
                    sum += smoothStep (0.0f, 1.0f, t);
                }
            const int alpha = std::clamp ((int) std::lround (127.0f * sum / (float) (samplesPerAxis * samplesPerAxis)), 0, 127);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) 0, (juce::uint8) 0, (juce::uint8) 0, (juce::uint8) alpha));
        }
    }
    return encodePng (image);
}

juce::Path fourWayArrow (float size)
{
    // One arrow pointing up, turned four times about the centre.
    const float c = size / 2.0f;
    const float shaft = size * 0.07f;     // half width of the shaft
    const float headHalf = size * 0.17f;  // half width of a head
    const float tip = size * 0.06f;       // distance of a tip from the edge
    const float headBase = size * 0.27f;  // where a head meets its shaft

    juce::Path arrow;
    arrow.startNewSubPath (c, tip);
    arrow.lineTo (c + headHalf, headBase);
    arrow.lineTo (c + shaft, headBase);
    arrow.lineTo (c + shaft, c);
    arrow.lineTo (c - shaft, c);
    arrow.lineTo (c - shaft, headBase);
    arrow.lineTo (c - headHalf, headBase);
    arrow.closeSubPath();

    juce::Path all;
    for (int k = 0; k < 4; ++k)
        all.addPath (arrow, juce::AffineTransform::rotation ((float) k * juce::MathConstants<float>::halfPi, c, c));
    // The centre square closes the cross where the shafts meet.
    all.addRectangle (c - shaft, c - shaft, 2.0f * shaft, 2.0f * shaft);
    all.setUsingNonZeroWinding (true);
    return all;
}

juce::MemoryBlock drawPanArrow (juce::Colour fill)
{
    constexpr int size = 48;
    juce::Image image (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (image);
        const auto arrow = fourWayArrow ((float) size);
        // A thin dark rim keeps the arrow readable on light and dark tool rows.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.strokePath (arrow, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered));
        g.setColour (fill);
        g.fillPath (arrow);
    }
    return encodePng (image);
}
}

template <int side>
juce::MemoryBlock drawDocumentShadow (uint32_t /*seed*/)
{
    return drawShadowPiece ((ShadowSide) side);
}

template juce::MemoryBlock drawDocumentShadow<0> (uint32_t);
template juce::MemoryBlock drawDocumentShadow<1> (uint32_t);
template juce::MemoryBlock drawDocumentShadow<2> (uint32_t);
template juce::MemoryBlock drawDocumentShadow<3> (uint32_t);
template juce::MemoryBlock drawDocumentShadow<4> (uint32_t);
template juce::MemoryBlock drawDocumentShadow<5> (uint32_t);
template juce::MemoryBlock drawDocumentShadow<6> (uint32_t);
template juce::MemoryBlock drawDocumentShadow<7> (uint32_t);

juce::MemoryBlock drawDragImageHere (uint32_t /*seed*/)
{
    constexpr int size = 544;
    juce::Image image (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (image);
        const auto outer = juce::Rectangle<float> (0.0f, 0.0f, (float) size, (float) size).reduced (8.0f);
        g.setColour (juce::Colour (86, 86, 86));
        g.fillRoundedRectangle (outer, 44.0f);

        const auto inner = outer.reduced (34.0f);
        const float dash[] = { 26.0f, 16.0f };
        juce::Path frame;
        frame.addRoundedRectangle (inner, 28.0f);
        juce::Path dashed;
        juce::PathStrokeType stroke (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        stroke.createDashedStroke (dashed, frame, dash, 2);
        g.setColour (juce::Colour (58, 58, 58));
        g.fillPath (dashed);

        g.setColour (juce::Colour (205, 205, 205));
        g.setFont (juce::Font ("DejaVu Sans", 70.0f, juce::Font::bold));
        g.drawText ("Drag Image", inner.withTrimmedBottom (inner.getHeight() / 2.0f).withTrimmedTop (inner.getHeight() * 0.18f),
                    juce::Justification::centredBottom, false);
        g.drawText ("Here", inner.withTrimmedTop (inner.getHeight() / 2.0f).withTrimmedBottom (inner.getHeight() * 0.18f),
                    juce::Justification::centredTop, false);
    }
    return encodePng (image);
}

juce::MemoryBlock drawPanToolNormal (uint32_t /*seed*/)
{
    return drawPanArrow (juce::Colour (150, 150, 150));
}

juce::MemoryBlock drawPanToolActive (uint32_t /*seed*/)
{
    return drawPanArrow (juce::Colour (0, 214, 240));
}

// ---- the placement tool, the canvas edge buttons and the crop panel (double density) ----
//
// The placement tool: a frame with corner dots and a four-way arrow at its centre, grey,
// cyan when down. Reset: a frame with a circular arrow. Invert: a square half filled,
// its halves swapped in the second state. The crop panel's Apply button: a rounded dark
// bar with a light rim, lighter when down. Corner marks: a white L with a dark rim,
// turned for each corner.
namespace
{
const juce::Colour toolGrey (0xffc8c8c8), toolCyan (0xff35c9d6);

juce::MemoryBlock drawPlacementTool (bool down)
{
    return drawPng (100, 54, [down] (juce::Graphics& g, float w, float h)
    {
        const juce::Colour c = down ? toolCyan : toolGrey;
        const juce::Rectangle<float> frame (w / 2.0f - 30.0f, h / 2.0f - 18.0f, 60.0f, 36.0f);
        g.setColour (c);
        g.drawRect (frame, 2.5f);
        for (auto p : { frame.getTopLeft(), frame.getTopRight(), frame.getBottomLeft(), frame.getBottomRight() })
            g.fillEllipse (p.x - 4.5f, p.y - 4.5f, 9.0f, 9.0f);
        juce::Path arrow = fourWayArrow (26.0f);
        g.fillPath (arrow, juce::AffineTransform::translation (w / 2.0f - 13.0f, h / 2.0f - 13.0f));
    });
}

juce::MemoryBlock drawInverseButton (bool inverted)
{
    return drawPng (48, 48, [inverted] (juce::Graphics& g, float w, float h)
    {
        const juce::Rectangle<float> box (8.0f, 8.0f, w - 16.0f, h - 16.0f);
        g.setColour (toolGrey);
        g.fillRect (inverted ? box.withTrimmedLeft (box.getWidth() / 2.0f) : box.withTrimmedRight (box.getWidth() / 2.0f));
        g.drawRect (box, 2.5f);
    });
}

juce::MemoryBlock drawCropApply (bool down)
{
    return drawPng (184, 62, [down] (juce::Graphics& g, float w, float h)
    {
        const auto bar = juce::Rectangle<float> (0.0f, 0.0f, w, h).reduced (3.0f);
        g.setColour (down ? juce::Colour (0xff5a5a5a) : juce::Colour (0xff3c3c3c));
        g.fillRoundedRectangle (bar, 10.0f);
        g.setColour (juce::Colour (0xffa0a0a0));
        g.drawRoundedRectangle (bar, 10.0f, 2.5f);
    });
}

// k: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
juce::MemoryBlock drawCropCorner (int k)
{
    return drawPng (40, 40, [k] (juce::Graphics& g, float w, float h)
    {
        juce::Path mark;
        mark.startNewSubPath (20.0f, 34.0f);
        mark.lineTo (20.0f, 20.0f);
        mark.lineTo (34.0f, 20.0f);
        const bool right = k == 1 || k == 3, bottom = k == 2 || k == 3;
        const auto flip = juce::AffineTransform::scale (right ? -1.0f : 1.0f, bottom ? -1.0f : 1.0f, w / 2.0f, h / 2.0f);
        g.setColour (juce::Colour (0xb0000000));
        g.strokePath (mark, juce::PathStrokeType (9.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square), flip);
        g.setColour (juce::Colours::white);
        g.strokePath (mark, juce::PathStrokeType (5.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square), flip);
    });
}
}

juce::MemoryBlock drawPlacementToolNormal (uint32_t) { return drawPlacementTool (false); }
juce::MemoryBlock drawPlacementToolDown (uint32_t) { return drawPlacementTool (true); }

juce::MemoryBlock drawResetPlacement (uint32_t)
{
    return drawPng (48, 48, [] (juce::Graphics& g, float w, float h)
    {
        g.setColour (toolGrey);
        juce::Path turn;
        turn.addCentredArc (w / 2.0f, h / 2.0f, 14.0f, 14.0f, 0.0f, 0.5f, 5.6f, true);
        g.strokePath (turn, juce::PathStrokeType (3.0f));
        // The arrow head at the arc's end.
        const float ax = w / 2.0f + 14.0f * std::sin (5.6f), ay = h / 2.0f - 14.0f * std::cos (5.6f);
        juce::Path head;
        head.addTriangle (ax - 6.0f, ay - 6.0f, ax + 6.0f, ay - 2.0f, ax - 1.0f, ay + 7.0f);
        g.fillPath (head);
    });
}

juce::MemoryBlock drawInverseEdgeNormal (uint32_t) { return drawInverseButton (false); }
juce::MemoryBlock drawInverseEdgeInverted (uint32_t) { return drawInverseButton (true); }
juce::MemoryBlock drawCropApplyNormal (uint32_t) { return drawCropApply (false); }
juce::MemoryBlock drawCropApplyDown (uint32_t) { return drawCropApply (true); }
juce::MemoryBlock drawCropCornerTopLeft (uint32_t) { return drawCropCorner (0); }
juce::MemoryBlock drawCropCornerTopRight (uint32_t) { return drawCropCorner (1); }
juce::MemoryBlock drawCropCornerBottomLeft (uint32_t) { return drawCropCorner (2); }
juce::MemoryBlock drawCropCornerBottomRight (uint32_t) { return drawCropCorner (3); }
