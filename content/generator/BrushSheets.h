#pragma once

#include "content/generator/StrokeKit.h"

#include <memory>

// The brush sheets: one per brush style (0 .. 10, in style order) and the depth sheet
// (index 11). Every entry of a sheet (its image, its quarter-size image, its atlas text and
// its style's list thumbnail) is drawn from the same seed, so they agree.
constexpr int depthSheetIndex = 11;
constexpr int brushSheetCount = 12;

enum class SheetPart
{
    image,          // the full-size sheet (PNG)
    smallImage,     // the same sheet at a quarter of the size on each side (PNG)
    atlas           // the atlas text naming the frames
};

// The sheet drawn once per process for that index and seed.
const strokekit::BrushSheet& getBrushSheet (int sheetIndex, uint32_t seed);

juce::MemoryBlock drawBrushSheetPart (int sheetIndex, SheetPart part, uint32_t seed);
// The chooser's picture of a style: a few strokes of its stamps painted on primed canvas.
juce::MemoryBlock drawBrushStyleThumbnailOf (int style, uint32_t seed);

// The same as generators of the manifest, one per entry.
template <int sheetIndex, SheetPart part>
juce::MemoryBlock drawBrushSheet (uint32_t seed)
{
    return drawBrushSheetPart (sheetIndex, part, seed);
}

template <int style>
juce::MemoryBlock drawBrushStyleThumbnail (uint32_t seed)
{
    return drawBrushStyleThumbnailOf (style, seed);
}
