// Artistic finishes: colour textures that the painting and soft paint layers stretch
// over a picture and blend in overlay mode, so mid grey changes nothing and every
// departure from it lightens, darkens or tints. Mottled glaze, paper grain, crackled
// varnish, broken colour and a streaked thin glaze.

#include "content/generator/Overlays.h"
#include "content/generator/BrushSheets.h"

#include <cmath>

using namespace paintkit;
using namespace strokekit;

namespace
{
constexpr int overlaySize = 2048;
constexpr int thumbnailSize = 256;

struct Rgb
{
    Plane r, g, b;
};

// Distance (in cells) from (x, y) to the nearest cell wall of a pattern of one jittered
// point per cell, and the distance to the nearest point. At whole coordinates the lattice
// noise gives its raw, evenly spread values.
void cellDistances (uint32_t seed, float x, float y, float& nearest, float& wall) noexcept
{
    const int ix = (int) std::floor (x), iy = (int) std::floor (y);
    float d1 = 1.0e9f, d2 = 1.0e9f, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Two cells each way: with points anywhere in their cells, the second nearest can lie
    // beyond the first ring.
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i)
        {
            const int cx = ix + i, cy = iy + j;
            const float px = (float) cx + 0.05f + 0.9f * valueNoise (seed, (float) cx, (float) cy);
            const float py = (float) cy + 0.05f + 0.9f * valueNoise (seed + 1u, (float) cx, (float) cy);
            const float d = (x - px) * (x - px) + (y - py) * (y - py);
            if (d < d1)
            {
                d2 = d1; x2 = x1; y2 = y1;
                d1 = d; x1 = px; y1 = py;
            }
            else if (d < d2)
            {
                d2 = d; x2 = px; y2 = py;
            }
        }
    nearest = std::sqrt (d1);
    // The wall is the perpendicular bisector of the two nearest points.
    const float separation = std::max (std::sqrt ((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)), 1.0e-5f);
    wall = (d2 - d1) / (2.0f * separation);
}

Rgb drawFinish (int kind, uint32_t seed)
{
    const int n = overlaySize;
    const float s = (float) n;
    Rgb out { Plane (n, n, 0.5f), Plane (n, n, 0.5f), Plane (n, n, 0.5f) };

    if (kind == 3)
    {
        // Broken colour: small touches of many hues laid side by side, as a painter
        // breaks a passage instead of mixing it flat.
        const BrushSheet& dabs = getBrushSheet (6, seed);
        PaintCanvas canvas (n, n, { 0.5f, 0.5f, 0.5f });
        Random random (seed);
        std::vector<StampPlacement> stamps;
        const float step = 34.0f;
        for (float y = 0.0f; y < s + step; y += step)
            for (float x = 0.0f; x < s + step; x += step * 0.8f)
            {
                StampPlacement p = placeFrame (dabs, dabs.frames[(size_t) (random.nextFloat() * (float) dabs.frames.size()) % dabs.frames.size()]);
                p.cx = x + random.nextRange (-12.0f, 12.0f);
                p.cy = y + random.nextRange (-12.0f, 12.0f);
                p.length = random.nextRange (46.0f, 70.0f);
                p.angle = 1.2f + random.nextRange (-0.5f, 0.5f);
                const float hue = random.nextFloat() * 6.2831853f;
                const float chroma = random.nextRange (0.03f, 0.1f);
                const float light = random.nextRange (-0.08f, 0.08f);
                p.colour = { 0.5f + light + chroma * std::cos (hue), 0.5f + light + chroma * std::cos (hue - 2.094f), 0.5f + light + chroma * std::cos (hue + 2.094f) };
                p.opacity = random.nextRange (0.55f, 0.9f);
                stamps.push_back (p);
            }
        paintStamps (canvas, stamps, 0.4f);
        return { std::move (canvas.red), std::move (canvas.green), std::move (canvas.blue) };
    }

    parallelFor (n, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
            for (int x = 0; x < n; ++x)
            {
                const float u = (float) x / s, v = (float) y / s;
                float l = 0.5f, dr = 0.0f, db = 0.0f;
                switch (kind)
                {
                    case 0:
                    {
                        // Mottled light and colour, as a glaze pooled unevenly.
                        l += 0.26f * (fractalNoise (seed, u * 5.0f, v * 5.0f, 5) - 0.5f);
                        dr = 0.12f * (fractalNoise (seed + 10u, u * 3.0f, v * 3.0f, 3) - 0.5f);
                        db = -dr * 0.8f + 0.08f * (fractalNoise (seed + 20u, u * 4.0f, v * 4.0f, 3) - 0.5f);
                        l += 0.03f * (valueNoise (seed + 30u, (float) x * 0.5f, (float) y * 0.5f) - 0.5f);
                        break;
                    }
                    case 1:
                    {
                        // Paper: tangled fibres and a fine tooth, slightly warm.
                        const float fibresA = fractalNoise (seed, (float) x / 40.0f, (float) y / 3.0f, 3);
                        const float fibresB = fractalNoise (seed + 5u, (float) x / 3.0f, (float) y / 40.0f, 3);
                        const float tooth = fractalNoise (seed + 9u, (float) x / 2.0f, (float) y / 2.0f, 2);
                        const float cloud = fractalNoise (seed + 12u, u * 6.0f, v * 6.0f, 4);
                        l += 0.12f * (0.5f * fibresA + 0.5f * fibresB - 0.5f) + 0.14f * (tooth - 0.5f) + 0.1f * (cloud - 0.5f);
                        dr = 0.025f;
                        db = -0.03f;
                        break;
                    }
                    case 2:
                    {
                        // Crackled varnish: an amber film broken into islands by fine
                        // dark cracks, large ones and the smaller ones between them.
                        float a, b, c, d;
                        const float wx = u * 14.0f + 0.35f * (fractalNoise (seed + 3u, u * 8.0f, v * 8.0f, 2) - 0.5f);
                        const float wy = v * 14.0f + 0.35f * (fractalNoise (seed + 4u, u * 8.0f, v * 8.0f, 2) - 0.5f);
                        cellDistances (seed + 40u, wx, wy, a, b);
                        cellDistances (seed + 50u, wx * 2.7f, wy * 2.7f, c, d);
                        // One pixel in cells of each scale.
                        const float pixel = 14.0f / s, pixelMinor = pixel * 2.7f;
                        const float major = 1.0f - smoothStep (0.5f * pixel, 1.6f * pixel, b);
                        const float minor = 1.0f - smoothStep (0.3f * pixelMinor, 0.9f * pixelMinor, d);
                        const float crack = std::max (major, 0.55f * minor);
                        const float film = fractalNoise (seed + 60u, u * 6.0f, v * 6.0f, 4);
                        l += 0.08f * (film - 0.5f) + 0.04f * (1.0f - a) - 0.32f * crack;
                        dr = 0.06f * (1.0f - crack);
                        db = -0.09f * (1.0f - crack);
                        break;
                    }
                    default:
                    {
                        // A thin glaze brushed on in long sweeps.
                        const float sweep = fractalNoise (seed, u * 2.0f, v * 60.0f, 4);
                        const float drag = fractalNoise (seed + 7u, u * 9.0f, v * 220.0f, 2);
                        const float pool = fractalNoise (seed + 8u, u * 3.0f, v * 3.0f, 3);
                        l += 0.16f * (sweep - 0.5f) + 0.08f * (drag - 0.5f) + 0.08f * (pool - 0.5f);
                        dr = 0.05f + 0.03f * (pool - 0.5f);
                        db = -0.06f;
                        break;
                    }
                }
                out.r.at (x, y) = l + dr;
                out.g.at (x, y) = l + 0.25f * dr + 0.25f * db;
                out.b.at (x, y) = l + db;
            }
    });
    return out;
}

const Rgb& getFinish (int kind, uint32_t seed)
{
    return drawOnce<Rgb> (((uint64_t) kind << 32) | seed, [=] { return drawFinish (kind, seed); });
}
}

juce::MemoryBlock drawOverlayPart (int kind, bool thumbnail, uint32_t seed)
{
    if (kind < 0 || kind >= overlayKindCount)
        return {};
    const Rgb& finish = getFinish (kind, seed);
    if (thumbnail)
    {
        const int factor = overlaySize / thumbnailSize;
        return encodeJpeg (colourImage (reducePlane (finish.r, factor), reducePlane (finish.g, factor), reducePlane (finish.b, factor)), 0.9f);
    }
    return encodeJpeg (colourImage (finish.r, finish.g, finish.b), 0.9f);
}
