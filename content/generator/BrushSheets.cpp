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

SheetStyle styleOf (int sheet)
{
    const auto f = StampShape::filbert;
    switch (sheet)
    {
        // Classic filbert bristle strokes.
        case 0: return { 36, 0.0f, f, { 220, 380 }, { 0.26f, 0.42f }, { 10, 18 }, { 0.25f, 0.4f }, { 0.8f, 1.0f }, { 0.45f, 0.7f }, { 0.45f, 0.8f }, { 0, 0 }, { 1.0f, 2.2f }, { 0.08f, 0.18f }, { 0, 0 }, { -0.15f, 0.15f }, { 0.25f, 0.45f }, { 0.3f, 0.5f }, { 0.9f, 1.0f } };
        // Flat, square-ended strokes.
        case 1: return { 36, 1.0f, f, { 200, 360 }, { 0.3f, 0.5f }, { 12, 20 }, { 0.25f, 0.35f }, { 0.8f, 1.0f }, { 0.55f, 0.8f }, { 0.4f, 0.7f }, { 0, 0 }, { 0.8f, 1.5f }, { 0.05f, 0.12f }, { 0, 0 }, { -0.08f, 0.08f }, { 0.0f, 0.1f }, { 0.2f, 0.3f }, { 0.9f, 1.0f } };
        // Long, broad dry-brush strokes with broken edges.
        case 2: return { 30, 0.7f, f, { 300, 420 }, { 0.28f, 0.45f }, { 16, 26 }, { 0.35f, 0.45f }, { 0.9f, 1.0f }, { 0.25f, 0.45f }, { 0.6f, 0.9f }, { 0.25f, 0.5f }, { 2.5f, 4.0f }, { 0.12f, 0.22f }, { 0, 0 }, { -0.1f, 0.1f }, { 0.05f, 0.2f }, { 0.15f, 0.3f }, { 0.85f, 0.95f } };
        // Smooth loaded strokes with heavier rims: round, then flat, then long and broad.
        case 3: return { 32, 0.0f, f, { 220, 360 }, { 0.3f, 0.45f }, { 8, 12 }, { 0.08f, 0.14f }, { 0.35f, 0.5f }, { 0.75f, 0.9f }, { 0.3f, 0.5f }, { 0, 0 }, { 0.8f, 1.2f }, { 0.04f, 0.08f }, { 0.6f, 0.9f }, { -0.12f, 0.12f }, { 0.2f, 0.35f }, { 0.4f, 0.55f }, { 0.93f, 1.0f } };
        case 4: return { 32, 1.0f, f, { 220, 360 }, { 0.32f, 0.48f }, { 8, 12 }, { 0.08f, 0.14f }, { 0.35f, 0.5f }, { 0.75f, 0.9f }, { 0.3f, 0.5f }, { 0, 0 }, { 0.8f, 1.2f }, { 0.04f, 0.08f }, { 0.6f, 0.9f }, { -0.06f, 0.06f }, { 0.0f, 0.08f }, { 0.4f, 0.55f }, { 0.93f, 1.0f } };
        case 5: return { 30, 0.5f, f, { 300, 420 }, { 0.3f, 0.45f }, { 10, 16 }, { 0.12f, 0.2f }, { 0.45f, 0.6f }, { 0.6f, 0.75f }, { 0.4f, 0.6f }, { 0.05f, 0.15f }, { 1.5f, 2.5f }, { 0.06f, 0.12f }, { 0.5f, 0.8f }, { -0.1f, 0.1f }, { 0.05f, 0.2f }, { 0.35f, 0.5f }, { 0.92f, 1.0f } };
        // Short, compact strokes for detail: round, then flat.
        case 6: return { 36, 0.0f, f, { 140, 220 }, { 0.4f, 0.6f }, { 7, 11 }, { 0.22f, 0.3f }, { 0.8f, 1.0f }, { 0.6f, 0.8f }, { 0.35f, 0.55f }, { 0, 0 }, { 0.8f, 1.2f }, { 0.05f, 0.1f }, { 0, 0 }, { -0.1f, 0.1f }, { 0.2f, 0.3f }, { 0.4f, 0.55f }, { 0.92f, 1.0f } };
        case 7: return { 36, 1.0f, f, { 140, 220 }, { 0.42f, 0.62f }, { 8, 12 }, { 0.22f, 0.3f }, { 0.8f, 1.0f }, { 0.6f, 0.8f }, { 0.35f, 0.55f }, { 0, 0 }, { 0.7f, 1.1f }, { 0.04f, 0.08f }, { 0, 0 }, { -0.05f, 0.05f }, { 0.0f, 0.08f }, { 0.35f, 0.5f }, { 0.92f, 1.0f } };
        // Irregular knife patches.
        case 8: return { 28, 0.0f, StampShape::knife, { 200, 340 }, { 0.55f, 0.95f }, { 6, 12 }, { 0.1f, 0.2f }, { 0.6f, 0.9f }, { 0.4f, 0.7f }, { 0.3f, 0.7f }, { 0.2f, 0.5f }, { 1.5f, 3.0f }, { 0, 0 }, { 0.5f, 0.9f }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0.95f, 1.0f } };
        // Short comma-shaped touches: a fuller curl, then a stubbier, bristlier one.
        case 9: return { 32, 0.0f, StampShape::comma, { 140, 240 }, { 0.42f, 0.58f }, { 7, 12 }, { 0.2f, 0.3f }, { 0.8f, 1.0f }, { 0.5f, 0.65f }, { 0.3f, 0.5f }, { 0, 0 }, { 0.8f, 1.5f }, { 0.03f, 0.07f }, { 0, 0 }, { 0.25f, 0.45f }, { 0, 0 }, { 0.5f, 0.7f }, { 0.93f, 1.0f } };
        case 10: return { 32, 0.0f, StampShape::comma, { 130, 200 }, { 0.45f, 0.6f }, { 8, 13 }, { 0.3f, 0.4f }, { 0.9f, 1.0f }, { 0.45f, 0.6f }, { 0.4f, 0.6f }, { 0, 0 }, { 1.0f, 1.8f }, { 0.05f, 0.1f }, { 0, 0 }, { 0.15f, 0.35f }, { 0, 0 }, { 0.35f, 0.5f }, { 0.9f, 1.0f } };
        // The depth sheet: soft stamps whose height carries deep bristle ridges.
        default: return { 30, 0.4f, f, { 220, 360 }, { 0.3f, 0.45f }, { 10, 16 }, { 0.3f, 0.45f }, { 1.0f, 1.0f }, { 0.6f, 0.8f }, { 0.4f, 0.6f }, { 0, 0 }, { 1.0f, 2.0f }, { 0.08f, 0.15f }, { 0, 0.2f }, { -0.1f, 0.1f }, { 0.2f, 0.35f }, { 0.35f, 0.5f }, { 0.85f, 0.95f } };
    }
}

std::vector<StampRecipe> recipesFor (int sheet, uint32_t seed)
{
    const SheetStyle style = styleOf (sheet);
    Random random (seed);
    const auto draw = [&random] (Span span) { return random.nextRange (span.low, span.high); };

    std::vector<StampRecipe> recipes;
    for (int i = 0; i < style.stampCount; ++i)
    {
        StampRecipe r;
        // Flat stamps spread evenly through the sheet rather than by chance.
        r.shape = ((float) i + 0.5f) / (float) style.stampCount < style.flatShare ? StampShape::flat : style.otherShape;
        // Lengths run evenly through the range, so every sheet has short and long stamps.
        const float t = ((float) i + random.nextFloat()) / (float) style.stampCount;
        r.length = (int) (style.length.low + (style.length.high - style.length.low) * t);
        r.width = std::max (24, (int) ((float) r.length * draw (style.aspect)));
        r.seed = seed * 31u + (uint32_t) i * 977u + 5u;
        r.bristles = draw (style.bristles);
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
        recipes.push_back (r);
    }
    return recipes;
}

BrushSheet drawSheet (int sheet, uint32_t seed)
{
    const auto recipes = recipesFor (sheet, seed);
    std::vector<Stamp> stamps (recipes.size());
    parallelFor ((int) recipes.size(), [&] (int begin, int end)
    {
        for (int i = begin; i < end; ++i)
            stamps[(size_t) i] = drawStamp (recipes[(size_t) i]);
    });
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

