// The application icon: one broad stroke of turquoise oil paint, laid with a flat bristle
// brush across a square of primed canvas. The paint is modelled as a height field so the
// bristle grooves, the ridges pushed to the stroke's edges and the dry-brush tail catch the
// light the way real impasto does.

#include "content/generator/PaintKit.h"

#include <algorithm>
#include <cmath>

using namespace paintkit;

namespace
{
constexpr int iconSize = 1024;
constexpr float tileInset = 44.0f;
constexpr float tileCorner = 180.0f;

struct Point2
{
    float x, y;
};

Point2 bezierPoint (const Point2* p, float t) noexcept
{
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    return { a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x,
             a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y };
}

Point2 bezierTangent (const Point2* p, float t) noexcept
{
    const float u = 1.0f - t;
    const float a = 3.0f * u * u, b = 6.0f * u * t, c = 3.0f * t * t;
    return { a * (p[1].x - p[0].x) + b * (p[2].x - p[1].x) + c * (p[3].x - p[2].x),
             a * (p[1].y - p[0].y) + b * (p[2].y - p[1].y) + c * (p[3].y - p[2].y) };
}

// Signed distance to the rounded tile (negative inside).
float tileDistance (float x, float y) noexcept
{
    const float half = (float) iconSize * 0.5f - tileInset;
    const float qx = std::abs (x - (float) iconSize * 0.5f) - (half - tileCorner);
    const float qy = std::abs (y - (float) iconSize * 0.5f) - (half - tileCorner);
    const float outside = std::hypot (std::max (qx, 0.0f), std::max (qy, 0.0f));
    return outside + std::min (std::max (qx, qy), 0.0f) - tileCorner;
}

struct Bristle
{
    float load;       // paint it carries at touch-down
    float tone;       // -1 darker .. +1 lighter pigment
    float groove;     // how deep its trace is pressed
    float reach;      // how far along the stroke it keeps paint
};

// Paint thickness and tone splatted from the brush's own coordinates (along t, across s).
struct StrokeField
{
    Plane weight { iconSize, iconSize };
    Plane thickness { iconSize, iconSize };
    Plane tone { iconSize, iconSize };

    void splat (float x, float y, float amount, float toneValue) noexcept
    {
        const int x0 = (int) std::floor (x), y0 = (int) std::floor (y);
        const float fx = x - (float) x0, fy = y - (float) y0;
        const float w[4] = { (1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy };
        const int dx[4] = { 0, 1, 0, 1 }, dy[4] = { 0, 0, 1, 1 };
        for (int i = 0; i < 4; ++i)
        {
            const int px = x0 + dx[i], py = y0 + dy[i];
            if (px < 0 || py < 0 || px >= iconSize || py >= iconSize)
                continue;
            weight.at (px, py) += w[i];
            thickness.at (px, py) += w[i] * amount;
            tone.at (px, py) += w[i] * toneValue;
        }
    }
};

void layStroke (StrokeField& field, uint32_t seed)
{
    const Point2 path[4] = { { 200.0f, 680.0f }, { 390.0f, 400.0f }, { 610.0f, 800.0f }, { 835.0f, 345.0f } };
    constexpr float halfWidth = 118.0f;
    constexpr int bristleCount = 96;
    constexpr int stepsAlong = 7000;
    constexpr int stepsAcross = 1400;

    Random random (seed);
    std::vector<Bristle> bristles ((size_t) bristleCount);
    for (auto& b : bristles)
    {
        b.load = random.nextRange (0.6f, 1.0f);
        b.tone = random.nextRange (-1.0f, 1.0f);
        b.groove = random.nextRange (0.1f, 0.35f);
        b.reach = random.nextRange (0.72f, 1.05f);
    }

    for (int i = 0; i <= stepsAlong; ++i)
    {
        const float t = (float) i / (float) stepsAlong;
        const Point2 centre = bezierPoint (path, t);
        const Point2 tangent = bezierTangent (path, t);
        const float length = std::max (1.0e-3f, std::hypot (tangent.x, tangent.y));
        const Point2 normal { -tangent.y / length, tangent.x / length };

        // A flat brush lands almost at full width, then narrows a little as it lifts.
        const float widthProfile = (0.86f + 0.14f * smoothStep (0.0f, 0.1f, t)) * (1.0f - 0.22f * t * t);
        const float lift = 1.0f - smoothStep (0.9f, 1.0f, t);

        for (int j = 0; j <= stepsAcross; ++j)
        {
            const float s = (float) j / (float) stepsAcross * 2.0f - 1.0f;
            const float bristlePos = (s + 1.0f) * 0.5f * (float) bristleCount;
            const int k = std::clamp ((int) bristlePos, 0, bristleCount - 1);
            const Bristle& b = bristles[(size_t) k];

            // Ragged edges: the outer bristles splay by differing amounts.
            const float edgeReach = 0.93f + 0.07f * valueNoise (seed + 3u + (uint32_t) (s > 0), t * 38.0f, 0.0f);
            if (std::abs (s) > edgeReach)
                continue;

            // The touch-down edge is blunt with rounded corners.
            const float cap = 0.03f * (1.0f - std::sqrt (std::max (0.0f, 1.0f - s * s)))
                            + 0.004f * valueNoise (seed + 5u, s * 20.0f, 0.0f);
            if (t < cap)
                continue;

            // Paint left on this bristle: it runs out along the stroke, unevenly.
            const float streak = valueNoise (seed + 100u + (uint32_t) k, t * 14.0f, 0.0f);
            float remaining = b.load * (1.0f - std::pow (t / b.reach, 2.2f)) + 0.25f * (streak - 0.5f);
            if (t > b.reach)
                remaining = std::min (remaining, 0.0f);
            if (remaining <= 0.0f)
                continue;

            // Grooves along each bristle's path and the ridge pushed out at both edges.
            const float within = bristlePos - std::floor (bristlePos);
            const float groove = 1.0f - b.groove * (0.5f + 0.5f * std::cos (within * 6.2831853f));
            const float edge = std::abs (s) / edgeReach;
            const float ridge = 0.8f + 0.55f * std::exp (-std::pow ((edge - 0.9f) / 0.07f, 2.0f));
            const float blob = 1.0f + 0.7f * std::exp (-(t - cap) / 0.03f);

            const float amount = remaining * groove * ridge * blob * lift;
            const float offset = s * halfWidth * widthProfile;
            field.splat (centre.x + normal.x * offset, centre.y + normal.y * offset, amount, b.tone);
        }
    }
}

juce::Image composeIcon (const Plane& canvas, const StrokeField& stroke)
{
    const Colour3 primer = colourFromRgb (244, 240, 230);
    const Colour3 primerShade = colourFromRgb (222, 214, 198);
    const Colour3 turquoise = colourFromRgb (79, 195, 212);
    const Colour3 deepTurquoise = colourFromRgb (34, 140, 160);
    const Colour3 paleTurquoise = colourFromRgb (158, 226, 234);

    // Combined height and paint cover per pixel.
    Plane height (iconSize, iconSize);
    Plane cover (iconSize, iconSize);
    for (int y = 0; y < iconSize; ++y)
    {
        for (int x = 0; x < iconSize; ++x)
        {
            const float w = stroke.weight.at (x, y);
            const float t = w > 1.0e-4f ? stroke.thickness.at (x, y) / w : 0.0f;
            const float spread = std::clamp (w * 0.6f, 0.0f, 1.0f);
            const float c = canvas.at (x, y);
            // Thin paint only catches the tops of the threads: dry brush.
            const float p = spread * smoothStep (0.0f, 0.35f, t * 2.2f + c - 0.55f);
            cover.at (x, y) = p;
            height.at (x, y) = c * 1.3f * (1.0f - 0.75f * p * std::min (1.0f, t * 1.4f)) + p * t * 9.0f;
        }
    }

    juce::Image image (juce::Image::ARGB, iconSize, iconSize, true);
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);

    const float lightX = -0.48f, lightY = -0.62f, lightZ = 0.62f;
    const float halfX = lightX, halfY = lightY, halfZ = lightZ + 1.0f;
    const float halfLength = std::sqrt (halfX * halfX + halfY * halfY + halfZ * halfZ);

    for (int y = 0; y < iconSize; ++y)
    {
        for (int x = 0; x < iconSize; ++x)
        {
            const float fx = (float) x + 0.5f, fy = (float) y + 0.5f;
            const float d = tileDistance (fx, fy);

            // Soft drop shadow under the tile.
            const float shadowDistance = tileDistance (fx, fy - 14.0f);
            const float shadowAlpha = 0.38f * (1.0f - smoothStep (-10.0f, 30.0f, shadowDistance));
            const float tileAlpha = 1.0f - smoothStep (-0.75f, 0.75f, d);

            float r = 0, g = 0, b = 0;
            if (tileAlpha > 0.0f)
            {
                const float dhx = (height.clampedAt (x + 1, y) - height.clampedAt (x - 1, y)) * 0.5f;
                const float dhy = (height.clampedAt (x, y + 1) - height.clampedAt (x, y - 1)) * 0.5f;
                const float nLength = std::sqrt (dhx * dhx + dhy * dhy + 1.0f);
                const float nx = -dhx / nLength, ny = -dhy / nLength, nz = 1.0f / nLength;
                const float diffuse = std::max (0.0f, nx * lightX + ny * lightY + nz * lightZ);
                const float p = cover.at (x, y);
                const float specular = p * 0.32f
                    * std::pow (std::max (0.0f, (nx * halfX + ny * halfY + nz * halfZ) / halfLength), 36.0f);

                const float c = canvas.at (x, y);
                const Colour3 ground = mix (primerShade, primer, smoothStep (0.05f, 0.75f, c));
                const float w = stroke.weight.at (x, y);
                const float tone = w > 1.0e-4f ? stroke.tone.at (x, y) / w : 0.0f;
                const Colour3 pigment = tone < 0 ? mix (turquoise, deepTurquoise, -tone * 0.35f)
                                                 : mix (turquoise, paleTurquoise, tone * 0.3f);
                const Colour3 surface = mix (ground, pigment, p);

                // A gentle darkening toward the tile's rim, as a stretched canvas turns over its bars.
                const float rim = 0.86f + 0.14f * smoothStep (-60.0f, -6.0f, -d);
                const float light = (0.56f + 0.6f * diffuse) * rim;
                r = std::min (1.0f, surface.r * light + specular);
                g = std::min (1.0f, surface.g * light + specular);
                b = std::min (1.0f, surface.b * light + specular);
            }

            // Tile over shadow, premultiplied as JUCE keeps ARGB images.
            const float alpha = tileAlpha + shadowAlpha * (1.0f - tileAlpha);
            const auto toByte = [] (float v) { return (uint8_t) std::clamp ((int) std::lround (v * 255.0f), 0, 255); };
            const float premulR = r * tileAlpha, premulG = g * tileAlpha, premulB = b * tileAlpha;
            const uint8_t a8 = toByte (alpha);
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (bits.getPixelPointer (x, y));
            pixel->setARGB (a8, std::min (a8, toByte (premulR)), std::min (a8, toByte (premulG)),
                            std::min (a8, toByte (premulB)));
        }
    }
    return image;
}
}

juce::MemoryBlock drawAppIcon (uint32_t seed)
{
    const Plane canvas = drawCanvasWeave (iconSize, iconSize, 8.5f, seed ^ 0xC0FFEEu);
    StrokeField stroke;
    layStroke (stroke, seed);
    return encodePng (composeIcon (canvas, stroke));
}
