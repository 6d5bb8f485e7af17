#pragma once

#include "content/generator/PaintKit.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

// Drawing helpers for the painting materials: brush stamps (a coverage plane and a height
// plane each), stamping them tinted and turned onto a canvas, shrinking and encoding.
namespace strokekit
{
using paintkit::Plane;

// Runs body (begin, end) over [0, count) split into bands, one per processor. Every
// index is visited exactly once whatever the split, so results do not depend on it.
void parallelFor (int count, const std::function<void (int begin, int end)>& body);

// The value drawn for key, drawn once per process by whichever thread asks first; the
// others wait for that drawing. Pictures whose entries share a drawing (a sheet and its
// small copy, an edge and its thumbnail) are drawn once.
template <typename Value>
const Value& drawOnce (uint64_t key, const std::function<Value()>& draw)
{
    struct Slot
    {
        std::once_flag once;
        std::unique_ptr<Value> value;
    };
    static std::mutex lock;
    static std::map<uint64_t, std::unique_ptr<Slot>> slots;
    Slot* slot = nullptr;
    {
        const std::lock_guard<std::mutex> guard (lock);
        auto& entry = slots[key];
        if (entry == nullptr)
            entry = std::make_unique<Slot>();
        slot = entry.get();
    }
    std::call_once (slot->once, [&] { slot->value = std::make_unique<Value> (draw()); });
    return *slot->value;
}

enum class StampShape
{
    filbert,    // rounded head, body narrowing to a ragged tail
    flat,       // square head, parallel sides, square dry-brush end
    comma,      // round loaded head, curved tail running out to a point
    knife       // irregular flat-sided patch of paint spread by a knife
};

// The shape of a bristle brush's head, the end the stroke starts at.
enum class HeadShape
{
    round,      // a filbert's rounded tip
    flat,       // square, tips nearly in line
    angled,     // cut across at a slant
    split,      // bristles parted into two lobes
    worn        // blunt and splayed, tips very uneven
};

// How one brush stamp looks. Lengths in pixels; the stamp's long axis is vertical, its
// head at the top.
struct StampRecipe
{
    StampShape shape = StampShape::filbert;
    int width = 80;              // painted body across
    int length = 240;            // painted body along
    uint32_t seed = 1;
    float bristles = 14.0f;      // bristle clumps across the stroke
    float streakContrast = 0.3f; // how deep the bristle furrows cut into the coverage
    float relief = 1.0f;         // how strongly bristles show in the height
    float dryStart = 0.55f;      // where along the stroke the bristles start to run dry
    float dryness = 0.6f;        // how much of the tail breaks up into single bristles
    float skip = 0.0f;           // dry-brush breaks across the whole stroke
    float ragged = 1.5f;         // side raggedness in pixels
    float tailRag = 0.12f;       // how unevenly the bristles end, as a share of the length
    float rim = 0.0f;            // paint pushed up into ridges along the sides
    float bend = 0.0f;           // sideways curve, as a share of the width
    float taper = 0.3f;          // narrowing toward the tail
    float headFullness = 0.3f;   // thick paint at the head
    float load = 0.95f;          // coverage of the loaded body
    HeadShape head = HeadShape::round;
    float headAngle = 0.0f;      // slant of an angled head, as height per width across
    float belly = 0.0f;          // -1 .. 1: the stroke pinched or swollen along its middle
    float capShare = 0.6f;       // length of a round head's rounding, as a share of the width
    int minFrameWidth = 0;       // frames at least this wide (a thin stroke in a wider box)
};

// A drawn stamp: coverage and height in [0, 1], with a transparent margin on every side.
// Its sides are multiples of 4 so that quarter-size copies stay on whole pixels.
struct Stamp
{
    Plane alpha { 0, 0 };
    Plane height { 0, 0 };
};

Stamp drawStamp (const StampRecipe& recipe);

// A frame of a sheet: where a stamp lies, in sheet pixels.
struct SheetFrame
{
    juce::String name;
    int x = 0, y = 0, width = 0, height = 0;
    float strokeWidthScale = 1.0f;
};

// A brush sheet: stamps packed in rows, coverage in alpha and height in the grey colour.
struct BrushSheet
{
    Plane alpha { 0, 0 };
    Plane height { 0, 0 };
    std::vector<SheetFrame> frames;
};

// Packs the stamps into rows of a sheet sheetWidth wide (sides rounded up to 4), naming
// frame i namePrefix + "_" + two-digit i + 1.
BrushSheet packSheet (const std::vector<Stamp>& stamps, int sheetWidth, const juce::String& namePrefix);

// The sheet as a straight-alpha image: grey = height, alpha = coverage.
juce::Image sheetImage (const BrushSheet& sheet, int reduction = 1);
// The atlas text: a property list with "count" and, from 1, the frames' names, widths
// scales and rectangles.
juce::MemoryBlock atlasText (const BrushSheet& sheet);

// Box-average reduction of a plane by a whole factor (the sides must divide).
Plane reducePlane (const Plane& plane, int factor);

// An opaque grey picture of the plane.
juce::Image greyImage (const Plane& plane);
// An opaque colour picture of three planes.
juce::Image colourImage (const Plane& red, const Plane& green, const Plane& blue);

// A canvas in float colour being painted on.
struct PaintCanvas
{
    int width, height;
    Plane red, green, blue;
    PaintCanvas (int w, int h, paintkit::Colour3 ground);
    juce::Image toImage() const;
};

// One stamp laid down: the frame (fx, fy, fw, fh) of the coverage and height planes,
// centred at (cx, cy), its long axis (the frame's height) scaled to length and turned by
// angle radians (0 keeps it upright), tinted with colour.
struct StampPlacement
{
    const Plane* alpha = nullptr;
    const Plane* height = nullptr;
    int fx = 0, fy = 0, fw = 0, fh = 0;
    float cx = 0, cy = 0, length = 0, angle = 0;
    paintkit::Colour3 colour { 1.0f, 1.0f, 1.0f };
    float opacity = 1.0f;
};

StampPlacement placeFrame (const BrushSheet& sheet, const SheetFrame& frame);
StampPlacement placeStamp (const Stamp& stamp);

// Paints the stamps in order, source over, each lit from the upper left by its own
// relief (lightStrength 0 leaves them flat).
void paintStamps (PaintCanvas& canvas, const std::vector<StampPlacement>& stamps, float lightStrength);
// Lays the stamps in order into a mask as white paint: m = m + a (1 - m).
void maskStamps (Plane& mask, const std::vector<StampPlacement>& stamps);
}
