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
