#include "content/generator/StrokeKit.h"

#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/data/SxPropertySet.h"

#include <algorithm>
#include <cmath>
#include <atomic>
#include <thread>

using namespace paintkit;

namespace strokekit
{
namespace
{
constexpr float pi = 3.14159265358979f;

int roundUpTo4 (int value) noexcept
{
    return (value + 3) & ~3;
}

float clamp01 (float value) noexcept
{
    return std::clamp (value, 0.0f, 1.0f);
}

// Smooth noise in [0, 1] whose lattice step is one unit on both axes.
float noise (uint32_t seed, float x, float y) noexcept
{
    return valueNoise (seed, x, y);
}

// Signed distance to a closed polygon, positive inside.
float polygonDistance (const std::vector<juce::Point<float>>& polygon, float px, float py) noexcept
{
    float best = 1.0e9f;
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
    {
        const auto a = polygon[j], b = polygon[i];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float t = std::clamp (((px - a.x) * ex + (py - a.y) * ey) / std::max (ex * ex + ey * ey, 1.0e-6f), 0.0f, 1.0f);
        const float dx = px - (a.x + ex * t), dy = py - (a.y + ey * t);
        best = std::min (best, dx * dx + dy * dy);
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * ex / ey)
            inside = ! inside;
    }
    const float d = std::sqrt (best);
    return inside ? d : -d;
}

// The bristle texture of a stroke at bristle coordinate b (one unit per clump) and
// position v along it, in [0, 1].
float bristleStreaks (uint32_t seed, float b, float v) noexcept
{
    const float fine = noise (seed + 1u, b * 2.2f, v * 4.0f);
    const float clump = noise (seed + 2u, b, v * 2.5f);
    const float broad = noise (seed + 3u, b * 0.35f, v * 1.5f);
    return smoothStep (0.18f, 0.82f, 0.55f * clump + 0.3f * fine + 0.15f * broad);
}

// Coverage as the paint lays it: thinned paint still covers most of the ground, so partial
// coverage is pushed toward full. Slits between neighbouring stamps and dry patches would
// otherwise show the ground as light flecks wherever a few thin places meet.
namespace
{
float paintCoverage (float alpha) noexcept
{
    const float a = clamp01 (alpha);
    return 1.0f - (1.0f - a) * (1.0f - a);
}
}

void drawBristleStamp (const StampRecipe& r, Stamp& stamp)
{
    const float halfWidth = (float) r.width * 0.5f;
    const float length = (float) r.length;
    const float swing = std::abs (r.bend) * (float) r.width;
    // Edges are softened over a share of the stamp's length, so that they are still soft
    // after the painting shrinks the stamp several times.
    const float edge = std::max (1.5f, 0.022f * length);
    const int margin = 4 + (int) std::ceil (r.ragged * 2.0f + edge);
    const int frameWidth = roundUpTo4 (std::max (r.width + 2 * margin + (int) std::ceil (swing * 1.2f), r.minFrameWidth));
    // Frames stay upright even for a widely curled comma: a little more margin above and
    // below rather than a frame wider than it is long.
    const int frameHeight = std::max (roundUpTo4 (r.length + 2 * margin), frameWidth);
    stamp.alpha = Plane (frameWidth, frameHeight);
    stamp.height = Plane (frameWidth, frameHeight);

    const float top = (float) (frameHeight - r.length) * 0.5f;
    const float middle = (float) frameWidth * 0.5f;
    const uint32_t s = r.seed * 7919u;
    // Clumps of bristles a few pixels wide at least, so their furrows survive the reduction.
    const float bristles = std::max (1.5f, std::min (r.bristles, (float) r.width / 9.0f));

    // Where the centre line runs at v: filbert and flat strokes bow a little, a comma's
    // tail swings out to one side.
    const auto centreAt = [&] (float v)
    {
        const float vc = clamp01 (v);
        const float wobble = (noise (s + 10u, vc * 3.0f, 0.5f) - 0.5f) * r.ragged;
        if (r.shape == StampShape::comma)
            return middle + r.bend * (float) r.width * (vc * vc - 0.35f) + wobble;
        return middle + r.bend * (float) r.width * 0.5f * (std::sin (pi * vc) - 0.64f) + wobble;
    };

    // The rounding at the head: a filbert's long round cap, a flat brush's small corners,
    // a worn brush's blunt cap, a parted brush's two shorter lobes.
    float capLength = std::min ((float) r.width * r.capShare, length * 0.45f);
    if (r.head == HeadShape::flat || r.head == HeadShape::angled)
        capLength = std::min ((float) r.width * 0.12f, length * 0.2f);
    else if (r.head == HeadShape::worn)
        capLength = std::min ((float) r.width * 0.3f, length * 0.3f);
    else if (r.head == HeadShape::split)
        capLength = std::min ((float) r.width * 0.4f, length * 0.35f);
    const float capFloor = (r.head == HeadShape::flat || r.head == HeadShape::angled) ? 0.82f
                         : r.head == HeadShape::worn ? 0.6f : 0.0f;

    // Width profile: 0 .. 1 of the half width.
    const auto profileAt = [&] (float yy)
    {
        const float v = yy / length;
        if (r.shape == StampShape::comma)
        {
            // A round loaded head and the tail running out of it.
            const float c = std::min (r.headFullness * (float) r.width / length, 0.32f);
            const float k = (v - c) / c;
            const float head = std::sqrt (std::max (0.0f, 1.0f - k * k));
            const float tail = 0.88f * smoothStep (0.0f, c * 1.3f, v) * std::pow (std::clamp (1.0f - (v - c) / (1.0f - c), 0.0f, 1.0f), 0.6f + r.taper);
            // A smooth union, so the head flows into the tail without a neck.
            const float h2 = head * head, t2 = tail * tail;
            return std::min (1.0f, std::sqrt (std::sqrt (h2 * h2 + t2 * t2)));
        }
        float p = 1.0f;
        if (yy < capLength)
        {
            const float c = std::max (yy, 0.0f) / capLength;
            p = capFloor + (1.0f - capFloor) * std::sqrt (std::max (0.0f, 1.0f - (1.0f - c) * (1.0f - c)));
        }
        const float taperStart = r.shape == StampShape::flat ? 0.5f : 0.35f;
        // The hand's pressure: a stroke swells or pinches along its length.
        const float pressure = 1.0f + r.belly * 0.22f * (std::sin (pi * clamp01 (v)) - 0.6f)
                             + 0.18f * (noise (s + 14u, v * 3.0f, 0.5f) - 0.5f);
        return p * pressure * (1.0f - r.taper * smoothStep (taperStart, 1.05f, v));
    };

    // The head is seldom square to the stroke: it leans a little to one side, an angled
    // brush a lot.
    const float headSkew = r.head == HeadShape::angled ? r.headAngle : (noise (s + 11u, 0.5f, 0.5f) - 0.5f) * 0.8f;
    const float splitAt = (noise (s + 12u, 0.5f, 0.5f) - 0.5f) * 0.35f * halfWidth;
    const float splitLength = 0.25f + 0.35f * noise (s + 13u, 0.5f, 0.5f);

    // The painting lays many stamps over one another along the structure, and a crisp head
    // and tail on each cut the others into square dabs; ends that fade let stamps laid end
    // to end run on as one stroke. How far each end fades is the stamp's own, as a hand
    // starts and lifts every stroke differently: one fade for all would make the stamps
    // alike. A comma is one touch and keeps its loaded head.
    Random fades (r.seed * 2654435761u + 97u);
    const float headFade = r.shape == StampShape::comma ? 0.0f : length * fades.nextRange (0.0f, 0.16f);
    const float tailFade = length * (r.shape == StampShape::comma ? 0.1f : fades.nextRange (0.08f, 0.34f));

    const auto drawRows = [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const float yy = (float) y + 0.5f - top;
            const float v = yy / length;
            const float cx = centreAt (v);
            const float headZone = 1.0f - smoothStep (0.0f, capLength * 1.5f, yy);
            for (int x = 0; x < frameWidth; ++x)
            {
                const float dx = (float) x + 0.5f - cx;
                const float hw = halfWidth * profileAt (yy + (r.head == HeadShape::angled ? 0.0f : headSkew * dx * headZone));

                // Ragged sides: each side its own noise, blended across the middle so the
                // two never meet in a seam.
                const float leftRag = (fractalNoise (s + 20u, yy / 9.0f, 0.5f, 2) - 0.5f) * 2.0f * r.ragged;
                const float rightRag = (fractalNoise (s + 21u, yy / 9.0f, 0.5f, 2) - 0.5f) * 2.0f * r.ragged;
                const float rag = leftRag + (rightRag - leftRag) * smoothStep (-halfWidth * 0.5f, halfWidth * 0.5f, dx);
                const float fLat = hw - std::abs (dx) + rag;

                const float u = std::clamp (dx / std::max (hw, 0.55f * halfWidth), -1.3f, 1.3f);
                const float b = (u + 1.0f) * 0.5f * bristles;

                // Head: the tips of a flat brush do not line up exactly, a worn brush's
                // much less; an angled brush is cut across.
                float fHead = yy;
                if (r.head == HeadShape::angled)
                    fHead = yy + headSkew * dx - std::abs (headSkew) * halfWidth;
                if (r.head == HeadShape::flat || r.head == HeadShape::angled)
                    fHead -= noise (s + 30u, b * 0.9f, 0.5f) * (1.0f + 0.04f * (float) r.width);
                else if (r.head == HeadShape::worn)
                    fHead -= noise (s + 32u, b * 1.7f, 0.5f) * 0.18f * (float) r.width;
                // A parted brush: a gap from the head narrowing down to where it closes.
                float fSplit = 1.0e6f;
                if (r.head == HeadShape::split)
                    fSplit = std::abs (dx - splitAt) - 0.04f * (float) r.width * (1.0f - smoothStep (0.0f, splitLength, v)) + 0.6f;
                // Tail: every bristle runs out at its own length and fades as it goes.
                // Only the last stretch of a tail is ragged: long ragged tails leave slits
                // between the stamps that show the ground.
                const float tailJag = 0.5f * r.tailRag * length * noise (s + 31u, b * 1.3f, 0.5f);
                const float fTail = length - tailJag - yy;
                // The softening itself varies along the edge, as a brush's edge does.
                const float soft = edge * (0.6f + 0.8f * noise (s + 33u, yy / 23.0f, dx / 17.0f));
                const bool comma = r.shape == StampShape::comma;
                const float shape = smoothStep (-0.45f * soft, 0.55f * soft, std::min (std::min (fLat, fHead), fSplit))
                                  * smoothStep (-0.45f * soft, comma ? tailFade : 0.55f * soft, fTail);
                // The ends fade outside the coverage push below, which would turn a long fade
                // back into a crisp end.
                const float ends = comma ? 1.0f
                                 : (headFade > 0.55f * soft ? smoothStep (-0.45f * soft, headFade, fHead) : 1.0f)
                                   * smoothStep (-0.45f * soft, tailFade, fTail);
                if (shape <= 0.0f)
                    continue;

                const float streaks = bristleStreaks (s + 40u, b, v);

                // A dry tail thins rather than breaks up: a hole through every stamp at one
                // place would show the ground as a fleck.
                float threshold = 0.6f * r.dryness * smoothStep (r.dryStart, 1.0f, v);
                if (r.skip > 0.0f)
                    threshold = std::max (threshold, r.skip * smoothStep (0.05f, 0.5f, v)
                                                      * smoothStep (0.3f, 0.8f, noise (s + 50u, b * 0.8f, v * 2.5f)));
                const float dryField = 0.65f * streaks + 0.35f * noise (s + 51u, b * 1.6f, v * 18.0f);
                const float dry = threshold <= 0.0f ? 1.0f : smoothStep (threshold - 0.12f, threshold + 0.12f, dryField + 0.1f) * (1.0f - 0.35f * threshold);

                // Furrows are narrow, ridges broad; they run the whole stroke, the loaded
                // head showing them a little less.
                const float groove = (1.0f - streaks) * (1.0f - streaks);
                // The furrows thin the paint only a little: they show by the light of the
                // relief, and deep ones would let the ground through every stamp.
                const float furrows = 1.0f - 0.6f * r.streakContrast * groove * (0.7f + 0.3f * smoothStep (0.0f, 0.3f, v));
                const float loadVariation = 1.0f - 0.1f * noise (s + 60u, u * 1.5f, v * 2.0f);
                // The outer bristles carry less paint than the middle of the brush.
                const float sides = 0.88f + 0.12f * smoothStep (0.0f, 0.3f * halfWidth, fLat);
                float alpha = shape * dry * furrows * loadVariation * sides * r.load;

                float rimTerm = 0.0f;
                if (r.rim > 0.0f)
                {
                    rimTerm = std::exp (-std::max (fLat, 0.0f) / ((float) r.width * 0.05f + 1.5f));
                    alpha = alpha * (1.0f - 0.15f * r.rim) + r.rim * 0.35f * rimTerm * shape * dry;
                }

                const float head = r.headFullness * (1.0f - smoothStep (0.0f, 0.5f, v));
                const float h = 0.5f + r.relief * 0.7f * (streaks - 0.5f) + 0.3f * head + 0.4f * r.rim * rimTerm - 0.15f * (1.0f - dry);

                // A comma's touch is short and dense already; its thin places are what
                // tell one comma from the next.
                // Thinned paint still covers, a comma's too: its thin places left as they
                // were showed the ground as light flecks between the touches.
                stamp.alpha.at (x, y) = paintCoverage (alpha) * paintCoverage (0.4f + 0.6f * ends);
                stamp.height.at (x, y) = clamp01 (h);
            }
        }
    };
    drawRows (0, frameHeight);
}

void drawKnifeStamp (const StampRecipe& r, Stamp& stamp)
{
    Random random (r.seed);
    const int margin = 8 + (int) std::ceil (r.ragged * 2.0f);
    const int frameWidth = roundUpTo4 (std::min (r.width, r.length) + 2 * margin);
    const int frameHeight = roundUpTo4 (r.length + 2 * margin);
    stamp.alpha = Plane (frameWidth, frameHeight);
    stamp.height = Plane (frameWidth, frameHeight);

    // An irregular patch: a few corners around an ellipse, some edges long and straight
    // as the knife left them.
    const float cx = (float) frameWidth * 0.5f, cy = (float) frameHeight * 0.5f;
    const float rx = (float) std::min (r.width, r.length) * 0.5f, ry = (float) r.length * 0.5f;
    const int corners = 4 + (int) (random.nextFloat() * 4.0f);
    std::vector<juce::Point<float>> polygon;
    const float start = random.nextRange (0.0f, 2.0f * pi);
    for (int i = 0; i < corners; ++i)
    {
        const float a = start + 2.0f * pi * ((float) i + random.nextRange (-0.3f, 0.3f)) / (float) corners;
        // Corners near the ellipse: deep notches between patches would show the ground.
        // Corners toward the diagonals may stand out past the ellipse, up to the patch's
        // bounding box: a knife lays flat planes that fill the space they are given, and
        // patches that cover more leave no holes to the ground between them.
        const float k = random.nextRange (0.95f, 1.25f);
        const float ux = std::clamp (std::cos (a) * k, -1.0f, 1.0f), uy = std::clamp (std::sin (a) * k, -1.0f, 1.0f);
        polygon.push_back ({ cx + ux * rx, cy + uy * ry });
    }
    const uint32_t s = r.seed * 104729u;
    const float topEdge = cy - ry, length = (float) r.length;

    const auto drawRows = [&] (int begin, int end)
    {
        for (int y = begin; y < end; ++y)
        {
            const float py = (float) y + 0.5f;
            const float v = (py - topEdge) / length;
            for (int x = 0; x < frameWidth; ++x)
            {
                const float px = (float) x + 0.5f;
                const float wobble = (fractalNoise (s + 1u, px / 14.0f, py / 14.0f, 2) - 0.5f) * 2.0f * r.ragged;
                const float f = polygonDistance (polygon, px, py) + wobble;
                const float shape = smoothStep (-0.9f, 0.9f, f);
                if (shape <= 0.0f)
                    continue;

                // Drag marks along the knife's path and the thinly scraped trailing part.
                const float b = px / ((float) r.width / r.bristles);
                const float drag = smoothStep (0.2f, 0.8f, 0.6f * noise (s + 2u, b, v * 1.5f) + 0.4f * noise (s + 3u, b * 2.7f, v * 3.0f));
                const float thin = 0.6f * r.dryness * smoothStep (r.dryStart, 1.1f, v);
                const float scrape = 1.0f - thin * (1.0f - 0.75f * drag);
                const float holes = 1.0f - 0.5f * r.skip * smoothStep (0.7f, 0.85f, noise (s + 4u, px / 4.0f, py / 70.0f)) * smoothStep (0.2f, 0.7f, v);
                const float alpha = shape * r.load * scrape * holes * (1.0f - r.streakContrast * (1.0f - drag) * (1.0f - drag));

                // Paint piles up along the rim the knife pushed it to.
                const float rimStrength = 0.4f + 0.6f * noise (s + 5u, px / 40.0f, py / 40.0f);
                const float ridge = r.rim * rimStrength * std::exp (-std::max (f, 0.0f) / 3.5f);
                const float h = 0.55f + r.relief * 0.3f * (drag - 0.5f) + 0.4f * ridge - 0.2f * thin;

                stamp.alpha.at (x, y) = paintCoverage (std::max (alpha, ridge * shape));
                stamp.height.at (x, y) = clamp01 (h);
            }
        }
    };
    drawRows (0, frameHeight);
}

juce::Image makeArgbImage (const Plane& alpha, const Plane& grey)
{
    juce::Image image (juce::Image::ARGB, alpha.width, alpha.height, true);
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < alpha.height; ++y)
    {
        for (int x = 0; x < alpha.width; ++x)
        {
            const auto a = (uint8_t) std::lround (clamp01 (alpha.at (x, y)) * 255.0f);
            const auto g = (uint8_t) std::lround (clamp01 (grey.at (x, y)) * 255.0f);
            auto* p = reinterpret_cast<juce::PixelARGB*> (bits.getPixelPointer (x, y));
            p->setARGB (a, g, g, g);
            p->premultiply();
        }
    }
    return image;
}

float bilinear (const Plane& plane, int fx, int fy, int fw, int fh, float sx, float sy) noexcept
{
    // Outside the frame is transparent; inside, the four neighbours are clamped to it.
    if (sx < -0.5f || sy < -0.5f || sx > (float) fw - 0.5f || sy > (float) fh - 0.5f)
        return 0.0f;
    const float gx = sx - 0.5f, gy = sy - 0.5f;
    const float x0f = std::floor (gx), y0f = std::floor (gy);
    const float tx = gx - x0f, ty = gy - y0f;
    const int x0 = std::clamp ((int) x0f, 0, fw - 1), x1 = std::clamp ((int) x0f + 1, 0, fw - 1);
    const int y0 = std::clamp ((int) y0f, 0, fh - 1), y1 = std::clamp ((int) y0f + 1, 0, fh - 1);
    const float a = plane.at (fx + x0, fy + y0), b = plane.at (fx + x1, fy + y0);
    const float c = plane.at (fx + x0, fy + y1), d = plane.at (fx + x1, fy + y1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Visits the canvas pixels a placement covers within rows [rowBegin, rowEnd), handing
// the stamp coordinates of each to visit (x, y, sx, sy).
template <typename Visit>
void visitPlacement (const StampPlacement& p, int canvasWidth, int rowBegin, int rowEnd, Visit&& visit)
{
    const float scale = p.length / (float) p.fh;
    const float halfW = (float) p.fw * scale * 0.5f, halfH = (float) p.fh * scale * 0.5f;
    const float c = std::cos (p.angle), s = std::sin (p.angle);
    const float extentX = std::abs (c) * halfW + std::abs (s) * halfH + 2.0f;
    const float extentY = std::abs (s) * halfW + std::abs (c) * halfH + 2.0f;
    const int x0 = std::max (0, (int) std::floor (p.cx - extentX)), x1 = std::min (canvasWidth - 1, (int) std::ceil (p.cx + extentX));
    const int y0 = std::max (rowBegin, (int) std::floor (p.cy - extentY)), y1 = std::min (rowEnd - 1, (int) std::ceil (p.cy + extentY));
    for (int y = y0; y <= y1; ++y)
    {
        for (int x = x0; x <= x1; ++x)
        {
            const float dx = (float) x + 0.5f - p.cx, dy = (float) y + 0.5f - p.cy;
            // Into the stamp's own axes (the inverse turn), then into frame pixels.
            const float lx = c * dx + s * dy, ly = -s * dx + c * dy;
            visit (x, y, lx / scale + (float) p.fw * 0.5f, ly / scale + (float) p.fh * 0.5f);
        }
    }
}
}

void parallelFor (int count, const std::function<void (int, int)>& body)
{
    const int threads = std::clamp ((int) std::thread::hardware_concurrency(), 1, 32);
    const int bands = std::min (threads * 4, std::max (count, 1));
    if (count <= 0)
        return;
    if (threads == 1 || count < 8)
    {
        body (0, count);
        return;
    }
    std::atomic<int> next { 0 };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&]
        {
            for (int band = next++; band < bands; band = next++)
                body ((int) ((int64_t) count * band / bands), (int) ((int64_t) count * (band + 1) / bands));
        });
    for (auto& worker : workers)
        worker.join();
}

Stamp drawStamp (const StampRecipe& recipe)
{
    Stamp stamp;
    if (recipe.shape == StampShape::knife)
        drawKnifeStamp (recipe, stamp);
    else
        drawBristleStamp (recipe, stamp);
    return stamp;
}

BrushSheet packSheet (const std::vector<Stamp>& stamps, int sheetWidth, const juce::String& namePrefix)
{
    // Wide gaps on whole multiples of 4: at a quarter of the size (the small sheets and the
    // textures' mip levels) neighbouring frames still lie apart.
    constexpr int gap = 16;
    std::vector<size_t> order (stamps.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b) { return stamps[a].alpha.height > stamps[b].alpha.height; });

    // Rows of stamps, tallest first.
    struct Spot { size_t index; int x, y; };
    std::vector<Spot> spots;
    int x = gap, y = gap, rowHeight = 0;
    for (const size_t i : order)
    {
        const int w = stamps[i].alpha.width, h = stamps[i].alpha.height;
        if (x + w + gap > sheetWidth && x > gap)
        {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        spots.push_back ({ i, x, y });
        x += w + gap;
        rowHeight = std::max (rowHeight, h);
    }

    BrushSheet sheet;
    const int width = roundUpTo4 (sheetWidth), height = roundUpTo4 (y + rowHeight + gap);
    sheet.alpha = Plane (width, height);
    sheet.height = Plane (width, height);
    int number = 1;
    for (const auto& spot : spots)
    {
        const Stamp& stamp = stamps[spot.index];
        for (int row = 0; row < stamp.alpha.height; ++row)
            for (int column = 0; column < stamp.alpha.width; ++column)
            {
                sheet.alpha.at (spot.x + column, spot.y + row) = stamp.alpha.at (column, row);
                sheet.height.at (spot.x + column, spot.y + row) = stamp.height.at (column, row);
            }
        sheet.frames.push_back ({ namePrefix + "_" + juce::String (number++).paddedLeft ('0', 2),
                                  spot.x, spot.y, stamp.alpha.width, stamp.alpha.height, 1.0f });
    }
    return sheet;
}

Plane reducePlane (const Plane& plane, int factor)
{
    Plane reduced (plane.width / factor, plane.height / factor);
    const float norm = 1.0f / (float) (factor * factor);
    for (int y = 0; y < reduced.height; ++y)
        for (int x = 0; x < reduced.width; ++x)
        {
            float sum = 0.0f;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i)
                    sum += plane.at (x * factor + i, y * factor + j);
            reduced.at (x, y) = sum * norm;
        }
    return reduced;
}

juce::Image sheetImage (const BrushSheet& sheet, int reduction)
{
    if (reduction <= 1)
        return makeArgbImage (sheet.alpha, sheet.height);

    // Average the height weighted by coverage, so edges do not darken.
    Plane weighted (sheet.alpha.width, sheet.alpha.height);
    for (size_t i = 0; i < weighted.values.size(); ++i)
        weighted.values[i] = sheet.alpha.values[i] * sheet.height.values[i];
    const Plane alpha = reducePlane (sheet.alpha, reduction);
    Plane height = reducePlane (weighted, reduction);
    for (size_t i = 0; i < height.values.size(); ++i)
        height.values[i] = alpha.values[i] > 1.0e-4f ? height.values[i] / alpha.values[i] : 0.0f;
    return makeArgbImage (alpha, height);
}

juce::MemoryBlock atlasText (const BrushSheet& sheet)
{
    SxPropertySet set;
    set.setIntValue (atlasKeys::count, (int) sheet.frames.size());
    for (size_t i = 0; i < sheet.frames.size(); ++i)
    {
        const auto& frame = sheet.frames[i];
        const juce::String prefix (juce::String ((int) i + 1) + "_");
        set.setStringValue (prefix + atlasKeys::name, frame.name);
        set.setFloatValue (prefix + atlasKeys::strokeWidthScale, frame.strokeWidthScale);
        set.setIntValue (prefix + atlasKeys::x, frame.x);
        set.setIntValue (prefix + atlasKeys::y, frame.y);
        set.setIntValue (prefix + atlasKeys::width, frame.width);
        set.setIntValue (prefix + atlasKeys::height, frame.height);
    }
    const juce::String text = set.createXml ("plist")->toString();
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::Image greyImage (const Plane& plane)
{
    return colourImage (plane, plane, plane);
}

juce::Image colourImage (const Plane& red, const Plane& green, const Plane& blue)
{
    juce::Image image (juce::Image::RGB, red.width, red.height, false);
    juce::Image::BitmapData bits (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < red.height; ++y)
        for (int x = 0; x < red.width; ++x)
        {
            auto* p = reinterpret_cast<juce::PixelRGB*> (bits.getPixelPointer (x, y));
            p->setARGB (255, (uint8_t) std::lround (clamp01 (red.at (x, y)) * 255.0f),
                        (uint8_t) std::lround (clamp01 (green.at (x, y)) * 255.0f),
                        (uint8_t) std::lround (clamp01 (blue.at (x, y)) * 255.0f));
        }
    return image;
}

PaintCanvas::PaintCanvas (int w, int h, Colour3 ground)
    : width (w), height (h), red (w, h, ground.r), green (w, h, ground.g), blue (w, h, ground.b)
{
}

juce::Image PaintCanvas::toImage() const
{
    return colourImage (red, green, blue);
}

StampPlacement placeFrame (const BrushSheet& sheet, const SheetFrame& frame)
{
    StampPlacement p;
    p.alpha = &sheet.alpha;
    p.height = &sheet.height;
    p.fx = frame.x;
    p.fy = frame.y;
    p.fw = frame.width;
    p.fh = frame.height;
    p.length = (float) frame.height;
    return p;
}

StampPlacement placeStamp (const Stamp& stamp)
{
    StampPlacement p;
    p.alpha = &stamp.alpha;
    p.height = &stamp.height;
    p.fw = stamp.alpha.width;
    p.fh = stamp.alpha.height;
    p.length = (float) stamp.alpha.height;
    return p;
}

void paintStamps (PaintCanvas& canvas, const std::vector<StampPlacement>& stamps, float lightStrength)
{
    // Rows are painted in bands; within a band every stamp is laid in order, so the result
    // is the same as painting the stamps one after the other.
    parallelFor (canvas.height, [&] (int begin, int end)
    {
        for (const auto& p : stamps)
        {
            const float c = std::cos (p.angle), s = std::sin (p.angle);
            const float scale = p.length / (float) p.fh;
            visitPlacement (p, canvas.width, begin, end, [&] (int x, int y, float sx, float sy)
            {
                const float a = bilinear (*p.alpha, p.fx, p.fy, p.fw, p.fh, sx, sy) * p.opacity;
                if (a <= 0.0f)
                    return;
                const float h = bilinear (*p.height, p.fx, p.fy, p.fw, p.fh, sx, sy);

                // Relief from the stamp's coverage and height, turned into canvas axes.
                const auto relief = [&] (float ox, float oy)
                {
                    return bilinear (*p.alpha, p.fx, p.fy, p.fw, p.fh, sx + ox, sy + oy)
                         * (0.6f + 0.4f * bilinear (*p.height, p.fx, p.fy, p.fw, p.fh, sx + ox, sy + oy));
                };
                const float gsx = (relief (1.0f, 0.0f) - relief (-1.0f, 0.0f)) * 0.5f / scale;
                const float gsy = (relief (0.0f, 1.0f) - relief (0.0f, -1.0f)) * 0.5f / scale;
                const float gx = c * gsx - s * gsy, gy = s * gsx + c * gsy;
                const float light = lightStrength * 0.7f * (gx + gy) * std::max (1.0f, scale * 4.0f);

                const float shade = 0.92f + 0.16f * h;
                const float r = p.colour.r * shade + light, g = p.colour.g * shade + light, b = p.colour.b * shade + light;
                float& cr = canvas.red.at (x, y);
                float& cg = canvas.green.at (x, y);
                float& cb = canvas.blue.at (x, y);
                cr += (r - cr) * a;
                cg += (g - cg) * a;
                cb += (b - cb) * a;
            });
        }
    });
}

void maskStamps (Plane& mask, const std::vector<StampPlacement>& stamps)
{
    parallelFor (mask.height, [&] (int begin, int end)
    {
        for (const auto& p : stamps)
            visitPlacement (p, mask.width, begin, end, [&] (int x, int y, float sx, float sy)
            {
                const float a = bilinear (*p.alpha, p.fx, p.fy, p.fw, p.fh, sx, sy) * p.opacity;
                float& m = mask.at (x, y);
                m += a * (1.0f - m);
            });
    });
}
}
