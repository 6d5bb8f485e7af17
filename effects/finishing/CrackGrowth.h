#pragma once

#include "foundation/geometry/AgedPaintFloatMask.h"
#include "foundation/geometry/SxPoint.h"
#include "foundation/image/SxImageAlphaByte.h"

#include <cstdint>
#include <functional>
#include <vector>

class SxImageRgbaBytes;

// The aged-paint layer's cracks: seeded random walks in a virtual frame about 3000 units
// on its longer side, so a pattern is the same at every image size. Every random choice
// comes from hashNoise16, and the walkers step in a fixed order on one thread: the float
// sums, the dabs and the occupancy grid all depend on that order.

// The crack settings of the layer.
struct CrackSettings
{
    int crackStyle = 0;   // 0 Linear, 1 Angled
    float spacing = 0.5f, branching = 0.5f, irregularity = 0.5f, alignment = 0.5f;
    float paintSensitivity = 0.5f, depth = 0.5f, variation = 0.0f;
    float direction = 1.5707964f;
    float shadowColorStrength = 0.2f;
};

// The virtual frame of a W x H image: image point = frame point / scale.
struct CrackFrame
{
    float scale = 1.0f;
    float virtualWidth = 0.0f, virtualHeight = 0.0f;
    int width = 0, height = 0;   // whole units of the frame
};
CrackFrame computeCrackFrame (int imageWidth, int imageHeight);

// One growing crack.
struct CrackWalker
{
    SxPoint position, direction, initialDirection;
    float fadeLength = 0.0f, maximumLength = 0.0f;
    bool isBranch = false;
    float strength = 0.0f;   // 0 or negative: a recess
    bool finished = false;
    int age = 0;
    int lastX = -1, lastY = -1;
    int identifier = 0;
};

// One dab a step lays: at the image point, into the height field with heightStrength and
// into the colour image with colourAlpha.
struct CrackDab
{
    SxPoint imagePoint;
    float heightStrength = 0.0f;
    uint8_t colourAlpha = 0;
};

class CrackGrowth
{
public:
    // The packed photo pixel at an image point (0 outside the photo).
    using PhotoSampler = std::function<uint32_t (int x, int y)>;
    using DabSink = std::function<void (const CrackWalker&, const CrackDab&)>;

    CrackGrowth (const CrackSettings& settings, const CrackFrame& frame, PhotoSampler photo);

    // Places the two walkers of every seed of the grid.
    void seed();
    // Steps every walker until all have finished, passes in list order; dabs go to sink.
    void grow (const DabSink& sink);
    // One step of the walker at index (a branch it makes is appended to the list).
    void step (size_t index, const DabSink& sink);

    // Draws a line of 255 from (x0, y0) to (x1, y1) into the grid, clipped.
    void drawGridLine (int x0, int y0, int x1, int y1);

    std::vector<CrackWalker> walkers;
    SxImageAlphaByte grid;
    int seedA = 0, seedB = 0;
    int64_t steps = 0;
    int walkersMade = 0;
    // The parent identifier of every branch, in the order they were made.
    std::vector<std::pair<int, int>> branches;   // (parent, branch)

private:
    float u (int n, int seed) const;
    float darkness (float imageX, float imageY) const;

    CrackSettings settings;
    CrackFrame frame;
    PhotoSampler photo;
    float sx = 0, sy = 0, stepX = 0, stepY = 0, x0 = 0, y0 = 0;
    float irr = 0, al = 0, bl = 0, len = 0, jitter = 0, depthFactor = 0, branchChance = 0, sigma = 0;
    int alphaLimit = 0;
    int nextIdentifier = 0;
};

// What growing a pattern took.
struct CrackRenderStats
{
    int walkers = 0;
    int64_t steps = 0;
    double walkSeconds = 0.0;   // growth with its dabs
};

// Grows the cracks of settings for an image of field's size over photo (may be null: all
// dark) and lays them into field (zeroed first by the caller) and colour (the crack colour
// r, g, b with the dabs' alpha), with a crack tip of diameter int(resolutionFactor x 3),
// at least 1.
CrackRenderStats growCracks (const CrackSettings& settings, const SxImageRgbaBytes* photo, float resolutionFactor,
                             uint8_t r, uint8_t g, uint8_t b, AgedPaintFloatMask& field, SxImageRgbaBytes& colour);
