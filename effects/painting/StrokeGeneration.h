#pragma once

#include "foundation/geometry/SxEllipse.h"
#include "foundation/paint/StrokeRandom.h"
#include "foundation/paint/TensorField.h"
#include "gpu/Sprite.h"

#include <cstdint>
#include <functional>
#include <vector>

class SpriteSheet;
class SxImageAlphaByte;
class SxImageRgbaBytes;

// Where the painting layer's stamps go. Everything here is plain arithmetic on its inputs
// and the given random source: no GPU, no layer, no process-wide value. The draws follow a
// fixed order, because stored paintings must repaint the same: one cell after another, rows
// outer and columns inner, every cell drawing the same values whether it keeps its stamp or
// not, so that a cell's outcome never shifts the stamps that follow it.

// The layer settings the stamps depend on, as the layer's accessors give them.
struct StrokeSettings
{
    float seed = 0.0f;
    float brushSize = 0.25f;          // "mBrushSize"
    float brushThickness = 0.75f;
    float variation = 0.125f;         // "mVariation"
    float strokeColorShift = 0.0f;
    float bristleStrength = 0.35f;
    float detailBrushSize = 0.15f;
    int brushStyle = 1;
    int bristleStyle = 0;
};

// What a brush style does to the generation; 1.0 each leaves it as the settings say.
struct StyleMultipliers
{
    float thickness = 1.0f;
    float size = 1.0f;
    float bristle = 1.0f;
};

// The depth sheet's grid, size and relief factors.
struct DepthSheetFactors
{
    float grid = 1.0f;
    float size = 1.0f;
    float relief = 1.0f;
};

struct StrokeGenerationInput
{
    StrokeSettings settings;
    StyleMultipliers multipliers;

    // Colours are sampled at canvas position x sampleScale.
    const SxImageRgbaBytes* colourImage = nullptr;
    float sampleScale = 1.0f;
    // The photo's tensor field; stamps turn along atan2 (plane 1, plane 0). Empty or null
    // gives every stamp the angle 0.
    const SxTensorField* field = nullptr;
    // The stroke sheet, its frames at the render's scale. No sheet or no frames: no stamps.
    const SpriteSheet* sheet = nullptr;

    int canvasWidth = 0;
    int canvasHeight = 0;
    float resolutionFactor = 1.0f;     // the longer side over 1024
    bool thumbnail = false;            // preset thumbnails: sparser grid, no detail pass

    // Detail ellipses in canvas pixels. The detail mask is built from them (dithered from
    // the layer seed) unless one of the canvas size is given.
    std::vector<SxEllipse> ellipses;
    const SxImageAlphaByte* detailMask = nullptr;

    // The depth pass's sheet and factors; without a sheet there is no depth pass.
    const SpriteSheet* depthSheet = nullptr;
    DepthSheetFactors depthFactors;

    // The layer's angle hook for the first pass; unset leaves the angle as it is.
    std::function<float (float angle, StrokeRandomSource& random)> adjustStrokeAngle;
};

struct StrokeStamps
{
    std::vector<Sprite> pass1;    // the main strokes, shuffled
    std::vector<Sprite> pass2;    // the finer strokes inside the detail ellipses, shuffled
    std::vector<Sprite> depth;    // grey relief stamps of the depth pass, shuffled
};

// The integer the stroke generator is seeded with: the seed rounded half away from zero;
// 0 for a seed that is not finite or lies beyond the int range.
int32_t strokeSeedFor (float seed) noexcept;

// The stamps of all three passes. Each pass reseeds random first: with the seed, the seed
// + 100 and the seed + 1000.
StrokeStamps generateStrokeStamps (const StrokeGenerationInput& input, StrokeRandomSource& random);

// The depth pass alone, drawing from random as it stands (the caller seeds it).
std::vector<Sprite> generateDepthStamps (const StrokeGenerationInput& input, StrokeRandomSource& random);

// A height map from rendered depth stamps: each pixel laid over black first, so a stamp's
// soft rim rises from nothing instead of standing at its full grey wherever it barely
// covers (the read-back holds straight colour, full grey even at the faintest alpha).
// The rendered image is flattened in place.
void heightsFromDepthStamps (SxImageAlphaByte& heights, SxImageRgbaBytes& rendered);

// The union of the ellipses' masks over a cleared mask (255 inside the inner edge, falling
// to 0 at the rim), dithered from a generator seeded with ditherSeed.
void renderDetailMask (SxImageAlphaByte& mask, const std::vector<SxEllipse>& ellipses, int32_t ditherSeed);

// The colour image's size for a canvas: the aspect-keeping fit into 2000 x 2000 (integer
// arithmetic on the sides less one, so enlarging too); unchanged for thumbnails and for a
// canvas one pixel wide or tall.
struct ColourImageSize
{
    int width = 0;
    int height = 0;
};
ColourImageSize getColourImageSize (int canvasWidth, int canvasHeight, bool thumbnail) noexcept;

// The shuffle the stamp lists get: every index i swaps with truncate (draw x n), drawn from
// the whole list.
void shuffleStamps (std::vector<Sprite>& stamps, StrokeRandomSource& random);

// ---- the painting layer variants' own passes ----
// Their grids have truncate (cells) + 2 columns and rows of width (height) over truncate
// (cells); a canvas smaller than one stamp still gets one cell. Without frames no stamps.

// The background paint's under-painting: large stamps coloured straight from the colour
// image, turned by the layer's angle hook; seeds random with the layer seed.
std::vector<Sprite> generateBackgroundStamps (const StrokeGenerationInput& input, StrokeRandomSource& random);

// The tache layer's bristle-depth stamps from the stroke sheet (input.sheet), drawing from
// random as it stands; then paints every stamp of paintingStamps an opaque grey, in order,
// and shuffles the depth stamps.
std::vector<Sprite> generateTacheDepthStamps (const StrokeGenerationInput& input, std::vector<Sprite>& paintingStamps,
                                              StrokeRandomSource& random);

// The palette overlay of the plein-air layer: translucent stamps in the palette's colours,
// drawing from random as it stands. No palette colours: no stamps.
std::vector<Sprite> generatePaletteStamps (const StrokeGenerationInput& input, const std::vector<uint32_t>& palette,
                                           StrokeRandomSource& random);
