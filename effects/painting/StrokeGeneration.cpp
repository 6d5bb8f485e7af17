/*
 * Turns brush settings, a colour image and the photo's tensor field into lists of stamps for the
 * renderer. Each generator sizes a grid from the sheet's smallest frame, jitters a centre for a
 * cell, gives the stamp a frame, size, colour and angle, and shuffles the list at the end.
 * generateStrokeStamps runs the colour passes and an optional depth pass; the other generators are
 * called on their own. One random source runs through it all, so the number and order of draws
 * decide the picture: adding, removing or moving a draw changes the painting a seed gives.
 */
#include "effects/painting/StrokeGeneration.h"
#include "foundation/data/CheckedNumbers.h"

#include "foundation/image/ColourConversion.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"
#include "platform/SystemLog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr float halfPi = 1.57079632679489661923f;

// Reads the photo's structure at canvas pixels; keeps every read inside the field.
class FieldAngles
{
public:
    FieldAngles (const SxTensorField* f, int cw, int ch) : field (f), canvasWidth (cw), canvasHeight (ch)
    {
        // The angle needs two channels. With a missing, empty or single-channel field, at returns
        // 0, so stamps get the same quarter turn before any angle hook.
        usable = field != nullptr && ! field->is_empty() && field->spectrum() >= 2 && cw > 0 && ch > 0;
    }

    // The structure angle at the centre (x, y), clamped to the canvas first.
    float at (int x, int y) const
    {
        if (! usable)
            return 0.0f;
        const int fw = field->width(), fh = field->height();
        const float cx = (float) std::clamp (x, 0, canvasWidth - 1);
        const float cy = (float) std::clamp (y, 0, canvasHeight - 1);
        // Scales canvas to field coordinates and truncates: with a canvas 2000 wide and a field
        // 500 wide, x = 1999 gives 499.75 and reads column 499.
        const int u = std::clamp ((int) (cx * (float) fw / (float) canvasWidth), 0, fw - 1);
        const int v = std::clamp ((int) (cy * (float) fh / (float) canvasHeight), 0, fh - 1);
        // Channel 0 serves as the cosine part and channel 1 as the sine part, so their common
        // length drops out: values (0, 2) give pi / 2.
        return std::atan2 ((*field) (u, v, 0, 1), (*field) (u, v, 0, 0));
    }

private:
    const SxTensorField* field;
    int canvasWidth, canvasHeight;
    bool usable = false;
};

// The colour sample of a stamp centred at (x, y), and its brightness taken before any hue
// shift.
struct ColourSample
{
    uint32_t colour = packColour (255, 0, 0, 0);
    float brightness = 0.0f;
};

ColourSample sampleColour (const SxImageRgbaBytes* image, float k, int x, int y)
{
    ColourSample sample;
    if (image == nullptr || image->width <= 0 || image->height <= 0)
        return sample;
    // Truncated after the clamp, so a centre left of or above the canvas reads the first column or row.
    const int px = (int) std::clamp (k * (float) x, 0.0f, (float) (image->width - 1));
    const int py = (int) std::clamp (k * (float) y, 0.0f, (float) (image->height - 1));
    const uint8_t* p = image->getRow (py) + (size_t) px * 4;
    const float r = p[1], g = p[2], b = p[3];
    sample.colour = packColour (p[0], p[1], p[2], p[3]);
    // The weights add up to 1, so white gives 1 and pure green about 0.83.
    sample.brightness = std::clamp (std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b) / 255.0f, 0.0f, 1.0f);
    return sample;
}

// One grid of stamps: the cells' sizes and positions.
struct Grid
{
    int columns = 0, rows = 0;
    float cellWidth = 0.0f, cellHeight = 0.0f;

    Grid (int cw, int ch, int nx, int ny)
        : columns (nx), rows (ny), cellWidth ((float) cw / (float) nx), cellHeight ((float) ch / (float) ny) {}

    // Multiplied from the index, not summed cell by cell, so truncation does not build up: at a
    // cell width of 33.3, cell 3 starts at 99.
    int left (int i) const { return (int) ((float) i * cellWidth); }
    int top (int j) const { return (int) ((float) j * cellHeight); }
};

// Grid counts come from float quotients that are huge for a tiny extent or a damaged
// setting. A layer places at most one cell per output pixel along each side (so at most
// (w + 2) x (h + 2) stamps a pass); a count beyond that is held to it and logged.
int gridCount (float cells, int side)
{
    // Written as a negation so that a NaN count lands here too, along with zero and negative ones.
    if (! (cells > 0.0f))
        return 2;
    const int most = std::max (1, side);
    // For a side of 100, 12.7 cells give 14 and 100 cells give 102; 250 cells, or infinity from a
    // zero extent, are held to 102 as well.
    if (! (cells <= (float) most))
    {
        platform::writeToSystemLog ("Strokes: " + juce::String (cells) + " cells asked for along a side of "
                                    + juce::String (side) + " pixels; held to " + juce::String (most));
        return most + 2;
    }
    return (int) cells + 2;
}

bool hasFrames (const SpriteSheet* sheet)
{
    return sheet != nullptr && sheet->getNumFrames() > 0;
}

// With 8 frames a draw of 0.99 gives frame 7, and a draw of 1 is clamped to 7. The sheet must have
// at least one frame, or the clamp's upper bound falls below its lower one, which std::clamp does
// not allow; the public generators test for that first.
int frameFor (float draw, const SpriteSheet& sheet)
{
    return std::clamp ((int) (draw * (float) sheet.getNumFrames()), 0, sheet.getNumFrames() - 1);
}

// The steps both colour passes share, after the cell's own draws: the centre, size, colour
// and angle of the stamp for a cell at (x0, y0) with stroke size s.
struct ColourStampDraws
{
    // r1 and r2 jitter the centre, r3 sets the canvas strength, r4 picks the frame, r5 grows the
    // size and r6 shifts the hue.
    float r1, r2, r3, r4, r5, r6;
};

ColourStampDraws drawColourStamp (StrokeRandomSource& random, bool shiftsColour)
{
    ColourStampDraws d {};
    d.r1 = random.nextFloat();
    d.r2 = random.nextFloat();
    d.r3 = random.nextFloat();
    d.r4 = random.nextFloat();
    d.r5 = random.nextFloat();
    // The sixth draw is taken only when a colour shift is set, so switching the shift on or off
    // also moves the stamps of later cells. 0.5 is neutral, because r6 - 0.5 is then 0.
    d.r6 = shiftsColour ? random.nextFloat() : 0.5f;
    return d;
}

// Builds the stamp of one colour-pass cell at (x0, y0) with stroke size s; false when it has
// no area. The layer's angle hook turns first-pass stamps only.
bool makeColourStamp (Sprite& stamp, const ColourStampDraws& d, const StrokeGenerationInput& in,
                      const SpriteSheet& sheet, const FieldAngles& angles, int x0, int y0, float s,
                      float canvasStrength, StrokeRandomSource* angleHookRandom)
{
    // The callers reuse one Sprite for all their cells, so the previous cell's values are cleared
    // first.
    stamp = Sprite();
    stamp.setCanvasStrength (canvasStrength);
    const int frame = frameFor (d.r4, sheet);
    const SxPoint frameSize = sheet.getFrameSize (frame, SxPoint (s, s));
    stamp.setFrame (sheet, frame);
    const float grow = 1.0f + 0.2f * d.r5 * in.settings.variation;
    stamp.setSize (frameSize.x * grow, frameSize.y * grow);

    // The centre lands within half a stroke size of the cell's corner: x0 = 100, s = 40 and r1 =
    // 0.75 give 110.
    const int x = checkedInt ((float) x0 + s * d.r1 - s / 2.0f);
    const int y = checkedInt ((float) y0 + s * d.r2 - s / 2.0f);
    stamp.setPosition ((float) x - stamp.size.x / 2.0f, (float) y - stamp.size.y / 2.0f);

    ColourSample sample = sampleColour (in.colourImage, in.sampleScale, x, y);
    stamp.setOptions (sample.brightness, 0.0f, 0.0f);
    if (in.settings.strokeColorShift != 0.0f)
        shiftPixelHue (sample.colour, (d.r6 - 0.5f) * in.settings.strokeColorShift);
    stamp.colour = sample.colour;
    stamp.setOpacity (1.0f);

    float angle = angles.at (x, y);
    // Runs before the size test below, on the generator that also places the stamps, so any draw
    // the hook takes shifts the later cells. The detail pass hands in null and keeps the field's
    // angle.
    if (angleHookRandom != nullptr && in.adjustStrokeAngle)
        angle = in.adjustStrokeAngle (angle, *angleHookRandom);
    stamp.setRotation (angle + halfPi);
    return stamp.size.x >= 1.0f && stamp.size.y >= 1.0f;
}

// The seed of a later pass: an offset from the layer's, wrapping as the generator's 32 bits do.
int32_t offsetSeed (int32_t seed, int32_t offset) noexcept
{
    // Adding as unsigned avoids signed overflow, which is undefined: 2147483600 plus 100 wraps to
    // -2147483596.
    return (int32_t) ((uint32_t) seed + (uint32_t) offset);
}
} // namespace

// Rounds the float seed to 32 bits, halves away from zero (2.5 gives 3). NaN, infinity and values
// out of range become 0.
int32_t strokeSeedFor (float seed) noexcept
{
    // As floats these bounds are exactly 2147483648 and -2147483648, so the largest seed that
    // passes is 2147483520, and the lowest int32 value itself also gives 0.
    if (! std::isfinite (seed) || seed >= 2147483647.5f || seed <= -2147483648.5f)
        return 0;
    const long rounded = std::lround (seed);
    if (rounded > std::numeric_limits<int32_t>::max() || rounded < std::numeric_limits<int32_t>::min())
        return 0;
    return (int32_t) rounded;
}

// Swaps each position in turn with one picked from the whole list, in place. It takes one draw per
// stamp, so the generator's state afterwards depends on how many stamps were kept.
void shuffleStamps (std::vector<Sprite>& stamps, StrokeRandomSource& random)
{
    const size_t n = stamps.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The product can round up to n in float, hence the cap at the last index.
        const size_t j = std::min ((size_t) (random.nextFloat() * (float) n), n - 1);
        std::swap (stamps[i], stamps[j]);
    }
}

// Combines the ellipses into one coverage mask; an empty list leaves it all zero. One dither
// generator runs through the ellipses in order, so reordering them can change the grain.
void renderDetailMask (SxImageAlphaByte& mask, const std::vector<SxEllipse>& ellipses, int32_t ditherSeed)
{
    if (mask.pixels == nullptr)
        return;
    std::fill (mask.pixels, mask.pixels + mask.getNumBytes(), (uint8_t) 0);
    StrokeRandomSource dither;
    dither.setSeed (ditherSeed);

    // A single ellipse goes straight into the mask: combining it with an empty mask would give the
    // same bytes, and the scratch image is saved.
    if (ellipses.size() == 1)
    {
        SxEllipse e = ellipses.front();
        e.renderMask (mask, true, false, &dither);
        return;
    }

    SxImageAlphaByte scratch (mask.width, mask.height);
    for (SxEllipse e : ellipses)
    {
        std::fill (scratch.pixels, scratch.pixels + scratch.getNumBytes(), (uint8_t) 0);
        e.renderMask (scratch, true, false, &dither);
        for (size_t p = 0; p < mask.getNumBytes(); ++p)
        {
            const int d = mask.pixels[p], s = scratch.pixels[p];
            // Screens the new coverage over the old, so overlaps rise towards 255 without passing
            // it: 128 over 128 gives 128 + 63 = 191.
            mask.pixels[p] = (uint8_t) (d + s * (255 - d) / 255);
        }
    }
}

// Fits the canvas into 2000 x 2000, keeping its proportions and enlarging smaller canvases too. A
// thumbnail, or a canvas with a side of one pixel or less, keeps its own size; for the latter the
// division below could be by zero.
ColourImageSize getColourImageSize (int canvasWidth, int canvasHeight, bool thumbnail) noexcept
{
    ColourImageSize size { canvasWidth, canvasHeight };
    if (thumbnail)
        return size;
    const long long w = canvasWidth - 1, h = canvasHeight - 1;
    const long long w0 = 1999, h0 = 1999;
    if (w <= 0 || h <= 0)
        return size;
    // For a 3000 x 4000 canvas this gives 2665, above 1999, so the height is the limit and the
    // last line returns 1500 x 2000.
    const long long h1 = w0 * h / w;
    if (h1 <= h0)
        return { (int) w0 + 1, (int) h1 + 1 };
    return { (int) (w * h0 / h) + 1, (int) h0 + 1 };
}

namespace
{
std::vector<Sprite> generateFirstPass (const StrokeGenerationInput& in, StrokeRandomSource& random)
{
    std::vector<Sprite> stamps;
    const auto& st = in.settings;
    const SpriteSheet& sheet = *in.sheet;
    const float x = in.resolutionFactor;
    const float t = (0.9f * st.brushThickness + 0.4f) * in.multipliers.thickness * (in.thumbnail ? 0.8f : 1.0f);
    const float b = (0.75f * st.bristleStrength + 0.25f) * in.multipliers.bristle;
    const bool impression = st.brushStyle == 9 || st.brushStyle == 10;
    const float s = (impression ? 45.0f * st.brushSize + 20.0f : 25.0f * st.brushSize + 15.0f) * x * in.multipliers.size;
    const float e = sheet.getSmallestFrameExtent (SxPoint (s, s));

    random.setSeed (strokeSeedFor (st.seed));
    const float density = 0.25f * b + 1.2f;
    // With a width of 1000, e = 25, density 1.4 and t = 0.5 the quotient is 28, which makes 30
    // columns of about 33 pixels. The two extra columns narrow the cells here; they do not run
    // past the edge.
    const Grid grid (in.canvasWidth, in.canvasHeight,
                     gridCount ((float) in.canvasWidth / e * density * t, in.canvasWidth),
                     gridCount ((float) in.canvasHeight / e * density * t, in.canvasHeight));
    const FieldAngles angles (in.field, in.canvasWidth, in.canvasHeight);

    stamps.reserve ((size_t) grid.columns * (size_t) grid.rows);
    Sprite stamp;
    for (int j = 0; j < grid.rows; ++j)
        for (int i = 0; i < grid.columns; ++i)
        {
            const ColourStampDraws d = drawColourStamp (random, st.strokeColorShift != 0.0f);
            if (makeColourStamp (stamp, d, in, sheet, angles, grid.left (i), grid.top (j), s,
                                 (0.75f * d.r3 + 0.15f) * b, &random))
                stamps.push_back (stamp);
        }
    shuffleStamps (stamps, random);
    return stamps;
}

// Adds finer stamps where the detail mask has coverage. A supplied mask is used if its size
// matches the canvas; otherwise one is rendered from the ellipses.
std::vector<Sprite> generateDetailPass (const StrokeGenerationInput& in, StrokeRandomSource& random)
{
    std::vector<Sprite> stamps;
    const auto& st = in.settings;
    const SpriteSheet& sheet = *in.sheet;
    const float t = (0.9f * st.brushThickness + 0.4f) * in.multipliers.thickness;
    const float b = (0.75f * st.bristleStrength + 0.25f) * in.multipliers.bristle;

    random.setSeed (offsetSeed (strokeSeedFor (st.seed), 100));

    std::unique_ptr<SxImageAlphaByte> ownMask;
    const SxImageAlphaByte* mask = in.detailMask;
    if (mask == nullptr || mask->width != in.canvasWidth || mask->height != in.canvasHeight)
    {
        ownMask = std::make_unique<SxImageAlphaByte> (in.canvasWidth, in.canvasHeight);
        renderDetailMask (*ownMask, in.ellipses, strokeSeedFor (st.seed));
        mask = ownMask.get();
    }

    // Styles below 3 leave out the sheet's size multiplier here, although the first pass applies
    // it to every style.
    const float dsize = (15.0f * st.detailBrushSize + 8.0f) * in.resolutionFactor
                        * (st.brushStyle >= 3 ? in.multipliers.size : 1.0f);
    const float e2 = sheet.getSmallestFrameExtent (SxPoint (dsize, dsize));
    const Grid grid (in.canvasWidth, in.canvasHeight, gridCount ((float) in.canvasWidth / e2 * t, in.canvasWidth),
                     gridCount ((float) in.canvasHeight / e2 * t, in.canvasHeight));
    const FieldAngles angles (in.field, in.canvasWidth, in.canvasHeight);

    Sprite stamp;
    for (int j = 0; j < grid.rows; ++j)
        for (int i = 0; i < grid.columns; ++i)
        {
            const int x0 = grid.left (i), y0 = grid.top (j);
            // The threshold and stamp draws come before the mask test, so a cell takes the same
            // number whether it is kept or not. Editing the mask therefore leaves the stamps of
            // other cells as they were, though the shuffle may order them differently.
            const float threshold = random.nextFloat();
            const ColourStampDraws d = drawColourStamp (random, st.strokeColorShift != 0.0f);
            const bool inside = x0 >= 0 && y0 >= 0 && x0 < in.canvasWidth && y0 < in.canvasHeight;
            // A mask value of 128 is about 0.502, so roughly half of such cells are kept; a value
            // of 0 keeps none.
            if (! inside || ! ((float) mask->getRow (y0)[x0] / 255.0f > threshold))
                continue;
            if (makeColourStamp (stamp, d, in, sheet, angles, x0, y0, dsize, (0.65f * d.r3 + 0.35f) * b, nullptr))
                stamps.push_back (stamp);
        }
    shuffleStamps (stamps, random);
    return stamps;
}
} // namespace

// Generates the grey stamps whose brightness becomes height. It does not seed the generator, so
// callers set the seed first. A depth sheet without frames or a canvas without area gives an empty
// list.
std::vector<Sprite> generateDepthStamps (const StrokeGenerationInput& in, StrokeRandomSource& random)
{
    std::vector<Sprite> stamps;
    if (! hasFrames (in.depthSheet) || in.canvasWidth <= 0 || in.canvasHeight <= 0)
        return stamps;
    const SpriteSheet& sheet = *in.depthSheet;
    const auto& st = in.settings;
    const float z = in.depthFactors.size * in.resolutionFactor * (20.0f * st.brushSize + 35.0f);
    const float e3 = sheet.getSmallestFrameExtent (SxPoint (z, z));
    const float g = in.depthFactors.grid * (in.thumbnail ? 0.65f : 1.0f);
    const Grid grid (in.canvasWidth, in.canvasHeight, gridCount (g * (float) in.canvasWidth / e3 * 1.65f, in.canvasWidth),
                     gridCount (g * (float) in.canvasHeight / e3 * 1.65f, in.canvasHeight));
    const FieldAngles angles (in.field, in.canvasWidth, in.canvasHeight);

    Sprite stamp;
    for (int j = 0; j < grid.rows; ++j)
        for (int i = 0; i < grid.columns; ++i)
        {
            // A cell whose centre falls outside the canvas takes only its two position draws.
            const float r1 = random.nextFloat(), r2 = random.nextFloat();
            const int x = checkedInt ((float) grid.left (i) + z * r1 - z / 2.0f);
            const int y = checkedInt (z * r2 - z / 2.0f + (float) grid.top (j));
            if (x < 0 || x >= in.canvasWidth || y < 0 || y >= in.canvasHeight)
                continue;
            const float r3 = random.nextFloat(), r4 = random.nextFloat(), r5 = random.nextFloat();

            stamp = Sprite();
            stamp.setCanvasStrength (0.0f);
            const int frame = frameFor (r3, sheet);
            const SxPoint frameSize = sheet.getFrameSize (frame, SxPoint (z, z));
            stamp.setFrame (sheet, frame);
            const float grow = 1.0f + 0.2f * r4 * st.variation;
            stamp.setSize (frameSize.x * grow, frameSize.y * grow);
            stamp.setPosition ((float) x - stamp.size.x / 2.0f, (float) y - stamp.size.y / 2.0f);
            stamp.setOpacity (0.4f);
            // Greys run from 63 to 191: r5 = 0 gives 63.75 and r5 = 1 gives 191.25, both
            // truncated.
            const auto grey = (uint8_t) (int) ((0.5f * r5 + 0.25f) * 255.0f);
            stamp.colour = packColour (255, grey, grey, grey);
            stamp.setRotation (angles.at (x, y) + halfPi);
            if (stamp.size.x >= 1.0f && stamp.size.y >= 1.0f)
                stamps.push_back (stamp);
        }
    shuffleStamps (stamps, random);
    return stamps;
}

// Runs the passes in order on one generator. Thumbnails skip the detail pass, and the depth pass
// runs only if a depth sheet is set. Without frames or canvas area the result is empty.
StrokeStamps generateStrokeStamps (const StrokeGenerationInput& input, StrokeRandomSource& random)
{
    StrokeStamps result;
    if (! hasFrames (input.sheet) || input.canvasWidth <= 0 || input.canvasHeight <= 0)
        return result;

    result.pass1 = generateFirstPass (input, random);
    const bool hasDetail = ! input.ellipses.empty() || input.detailMask != nullptr;
    if (hasDetail && ! input.thumbnail)
        result.pass2 = generateDetailPass (input, random);
    if (input.depthSheet != nullptr)
    {
        // The passes seed at their own offsets (0, 100 and 1000), so a change to the detail
        // ellipses does not move the depth stamps.
        random.setSeed (offsetSeed (strokeSeedFor (input.settings.seed), 1000));
        result.depth = generateDepthStamps (input, random);
    }
    return result;
}

//==============================================================================
namespace
{
// The variants' grid: the cell size divides by the truncated count, held at one cell.
Grid variantGrid (int w, int h, float cellsX, float cellsY)
{
    // The two spare cells are taken off for the cell size and put back for the count. A width of
    // 1000 at 10.4 cells gives 100-pixel cells and 12 columns, the last two starting at 1000 and
    // 1100, from where the jitter can still bring a stamp back onto the canvas.
    const int nx = std::max (1, gridCount (cellsX, w) - 2);
    const int ny = std::max (1, gridCount (cellsY, h) - 2);
    Grid grid (w, h, nx, ny);
    grid.columns = nx + 2;
    grid.rows = ny + 2;
    return grid;
}

bool canPlace (const StrokeGenerationInput& in)
{
    return hasFrames (in.sheet) && in.canvasWidth > 0 && in.canvasHeight > 0;
}

float greyDraw (StrokeRandomSource& random)
{
    return random.nextFloat();
}

uint32_t greyOf (float draw)
{
    const auto v = (uint8_t) (int) ((draw * 0.5f + 0.25f) * 255.0f);
    return packColour (255, v, v, v);
}

// Size and place a stamp of frame at centre (x, y) for the target size s, grown by g.
void placeStamp (Sprite& stamp, const SpriteSheet& sheet, int frame, float s, float grow, int x, int y)
{
    const SxPoint frameSize = sheet.getFrameSize (frame, SxPoint (s, s));
    stamp.setFrame (sheet, frame);
    stamp.setSize (frameSize.x * grow, frameSize.y * grow);
    stamp.setPosition ((float) x - stamp.size.x / 2.0f, (float) y - stamp.size.y / 2.0f);
}
} // namespace

// Lays the large under-painting stamps, seeded like the first colour pass but with no hue shift
// and no canvas strength.
std::vector<Sprite> generateBackgroundStamps (const StrokeGenerationInput& in, StrokeRandomSource& random)
{
    std::vector<Sprite> stamps;
    if (! canPlace (in))
        return stamps;
    const auto& st = in.settings;
    const SpriteSheet& sheet = *in.sheet;
    const float t = (st.brushThickness * 0.9f + 0.4f) * in.multipliers.thickness;
    const float s = 2.0f * in.multipliers.size;
    const float b = (st.bristleStrength * 0.75f + 0.25f) * in.multipliers.bristle;
    // At brushSize 0.5, with the sheet multiplier and resolution factor at 1, this is 40 x 2 = 80
    // pixels.
    const float size = in.resolutionFactor * (st.brushSize * 30.0f + 25.0f) * s;
    const float e = sheet.getSmallestFrameExtent (SxPoint (size, size));

    random.setSeed (strokeSeedFor (st.seed));
    const float density = t * (0.25f * b + 1.2f);
    const Grid grid = variantGrid (in.canvasWidth, in.canvasHeight, density * (float) in.canvasWidth / e,
                                   density * (float) in.canvasHeight / e);
    const FieldAngles angles (in.field, in.canvasWidth, in.canvasHeight);

    for (int j = 0; j < grid.rows; ++j)
        for (int i = 0; i < grid.columns; ++i)
        {
            const float rx = random.nextFloat(), ry = random.nextFloat();
            Sprite stamp;
            stamp.setCanvasStrength (0.0f);
            const int frame = frameFor (random.nextFloat(), sheet);
            const float grow = 1.0f + random.nextFloat() * 0.2f * st.variation;
            const int x = checkedInt ((float) grid.left (i) + rx * size - size / 2.0f);
            const int y = checkedInt ((float) grid.top (j) + ry * size - size / 2.0f);
            placeStamp (stamp, sheet, frame, size, grow, x, y);
            stamp.colour = sampleColour (in.colourImage, in.sampleScale, x, y).colour;
            stamp.setOpacity (1.0f);
            float angle = angles.at (x, y);
            if (in.adjustStrokeAngle)
                angle = in.adjustStrokeAngle (angle, random);
            stamp.setRotation (angle + halfPi);
            if (stamp.opacity > 0.01f && stamp.size.x >= 1.0f && stamp.size.y >= 1.0f)
                stamps.push_back (stamp);
        }
    shuffleStamps (stamps, random);
    return stamps;
}

// Makes grey depth stamps and also recolours paintingStamps in place with random greys, so the
// caller must be done with their colours beforehand. If nothing can be placed it returns early and
// leaves those colours alone. The generator is not seeded here.
std::vector<Sprite> generateTacheDepthStamps (const StrokeGenerationInput& in, std::vector<Sprite>& paintingStamps,
                                              StrokeRandomSource& random)
{
    std::vector<Sprite> stamps;
    if (! canPlace (in))
        return stamps;
    const auto& st = in.settings;
    const SpriteSheet& sheet = *in.sheet;
    static constexpr float styleFactors[] = { 0.5f, 0.5f, 1.5f, 0.7f, 0.7f };   // styles 6 to 10
    // The range test guards the table index; other styles use 1. Style 9 at brushSize 0.5 gives
    // 0.7 x 42.5 = 29.75 at resolution factor 1.
    const float m = st.brushStyle >= 6 && st.brushStyle <= 10 ? styleFactors[st.brushStyle - 6] : 1.0f;
    const bool impression = st.brushStyle == 9 || st.brushStyle == 10;
    const float size = m * in.resolutionFactor * (impression ? st.brushSize * 45.0f + 20.0f : st.brushSize * 25.0f + 15.0f);
    const float e = sheet.getSmallestFrameExtent (SxPoint (size, size));
    const float p = in.thumbnail ? 0.65f : 1.0f;
    const Grid grid = variantGrid (in.canvasWidth, in.canvasHeight, p * 1.65f * (float) in.canvasWidth / e,
                                   p * 1.65f * (float) in.canvasHeight / e);
    const FieldAngles angles (in.field, in.canvasWidth, in.canvasHeight);

    for (int j = 0; j < grid.rows; ++j)
        for (int i = 0; i < grid.columns; ++i)
        {
            // Every cell draws all its values, so that one cell outside the canvas does not
            // shift the stamps of the cells after it.
            const float rx = random.nextFloat(), ry = random.nextFloat();
            const float frameDraw = random.nextFloat(), growDraw = random.nextFloat(), grey = greyDraw (random);
            const int x = checkedInt ((float) grid.left (i) + rx * size - size / 2.0f);
            const int y = checkedInt (ry * size - size / 2.0f + (float) grid.top (j));
            if (x < 0 || x >= in.canvasWidth || y < 0 || y >= in.canvasHeight)
                continue;
            Sprite stamp;
            stamp.setCanvasStrength (0.0f);
            placeStamp (stamp, sheet, frameFor (frameDraw, sheet), size, 1.0f + growDraw * 0.2f * st.variation, x, y);
            stamp.setOpacity (0.4f);
            stamp.colour = greyOf (grey);
            stamp.setRotation (angles.at (x, y) + halfPi);
            if (stamp.size.x >= 1.0f && stamp.size.y >= 1.0f)
                stamps.push_back (stamp);
        }
    for (auto& stamp : paintingStamps)
        stamp.colour = greyOf (greyDraw (random));
    shuffleStamps (stamps, random);
    return stamps;
}

// Scatters stamps in colours picked at random from the palette, without using the photo's colours
// or the brush size setting. The caller seeds the generator. An empty palette returns no stamps,
// which also keeps the index clamp below valid.
std::vector<Sprite> generatePaletteStamps (const StrokeGenerationInput& in, const std::vector<uint32_t>& palette,
                                           StrokeRandomSource& random)
{
    std::vector<Sprite> stamps;
    if (! canPlace (in) || palette.empty())
        return stamps;
    const auto& st = in.settings;
    const SpriteSheet& sheet = *in.sheet;
    const float d = in.resolutionFactor * 125.0f * 0.85f;
    const float e = sheet.getSmallestFrameExtent (SxPoint (d, d));
    // About three cells to one frame extent, so neighbouring stamps overlap heavily. At resolution
    // factor 1 the target size d is 106.25 pixels.
    const Grid grid = variantGrid (in.canvasWidth, in.canvasHeight, 3.06f * (float) in.canvasWidth / e,
                                   3.06f * (float) in.canvasHeight / e);
    const FieldAngles angles (in.field, in.canvasWidth, in.canvasHeight);
    const int count = (int) palette.size();

    for (int j = 0; j < grid.rows; ++j)
        for (int i = 0; i < grid.columns; ++i)
        {
            const float rx = random.nextFloat(), ry = random.nextFloat();
            Sprite stamp;
            stamp.setCanvasStrength (0.0f);
            const int frame = frameFor (random.nextFloat(), sheet);
            const float grow = 1.0f + random.nextFloat() * 0.2f * st.variation;
            random.nextFloat();   // a turn the field's angle replaces; stored paintings count it
            const int x = checkedInt ((float) grid.left (i) + rx * d - d / 2.0f);
            const int y = checkedInt ((float) grid.top (j) + ry * d - d / 2.0f);
            placeStamp (stamp, sheet, frame, d, grow, x, y);
            stamp.setOpacity (0.33f);
            stamp.colour = palette[(size_t) std::clamp ((int) (random.nextFloat() * (float) count), 0, count - 1)];
            stamp.setRotation (angles.at (x, y) + halfPi);
            if (stamp.size.x >= 1.0f && stamp.size.y >= 1.0f)
                stamps.push_back (stamp);
        }
    shuffleStamps (stamps, random);
    return stamps;
}

// Changes rendered as well as heights. Flattening onto opaque black comes first, so that bare
// areas get height 0 and see-through stamps count in proportion to their alpha when the average is
// taken.
void heightsFromDepthStamps (SxImageAlphaByte& heights, SxImageRgbaBytes& rendered)
{
    rendered.flattenOntoColour (packColour (255, 0, 0, 0));
    heights.setFromRgbaAverage (rendered);
}
