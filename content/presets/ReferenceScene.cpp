/*
 * Paints the reference picture in two passes. The first computes a colour for each pixel from its
 * coordinates: sky, shore foliage or water by height, with a near bush laid over them and dither
 * added last. Water calls the sky and foliage functions again at mirrored coordinates, so the
 * reflection follows the shore. The second pass draws flat shapes on top, and these get no dither.
 */
#include "content/presets/ReferenceScene.h"

#include "content/generator/PaintKit.h"
#include "foundation/image/PackedColour.h"

#include <algorithm>
#include <cmath>

namespace
{
using paintkit::Colour3;

// Offsets from +1 to +5 give each noise use a pattern unrelated to the others.
constexpr uint32_t sceneSeed = 5907u;
constexpr float horizon = 430.0f;

Colour3 sky (float x, float y)
{
    // 0 at the top edge and 1 at the horizon. Squaring it keeps the blue longer: halfway up, only
    // a quarter of the warm colour is mixed in.
    const float t = y / horizon;
    Colour3 c = paintkit::mix (paintkit::colourFromRgb (62, 112, 178), paintkit::colourFromRgb (236, 206, 170), t * t);
    // Clouds: stretched noise, brighter towards their tops.
    const float cloud = paintkit::smoothStep (0.55f, 0.8f, paintkit::fractalNoise (sceneSeed, x / 140.0f, y / 45.0f, 5));
    return paintkit::mix (c, paintkit::colourFromRgb (250, 246, 240), cloud * (1.0f - 0.5f * t));
}

// The far shore's tree line above the water, its height in pixels at x.
float treeLine (float x)
{
    // A noise value of 0.5 puts the line at 430 - 40 - 35 = 355; smaller y is higher in the
    // picture.
    return horizon - 40.0f - 70.0f * paintkit::fractalNoise (sceneSeed + 1, x / 90.0f, 0.5f, 4);
}

Colour3 foliage (float x, float y)
{
    const float n = paintkit::fractalNoise (sceneSeed + 2, x / 18.0f, y / 18.0f, 4);
    const float shade = paintkit::fractalNoise (sceneSeed + 3, x / 70.0f, y / 70.0f, 3);
    Colour3 dark = paintkit::colourFromRgb (28, 62, 34), light = paintkit::colourFromRgb (128, 160, 64);
    return paintkit::mix (dark, light, paintkit::smoothStep (0.3f, 0.8f, 0.6f * n + 0.4f * shade));
}

Colour3 water (float x, float y)
{
    // The sky and the shore mirrored, broken by ripples that grow towards the viewer.
    const float depth = (y - horizon) / ((float) referenceSceneSize - horizon);
    const float ripple = std::sin (y * 0.35f + 6.0f * paintkit::valueNoise (sceneSeed + 4, x / 60.0f, y / 12.0f)) * (2.0f + 10.0f * depth);
    // Reflects y about the horizon: row 530 reads from row 330, give or take the ripple.
    const float my = 2.0f * horizon - y + ripple;
    Colour3 mirrored = my < treeLine (x + ripple) ? sky (x, std::max (0.0f, my)) : foliage (x, my);
    return paintkit::mix (mirrored, paintkit::colourFromRgb (30, 58, 84), 0.25f + 0.45f * depth);
}

uint8_t toByte (float v, float dither)
{
    // Clamping comes before the cast, since dither can push a value below 0 or above 255 and the
    // byte would wrap.
    return (uint8_t) std::lround (std::clamp (v * 255.0f + dither, 0.0f, 255.0f));
}

// Hard-edged shapes over the painted ground: the pier, the boat, its sail and a house.
void drawShapes (juce::Graphics& g)
{
    g.setColour (juce::Colour (92, 62, 40));
    g.fillRect (0.0f, 560.0f, 330.0f, 18.0f);
    // Five posts, at x = 20, 82, 144, 206 and 268.
    for (float x = 20.0f; x < 330.0f; x += 62.0f)
        g.fillRect (x, 560.0f, 10.0f, 90.0f);

    juce::Path hull;
    hull.startNewSubPath (470.0f, 520.0f);
    hull.lineTo (640.0f, 520.0f);
    hull.lineTo (612.0f, 548.0f);
    hull.lineTo (494.0f, 548.0f);
    hull.closeSubPath();
    g.setColour (juce::Colour (170, 36, 30));
    g.fillPath (hull);
    g.setColour (juce::Colour (60, 40, 30));
    g.fillRect (552.0f, 360.0f, 5.0f, 160.0f);
    juce::Path sail;
    sail.addTriangle (558.0f, 366.0f, 558.0f, 512.0f, 632.0f, 512.0f);
    g.setColour (juce::Colour (246, 244, 236));
    g.fillPath (sail);

    g.setColour (juce::Colour (232, 224, 204));
    g.fillRect (660.0f, 330.0f, 90.0f, 70.0f);
    juce::Path roof;
    roof.addTriangle (650.0f, 332.0f, 760.0f, 332.0f, 705.0f, 292.0f);
    g.setColour (juce::Colour (120, 48, 38));
    g.fillPath (roof);
    g.setColour (juce::Colour (40, 52, 70));
    g.fillRect (680.0f, 350.0f, 18.0f, 20.0f);
    g.fillRect (714.0f, 350.0f, 18.0f, 20.0f);
}
}

SxRef<SxImageRgbaBytes> drawReferenceScene()
{
    constexpr int size = referenceSceneSize;
    juce::Image image (juce::Image::ARGB, size, size, false);
    paintkit::Random dither (sceneSeed);
    {
        // Scoped so that pixel access ends before the Graphics below draws on the same image.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float fx = (float) x, fy = (float) y;
                Colour3 c = fy < horizon ? (fy < treeLine (fx) ? sky (fx, fy) : foliage (fx, fy)) : water (fx, fy);
                // Near foliage in the lower left corner, over the water.
                const float bush = 590.0f + 0.6f * fx - 120.0f * paintkit::fractalNoise (sceneSeed + 5, fx / 60.0f, 0.2f, 3);
                // The edge falls 0.6 pixels per column: with noise at 0.5 it runs from y = 530 at
                // x = 0 to the bottom edge at x = 450.
                if (fy > bush)
                    c = foliage (fx * 0.6f + 400.0f, fy * 0.6f);
                // One offset shared by the three channels, so dither changes brightness and hardly
                // the hue. The draws follow scan order, so reordering the loops changes the
                // picture.
                const float d = dither.nextFloat() - dither.nextFloat();
                pixels.setPixelColour (x, y, juce::Colour (toByte (c.r, d), toByte (c.g, d), toByte (c.b, d)));
            }
    }
    {
        juce::Graphics g (image);
        drawShapes (g);
    }
    return makeSxRef<SxImageRgbaBytes> (image);
}
