// The brush sheets the painting layers stamp their strokes from. Each style has its own
// brush: a round-headed filbert, a square flat, long dry strokes, smooth loaded strokes
// with ridged sides, short strokes for detail, knife patches and comma-shaped touches.
// Stamps lie upright (long axis vertical, head at the top): the painting turns each one
// along the image's structure. Coverage is in the alpha channel, with bristle furrows so
// the stamp's own relief shows; the grey colour is the paint's height, which the depth
// passes read.

#include "content/generator/BrushSheets.h"


using namespace paintkit;
using namespace strokekit;

namespace
{
constexpr int sheetWidth = 2048;

const char* const sheetNames[brushSheetCount] = {
    "Brushes_05", "Brushes_06", "Brushes_Design",
    "Quellar_Brush_New_Style_1", "Quellar_Brush_New_Style_2", "Quellar_Brush_New_Style_Design",
    "Quellar_Brush_Ver_2_1", "Quellar_Brush_Ver_2_2", "Abstract_01",
    "Quellar_Brush_Ver_2_Impression_2", "Quellar_Brush_Ver_2_Impression", "Brushes_Depth",
};

// A range to draw a value from.
struct Span
{
    float low, high;
};

// The character of one sheet: the ranges its stamps' recipes are drawn from.
struct SheetStyle
{
    int stampCount;
    float flatShare;            // share of flat (square) stamps; the rest per shape below
    StampShape otherShape;
    Span length, aspect, bristles, streakContrast, relief, dryStart, dryness, skip, ragged, tailRag, rim, bend, taper, headFullness, load;
};

// Styles that paint lines as well as patches carry some long thin stamps.
bool paintsLines (int sheet)
{
    return sheet <= 7;
}

// The painting lays a sheet's stamps on a jittered grid whose cells its narrowest frame sets,
// so that the stamps fall nearly at random and a pixel shows the white ground where few of
// them happen to overlap. A sheet whose stamps cover less of their frames (short, rounded,
// curled or patchy stamps) needs a narrower grid-setting frame for as many stamps over a
// pixel: the line frames of a line-painting sheet are this share of its narrowest ordinary
// width, and one stamp in seven of the other sheets is a touch this share of its narrowest
// aspect wide, narrower than its others.
float gridShare (int sheet)
{
    switch (sheet)
    {
        case 0: case 4: return 0.72f;
        case 3: return 0.6f;
        case 8: return 0.75f;
        case 9: case 10: return 1.0f;
        default: return 0.85f;
    }
}

SheetStyle styleOf (int sheet)
{
    const auto f = StampShape::filbert;
    switch (sheet)
    {
        // Classic filbert bristle strokes.
        case 0: return { 36, 0.0f, f, { 220, 380 }, { 0.26f, 0.42f }, { 10, 18 }, { 0.42f, 0.56f }, { 0.8f, 1.0f }, { 0.45f, 0.7f }, { 0.45f, 0.8f }, { 0, 0 }, { 1.0f, 2.2f }, { 0.08f, 0.18f }, { 0, 0 }, { -0.15f, 0.15f }, { 0.25f, 0.45f }, { 0.3f, 0.5f }, { 0.9f, 1.0f } };
        // Flat, square-ended strokes.
        case 1: return { 36, 1.0f, f, { 200, 360 }, { 0.3f, 0.5f }, { 12, 20 }, { 0.4f, 0.52f }, { 0.8f, 1.0f }, { 0.55f, 0.8f }, { 0.4f, 0.7f }, { 0, 0 }, { 0.8f, 1.5f }, { 0.05f, 0.12f }, { 0, 0 }, { -0.08f, 0.08f }, { 0.0f, 0.1f }, { 0.2f, 0.3f }, { 0.9f, 1.0f } };
        // Long, broad dry-brush strokes with broken edges.
        case 2: return { 30, 0.7f, f, { 300, 420 }, { 0.28f, 0.45f }, { 16, 26 }, { 0.5f, 0.62f }, { 0.9f, 1.0f }, { 0.25f, 0.45f }, { 0.6f, 0.9f }, { 0.25f, 0.5f }, { 2.5f, 4.0f }, { 0.12f, 0.22f }, { 0, 0 }, { -0.1f, 0.1f }, { 0.05f, 0.2f }, { 0.15f, 0.3f }, { 0.85f, 0.95f } };
        // Smooth loaded strokes with heavier rims: round, then flat, then long and broad.
        case 3: return { 32, 0.0f, f, { 220, 360 }, { 0.3f, 0.45f }, { 8, 12 }, { 0.38f, 0.5f }, { 0.35f, 0.5f }, { 0.75f, 0.9f }, { 0.3f, 0.5f }, { 0, 0 }, { 0.8f, 1.2f }, { 0.08f, 0.2f }, { 0.6f, 0.9f }, { -0.12f, 0.12f }, { 0.2f, 0.35f }, { 0.4f, 0.55f }, { 0.93f, 1.0f } };
        case 4: return { 32, 1.0f, f, { 220, 360 }, { 0.32f, 0.48f }, { 8, 12 }, { 0.38f, 0.5f }, { 0.35f, 0.5f }, { 0.75f, 0.9f }, { 0.3f, 0.5f }, { 0, 0 }, { 0.8f, 1.2f }, { 0.08f, 0.2f }, { 0.6f, 0.9f }, { -0.06f, 0.06f }, { 0.0f, 0.08f }, { 0.4f, 0.55f }, { 0.93f, 1.0f } };
        case 5: return { 30, 0.5f, f, { 300, 420 }, { 0.3f, 0.45f }, { 10, 16 }, { 0.42f, 0.54f }, { 0.45f, 0.6f }, { 0.6f, 0.75f }, { 0.4f, 0.6f }, { 0.05f, 0.15f }, { 1.5f, 2.5f }, { 0.06f, 0.12f }, { 0.5f, 0.8f }, { -0.1f, 0.1f }, { 0.05f, 0.2f }, { 0.35f, 0.5f }, { 0.92f, 1.0f } };
        // Short, compact strokes for detail: round, then flat.
        case 6: return { 36, 0.0f, f, { 140, 220 }, { 0.4f, 0.6f }, { 7, 11 }, { 0.45f, 0.56f }, { 0.8f, 1.0f }, { 0.6f, 0.8f }, { 0.35f, 0.55f }, { 0, 0 }, { 0.8f, 1.2f }, { 0.05f, 0.1f }, { 0, 0 }, { -0.1f, 0.1f }, { 0.2f, 0.3f }, { 0.4f, 0.55f }, { 0.92f, 1.0f } };
        case 7: return { 36, 1.0f, f, { 140, 220 }, { 0.42f, 0.62f }, { 8, 12 }, { 0.45f, 0.56f }, { 0.8f, 1.0f }, { 0.6f, 0.8f }, { 0.35f, 0.55f }, { 0, 0 }, { 0.7f, 1.1f }, { 0.04f, 0.08f }, { 0, 0 }, { -0.05f, 0.05f }, { 0.0f, 0.08f }, { 0.35f, 0.5f }, { 0.92f, 1.0f } };
        // Irregular knife patches.
        case 8: return { 28, 0.0f, StampShape::knife, { 200, 340 }, { 0.3f, 0.65f }, { 6, 12 }, { 0.1f, 0.2f }, { 0.6f, 0.9f }, { 0.4f, 0.7f }, { 0.3f, 0.7f }, { 0.2f, 0.5f }, { 1.5f, 3.0f }, { 0, 0 }, { 0.5f, 0.9f }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0.95f, 1.0f } };
        // Short comma-shaped touches: a fuller curl, then a stubbier, bristlier one.
        case 9: return { 32, 0.0f, StampShape::comma, { 140, 240 }, { 0.3f, 0.55f }, { 7, 12 }, { 0.42f, 0.54f }, { 0.8f, 1.0f }, { 0.5f, 0.65f }, { 0.3f, 0.5f }, { 0, 0 }, { 0.8f, 1.5f }, { 0.03f, 0.07f }, { 0, 0 }, { 0.15f, 0.6f }, { 0.3f, 0.9f }, { 0.35f, 0.6f }, { 0.93f, 1.0f } };
        case 10: return { 32, 0.0f, StampShape::comma, { 130, 200 }, { 0.32f, 0.55f }, { 8, 13 }, { 0.4f, 0.52f }, { 0.9f, 1.0f }, { 0.45f, 0.6f }, { 0.4f, 0.6f }, { 0, 0 }, { 1.0f, 1.8f }, { 0.05f, 0.1f }, { 0, 0 }, { 0.1f, 0.5f }, { 0.3f, 0.9f }, { 0.3f, 0.55f }, { 0.9f, 1.0f } };
        // The depth sheet: soft stamps whose height carries deep bristle ridges.
        default: return { 30, 0.4f, f, { 220, 360 }, { 0.42f, 0.55f }, { 10, 16 }, { 0.3f, 0.45f }, { 1.0f, 1.0f }, { 0.6f, 0.8f }, { 0.4f, 0.6f }, { 0, 0 }, { 1.0f, 2.0f }, { 0.08f, 0.15f }, { 0, 0.2f }, { -0.1f, 0.1f }, { 0.2f, 0.35f }, { 0.35f, 0.5f }, { 0.85f, 0.95f } };
    }
}

std::vector<StampRecipe> recipesFor (int sheet, uint32_t seed)
{
    const SheetStyle style = styleOf (sheet);
    Random random (seed);
    const auto draw = [&random] (Span span) { return random.nextRange (span.low, span.high); };

    // Heads and loadings go round in a fixed order, so every sheet holds each kind.
    const HeadShape roundHeads[] = { HeadShape::round, HeadShape::angled, HeadShape::worn, HeadShape::round,
                                     HeadShape::split, HeadShape::flat, HeadShape::round };
    const HeadShape flatHeads[] = { HeadShape::flat, HeadShape::angled, HeadShape::worn, HeadShape::flat,
                                    HeadShape::split, HeadShape::angled, HeadShape::flat };
    const HeadShape commaHeads[] = { HeadShape::round, HeadShape::worn, HeadShape::round, HeadShape::split, HeadShape::worn };
    // About one stamp in seven of a line-painting style is a long thin stroke.
    const int thinEvery = paintsLines (sheet) ? 7 : 0;

    std::vector<StampRecipe> recipes;
    for (int i = 0; i < style.stampCount; ++i)
    {
        StampRecipe r;
        // Flat stamps spread evenly through the sheet rather than by chance.
        r.shape = ((float) i + 0.5f) / (float) style.stampCount < style.flatShare ? StampShape::flat : style.otherShape;
        // Lengths run evenly through the range, so every sheet has short and long stamps.
        const float t = ((float) i + random.nextFloat()) / (float) style.stampCount;
        r.length = (int) (style.length.low + (style.length.high - style.length.low) * t);
        // A little broader than the style's aspect: the stroke grid is set by the lines'
        // frames below, and broader stamps cover the ground between them. Commas keep their
        // own proportions, which tell one curl from the next.
        const float broader = r.shape == StampShape::comma ? 1.0f : 1.15f;
        r.width = std::max (24, (int) ((float) r.length * draw (style.aspect) * broader));
        r.seed = seed * 31u + (uint32_t) i * 977u + 5u;
        // The painting shows a stamp five to ten times smaller than it is drawn here: the
        // bristle counts of a real brush would put a groove in every image pixel, where it
        // reads as hatching rather than as grooves along the stroke. A comma is a short
        // touch whose many fine bristle marks tell one curl from the next.
        r.bristles = draw (style.bristles) * (r.shape == StampShape::comma ? 1.0f : 0.4f);
        r.streakContrast = draw (style.streakContrast);
        r.relief = draw (style.relief);
        r.dryStart = draw (style.dryStart);
        r.dryness = draw (style.dryness);
        r.skip = draw (style.skip);
        r.ragged = draw (style.ragged);
        r.tailRag = draw (style.tailRag);
        r.rim = draw (style.rim);
        r.bend = draw (style.bend);
        // A comma curls to either side.
        if (r.shape == StampShape::comma && random.nextFloat() < 0.5f)
            r.bend = -r.bend;
        r.taper = draw (style.taper);
        r.headFullness = draw (style.headFullness);
        r.load = draw (style.load);

        const int turn = i + (int) (seed % 7u);
        if (r.shape == StampShape::comma)
            r.head = commaHeads[turn % 5];
        else if (r.shape == StampShape::flat)
            r.head = flatHeads[turn % 7];
        else if (r.shape == StampShape::filbert)
            r.head = roundHeads[turn % 7];
        r.headAngle = (random.nextFloat() < 0.5f ? -1.0f : 1.0f) * random.nextRange (0.25f, 0.6f);
        r.capShare = random.nextRange (0.35f, 0.95f);
        // No two brushes are held quite alike: some lean, some narrow more toward the end.
        if (r.shape != StampShape::comma)
        {
            r.bend += random.nextRange (-0.2f, 0.2f);
            r.belly = random.nextRange (-1.0f, 1.0f);
            r.taper = std::clamp (r.taper + random.nextRange (-0.15f, 0.15f), 0.0f, 0.6f);
        }

        // Loading and tail: fully loaded and ending blunt, running out to a point, or
        // starved and fanning out into single bristles.
        switch ((turn / 2) % 3)
        {
            case 0:
                r.dryness *= 0.5f;
                r.dryStart = std::min (0.9f, r.dryStart + 0.15f);
                break;
            case 1:
                r.taper = std::min (0.6f, r.taper + 0.15f);
                r.tailRag *= 0.7f;
                break;
            default:
                // Starved: a comma may break up, being short; a long stroke only thins.
                if (r.shape == StampShape::comma)
                {
                    r.tailRag = std::max (r.tailRag * 1.5f, 0.12f);
                    r.dryness = std::min (0.85f, r.dryness + 0.1f);
                    r.dryStart = std::max (0.3f, r.dryStart - 0.1f);
                    r.skip = std::min (0.4f, r.skip + 0.05f);
                }
                else
                {
                    r.tailRag = std::max (r.tailRag * 1.4f, 0.15f);
                    r.dryness = std::min (0.95f, r.dryness + 0.1f);
                    r.dryStart = std::max (0.3f, r.dryStart - 0.1f);
                }
                break;
        }

        // A line: long and a few bristles wide, in a frame narrower than the style's
        // narrowest ordinary stamps (gridShare above): the narrowest frame sets the
        // painting's stroke grid.
        if (thinEvery > 0 && i % thinEvery == thinEvery / 2)
        {
            const int ordinaryWidth = (int) ((float) r.length * style.aspect.low * gridShare (sheet));
            r.width = std::max (8, (int) ((float) r.length * random.nextRange (0.05f, 0.1f)));
            r.ragged = std::min (r.ragged, 1.0f);
            // A line drawn by hand curves gently: lines that curl by several of their widths
            // read as scribbles in a flat sky.
            r.bend = (random.nextFloat() < 0.5f ? -1.0f : 1.0f) * random.nextRange (0.3f, 1.0f);
            r.minFrameWidth = ordinaryWidth + 2 * (4 + (int) std::ceil (r.ragged * 2.0f + 0.022f * (float) r.length));
        }
        // A narrower touch of the sheet's own kind: a sliver off the knife's edge, a flick.
        if (thinEvery == 0 && i % 7 == 3)
            r.width = std::max (24, (int) ((float) r.length * style.aspect.low * gridShare (sheet)));
        recipes.push_back (r);
    }
    return recipes;
}

// A stamp's coverage averaged into a coarse grid of fixed size, whatever its own size:
// what the painting leaves of its shape once it is shrunk and stretched to a stroke.
std::vector<float> shapeGrid (const Plane& alpha)
{
    constexpr int columns = 24, rows = 72;
    std::vector<float> grid ((size_t) (columns * rows), 0.0f);
    std::vector<int> counts (grid.size(), 0);
    for (int y = 0; y < alpha.height; ++y)
        for (int x = 0; x < alpha.width; ++x)
        {
            const size_t cell = (size_t) ((y * rows / alpha.height) * columns + x * columns / alpha.width);
            grid[cell] += alpha.at (x, y);
            ++counts[cell];
        }
    float mean = 0.0f;
    for (size_t i = 0; i < grid.size(); ++i)
    {
        grid[i] /= (float) std::max (counts[i], 1);
        mean += grid[i];
    }
    mean /= (float) grid.size();
    float norm = 0.0f;
    for (auto& g : grid)
    {
        g -= mean;
        norm += g * g;
    }
    norm = std::sqrt (std::max (norm, 1.0e-12f));
    for (auto& g : grid)
        g /= norm;
    return grid;
}

float similarity (const std::vector<float>& a, const std::vector<float>& b)
{
    float sum = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        sum += a[i] * b[i];
    return sum;
}

// A stamp's frame cut down to its paint and a margin round it. The painting scales
// every frame to the stroke's length and lays them on a grid set by the narrowest frame, so
// a frame's empty margin costs drawing and shrinks the paint: the room that bends, rags and
// softening needed while drawing is given back once the stamp is drawn. Frames stay upright
// and on whole multiples of 4, and no narrower than minAspect of their height: a comma's
// curl covers little of its frame, and its narrowest fitted frames would set a grid of
// needlessly many stamps.
void fitFrameToPaint (Stamp& stamp, float minAspect)
{
    const Plane& alpha = stamp.alpha;
    int x0 = alpha.width, y0 = alpha.height, x1 = -1, y1 = -1;
    for (int y = 0; y < alpha.height; ++y)
        for (int x = 0; x < alpha.width; ++x)
            if (alpha.at (x, y) > 1.0f / 255.0f)
            {
                x0 = std::min (x0, x);
                x1 = std::max (x1, x);
                y0 = std::min (y0, y);
                y1 = std::max (y1, y);
            }
    if (x1 < x0)
        return;
    constexpr int pad = 6;
    const auto fitted = [] (int extent, int limit) { return std::min (limit, (extent + 3) & ~3); };
    int width = fitted (x1 - x0 + 1 + 2 * pad, alpha.width);
    const int height = std::max (fitted (y1 - y0 + 1 + 2 * pad, alpha.height), width);
    width = std::max (width, fitted ((int) std::ceil (minAspect * (float) height), alpha.width));
    const int left = std::clamp ((x0 + x1 + 1 - width) / 2, 0, alpha.width - width);
    const int top = std::clamp ((y0 + y1 + 1 - height) / 2, 0, alpha.height - height);
    Stamp cut;
    cut.alpha = Plane (width, height);
    cut.height = Plane (width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            cut.alpha.at (x, y) = alpha.at (left + x, top + y);
            cut.height.at (x, y) = stamp.height.at (left + x, top + y);
        }
    stamp = std::move (cut);
}

BrushSheet drawSheet (int sheet, uint32_t seed)
{
    auto recipes = recipesFor (sheet, seed);
    // The lines' frames keep their width: they set the grid.
    const float minAspect = styleOf (sheet).otherShape == StampShape::comma ? 0.42f : 0.0f;
    const auto drawFitted = [minAspect] (const StampRecipe& r)
    {
        Stamp stamp = drawStamp (r);
        if (r.minFrameWidth == 0)
            fitFrameToPaint (stamp, minAspect);
        return stamp;
    };
    std::vector<Stamp> stamps (recipes.size());
    parallelFor ((int) recipes.size(), [&] (int begin, int end)
    {
        for (int i = begin; i < end; ++i)
            stamps[(size_t) i] = drawFitted (recipes[(size_t) i]);
    });

    // A stamp that came out too like an earlier one is drawn again from another seed with
    // a different head and pressure, so a painting never repeats one dab; when no attempt
    // is unlike enough, the least alike is kept.
    std::vector<std::vector<float>> grids;
    const auto closestTo = [&grids] (const std::vector<float>& grid)
    {
        float closest = -1.0f;
        for (const auto& other : grids)
            closest = std::max (closest, similarity (grid, other));
        return closest;
    };
    for (size_t i = 0; i < stamps.size(); ++i)
    {
        auto grid = shapeGrid (stamps[i].alpha);
        float closest = closestTo (grid);
        Stamp best;
        std::vector<float> bestGrid;
        float bestClosest = 2.0f;
        for (int attempt = 0; attempt < 12 && closest > 0.95f; ++attempt)
        {
            if (closest < bestClosest)
            {
                best = std::move (stamps[i]);
                bestGrid = std::move (grid);
                bestClosest = closest;
            }
            StampRecipe& r = recipes[i];
            r.seed += 7777u;
            r.belly = -r.belly * 0.8f + 0.2f;
            r.bend = r.minFrameWidth > 0 ? -r.bend * 1.3f + 0.4f : -r.bend + 0.05f;
            r.capShare = 1.3f - r.capShare;
            r.headFullness = std::clamp (r.headFullness + (attempt % 2 == 0 ? 0.12f : -0.08f), 0.2f, 0.7f);
            if (r.minFrameWidth == 0 && attempt >= 2)
                r.width = std::max (24, (int) ((float) r.width * (attempt % 2 == 0 ? 1.12f : 0.9f)));
            r.taper = std::clamp (r.taper + 0.2f * (float) ((attempt % 2) * 2 - 1), 0.0f, 0.85f);
            if (r.shape != StampShape::knife)
                r.head = (HeadShape) (((int) r.head + 1 + attempt) % 5);
            stamps[i] = drawFitted (r);
            grid = shapeGrid (stamps[i].alpha);
            closest = closestTo (grid);
        }
        if (closest > bestClosest)
        {
            stamps[i] = std::move (best);
            grid = std::move (bestGrid);
            closest = bestClosest;
        }
        grids.push_back (std::move (grid));
    }
    return packSheet (stamps, sheetWidth, sheetNames[sheet]);
}
}

const BrushSheet& getBrushSheet (int sheetIndex, uint32_t seed)
{
    const int sheet = std::clamp (sheetIndex, 0, brushSheetCount - 1);
    return drawOnce<BrushSheet> (((uint64_t) sheet << 32) | seed, [=] { return drawSheet (sheet, seed); });
}

juce::MemoryBlock drawBrushSheetPart (int sheetIndex, SheetPart part, uint32_t seed)
{
    if (sheetIndex < 0 || sheetIndex >= brushSheetCount)
        return {};
    const BrushSheet& sheet = getBrushSheet (sheetIndex, seed);
    switch (part)
    {
        case SheetPart::image: return encodePng (sheetImage (sheet));
        case SheetPart::smallImage: return encodePng (sheetImage (sheet, 4));
        case SheetPart::atlas: return atlasText (sheet);
    }
    return {};
}

