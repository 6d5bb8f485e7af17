/*
 * Runs the stroke generator on small synthetic inputs and checks the stamp lists it returns: two
 * painting passes and a depth pass. Most tests build a Fixture, change one of its inputs, call
 * generateStrokeStamps and compare counts, positions, sizes, rotations or colours with stored
 * golden values, with a second call or with a rule. The fixture's golden values hold only while
 * its numbers match those in stroke_golden.py, so the two must change together. The seed rounding,
 * the fitting of the colour image and the conversion of depth stamps to heights are checked
 * directly, without the golden lists.
 */
#include "effects/painting/StrokeGeneration.h"

#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "gpu/SpriteSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace
{
constexpr float halfPi = 1.57079632679489661923f;

// One stamp as tests/effects/stroke_golden.py prints it.
struct GoldenStamp
{
    int frame;
    // x and y are the stamp's top left corner, not its centre. The centre is x + w / 2 and y + h /
    // 2, which for the first stamp of pass 1 gives 37.597 + 4.403 = 42 and 21.798 + 2.202 = 24.
    float w, h, x, y, rotation;
    struct { int a, r, g, b; } colour;
    // The depth goldens carry zero strength and brightness and an opacity of 0.4, while both
    // painting passes are opaque.
    float canvasStrength, brightness, opacity;
};

// Golden values from tests/effects/stroke_golden.py (first three stamps and the last).
// pass1: grid 32 x 22, 704 stamps
const GoldenStamp pass1Golden[] = {
    { 1, 8.80624771f, 4.40312386f, 37.5968781f, 21.798439f, -0.463647485f, { 255, 141, 231, 84 }, 0.0767418966f, 0.805054963f, 1.0f },
    { 1, 9.00812435f, 4.50406218f, 79.4959412f, 40.7479706f, 2.05527425f, { 255, 17, 206, 147 }, 0.0441597998f, 0.688928604f, 1.0f },
    { 2, 11.2007771f, 8.96062183f, 27.3996124f, 42.5196877f, 3.60524035f, { 255, 149, 176, 161 }, 0.0741062313f, 0.662240088f, 1.0f },
    { 0, 4.46156597f, 8.92313194f, 27.7692165f, 28.5384331f, 4.49372005f, { 255, 123, 165, 112 }, 0.0808305889f, 0.598749876f, 1.0f },
};
// pass2: grid 46 x 31, 786 stamps
const GoldenStamp pass2Golden[] = {
    { 2, 6.12297153f, 4.89837742f, 8.93851471f, 7.55081129f, -0.657888532f, { 255, 45, 66, 35 }, 0.0578680001f, 0.234682903f, 1.0f },
    { 0, 2.40950632f, 4.81901264f, 15.7952471f, 14.5904942f, -0.819867253f, { 255, 64, 88, 56 }, 0.13111566f, 0.317416698f, 1.0f },
    { 2, 6.08590603f, 4.86872482f, 23.9570465f, 19.5656376f, -0.832981229f, { 255, 98, 143, 77 }, 0.0991929322f, 0.509018898f, 1.0f },
    { 1, 4.71351385f, 2.35675693f, 41.6432419f, 49.8216209f, 3.1970911f, { 255, 185, 242, 175 }, 0.12501277f, 0.883863151f, 1.0f },
};
// depth: grid 42 x 29, 1153 stamps
const GoldenStamp depthGolden[] = {
    { 2, 12.4069815f, 9.92558479f, 45.7965088f, 18.0372086f, 0.291456819f, { 255, 89, 89, 89 }, 0.0f, 0.0f, 0.4f },
    { 0, 5.07777452f, 10.155549f, 6.46111298f, 3.92222548f, -0.71235764f, { 255, 161, 161, 161 }, 0.0f, 0.0f, 0.4f },
    { 1, 10.3105316f, 5.15526581f, 50.8447342f, 7.4223671f, 0.223476648f, { 255, 139, 139, 139 }, 0.0f, 0.0f, 0.4f },
    { 0, 5.00875664f, 10.0175133f, 33.4956207f, 35.9912415f, 3.60524035f, { 255, 120, 120, 120 }, 0.0f, 0.0f, 0.4f },
};

// The generator's fixture: the same numbers as in stroke_golden.py.
struct Fixture
{
    SxImageRgbaBytes colours { 48, 32 };
    SxTensorField field { 24, 16, 1, 3, 0.0f };
    SpriteSheet sheet;
    SxImageAlphaByte detail { 96, 64 };
    // The input holds pointers to the members above, so the fixture must outlive every call that
    // uses it. A copied Fixture would still point into the original. Because of these pointers,
    // tests can repaint the colours, field or mask in place and the next call reads the change.
    StrokeGenerationInput input;

    Fixture()
    {
        sheet.setImage (makeSxRef<SxImageRgbaBytes> (64, 32), false);
        // Each row is x0, y0, x1, y1 and the width scale, with both corners inside the frame. The
        // first is therefore 10 x 20 pixels and its golden stamps are twice as tall as wide (4.46
        // x 8.92). The last is a 12 x 12 square whose scale of 1.25 shows as 11.20 x 8.96.
        const float frames[3][5] = { { 0, 0, 9, 19, 1.0f }, { 10, 0, 25, 7, 1.0f }, { 30, 0, 41, 11, 1.25f } };
        for (int i = 0; i < 3; ++i)
        {
            SpriteSheetFrame frame;
            frame.x0 = frames[i][0];
            frame.y0 = frames[i][1];
            frame.x1 = frames[i][2];
            frame.y1 = frames[i][3];
            frame.strokeWidthScale = frames[i][4];
            sheet.addFrame (frame, i);
        }
        // Each channel follows its own pattern, so a wrong sample position or swapped channels
        // change the colour. The first stamp of pass 1 has its centre at (42, 24), which at a
        // sample scale of 0.5 is pixel (21, 12): red 105 + 36 = 141, green 231, blue 84, as in the
        // golden list.
        for (int y = 0; y < colours.height; ++y)
            for (int x = 0; x < colours.width; ++x)
                colours.setPixel (packColour (255, (uint8_t) ((x * 5 + y * 3) % 256), (uint8_t) ((x * 11) % 256),
                                              (uint8_t) ((y * 7) % 256)), x, y);
        // Channel 0 is the x part and channel 1 the y part of a direction. Neither is ever zero
        // here, so each cell has a defined angle. The centre (42, 24) falls in cell (10, 6), which
        // holds (-1.5, -3); its angle is -2.0344, and a quarter turn more gives the golden
        // rotation -0.4636.
        for (int v = 0; v < field.height(); ++v)
            for (int u = 0; u < field.width(); ++u)
            {
                field (u, v, 0, 0) = (float) u - 11.5f;
                field (u, v, 0, 1) = (float) (2 * v - 15);
            }
        // Three bands cover the accepted, dithered and blocked cases of the detail pass. If the
        // middle band lets half its cells through, about (40 + 12) / 96 = 54 % of the cells should
        // draw, and the golden count of 786 out of 46 x 31 = 1426 is 55 %.
        for (int y = 0; y < detail.height; ++y)
            for (int x = 0; x < detail.width; ++x)
                detail.getRow (y)[x] = (uint8_t) (x < 40 ? 255 : (x < 64 ? 128 : 0));

        auto& s = input.settings;
        s.seed = 12.5f;
        s.brushSize = 0.2f;
        s.brushThickness = 0.6f;
        s.variation = 0.3f;
        s.bristleStrength = 0.4f;
        s.detailBrushSize = 0.2f;
        // A zero shift leaves out the extra random draw per stamp, so the golden lists depend on
        // this staying at zero.
        s.strokeColorShift = 0.0f;
        s.brushStyle = 4;
        s.bristleStyle = 2;
        input.multipliers = { 1.15f, 0.85f, 0.25f };
        input.colourImage = &colours;
        // This is the colour image's width over the canvas width, 48 / 96. Changing the canvas or
        // the image means changing it too, or centres map to the wrong pixels.
        input.sampleScale = 0.5f;
        input.field = &field;
        input.sheet = &sheet;
        input.canvasWidth = 96;
        input.canvasHeight = 64;
        input.resolutionFactor = 0.5f;
        input.detailMask = &detail;
        input.depthSheet = &sheet;
        input.depthFactors = { 1.25f, 0.5f, 0.5f };
    }
};

// Frame and packed colour must match exactly, while the computed floats get small tolerances. The
// trace names the pass, since the same checks run for all three lists.
void expectStamp (const Sprite& s, const GoldenStamp& g, const char* where)
{
    SCOPED_TRACE (where);
    EXPECT_EQ (s.frameIndex, g.frame);
    EXPECT_NEAR (s.size.x, g.w, 1e-4f);
    EXPECT_NEAR (s.size.y, g.h, 1e-4f);
    EXPECT_NEAR (s.position.x, g.x, 1e-4f);
    EXPECT_NEAR (s.position.y, g.y, 1e-4f);
    EXPECT_NEAR (s.rotation, g.rotation, 2e-6f);
    EXPECT_EQ (s.colour, packColour ((uint8_t) g.colour.a, (uint8_t) g.colour.r, (uint8_t) g.colour.g, (uint8_t) g.colour.b));
    EXPECT_NEAR (s.canvasStrength, g.canvasStrength, 1e-6f);
    EXPECT_NEAR (s.options[0], g.brightness, 1e-6f);
    EXPECT_FLOAT_EQ (s.opacity, g.opacity);
}

// Taking the array by reference with its size makes the compiler refuse a golden table that does
// not have exactly four entries.
void expectGolden (const std::vector<Sprite>& stamps, size_t count, const GoldenStamp (&golden)[4], const char* name)
{
    // A fatal check, because the indexing and back() below need a list of the expected length. It
    // leaves only this helper; the calling test goes on to the next pass.
    ASSERT_EQ (stamps.size(), count) << name;
    for (int i = 0; i < 3; ++i)
        expectStamp (stamps[(size_t) i], golden[i], name);
    expectStamp (stamps.back(), golden[3], name);
}

// A stamp's identity for comparing lists as sets.
std::tuple<int, float, float, float, float> key (const Sprite& s)
{
    // The floats are compared exactly, which suits lists from the same build and inputs. Rotation,
    // colour and strengths are not part of the key, so a difference in those alone goes unseen.
    return { s.frameIndex, s.position.x, s.position.y, s.size.x, s.size.y };
}
} // namespace

TEST (StrokeGeneration, MatchesTheIndependentGoldenValuesOfAllThreePasses)
{
    Fixture fx;
    StrokeRandomSource random;
    const StrokeStamps stamps = generateStrokeStamps (fx.input, random);
    // Pass 1 fills all of its 32 x 22 = 704 cells. Pass 2 keeps 786 of 1426 and the depth pass
    // 1153 of 42 x 29 = 1218, so these counts also check which cells are dropped.
    expectGolden (stamps.pass1, 704, pass1Golden, "pass 1");
    expectGolden (stamps.pass2, 786, pass2Golden, "pass 2");
    expectGolden (stamps.depth, 1153, depthGolden, "depth");

    // The same inputs give the same stamps in the same order.
    const StrokeStamps again = generateStrokeStamps (fx.input, random);
    // The second call received the already used random source, so equal lists also show that a
    // call does not continue the sequence where the last one stopped.
    ASSERT_EQ (again.pass1.size(), stamps.pass1.size());
    for (size_t i = 0; i < stamps.pass1.size(); ++i)
        ASSERT_EQ (key (again.pass1[i]), key (stamps.pass1[i])) << i;
}

TEST (StrokeGeneration, SeedsRoundHalfAwayFromZeroAndRejectOutOfRange)
{
    struct Case { float seed; int32_t expected; };
    // The seed becomes a 32-bit integer, whose largest value is 2147483647. 3.0e9 does not fit and
    // gives 0, as do NaN and infinity.
    const Case cases[] = { { 12.5f, 13 }, { -12.5f, -13 }, { 12.49f, 12 }, { 0.0f, 0 }, { 99.9f, 100 },
                           { std::nanf (""), 0 }, { INFINITY, 0 }, { 3.0e9f, 0 }, { -3.0e9f, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (strokeSeedFor (c.seed), c.expected) << c.seed;

    // 12.5 and 13 paint alike, 12.4 does not.
    Fixture fx;
    StrokeRandomSource random;
    const auto a = generateStrokeStamps (fx.input, random).pass1;
    fx.input.settings.seed = 13.0f;
    const auto b = generateStrokeStamps (fx.input, random).pass1;
    fx.input.settings.seed = 12.4f;
    const auto c = generateStrokeStamps (fx.input, random).pass1;
    EXPECT_EQ (key (a.front()), key (b.front()));
    EXPECT_NE (key (a.front()), key (c.front()));
}

TEST (StrokeGeneration, ThumbnailsHaveNoDetailPassAndASparserGrid)
{
    Fixture fx;
    StrokeRandomSource random;
    const auto full = generateStrokeStamps (fx.input, random);
    fx.input.thumbnail = true;
    const auto thumb = generateStrokeStamps (fx.input, random);
    EXPECT_TRUE (thumb.pass2.empty());
    EXPECT_FALSE (full.pass2.empty());
    EXPECT_LT (thumb.pass1.size(), full.pass1.size());
    EXPECT_LT (thumb.depth.size(), full.depth.size());
}

TEST (StrokeGeneration, AConstantFieldTurnsEveryStampAQuarterTurnFromIt)
{
    Fixture fx;
    const float theta = 0.6f;
    for (int v = 0; v < fx.field.height(); ++v)
        for (int u = 0; u < fx.field.width(); ++u)
        {
            // Every cell holds the same unit vector, so the result cannot depend on which cell a
            // stamp reads: 0.6 + 1.5708 = 2.1708 in all three passes.
            fx.field (u, v, 0, 0) = std::cos (theta);
            fx.field (u, v, 0, 1) = std::sin (theta);
        }
    StrokeRandomSource random;
    const auto stamps = generateStrokeStamps (fx.input, random);
    for (const auto* pass : { &stamps.pass1, &stamps.pass2, &stamps.depth })
    {
        ASSERT_FALSE (pass->empty());
        for (const auto& s : *pass)
            ASSERT_NEAR (s.rotation, theta + halfPi, 1e-5f);
    }

    // Without a field every stamp stands at a quarter turn, and nothing is read.
    fx.input.field = nullptr;
    for (const auto& s : generateStrokeStamps (fx.input, random).pass1)
        ASSERT_FLOAT_EQ (s.rotation, halfPi);
    // A field that exists but has no cells must act like a null one, with the angle taken as zero.
    SxTensorField empty;
    fx.input.field = &empty;
    for (const auto& s : generateStrokeStamps (fx.input, random).pass1)
        ASSERT_FLOAT_EQ (s.rotation, halfPi);
}

TEST (StrokeGeneration, TheHueShiftDrawsOneMoreValuePerStamp)
{
    Fixture fx;
    StrokeRandomSource random;
    const auto plain = generateStrokeStamps (fx.input, random).pass1;
    // The key leaves colour out, so the lists can differ only because the extra draw moved the
    // random sequence, not because the hue itself changed.
    fx.input.settings.strokeColorShift = 0.5f;
    const auto shifted = generateStrokeStamps (fx.input, random).pass1;
    // The sixth draw moves every later cell's values, so the lists part at once.
    EXPECT_NE (key (plain.front()), key (shifted.front()));
}

TEST (StrokeGeneration, ColourImageFitTable)
{
    struct Case { int cw, ch; bool thumb; int w, h; };
    // The longer side is brought to 2000, up or down, and the other follows: 2000 * 2000 / 3000
    // gives 1333. The enlarged case expects 1599 and not 1600, so a change of rounding in the fit
    // shows up here.
    const Case cases[] = {
        { 1000, 800, false, 2000, 1599 },   // enlarged, k = 2
        { 3000, 2000, false, 2000, 1333 },
        { 2000, 3000, false, 1333, 2000 },
        { 2000, 1250, false, 2000, 1250 },
        { 6000, 3750, false, 2000, 1250 },
        { 2000, 2000, false, 2000, 2000 },
        { 300, 300, true, 300, 300 },       // thumbnails keep their size
        { 1, 500, false, 1, 500 },          // no width to fit
    };
    for (const auto& c : cases)
    {
        const auto size = getColourImageSize (c.cw, c.ch, c.thumb);
        EXPECT_EQ (size.width, c.w) << c.cw << " x " << c.ch;
        EXPECT_EQ (size.height, c.h) << c.cw << " x " << c.ch;
    }
}

TEST (StrokeGeneration, ACentreLeftOfTheCanvasReadsColumnZero)
{
    Fixture fx;
    // Colours and angles that change along x only.
    for (int y = 0; y < fx.colours.height; ++y)
        for (int x = 0; x < fx.colours.width; ++x)
            fx.colours.setPixel (packColour (255, (uint8_t) (40 + x * 4), 9, 9), x, y);
    for (int v = 0; v < fx.field.height(); ++v)
        for (int u = 0; u < fx.field.width(); ++u)
        {
            // Column 0 holds the direction (1, 0), angle zero. The next column would give an angle
            // of about 0.1 and a red of 44 instead of 40, so reading even one column off fails
            // both checks below.
            fx.field (u, v, 0, 0) = 1.0f;
            fx.field (u, v, 0, 1) = 0.1f * (float) u;
        }
    StrokeRandomSource random;
    int leftOfCanvas = 0;
    for (const auto& s : generateStrokeStamps (fx.input, random).pass1)
    {
        const float centre = s.position.x + s.size.x / 2.0f;
        if (centre >= 0.0f)
            continue;
        ++leftOfCanvas;
        EXPECT_EQ (s.colour, packColour (255, 40, 9, 9));
        EXPECT_NEAR (s.rotation, halfPi, 1e-6f);
    }
    // Without this count the test would pass even if no centre fell left of the canvas.
    EXPECT_GT (leftOfCanvas, 0);
}

TEST (StrokeGeneration, DetailStampsLieInsideTheEllipseAndAFlippedCellChangesOnlyItself)
{
    Fixture fx;
    SxEllipse e;
    e.center = SxPoint (60.0f, 30.0f);
    e.radii = SxPoint (20.0f, 12.0f);
    e.updateRotation();
    // With no mask image, the ellipses decide where detail stamps go.
    fx.input.detailMask = nullptr;
    fx.input.ellipses = { e };
    StrokeRandomSource random;
    const auto stamps = generateStrokeStamps (fx.input, random).pass2;
    ASSERT_GT (stamps.size(), 10u);
    // Centres may lie a little outside the ellipse, so it is grown by half a stamp extent plus one
    // pixel: 11 * 0.5 * 0.85 / 2 + 1 = 3.34, giving radii of about 23.3 and 15.3.
    const float reach = (15.0f * 0.2f + 8.0f) * 0.5f * 0.85f / 2.0f + 1.0f;
    SxEllipse grown = e;
    grown.radii = SxPoint (20.0f + reach, 12.0f + reach);
    grown.updateRotation();
    for (const auto& s : stamps)
        EXPECT_TRUE (grown.containsPoint (SxPoint (s.position.x + s.size.x / 2.0f, s.position.y + s.size.y / 2.0f)));

    // The mask repeats from the layer seed, so two renders place the same detail stamps.
    const auto again = generateStrokeStamps (fx.input, random).pass2;
    ASSERT_EQ (again.size(), stamps.size());
    for (size_t i = 0; i < stamps.size(); ++i)
        EXPECT_EQ (key (again[i]), key (stamps[i]));

    // Blocking one cell that drew a stamp removes that stamp and keeps every other.
    Fixture flipped;
    const auto before = generateStrokeStamps (flipped.input, random).pass2;
    // A blocked cell must still use up its random draws. If it skipped them, the stamps of later
    // cells would move and the subset check below would fail.
    flipped.detail.getRow (0)[0] = 0;     // the first cell's origin
    const auto after = generateStrokeStamps (flipped.input, random).pass2;
    std::set<std::tuple<int, float, float, float, float>> a, b;
    for (const auto& s : before)
        a.insert (key (s));
    for (const auto& s : after)
        b.insert (key (s));
    // Sizes are compared on the lists, since a set would merge equal keys. The sets are there for
    // std::includes, which needs sorted ranges.
    ASSERT_EQ (after.size() + 1, before.size());
    EXPECT_TRUE (std::includes (a.begin(), a.end(), b.begin(), b.end()));
}

TEST (StrokeGeneration, PreviewAndExportLayTheSameStampsScaled)
{
    // A 2000 x 1250 canvas and its 6000 x 3750 export share one fitted colour image.
    Fixture preview, exportFx;
    SxImageRgbaBytes colours (2000, 1250);
    // The divisors keep both ramps within a byte without wrapping: 1999 / 8 and 1249 / 5 are both
    // 249.
    for (int y = 0; y < colours.height; ++y)
        for (int x = 0; x < colours.width; ++x)
            colours.setPixel (packColour (255, (uint8_t) (x / 8), (uint8_t) (y / 5), 77), x, y);
    std::vector<StrokeStamps> results;
    for (auto [fx, w, h] : { std::tuple<Fixture*, int, int> { &preview, 2000, 1250 }, { &exportFx, 6000, 3750 } })
    {
        fx->input.canvasWidth = w;
        fx->input.canvasHeight = h;
        // The resolution factor grows with the width and the sample scale shrinks with it, from 1
        // to 1/3, so both canvases use the same grid and read the same places in the shared image.
        fx->input.resolutionFactor = (float) w / 1024.0f;
        fx->input.colourImage = &colours;
        fx->input.sampleScale = 2000.0f / (float) w;
        fx->input.detailMask = nullptr;
        SxEllipse e;
        e.center = SxPoint ((float) w / 2.0f, (float) h / 2.0f);
        e.radii = SxPoint ((float) w / 5.0f, (float) h / 5.0f);
        e.updateRotation();
        fx->input.ellipses = { e };
        StrokeRandomSource random;
        results.push_back (generateStrokeStamps (fx->input, random));
    }
    const auto& small = results[0];
    const auto& large = results[1];
    const auto& p = small.pass1;
    const auto& q = large.pass1;
    ASSERT_EQ (p.size(), q.size());
    ASSERT_GT (p.size(), 1000u);
    // Stamps are compared index by index, so the order and the random draws must not depend on
    // canvas size. Sizes scale by exactly three apart from float error, while positions may differ
    // by up to 3 preview pixels.
    for (size_t i = 0; i < p.size(); ++i)
    {
        ASSERT_EQ (p[i].frameIndex, q[i].frameIndex) << i;
        ASSERT_NEAR (p[i].position.x, q[i].position.x / 3.0f, 3.0f) << i;
        ASSERT_NEAR (p[i].position.y, q[i].position.y / 3.0f, 3.0f) << i;
        ASSERT_NEAR (p[i].size.x, q[i].size.x / 3.0f, 0.01f) << i;
    }
    // The depth pass drops centres truncated to just left of or above the canvas, which
    // the larger canvas reaches more often at its edges; the detail pass differs where the
    // dither of a mask at another size tips a cell.
    for (auto pass : { &StrokeStamps::pass2, &StrokeStamps::depth })
    {
        const double ratio = (double) (large.*pass).size() / (double) (small.*pass).size();
        EXPECT_NEAR (ratio, 1.0, 0.02);
    }
}

TEST (StrokeGeneration, NoSheetOrNoFramesGivesNoStamps)
{
    Fixture fx;
    StrokeRandomSource random;
    // The depth sheet is still set here, yet the depth list must be empty too: a missing main
    // sheet stops all three passes.
    fx.input.sheet = nullptr;
    const auto none = generateStrokeStamps (fx.input, random);
    EXPECT_TRUE (none.pass1.empty() && none.pass2.empty() && none.depth.empty());
    SpriteSheet empty;
    fx.input.sheet = &empty;
    EXPECT_TRUE (generateStrokeStamps (fx.input, random).pass1.empty());
}

TEST (StrokeGeneration, DepthHeightsRiseWithTheStampsCoverage)
{
    // Straight colour as the read-back gives it: one grey at every coverage.
    const int alphas[] = { 0, 10, 128, 255 };
    SxImageRgbaBytes rendered (4, 1);
    for (int x = 0; x < 4; ++x)
        rendered.setPixel (packColour ((uint8_t) alphas[x], 200, 200, 200), x, 0);
    SxImageAlphaByte heights;
    heightsFromDepthStamps (heights, rendered);
    ASSERT_EQ (heights.width, 4);
    // Height is grey times coverage: 200 * 128 / 255 gives 100 and 200 * 10 / 255 gives 7. The
    // tolerance of 1 allows either rounding. The image starts without a size and must take that of
    // the rendered one.
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR ((int) heights.getRow (0)[x], 200 * alphas[x] / 255, 1) << alphas[x];
}

TEST (StrokeGeneration, EveryPassIsBoundedByTheCanvasWhateverTheSettingsAsk)
{
    // A tiny extent asks for millions of cells a side (once 57.6 GB of stamps reserved); the
    // grid is held to one cell per canvas pixel a side. Settings that are not numbers, or
    // huge, reach the stroke positions and the colour shift as defined integers.
    const float values[] = { 1.0f, std::nanf (""), INFINITY, -INFINITY, 1.0e30f, -1.0e30f };
    for (float value : values)
    {
        SCOPED_TRACE (value);
        Fixture f;
        f.input.resolutionFactor = 1.0e-6f;
        auto& s = f.input.settings;
        s.brushThickness = value;
        s.bristleStrength = value;
        s.strokeColorShift = value;
        s.detailBrushSize = value;
        StrokeRandomSource random;
        const auto stamps = generateStrokeStamps (f.input, random);
        // One cell per pixel plus one beyond each edge: 98 * 66 = 6468 for the 96 x 64 canvas.
        const size_t most = (size_t) (f.input.canvasWidth + 2) * (size_t) (f.input.canvasHeight + 2);
        EXPECT_LE (stamps.pass1.size(), most);
        EXPECT_LE (stamps.pass2.size(), most);
        EXPECT_LE (stamps.depth.size(), most);
        EXPECT_LE (generateBackgroundStamps (f.input, random).size(), most);

        // Up to here only the tiny factor shrinks the extent and the brush size is still 0.2. Now
        // the factor is ordinary and the brush size itself is NaN, infinite or huge, so the extent
        // has to stay bounded from that side as well.
        s.brushSize = value;
        f.input.resolutionFactor = 1.0f;
        EXPECT_LE (generateStrokeStamps (f.input, random).pass1.size(), most);
    }
}
