// The brush-style chooser's pictures: for every style, a small study painted with that
// style's own stamps on primed canvas, sky blues above greens above warm earth, so the
// styles can be told apart by their marks.

#include "content/generator/BrushSheets.h"

#include <cmath>

using namespace paintkit;
using namespace strokekit;

namespace
{
constexpr int thumbnailSize = 448;

// Stroke length in the picture for each style, from its size multiplier and character.
float strokeLengthOf (int style)
{
    static const float lengths[11] = { 120, 110, 150, 120, 110, 150, 72, 72, 105, 80, 72 };
    return lengths[std::clamp (style, 0, 10)];
}

Colour3 colourAt (float y, Random& random)
{
    // Top to bottom: sky, distant green, warm field.
    static const Colour3 bands[] = {
        colourFromRgb (74, 118, 178), colourFromRgb (132, 170, 206), colourFromRgb (86, 132, 92),
        colourFromRgb (60, 104, 70), colourFromRgb (196, 150, 72), colourFromRgb (170, 96, 52),
    };
    const float t = std::clamp (y, 0.0f, 0.999f) * 5.0f;
    const int i = (int) t;
    Colour3 c = mix (bands[i], bands[i + 1], t - (float) i);
    const float jitter = random.nextRange (-0.06f, 0.06f);
    c = { c.r + jitter + random.nextRange (-0.03f, 0.03f), c.g + jitter + random.nextRange (-0.03f, 0.03f), c.b + jitter + random.nextRange (-0.03f, 0.03f) };
    // Now and then a touch of white, as a painter breaks a passage.
    if (random.nextFloat() < 0.08f)
        c = mix (c, colourFromRgb (240, 236, 222), 0.6f);
    return c;
}
}

juce::MemoryBlock drawBrushStyleThumbnailOf (int style, uint32_t seed)
{
    if (style < 0 || style > 10)
        return {};
    const BrushSheet& sheet = getBrushSheet (style, seed);
    if (sheet.frames.empty())
        return {};

    // Primed canvas with its weave showing faintly.
    const Plane weave = drawCanvasWeave (thumbnailSize, thumbnailSize, 5.0f, seed + 3u);
    PaintCanvas canvas (thumbnailSize, thumbnailSize, colourFromRgb (236, 230, 216));
    for (size_t i = 0; i < weave.values.size(); ++i)
    {
        const float k = 0.9f + 0.12f * weave.values[i];
        canvas.red.values[i] *= k;
        canvas.green.values[i] *= k;
        canvas.blue.values[i] *= k;
    }

    Random random (seed * 13u + 7u);
    const float length = strokeLengthOf (style);
    const float step = length * (style == 8 ? 0.34f : 0.3f);
    std::vector<StampPlacement> stamps;
    const int rows = (int) ((float) thumbnailSize / step) + 2;
    const int columns = (int) ((float) thumbnailSize / (step * 1.3f)) + 2;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
        {
            const auto& frame = sheet.frames[(size_t) (random.nextFloat() * (float) sheet.frames.size()) % sheet.frames.size()];
            StampPlacement p = placeFrame (sheet, frame);
            p.cx = ((float) i + random.nextRange (-0.4f, 0.4f)) * step * 1.3f;
            p.cy = ((float) j + random.nextRange (-0.4f, 0.4f)) * step;
            p.length = length * random.nextRange (0.8f, 1.15f);
            // Strokes lie across, following a gentle swell of the land.
            p.angle = 1.5708f + 0.35f * std::sin (p.cx / 90.0f + p.cy / 160.0f) + random.nextRange (-0.2f, 0.2f);
            if (random.nextFloat() < 0.5f)
                p.angle += 3.14159f;
            p.colour = colourAt (p.cy / (float) thumbnailSize, random);
            p.opacity = 1.0f;
            stamps.push_back (p);
        }
    // Shuffle so no row lies systematically on top.
    for (size_t i = stamps.size(); i > 1; --i)
        std::swap (stamps[i - 1], stamps[(size_t) (random.nextFloat() * (float) i) % i]);

    paintStamps (canvas, stamps, 0.65f);
    return encodeJpeg (canvas.toImage(), 0.9f);
}
