#pragma once

#include "foundation/geometry/SxPoint.h"
#include "foundation/geometry/SxRect.h"
#include "foundation/image/SxImageAlphaByte.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class SxImageRgbaBytes;
class SxPropertySet;

// The masks the user paints on a painting, soft-paint, aged-paint or signature layer: every
// finished brush line is kept as a stroke, the layer mask is rebuilt from the strokes, and
// the strokes are stored with the layer's settings as point lists.

// One finished mask line.
struct MaskStroke
{
    std::vector<SxPoint> points;   // source-image pixels
    float brushSize = 0.0f;        // diameter in source-image pixels
    float brushOpacity = 0.5f;     // 0..1
    bool remove = false;           // a brush-off line
};

// ---- stored point lists ----

// Stores the points under key: int32 258, int32 count, six float32 a point, little-endian,
// as MemoryBlock's base-64 text.
void writePointList (const std::vector<SxPoint>& points, SxPropertySet& set, const juce::String& key);

// Replaces points with the list stored under key, in the six-float form, the older
// two-float form or the XML form. A missing or empty value gives no points and succeeds;
// a damaged one gives no points and says why. Counts are checked against the bytes or
// items actually present before anything is allocated.
juce::Result readPointList (std::vector<SxPoint>& points, const SxPropertySet& set, const juce::String& key);

// "pointMaskListCount", then per stroke i "pointList<i>", "shouldRemove<i>", "brushSize<i>"
// and "brushOpacity<i>".
void saveMaskStrokes (SxPropertySet& set, const std::vector<MaskStroke>& strokes);

// Replaces strokes with the stored ones, every point scaled per axis by (scaleX, scaleY)
// and every brush size by scaleX. The count is limited to the keys the set holds. A stroke
// without its opacity key reads missingOpacity (the painting layers 0.5, aged paint 0).
void loadMaskStrokes (const SxPropertySet& set, std::vector<MaskStroke>& strokes, float scaleX, float scaleY,
                      float missingOpacity = 0.5f);

// A stored brush size made safe to size a brush tip: not a number gives 0, and sizes are
// held to 0 .. twice the longer side of the image.
float limitMaskBrushSize (float size, int imageWidth, int imageHeight) noexcept;

// ---- building and painting the mask ----

// Fills mask with 255 (initialFill) or 0, then lays every stroke over it in order: its dabs
// at full strength scaled by its opacity, added (m + s (255 - m) / 255) or, for a brush-off
// stroke, taken away (m x (255 - s) / 255), within the stroke's box. The dab pixels laid
// (each dab counted as its square, at most the mask) are held to maskDabPixelsPerPixel per
// mask pixel: the strokes beyond are left out and logged.
constexpr int64_t maskDabPixelsPerPixel = 1024;
void buildStrokeMask (SxImageAlphaByte& mask, const std::vector<MaskStroke>& strokes, bool initialFill);

// Commits the line held in the live mask: scales it by opacity and adds it to the mask
// (adds) or takes it away; then clears the live mask.
void commitLiveStrokeMask (SxImageAlphaByte& mask, SxImageAlphaByte& live, float opacity, bool adds);

// The mask-brush values every layer of one type shares.
struct MaskBrushSettings
{
    enum class Tool { brushOn, brushOff, ellipse };

    float size = 120.0f;
    float brushOnOpacity = 0.75f;
    float brushOffOpacity = 1.0f;
    Tool lastTool = Tool::brushOn;     // the tool active when the pages were last torn down
};
// The painting layers' values. Shared state (SharedLayerState.h): the message thread
// changes them under the shared lock, renders read a copy taken under it.
MaskBrushSettings& getMaskBrushSettings();
// The soft paint layer's own: the same start values, kept apart.
MaskBrushSettings& getSoftMaskBrushSettings();
// The aged paint layer's own, likewise.
MaskBrushSettings& getAgedMaskBrushSettings();

// The dabs of the line being drawn, shared by every masked layer (only one line is drawn at
// a time). ensureLiveStrokeMask makes it w x h, cleared, when it is missing or of another size.
extern SxImageAlphaByte gLiveStrokeMask;
SxImageAlphaByte& ensureLiveStrokeMask (int w, int h);

// Lays the stroke canvas over destination within area while a line is being drawn: the
// layer mask with the live line blended in as the tool draws it (brushOn adds, else takes
// away at the tool's opacity), times the layer opacity. Each colour channel is the weighted
// sum divided by the new alpha in integers, or (reciprocal) multiplied by the single-precision
// reciprocal of the new alpha and truncated, as the soft paint layer blends.
enum class BrushingDivision { integer, reciprocal };
// The weight of one mask pixel m while a line is drawn: the live byte at the tool's opacity
// added to it (brushOn) or taken from it.
uint32_t liveMaskWeight (uint32_t m, uint8_t live, bool brushOn, float toolOpacity) noexcept;
void compositeWhileBrushing (SxImageRgbaBytes& destination, const SxImageRgbaBytes& strokeCanvas,
                             const SxImageAlphaByte& mask, const SxImageAlphaByte& live, const SxRect& area,
                             bool brushOn, float toolOpacity, float layerOpacity,
                             BrushingDivision division = BrushingDivision::integer);
