// Pictures of the widget toolkit, drawn for double-density displays (shown at half their
// pixel size).
//
// The slider knob: a turned metal knob seen from above, lit from the top. A grey body with
// a faint brushed grain, a bright bevel on its upper rim that fades round the sides into a
// darker lower edge, and a soft shadow cast downwards; outside its round footprint the
// picture is transparent.

#include "content/generator/PaintKit.h"

#include <algorithm>
#include <cmath>

using namespace paintkit;

namespace
{
constexpr int knobSize = 38;
constexpr float knobCentreX = 19.0f;
constexpr float knobCentreY = 18.0f;
constexpr float knobRadius = 15.5f;
constexpr float rimWidth = 1.6f;
constexpr int samplesPerAxis = 4;

struct Rgba
{
    float r, g, b, a;
};

// Straight-alpha "over".
Rgba over (Rgba top, Rgba below) noexcept
{
    const float a = top.a + below.a * (1.0f - top.a);
    if (a <= 0.0f)
        return { 0.0f, 0.0f, 0.0f, 0.0f };
    const float wb = below.a * (1.0f - top.a);
    return { (top.r * top.a + below.r * wb) / a, (top.g * top.a + below.g * wb) / a,
             (top.b * top.a + below.b * wb) / a, a };
}

// The knob's colour at a point inside it; dx, dy from the centre in pixels.
Colour3 knobColour (float dx, float dy, float grain) noexcept
{
    const Colour3 body = colourFromRgb (142, 144, 143);
    const Colour3 light = colourFromRgb (214, 216, 215);
    const Colour3 dark = colourFromRgb (92, 94, 93);

    const float r = std::sqrt (dx * dx + dy * dy);
    const float up = -dy / std::max (r, 0.001f); // 1 at the top edge, -1 at the bottom

    // A gentle dome: a little lighter towards the top, darker towards the bottom.
    Colour3 c = mix (body, dy < 0.0f ? light : dark, std::min (1.0f, std::abs (dy) / knobRadius) * 0.18f);

    // The bevel: the outer rim catches the light above and falls into shade below.
    const float rim = smoothStep (knobRadius - rimWidth - 0.8f, knobRadius - 0.4f, r);
    if (up > 0.0f)
        c = mix (c, light, rim * smoothStep (0.0f, 0.85f, up));
    else
        c = mix (c, dark, rim * smoothStep (0.0f, 0.9f, -up) * 0.7f);

    const float g = (grain - 0.5f) * 0.035f;
    return { std::clamp (c.r + g, 0.0f, 1.0f), std::clamp (c.g + g, 0.0f, 1.0f), std::clamp (c.b + g, 0.0f, 1.0f) };
}
}

juce::MemoryBlock drawSliderKnob (uint32_t seed)
{
    juce::Image image (juce::Image::ARGB, knobSize, knobSize, true);
    Random random (seed);
    const uint32_t grainSeed = random.nextInt();

    for (int y = 0; y < knobSize; ++y)
    {
        for (int x = 0; x < knobSize; ++x)
        {
            Rgba sum { 0.0f, 0.0f, 0.0f, 0.0f };

            for (int sy = 0; sy < samplesPerAxis; ++sy)
            {
                for (int sx = 0; sx < samplesPerAxis; ++sx)
                {
                    const float px = (float) x + ((float) sx + 0.5f) / (float) samplesPerAxis;
                    const float py = (float) y + ((float) sy + 0.5f) / (float) samplesPerAxis;

                    // Nothing beyond the picture's own circle.
                    const float ox = px - (float) knobSize * 0.5f, oy = py - (float) knobSize * 0.5f;
                    if (ox * ox + oy * oy > (float) (knobSize * knobSize) * 0.25f)
                        continue;

                    // The shadow, cast a little downwards and blurred.
                    const float shx = px - knobCentreX, shy = py - (knobCentreY + 1.8f);
                    const float shadowDistance = std::sqrt (shx * shx + shy * shy);
                    const float shadowAlpha = 0.45f * (1.0f - smoothStep (knobRadius - 2.0f, knobRadius + 2.6f, shadowDistance));
                    Rgba sample { 0.0f, 0.0f, 0.0f, shadowAlpha };

                    const float dx = px - knobCentreX, dy = py - knobCentreY;
                    if (dx * dx + dy * dy <= knobRadius * knobRadius)
                    {
                        // Brushed grain runs round the knob, as from turning.
                        const float angle = std::atan2 (dy, dx);
                        const float grain = fractalNoise (grainSeed, angle * 40.0f, std::sqrt (dx * dx + dy * dy) * 3.0f, 3);
                        const auto c = knobColour (dx, dy, grain);
                        sample = over ({ c.r, c.g, c.b, 1.0f }, sample);
                    }

                    // Average premultiplied, so edges blend without dark fringes.
                    sum.r += sample.r * sample.a;
                    sum.g += sample.g * sample.a;
                    sum.b += sample.b * sample.a;
                    sum.a += sample.a;
                }
            }

            const float n = (float) (samplesPerAxis * samplesPerAxis);
            const float a = sum.a / n;
            if (a <= 0.0f)
                continue;

            auto toByte = [] (float v) { return (juce::uint8) std::clamp ((int) std::lround (v * 255.0f), 0, 255); };
            image.setPixelAt (x, y, juce::Colour (toByte (sum.r / sum.a), toByte (sum.g / sum.a), toByte (sum.b / sum.a), toByte (a)));
        }
    }

    return encodePng (image);
}
