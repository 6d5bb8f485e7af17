#pragma once

#include "effects/painting/StrokeGeneration.h"

#include "foundation/image/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>


// The eleven brush styles of the painting layers ("brushStyle" 0..10) and the depth sheets
// of the Smooth bristle style, as data: which archive entries hold a style's stamps and
// atlas text, and how the style adapts the stroke generation.

struct BrushStyle
{
    const char* imageGroup;     // in full-size renders; thumbnails read the small group instead
    const char* imageEntry;
    const char* atlasGroup;
    const char* atlasEntry;
    StyleMultipliers multipliers;
};

constexpr int numBrushStyles = 11;

// The style of an index, or null outside 0..10.
const BrushStyle* getBrushStyle (int index) noexcept;

// The group a style's image is read from: the small brush group in place of the brush group
// for preset thumbnails.
juce::String getBrushStyleImageGroup (const BrushStyle& style, bool smallPreview);

// The depth pass's sheet for a style: the shared depth sheet, the style's own sheet, or
// none (imageEntry null) for an index outside the table.
struct DepthSheetChoice
{
    const char* imageEntry = nullptr;   // in the brush group (or the small group)
    const char* atlasEntry = nullptr;   // always in the brush group
    DepthSheetFactors factors;
};
DepthSheetChoice getDepthSheetChoice (int brushStyle) noexcept;

// A style's stamps as loaded from the archive: the image, its atlas text and the
// multipliers. No image when the style index is outside the table or an entry is missing;
// reason then says which.
struct LoadedStyleSheet
{
    // Decoded once and shared (findSharedResourceRgbaImage): copy before changing its pixels.
    SxRef<SxImageRgbaBytes> image;
    juce::String atlasText;
    StyleMultipliers multipliers;
    juce::String reason;
    // The scale the atlas text's rectangles need on this image: 0.25 for the quarter-size
    // thumbnail sheets, 1 otherwise.
    float frameScale = 1.0f;
};
LoadedStyleSheet loadBrushStyleSheet (int brushStyle, bool smallPreview);

// The sheet with the bristle edge of the Textured (bristleStyle 0) or Thick (1) style in its
// red bytes, grown and softened by the resolution factor x and the kind of render (final:
// full size). A new image, shared with later calls for the same sheet and values; the sheet
// itself is left alone.
SxRef<SxImageRgbaBytes> getSheetWithBristleEdges (const SxRef<SxImageRgbaBytes>& sheet, int bristleStyle, float x,
                                                  bool final);
LoadedStyleSheet loadDepthSheet (int brushStyle, bool smallPreview);
