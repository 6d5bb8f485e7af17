/*
 * Grows crack lines over an image and stamps them into a height field and a colour image. Paths
 * are worked out in a frame about 3000 pixels on its longer side, and positions are divided by the
 * frame's scale for photo reads and dabs. seed() sets pairs of walkers on a jittered lattice, then
 * grow() moves each one a step per pass until none is left, so seed() has to come first. The
 * walkers share one grid of drawn cells, which is how a crack notices another. Random values are
 * hashed from identifier, age and seed, not drawn from a running sequence.
 */
#include "effects/finishing/CrackGrowth.h"

#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/BrushStamping.h"
#include "foundation/paint/NoiseHash.h"
#include "foundation/paint/SxCrackBrush.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
// 0.8 x the unit vector along v (x and y only).
SxPoint unitTimes08 (float x, float y)
{
    SxPoint v (x, y);
    v.z = 0.0f;
    normalize3 (v);
    return SxPoint (v.x * 0.8f, v.y * 0.8f);
}
} // namespace

CrackFrame computeCrackFrame (int imageWidth, int imageHeight)
{
    CrackFrame frame;
    const int w1 = (int) (float) (imageWidth - 1), h1 = (int) (float) (imageHeight - 1);
    // A side of one pixel would divide by zero below; such an image keeps the frame's initial
    // scale.
    if (w1 > 0 && h1 > 0)
    {
        // Smaller images are scaled up too: 1500 x 1000 gives c = 1998, e = 2999, scale 3000 /
        // 1500 = 2 and a 3000 x 2000 frame. Portrait 1000 x 1500 gives c = 4500, e = 1998 and
        // scale 1.999. The product is 64-bit so that a very long side cannot overflow it.
        const int64_t c = (int64_t) h1 * 2999 / w1;
        const int64_t e = c < 3000 ? 2999 : (int64_t) w1 * 2999 / h1;
        frame.scale = (float) (e + 1) / (float) imageWidth;
    }
    frame.virtualWidth = (float) imageWidth * frame.scale;
    frame.virtualHeight = (float) imageHeight * frame.scale;
    frame.width = (int) frame.virtualWidth;
    frame.height = (int) frame.virtualHeight;
    return frame;
}

CrackGrowth::CrackGrowth (const CrackSettings& s, const CrackFrame& f, PhotoSampler sampler)
    : grid (f.width, f.height), settings (s), frame (f), photo (std::move (sampler))
{
    // Truncation means variations that agree to three decimals give the same seeds: 0.5 and 0.5004
    // both give 500 and 1500.
    seedA = (int) (settings.variation * 1000.0f);
    seedB = (int) (settings.variation * 1000.0f + 1000.0f);
    const float fW = (float) frame.width, fH = (float) frame.height;
    // At spacing 0.5 a 3000 pixel wide frame gives sx = 0.6 x 600 x 1.15 = 414 and stepX = 124.2.
    // The floor of 8 on the steps bounds the number of seeds and keeps the loops in seed()
    // advancing.
    sx = std::max ((settings.spacing * 0.8f + 0.2f) * (fW * 0.2f) * 1.15f, 2.0f);
    sy = std::max ((settings.spacing * 0.8f + 0.2f) * (fH * 0.2f) * 1.15f, 2.0f);
    stepX = std::max (sx * 0.3f, 8.0f);
    stepY = std::max (sy * 0.3f, 8.0f);
    x0 = -sx * u (0, seedA);
    y0 = -sy * u (1, seedA);
    irr = settings.irregularity * 0.25f + 0.25f;
    al = settings.alignment * 0.5f;
    // Branching 0 gives k = 95, bl = 0.72 and len = 5.5 x stepX; branching 1 gives k = 60, bl =
    // 0.51 and len = 9 x stepX.
    const float k = (100.0f - settings.branching * 100.0f) * 0.35f + 60.0f;
    bl = k * 0.006f + 0.15f;
    len = (k * -0.01f + 1.5f) * (10.0f * stepX);
    // Falls to 0 at alignment 1, where al is 0.5 and the seeds sit exactly on the lattice.
    jitter = 25.0f * bl * bl * (0.5f - al) * irr;
    depthFactor = settings.depth * 1.75f + 0.25f;
    alphaLimit = (int) (settings.shadowColorStrength * 55.0f) & 255;
    branchChance = bl * 0.02f;
    sigma = std::sqrt (irr);
}

float CrackGrowth::u (int n, int seed) const
{
    return (float) hashNoise16 ((uint32_t) n, (uint32_t) seed) / 65535.0f;
}

float CrackGrowth::darkness (float imageX, float imageY) const
{
    // An absent sampler reads as black, which makes the darkness equal to paintSensitivity; white
    // gives 0.
    const uint32_t p = photo ? photo ((int) imageX, (int) imageY) : 0u;
    const float sum = (float) packedRed (p) + (float) packedGreen (p) + (float) packedBlue (p);
    return (1.0f - sum / 765.0f) * settings.paintSensitivity;
}

void CrackGrowth::seed()
{
    const float fW = (float) frame.width, fH = (float) frame.height;
    if (! (y0 < fH && x0 < fW))
        return;
    const int limitX = (int) (frame.virtualWidth - 1.0f), limitY = (int) (frame.virtualHeight - 1.0f);
    int n = nextIdentifier;
    for (float y = y0; y < fH; y += stepY)
        for (float x = x0; x < fW; x += stepX)
        {
            // The lattice starts up to one sx left of the frame, so only the photo lookup is
            // clamped; the walker keeps its outside position and may grow in.
            const int xi = std::clamp ((int) x, 0, std::max (limitX, 0));
            const int yi = std::clamp ((int) y, 0, std::max (limitY, 0));
            const float dark = darkness ((float) xi / frame.scale, (float) yi / frame.scale);
            if (hashNoise16 ((uint32_t) (n + xi + 7777), (uint32_t) seedA) == 0)
                continue;
            const float fx = u (n, seedA) - 0.5f, fy = u (n, seedB) - 0.5f;
            const float q = u (n + 999, seedA) * 4.0f;
            double turn = 0.0;
            // Whole turns drop out in the cosine and sine: at alignment 0, q = 2.6 gives 2 x 0.5 +
            // 2.1 x 0.5 = 2.05 turns, a heading of 18 degrees. Other styles give every seed the
            // same direction, in radians.
            if (settings.crackStyle == 1)
                turn = (double) ((float) (int) q * (0.5f - al) + (q - 0.5f) * (al + 0.5f));
            else
                turn = (double) settings.direction / juce::MathConstants<double>::twoPi;
            const float angle = (float) (turn * juce::MathConstants<double>::twoPi);
            const SxPoint dir = unitTimes08 (std::cos (angle), std::sin (angle));
            const float a = (float) ((1.0 - 0.25 * (double) hashNoise16 ((uint32_t) (n + 555), (uint32_t) seedB) / 65535.0)
                                     * (double) len * 0.5);
            // Two walkers leave each seed in opposite directions, so the crack grows from its
            // middle; separate identifiers give them different wobble.
            for (int side = 0; side < 2; ++side)
            {
                CrackWalker w;
                w.position = SxPoint (x + fx * stepX * jitter, y + fy * stepY * jitter);
                w.direction = side == 0 ? dir : SxPoint (-dir.x, -dir.y);
                w.initialDirection = w.direction;
                w.fadeLength = (1.1f - bl) * a;
                w.maximumLength = 1.1f * a;
                w.strength = (1.0f - dark) * -0.01f * depthFactor;
                w.identifier = n + side;
                walkers.push_back (w);
            }
            n += 2;
            walkersMade += 2;
        }
    nextIdentifier = n;
}

void CrackGrowth::grow (const DabSink& sink)
{
    while (! walkers.empty())
    {
        // Branches made during a pass wait for the next one.
        const size_t present = walkers.size();
        for (size_t i = 0; i < present; ++i)
            step (i, sink);
        walkers.erase (std::remove_if (walkers.begin(), walkers.end(), [] (const CrackWalker& w) { return w.finished; }),
                       walkers.end());
    }
}

void CrackGrowth::step (size_t index, const DabSink& sink)
{
    // Works on a copy, because adding a branch below can reallocate the vector and would leave a
    // reference dangling.
    CrackWalker w = walkers[index];
    const int i = w.identifier, g = w.age;
    ++steps;

    const float jx = u (g + i, seedA) - 0.5f, jy = u (g + i, seedB) - 0.5f;
    // The direction is 0.8 long, so a step covers 0.8 frame pixels plus the jitter; at age 0 only
    // the jitter applies.
    if (g > 0)
    {
        w.position.x += w.direction.x;
        w.position.y += w.direction.y;
    }
    w.position.x += jx * sigma;
    w.position.y += jy * sigma;

    const int cx = (int) w.position.x, cy = (int) w.position.y;
    // Outside the frame a walker lays nothing and neither turns nor branches, but it still ages
    // and may come back in.
    if (! (cx < 0 || cy < 0 || cx >= frame.width || cy >= frame.height))
    {
        const float t = sqr ((float) g / w.fadeLength);
        const float v = u ((int) ((float) g * 0.1f + (float) (i * 770)), seedB);
        // Strength is negative, as a crack is a dent. Past fadeLength 1 - t turns negative and the
        // minimum holds str at 0: the walker then lays dabs of no strength but still marks the
        // grid.
        const float str = std::min (0.0f, ((v - 0.5f) * -irr + 1.0f) * w.strength * (1.0f - t));
        const float k2 = str / -0.01f;
        const float aF = std::min (std::max (k2 * 1.05f, 0.0f), 1.0f);

        CrackDab dab;
        dab.imagePoint = SxPoint (w.position.x / frame.scale, w.position.y / frame.scale);
        // Height goes with the square of str, colour only linearly: where str drops to half, the
        // dent is a quarter as deep.
        dab.heightStrength = (float) ((double) str * (double) k2 * 1.5);
        dab.colourAlpha = (uint8_t) ((int) (aF * (float) alphaLimit) & 255);
        if (sink)
            sink (w, dab);

        // Meeting another crack's cell ends a walker once it has grown clear of its seed.
        if ((cx != w.lastX || cy != w.lastY) && grid.getRow (cy)[cx] != 0 && g >= 5)
            w.finished = true;
        if (g == 0)
            grid.getRow (cy)[cx] = 255;
        else
            drawGridLine (w.lastX, w.lastY, cx, cy);
        w.lastX = cx;
        w.lastY = cy;

        const float r4 = u (i * 111 + g + 567, seedB);
        if (r4 < 0.5f)
        {
            // About half the steps turn, by -1.5 to 1.5 times irr; adding part of the initial
            // direction then pulls the crack back to its heading.
            rotateVector (w.direction, (r4 - 0.25f) * 6.0f * irr);
            const float r5 = u (i * 111 + g + 157, seedB);
            w.direction = unitTimes08 (w.direction.x + r5 * w.initialDirection.x, w.direction.y + r5 * w.initialDirection.y);
        }

        // Branches do not branch again, which together with the age limit guarantees that grow()
        // ends.
        if (! w.isBranch && branchChance > u (i * 777 + g + 123, seedB))
        {
            CrackWalker b;
            b.position = SxPoint ((float) cx, (float) cy);
            const SxPoint turned = perpendicular (w.direction, u (i * 777 + g + 456, seedA) < 0.5f);
            b.direction = unitTimes08 (turned.x, turned.y);
            b.initialDirection = b.direction;
            b.maximumLength = u (i + 555, seedB) * len;
            b.fadeLength = 0.75f * b.maximumLength;
            b.isBranch = true;
            // Starts from the parent's strength at this point, already faded, and is weakened
            // again by the darkness here.
            b.strength = str * (1.0f - darkness (w.position.x / frame.scale, w.position.y / frame.scale));
            b.identifier = nextIdentifier++;
            // The parent recoils from its branch: 0.8 ahead and 0.64 sideways swing it about 39
            // degrees to the other side.
            w.direction = unitTimes08 (w.direction.x - 0.8f * b.direction.x, w.direction.y - 0.8f * b.direction.y);
            branches.emplace_back (i, b.identifier);
            ++walkersMade;
            walkers[index] = w;
            walkers.push_back (b);
            w = walkers[index];
        }
    }

    w.age = g + 1;
    // Counts steps, not pixels, and applies outside the frame as well, so a walker that has left
    // still ends.
    if ((float) w.age >= 2.0f * w.maximumLength)
        w.finished = true;
    walkers[index] = w;
}

void CrackGrowth::drawGridLine (int xa, int ya, int xb, int yb)
{
    const int dx = xb - xa, dy = yb - ya;
    const int n = std::max (std::abs (dx), std::abs (dy));
    for (int k = 0; k <= n; ++k)
    {
        // Both ends are drawn, and n = 0 marks the single cell without dividing by zero. From (0,
        // 0) to (2, 1) the cells are (0, 0), (1, 1) and (2, 1).
        const float f = n > 0 ? (float) k / (float) n : 0.0f;
        const int x = (int) std::floor ((float) xa + (float) dx * f + 0.5f);
        const int y = (int) std::floor ((float) ya + (float) dy * f + 0.5f);
        if (x >= 0 && y >= 0 && x < grid.width && y < grid.height)
            grid.getRow (y)[x] = 255;
    }
}

CrackRenderStats growCracks (const CrackSettings& settings, const SxImageRgbaBytes* photo, float resolutionFactor,
                             uint8_t r, uint8_t g, uint8_t b, AgedPaintFloatMask& field, SxImageRgbaBytes& colour)
{
    CrackRenderStats stats;
    const auto start = juce::Time::getHighResolutionTicks();
    const CrackFrame frame = computeCrackFrame (field.width, field.height);
    // The photo is read at the field's pixel coordinates, so it has to match the field in size.
    CrackGrowth growth (settings, frame, [photo] (int x, int y) { return photo != nullptr ? photo->getPixel (x, y) : 0u; });
    // A tip of 0 pixels lays nothing: small images still get cracks one pixel wide.
    const float factor = std::isfinite (resolutionFactor) ? std::clamp (resolutionFactor * 3.0f, 1.0f, 1000.0f) : 1.0f;
    SxCrackBrush brush ((float) (int) factor, 1.0f, 1.0f);
    brush.updateMask();
    growth.seed();
    // Dabs add to what field and colour already hold; neither is cleared here.
    growth.grow ([&] (const CrackWalker&, const CrackDab& dab)
    {
        stampBrushFloat (field, dab.imagePoint, brush, dab.heightStrength);
        stampBrushColour (colour, dab.imagePoint, packColour (dab.colourAlpha, r, g, b), brush, 1.0f);
    });
    stats.walkers = growth.walkersMade;
    stats.steps = growth.steps;
    stats.walkSeconds = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - start);
    return stats;
}
