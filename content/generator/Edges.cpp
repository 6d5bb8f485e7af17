// Painted edges: grey masks, white where the painting shows and black where the canvas
// ground does. The canvas layer stretches one over the picture and paints strokes into
// it, so each is drawn at print resolution: brushed borders laid with real bristle
// strokes, dry-brush and oval ones, a torn deckle, a soft vignette and a ruled square.

#include "content/generator/Edges.h"
#include "content/generator/StrokeKit.h"

#include <cmath>

using namespace paintkit;
using namespace strokekit;

namespace
{
// Keep this a whole multiple of thumbnailSize: drawEdgePart reduces by their integer quotient,
// 3072 / 256 = 12.
constexpr int edgeSize = 3072;
constexpr int thumbnailSize = 256;
constexpr float pi = 3.14159265358979f;

struct PathPoint
{
    float x, y, angle;   // position and the direction the path runs in
};

// Points every spacing pixels along a rounded rectangle inset from the mask's sides.
std::vector<PathPoint> roundedRectPath (int size, float inset, float radius, float spacing)
{
    std::vector<PathPoint> points;
    const float lo = inset, hi = (float) size - inset;
    const float straight = hi - lo - 2.0f * radius;
    const float arc = 0.5f * pi * radius;
    // Each side counts as its straight run plus the corner that follows it. With size 3072, inset
    // 368.64 and radius 153.6, straight is 2027.52 and arc about 241.3, so the perimeter is about
    // 9075.
    const float perimeter = 4.0f * (straight + arc);
    // The spacing isn't fitted to the perimeter, so the gap that closes the loop may be shorter:
    // at a spacing of 74.14 those 9075 pixels take 123 points and end about 30 pixels before the
    // first.
    for (float d = 0.0f; d < perimeter; d += spacing)
    {
        const int side = (int) (d / (straight + arc));
        const float along = d - (float) side * (straight + arc);
        float x, y, angle;
        if (along < straight)
        {
            // Sides in order top (left to right), right, bottom, left.
            const float t = lo + radius + along;
            // The bottom and left sides use size - t to run backwards, which keeps the path
            // clockwise on screen and ends each straight where its corner begins.
            switch (side)
            {
                case 0: x = t; y = lo; angle = 0.0f; break;
                case 1: x = hi; y = t; angle = 0.5f * pi; break;
                case 2: x = (float) size - t; y = hi; angle = pi; break;
                default: x = lo; y = (float) size - t; angle = 1.5f * pi; break;
            }
        }
        else
        {
            const float a = (along - straight) / radius;   // 0 .. pi/2 round the corner
            const float cxs[4] = { hi - radius, hi - radius, lo + radius, lo + radius };
            const float cys[4] = { lo + radius, hi - radius, hi - radius, lo + radius };
            // Every corner starts a quarter turn after the previous one. Side 0 starts at -pi/2,
            // the top of its circle, just where the top straight ended.
            const float start = -0.5f * pi + 0.5f * pi * (float) side;
            x = cxs[side] + radius * std::cos (start + a);
            y = cys[side] + radius * std::sin (start + a);
            // The tangent is a quarter turn ahead of the radius, so at a = 0 the direction equals
            // that of the straight before it.
            angle = start + a + 0.5f * pi;
        }
        points.push_back ({ x, y, angle });
    }
    return points;
}

// The perimeter is Ramanujan's approximation. Steps are equal in the parameter, so the points are
// evenly spaced only when rx equals ry. Rounding the count down widens the gaps slightly but
// closes the loop evenly: radius 1105.92 at a spacing of 74.14 gives 93 points about 74.7 apart.
std::vector<PathPoint> ellipsePath (int size, float rx, float ry, float spacing)
{
    std::vector<PathPoint> points;
    const float c = (float) size * 0.5f;
    const float perimeter = pi * (3.0f * (rx + ry) - std::sqrt ((3.0f * rx + ry) * (rx + 3.0f * ry)));
    const int count = (int) (perimeter / spacing);
    for (int i = 0; i < count; ++i)
    {
        const float t = 2.0f * pi * (float) i / (float) count;
        // The direction is that of the ellipse's derivative, (-rx sin t, ry cos t).
        points.push_back ({ c + rx * std::cos (t), c + ry * std::sin (t), std::atan2 (ry * std::cos (t), -rx * std::sin (t)) });
    }
    return points;
}

// Signed distance to the inside of a rounded rectangle, positive inside.
float roundedRectDistance (float x, float y, int size, float inset, float radius) noexcept
{
    const float c = (float) size * 0.5f;
    // Half the side of the core square left after taking off inset and radius; the rounded shape
    // is everything within radius of that core.
    const float half = c - inset - radius;
    const float qx = std::abs (x - c) - half, qy = std::abs (y - c) - half;
    const float outside = std::sqrt (std::max (qx, 0.0f) * std::max (qx, 0.0f) + std::max (qy, 0.0f) * std::max (qy, 0.0f));
    // Outside the core the Euclidean part rounds the corners; inside it the larger, negative q
    // takes over. At the centre, with inset 368.64 and radius 153.6, this gives 153.6 + 1013.76 =
    // 1167.36, the distance to the nearest side.
    return radius - (outside + std::min (std::max (qx, qy), 0.0f));
}

// Draws eight variants of one brush in parallel. Each has its own generator seeded from its index
// and writes only its own slot, so the result doesn't depend on how the range is split. Adding or
// reordering random draws changes the later values of a stamp, and so the picture for a given
// seed.
std::vector<Stamp> edgeStamps (int kind, uint32_t seed, int length)
{
    std::vector<Stamp> stamps (8);
    parallelFor ((int) stamps.size(), [&] (int begin, int end)
    {
        for (int i = begin; i < end; ++i)
        {
            Random random (seed * 5u + (uint32_t) i * 131u);
            StampRecipe r;
            r.seed = seed * 17u + (uint32_t) i * 3u;
            r.shape = kind == 1 ? StampShape::filbert : StampShape::flat;
            r.length = (int) ((float) length * random.nextRange (0.8f, 1.2f));
            r.width = (int) ((float) r.length * random.nextRange (0.2f, 0.3f));
            r.bristles = random.nextRange (14.0f, 22.0f);
            r.streakContrast = random.nextRange (0.25f, 0.4f);
            r.dryStart = random.nextRange (0.4f, 0.6f);
            r.dryness = random.nextRange (0.5f, 0.8f);
            r.ragged = random.nextRange (2.0f, 4.0f);
            r.tailRag = random.nextRange (0.1f, 0.2f);
            r.bend = random.nextRange (-0.1f, 0.1f);
            r.taper = kind == 1 ? 0.3f : 0.08f;
            // These replace values already drawn above, so kind 2 uses up the common draws first
            // and then its own.
            if (kind == 2)
            {
                r.skip = random.nextRange (0.35f, 0.6f);
                r.dryStart = random.nextRange (0.2f, 0.35f);
                r.dryness = random.nextRange (0.7f, 0.9f);
                r.ragged = random.nextRange (4.0f, 7.0f);
            }
            stamps[(size_t) i] = drawStamp (r);
        }
    });
    return stamps;
}

// Strokes laid along a path in several rows, denser and fuller toward the inside.
void brushAlong (Plane& mask, int kind, uint32_t seed, const std::function<std::vector<PathPoint> (int row, float spacing)>& rowPath,
                 int rows, float angleJitter)
{
    // Stroke length sets the scale of the whole border: 337 pixels on a 3072 mask, with path
    // points 0.22 of that, about 74 pixels, apart, so neighbouring strokes overlap heavily.
    const int length = (int) ((float) mask.width * 0.11f);
    const auto stamps = edgeStamps (kind, seed, length);
    Random random (seed);
    std::vector<StampPlacement> placements;
    for (int row = 0; row < rows; ++row)
    {
        // Runs from 0 on the innermost row to 1 on the outermost; the max avoids dividing by zero
        // when there is a single row.
        const float outward = (float) row / (float) std::max (1, rows - 1);
        for (const auto& point : rowPath (row, (float) length * 0.22f))
        {
            // Thins the rows by the square of outward. With four rows the chances of keeping a
            // stroke are about 1, 0.92, 0.69 and 0.3.
            if (random.nextFloat() > 1.0f - 0.7f * outward * outward)
                continue;
            // The modulo keeps the index in range even if the draw times the count rounds up to 8.
            StampPlacement p = placeStamp (stamps[(size_t) (random.nextFloat() * (float) stamps.size()) % stamps.size()]);
            // Moves the stroke across the path, along its normal (-sin, cos), by at most 0.0875 of
            // the length: about 29 pixels for 337.
            const float shift = random.nextRange (-0.25f, 0.25f) * (float) length * 0.35f;
            p.cx = point.x - std::sin (point.angle) * shift;
            p.cy = point.y + std::cos (point.angle) * shift;
            p.length = (float) length * random.nextRange (0.85f, 1.15f) * (kind == 2 ? 1.3f : 1.0f);
            // The stamp's long axis is upright; turning it by the path's angle less a
            // quarter turn lays it along the path.
            p.angle = point.angle - 0.5f * pi + random.nextRange (-angleJitter, angleJitter) + (random.nextFloat() < 0.5f ? pi : 0.0f);
            p.opacity = random.nextRange (0.8f, 1.0f) * (1.0f - 0.35f * outward);
            placements.push_back (p);
        }
    }
    maskStamps (mask, placements);
}

// Overwrites the whole mask, so it has to run before any strokes are laid. The distance is taken
// at pixel centres and turned into a three-pixel soft edge, 0.5 where it is zero. The function is
// called from several threads at once and must not change shared state.
void fillInside (Plane& mask, const std::function<float (float x, float y)>& distance)
{
    parallelFor (mask.height, [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
            for (int x = 0; x < mask.width; ++x)
                mask.at (x, y) = smoothStep (-1.5f, 1.5f, distance ((float) x + 0.5f, (float) y + 0.5f));
    });
}

// Draws one full-size mask; the same kind and seed must give the same picture, so all variation
// comes from seed. The template of this name in the header can't deduce its arguments, so a plain
// call with kind and seed lands here.
Plane drawEdge (int kind, uint32_t seed)
{
    const int n = edgeSize;
    const float s = (float) n;
    Plane mask (n, n);
    switch (kind)
    {
        case 0:
        case 1:
        case 2:
        {
            const float inner = s * (kind == 2 ? 0.13f : 0.12f), radius = s * 0.05f;
            fillInside (mask, [&] (float x, float y) { return roundedRectDistance (x, y, n, inner, radius); });
            brushAlong (mask, kind, seed, [&] (int row, float spacing)
            {
                // Row 0 runs right on the rim of the fill and hides its smooth line; each further
                // row lies 61.44 pixels nearer the mask's side, so for kind 0 the insets go from
                // 368.64 to 184.32.
                return roundedRectPath (n, inner - s * 0.02f * (float) row, radius, spacing);
            }, 4, kind == 1 ? 0.45f : 0.15f);
            break;
        }
        case 3:
        {
            // A deckle: each side torn along its own line, with a fibrous fringe.
            const float inset = s * 0.06f;
            parallelFor (n, [&] (int begin, int end)
            {
                for (int y = begin; y < end; ++y)
                    for (int x = 0; x < n; ++x)
                    {
                        const float px = (float) x + 0.5f, py = (float) y + 0.5f;
                        const auto tear = [&] (uint32_t side, float along)
                        {
                            return (fractalNoise (seed + side, along / 260.0f, 0.5f, 5) - 0.5f) * s * 0.05f;
                        };
                        // The smallest of the four side distances decides, so a pixel is inside
                        // only when it is inside all four torn lines. Each side has its own seed
                        // offset, which keeps the tears from repeating one another.
                        const float d = std::min (std::min (px - inset + tear (1u, py), s - inset - px + tear (2u, py)),
                                                  std::min (py - inset + tear (3u, px), s - inset - py + tear (4u, px)));
                        const float fibres = fractalNoise (seed + 9u, px / 3.0f, py / 3.0f, 3);
                        // The fringe reaches 14 pixels beyond the tear. Fibre noise of 0.5 gives
                        // it 0.6 at the tear itself, and the max below lets the solid paper win
                        // further in.
                        const float fringe = smoothStep (-14.0f, 0.0f, d) * (0.35f + 0.5f * fibres);
                        mask.at (x, y) = std::max (smoothStep (-1.2f, 1.2f, d), fringe * smoothStep (-14.0f, -2.0f, d));
                    }
            });
            break;
        }
        case 4:
        {
            // A soft vignette with a slightly uneven falloff; a fine grain keeps the long
            // ramp free of bands.
            parallelFor (n, [&] (int begin, int end)
            {
                for (int y = begin; y < end; ++y)
                    for (int x = 0; x < n; ++x)
                    {
                        const float u = std::abs (((float) x + 0.5f) / s * 2.0f - 1.0f), v = std::abs (((float) y + 0.5f) / s * 2.0f - 1.0f);
                        // A superellipse, between a circle and a square: r is 1 at the middle of
                        // each side and about 1.31 in the corners. The ramp from 0.62 to 1
                        // therefore starts about 952 pixels from the centre along an axis and is
                        // over before the corners.
                        const float r = std::pow (std::pow (u, 2.6f) + std::pow (v, 2.6f), 1.0f / 2.6f);
                        const float wander = (fractalNoise (seed + 1u, (float) x / s * 6.0f, (float) y / s * 6.0f, 3) - 0.5f) * 0.08f;
                        const float grain = (valueNoise (seed + 2u, (float) x * 0.7f, (float) y * 0.7f) - 0.5f) * 0.012f;
                        // Grain is added after the ramp and could push the flat white or black
                        // areas out of range, hence the clamp.
                        mask.at (x, y) = std::clamp (1.0f - smoothStep (0.62f, 1.0f, r + wander) + grain, 0.0f, 1.0f);
                    }
            });
            break;
        }
        case 5:
        {
            // A ruled border: straight, but drawn by hand.
            const float inset = s * 0.045f;
            fillInside (mask, [&] (float x, float y)
            {
                // Noise is stretched over 400 pixels and scaled to 6, so a value of 1 shifts the
                // line by 3 pixels: a slow waver, not a tear.
                const auto wobble = [&] (uint32_t side, float along) { return (fractalNoise (seed + side, along / 400.0f, 0.5f, 3) - 0.5f) * 6.0f; };
                return std::min (std::min (x - inset + wobble (1u, y), s - inset - x + wobble (2u, y)),
                                 std::min (y - inset + wobble (3u, x), s - inset - y + wobble (4u, x)));
            });
            break;
        }
        default:
        {
            const float rx = s * 0.36f, ry = s * 0.36f;
            fillInside (mask, [&] (float x, float y)
            {
                const float dx = (x - s * 0.5f) / rx, dy = (y - s * 0.5f) / ry;
                // A true distance in pixels only because rx and ry are equal; with unequal radii
                // the soft edge would vary in width round the oval.
                return (1.0f - std::sqrt (dx * dx + dy * dy)) * rx;
            });
            brushAlong (mask, 1, seed, [&] (int row, float spacing)
            {
                // Rows grow by 5 % of the radius, about 55 pixels. The fifth reaches 1.2 times it,
                // about 1327 of the 1536 pixels to the side.
                const float grow = 1.0f + 0.05f * (float) row;
                return ellipsePath (n, rx * grow, ry * grow, spacing);
            }, 5, 0.3f);
            break;
        }
    }
    return mask;
}

const Plane& getEdge (int kind, uint32_t seed)
{
    // The kind fills the upper half of the key and the seed the lower, so no two pairs share one:
    // kind 3 with seed 7 is 0x300000007.
    return drawOnce<Plane> (((uint64_t) kind << 32) | seed, [=] { return drawEdge (kind, seed); });
}
}

// A kind out of range yields an empty block. Even a thumbnail needs the full-size mask, which is
// then averaged down rather than drawn small, so both show the same strokes.
juce::MemoryBlock drawEdgePart (int kind, bool thumbnail, uint32_t seed)
{
    if (kind < 0 || kind >= edgeKindCount)
        return {};
    const Plane& mask = getEdge (kind, seed);
    if (thumbnail)
        return encodeJpeg (greyImage (reducePlane (mask, edgeSize / thumbnailSize)), 0.9f);
    return encodeJpeg (greyImage (mask), 0.92f);
}

juce::MemoryBlock drawNoEdgeThumbnail (uint32_t)
{
    // The painting shows everywhere; a thin stroke across says "no edge".
    Plane mask (thumbnailSize, thumbnailSize, 1.0f);
    const float s = (float) thumbnailSize;
    for (int y = 0; y < thumbnailSize; ++y)
        for (int x = 0; x < thumbnailSize; ++x)
        {
            const float px = (float) x + 0.5f, py = (float) y + 0.5f;
            // Perpendicular distance to the diagonal x + y = s, from bottom left to top right; the
            // factor is 1 / sqrt (2).
            const float line = std::abs (px + py - s) * 0.70710678f;
            const float inside = std::max (std::abs (px - s * 0.5f), std::abs (py - s * 0.5f));
            const float ring = std::abs (std::sqrt ((px - s * 0.5f) * (px - s * 0.5f) + (py - s * 0.5f) * (py - s * 0.5f)) - s * 0.3f);
            // The diagonal is cut off by a square as wide as the ring, so its ends stand out
            // beyond the circle. Taking the max keeps the crossings from getting darker than the
            // rest.
            const float mark = std::max (inside < s * 0.3f ? 1.0f - smoothStep (2.0f, 3.5f, line) : 0.0f, 1.0f - smoothStep (2.0f, 3.5f, ring));
            mask.at (x, y) = 1.0f - 0.45f * mark;
        }
    return encodeJpeg (greyImage (mask), 0.9f);
}
