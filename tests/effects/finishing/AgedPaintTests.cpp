/*
 * Checks the aged paint layer from the walk of a single crack up to its settings and controls.
 * Cracks grow as walkers in a frame worked out from the picture's size, are laid as dabs into a
 * float field and a colour image, and are then mixed into the composite pixel by pixel. A small
 * document object holds the photo and counts undo steps and region renders, which lets the control
 * tests tell a re-composite from a new render. Worker pool limits and brush values outlive a
 * single layer, so the tests that change them begin with FreshShared, and the pool limits are put
 * back by hand.
 */
#include "effects/finishing/AgedPaint.h"
#include "effects/finishing/CrackGrowth.h"
#include "effects/painting/QuellaroEffect.h"
#include "effects/EffectsTestSupport.h"

#include "foundation/data/SxPropertySet.h"
#include "foundation/data/WorkerPool.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "layers/LayerCallback.h"
#include "toolkit/widgets/SxLayoutController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace
{
// Plays the host the layer reports to. It owns a flat grey photo and only counts undo and region
// requests, so a test can read afterwards what a control asked for.
class Document : public LayerCallback
{
public:
    Document (int w, int h) : source (w, h) { source.fill (packColour (255, 128, 128, 128)); }
    SxImageRgbaBytes* getSourceImage() override { return &source; }
    void recordUndoState() override { ++undoSteps; }
    void renderRegion (const SxRect&) override { ++regions; }
    void setCurrentTool (SxToolkitTool* tool) override { current = tool; }
    SxToolkitTool* getCurrentTool() override { return current; }
    SxImageRgbaBytes source;
    SxToolkitTool* current = nullptr;
    int undoSteps = 0, regions = 0;
};

// Every strength sits near the middle of its range, so no part of the crack growth is switched
// off. Tests then change the one field they are about; the variation is a parameter because it
// picks the pattern.
CrackSettings plainCracks (float variation = 0.3f)
{
    CrackSettings s;
    s.crackStyle = 1;
    s.spacing = 0.4f;
    s.branching = 0.5f;
    s.irregularity = 0.5f;
    s.alignment = 0.5f;
    s.paintSensitivity = 0.5f;
    s.depth = 0.6f;
    s.variation = variation;
    s.shadowColorStrength = 0.5f;
    return s;
}

// Every walker's positions in frame units, step by step, over a grey photo.
std::map<int, std::vector<std::pair<float, float>>> walkPaths (const CrackSettings& settings, int w, int h)
{
    // The sampler gives the same grey for any position, so the photo cannot steer the walkers
    // differently at different picture sizes.
    CrackGrowth growth (settings, computeCrackFrame (w, h), [] (int, int) { return packColour (255, 128, 128, 128); });
    std::map<int, std::vector<std::pair<float, float>>> paths;
    growth.seed();
    // Positions are filed under the walker's identifier, because grow reports the steps of many
    // walkers through one callback. Comparing two maps therefore compares identifiers, step counts
    // and exact coordinates.
    growth.grow ([&] (const CrackWalker& walker, const CrackDab&)
                 { paths[walker.identifier].emplace_back (walker.position.x, walker.position.y); });
    return paths;
}

// A layer with its mask, cracks and shade made over composite (all of one size).
struct RenderedLayer
{
    RenderedLayer (int w, int h, uint32_t below = packColour (255, 128, 128, 128)) : document (w, h), composite (w, h)
    {
        composite.fill (below);
        layer.setLayerCallback (&document);
        layer.initialFill = true;
        info.runningComposite = &composite;
        info.baseOutput = &document.source;
        // The factor is the longer side over 1024, so a 400 x 300 layer gets 400 / 1024 = 0.39.
        info.resolutionFactor = (float) std::max (w, h) / 1024.0f;
    }
    SxImageRgbaBytes* render()
    {
        // The flag is raised on each call so that a repeated call renders again. The render works
        // on a copy of info, so nothing it writes there carries over into the next call.
        layer.setNeedsRender (true);
        LayerRenderInfo copy = info;
        return layer.getRenderedImage (copy);
    }
    // The document is declared before the layer, which holds a pointer to it. Members are
    // destroyed in reverse order, so the layer goes first and the pointer stays valid for its
    // whole life.
    Document document;
    SxImageRgbaBytes composite;
    AgedPaint layer;
    LayerRenderInfo info;
};
} // namespace

TEST (CrackFrames, TheLongerSideIsAbout3000Units)
{
    struct Case { int w, h; float scale; int fw, fh; };
    // 4000 x 0.75 = 3000 and 3000 x 0.75 = 2250, whichever side is the longer. Pictures one pixel
    // wide or high keep scale 1 and their own size: their 500 is not stretched towards 3000.
    const Case cases[] = {
        { 4000, 3000, 0.75f, 3000, 2250 },
        { 3000, 4000, 0.75f, 2250, 3000 },   // e = 2249
        { 1, 500, 1.0f, 1, 500 },
        { 500, 1, 1.0f, 500, 1 },
    };
    for (const auto& c : cases)
    {
        const auto frame = computeCrackFrame (c.w, c.h);
        EXPECT_FLOAT_EQ (frame.scale, c.scale) << c.w << " x " << c.h;
        EXPECT_EQ (frame.width, c.fw) << c.w << " x " << c.h;
        EXPECT_EQ (frame.height, c.fh) << c.w << " x " << c.h;
    }
}

TEST (Cracks, RepeatAndWalkTheSamePathsAtEverySize)
{
    const auto small = walkPaths (plainCracks(), 400, 300);
    // Without this floor the equalities below would also hold for two empty maps.
    ASSERT_GT (small.size(), 20u);
    EXPECT_EQ (walkPaths (plainCracks(), 400, 300), small);
    // 1200 x 900 has the same 4:3 shape as 400 x 300, so both walks happen in the same frame. The
    // coordinates must match exactly, not just closely.
    EXPECT_EQ (walkPaths (plainCracks(), 1200, 900), small);

    // The pattern's seed is the variation's thousandths.
    EXPECT_EQ (walkPaths (plainCracks (0.1231f), 400, 300), walkPaths (plainCracks (0.1238f), 400, 300));
    // 0.1231 and 0.1238 are both cut down to 123 and share a pattern, while 0.125 gives 125 and
    // another one.
    EXPECT_NE (walkPaths (plainCracks (0.1231f), 400, 300), walkPaths (plainCracks (0.125f), 400, 300));

    // The dabs laid repeat too.
    SxImageRgbaBytes photo (200, 150);
    photo.fill (packColour (255, 90, 120, 60));
    AgedPaintFloatMask first (200, 150), second (200, 150);
    SxImageRgbaBytes colourA (200, 150), colourB (200, 150);
    // Both colour images must start from the same bytes, since the comparison below reads the
    // whole image, including pixels that no dab touches.
    colourA.clear();
    colourB.clear();
    growCracks (plainCracks(), &photo, 0.2f, 10, 20, 30, first, colourA);
    growCracks (plainCracks(), &photo, 0.2f, 10, 20, 30, second, colourB);
    EXPECT_EQ (std::memcmp (first.data, second.data, sizeof (float) * 200 * 150), 0);
    EXPECT_EQ (std::memcmp (colourA.getPixels(), colourB.getPixels(), colourA.getNumBytes()), 0);
    // A photo this small still gets cracks (a tip of at least one pixel).
    float lowest = 0.0f;
    for (int i = 0; i < 200 * 150; ++i)
        lowest = std::min (lowest, first.data[i]);
    // Cracks push the field below zero, so one negative value is enough to show that something was
    // drawn.
    EXPECT_LT (lowest, 0.0f);
}

// Straight cracks make the field change fastest at right angles to them. The test measures the
// main direction of that change and expects it a quarter turn from the setting, within 10 degrees.
TEST (Cracks, LinearCracksRunAlongTheirDirection)
{
    for (float direction : { 0.0f, 0.6f, 1.5707964f, 2.4f })
    {
        CrackSettings s = plainCracks();
        s.crackStyle = 0;
        s.irregularity = 0.0f;
        s.direction = direction;
        AgedPaintFloatMask field (300, 300);
        SxImageRgbaBytes colour (300, 300);
        colour.clear();
        growCracks (s, nullptr, 1.0f, 0, 0, 0, field, colour);
        // The mean orientation of the gradient (doubled angles): across the cracks.
        double gxx = 0.0, gyy = 0.0, gxy = 0.0;
        // The outermost rows and columns are left out because the central differences read one
        // neighbour on either side.
        for (int y = 1; y < 299; ++y)
            for (int x = 1; x < 299; ++x)
            {
                const double gx = field.getRow (y)[x + 1] - field.getRow (y)[x - 1];
                const double gy = field.getRow (y + 1)[x] - field.getRow (y - 1)[x];
                gxx += gx * gx;
                gyy += gy * gy;
                gxy += gx * gy;
            }
        // A slope and its opposite belong to the same crack, and plain averaging would cancel
        // them. Doubling the angle makes the two agree, and halving the result undoes it. For
        // level cracks gxx and gxy are near 0, atan2 gives about pi or -pi, and half of that is a
        // vertical gradient.
        const double gradient = 0.5 * std::atan2 (2.0 * gxy, gxx - gyy);
        double off = std::fmod (std::abs (gradient - ((double) direction + juce::MathConstants<double>::halfPi)),
                                juce::MathConstants<double>::pi);
        // Orientations repeat every half turn, so a difference just under pi is really a small
        // one: 3.10 folds to about 0.04.
        off = std::min (off, juce::MathConstants<double>::pi - off);
        EXPECT_LT (off * 180.0 / juce::MathConstants<double>::pi, 10.0) << direction;
    }
}

TEST (Cracks, AWalkerStopsAtACrossedCellOnlyAfterItsFifthStep)
{
    // A line crossed at step 2 is passed; one reached later stops the walker on it.
    struct Case { int lineX; bool stops; };
    // The walker starts at x = 10.2 and moves about 0.8 a step. It passes 12 on its third step
    // (10.2 + 2.4 = 12.6), numbered 2 when counting from 0, but needs about ten steps to reach 18.
    for (const Case c : { Case { 12, false }, Case { 18, true } })
    {
        CrackGrowth growth (plainCracks(), computeCrackFrame (60, 40), {});
        // The line fills the whole height of the grid, so a walker that drifts up or down still
        // meets it.
        growth.drawGridLine (c.lineX, 0, c.lineX, growth.grid.height - 1);
        CrackWalker w;
        w.position = SxPoint (10.2f, 20.5f);
        w.direction = w.initialDirection = SxPoint (0.8f, 0.0f);
        // A length of 40 is far more than the 7.8 units to the further line, so the walker does
        // not run out before it gets there.
        w.fadeLength = w.maximumLength = 40.0f;
        // Marking it as a branch keeps it from starting branches of its own, so walkers[0] stays
        // the walker under test.
        w.isBranch = true;
        w.strength = -0.01f;
        growth.walkers = { w };
        int stoppedAt = -1, stoppedAge = -1;
        float furthest = 0.0f;
        while (! growth.walkers.empty() && stoppedAt < 0)
        {
            growth.step (0, {});
            const auto& now = growth.walkers[0];
            furthest = std::max (furthest, now.position.x);
            if (now.finished)
            {
                stoppedAt = now.lastX;
                // The age has already moved on when step returns, so one is taken off to number
                // the step that ended the walk.
                stoppedAge = now.age - 1;
            }
        }
        if (c.stops)
        {
            EXPECT_EQ (stoppedAt, c.lineX);
            EXPECT_GE (stoppedAge, 5);
        }
        else
        {
            // Being a full cell beyond the line proves it was crossed. The walker may still end
            // later, but not on the line's own cell.
            EXPECT_GT (furthest, (float) c.lineX + 1.0f);
            EXPECT_NE (stoppedAt, c.lineX);
        }
    }
}

// Each entry of branches pairs the parent's identifier with the child's. If no child turns up as a
// parent, the tree is one level deep. Branching is set to 1 to give a second level every chance to
// appear.
TEST (Cracks, ABranchNeverBranches)
{
    CrackSettings s = plainCracks();
    s.branching = 1.0f;
    CrackGrowth growth (s, computeCrackFrame (400, 300), {});
    growth.seed();
    growth.grow ({});
    ASSERT_FALSE (growth.branches.empty());
    std::set<int> branchIds;
    for (const auto& b : growth.branches)
        branchIds.insert (b.second);
    for (const auto& b : growth.branches)
        EXPECT_EQ (branchIds.count (b.first), 0u) << "branch " << b.first << " branched";
}

TEST (AgedComposite, PixelTable)
{
    // Byte 0 is the alpha and the other three are colours. Shade is an offset around 127, which
    // changes nothing. l is the mask from 0 to 255 and o the opacity, and their product weights
    // both crack and shade. In the half mask row, t = 50 and B = 205, so the first colour is (50 x
    // 200 + 40 x 205) / 255 = 71, and the shade's 5 brings it to 76.
    struct Case { const char* what; uint8_t below[4]; uint8_t crack[4]; uint8_t shade; uint32_t l; float o; uint8_t out[4]; };
    const Case cases[] = {
        { "t < 1 keeps", { 255, 100, 100, 100 }, { 0, 200, 0, 0 }, 127, 255, 1.0f, { 255, 100, 100, 100 } },
        { "t = 255 replaces", { 255, 100, 100, 100 }, { 255, 200, 10, 0 }, 127, 255, 1.0f, { 255, 200, 10, 0 } },
        // t = 100; B = div255 (255 x 155) = 155; (100 x 200 + 40 x 155) / 255 = 102.
        { "a middle case", { 255, 40, 40, 40 }, { 100, 200, 0, 40 }, 127, 255, 1.0f, { 255, 102, 24, 40 } },
        // Weight 0.5: t = 50; shade (137 - 127) x 0.5 = 5 added.
        { "half mask", { 255, 40, 40, 40 }, { 100, 200, 0, 40 }, 137, 255, 0.5f, { 255, 76, 37, 45 } },
        { "shade clamps", { 255, 2, 250, 100 }, { 0, 0, 0, 0 }, 0, 255, 1.0f, { 255, 0, 123, 0 } },
        { "mask 0 leaves all", { 90, 2, 250, 100 }, { 255, 9, 9, 9 }, 0, 0, 1.0f, { 90, 2, 250, 100 } },
    };
    for (const auto& c : cases)
    {
        uint8_t p[4];
        std::memcpy (p, c.below, 4);
        compositeCrackPixel (p, c.crack, c.shade, c.l, c.o);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (p[k], c.out[k]) << c.what << " byte " << k;
    }
}

TEST (AgedComposite, BandsAgreeRowsOutsideStayAndHalfAlphaFadesTheShade)
{
    FreshShared shared;
    RenderedLayer f (400, 300, packColour (128, 128, 128, 128));
    f.layer.shadowColorStrength = 0.7f;
    f.info.dirtyRect = SxRect (0.0f, 10.0f, 399.0f, 250.0f);
    std::vector<uint8_t> results[2];
    for (int pass = 0; pass < 2; ++pass)
    {
        // The first pass allows one worker. The second lifts the limit and sets the split cost to
        // 1, so that even this small picture is divided among workers.
        setWorkerPoolConcurrencyLimit (pass == 0 ? 1 : 0);
        setWorkerPoolMinimumSplitCost (pass == 0 ? 0 : 1);
        auto* out = f.render();
        ASSERT_NE (out, nullptr);
        // The bytes are copied out because the image belongs to the layer, whose next render may
        // write into it again.
        results[pass].assign (out->getPixels(), out->getPixels() + out->getNumBytes());
        // The dirty rectangle covers rows 10 to 250, both included. Rows 9 and 251 are the nearest
        // ones outside it, where being off by one would show first.
        for (int y : { 0, 9, 251, 299 })
            for (int x = 0; x < 400; ++x)
                ASSERT_EQ (out->getPixel (x, y), 0u) << "row " << y;
    }
    // The pool's limits are not tied to this layer, so they go back to 0 before other tests run.
    setWorkerPoolConcurrencyLimit (0);
    setWorkerPoolMinimumSplitCost (0);
    EXPECT_EQ (results[0], results[1]);

    // Flat paint at half alpha shades 126, not half of 125.
    std::map<int, int> counts;
    const auto* shade = f.layer.getShadeImage();
    for (size_t i = 0; i < shade->getNumBytes(); ++i)
        ++counts[shade->pixels[i]];
    auto most = std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) { return a.second < b.second; });
    // Most of the picture has no crack, so the commonest shade is that of flat paint. At full
    // alpha it is 125, 2 below the neutral 127; half alpha halves that distance and gives 126.
    EXPECT_EQ (most->first, 126);
    // The map is sorted, so its first key is the darkest shade. The most a shade can fall is 127,
    // and at alpha 128 that becomes 127 x 128 / 255, about 64.
    EXPECT_GE (counts.begin()->first, 127 - 64);
}

TEST (AgedPaintSettings, DamagedValuesAreMended)
{
    FreshShared shared;
    RenderedLayer f (120, 90);
    SxPropertySet set;
    // Saving first gives a complete set, so the four broken entries are the only thing out of
    // order when it is loaded.
    f.layer.saveSettings (set, LayerSettingsContext());
    set.setValue ("spacing", "nan");
    set.setValue ("branching", "1e30");
    set.setValue ("irregularity", "-5");
    set.setValue ("direction", "inf");
    f.layer.loadSettings (set, LayerSettingsContext());
    EXPECT_EQ (f.layer.spacing, 0.0f);
    EXPECT_EQ (f.layer.branching, 1.0f);
    EXPECT_EQ (f.layer.irregularity, 0.0f);
    // An infinite direction falls back to a quarter turn, the value a new layer has, while a
    // missing one reads 0 further down.
    EXPECT_FLOAT_EQ (f.layer.direction, 1.5707964f);
    EXPECT_NE (f.render(), nullptr);   // the walk ends

    // Keys the set lacks read 0, the fill included.
    AgedPaint empty;
    empty.loadSettings (SxPropertySet(), LayerSettingsContext());
    EXPECT_EQ (empty.spacing, 0.0f);
    EXPECT_EQ (empty.direction, 0.0f);
    EXPECT_FALSE (empty.initialFill);
    EXPECT_EQ (empty.shadowColor[1], 0);
}

// Strokes are stored in pixels of the photo they were painted on. Opening the set over a photo of
// half the size must halve both points and brush: 400, 300 becomes 200, 150 and a size of 100
// becomes 50.
TEST (AgedPaintSettings, KeysRoundTripAndStrokesScaleToThePhoto)
{
    FreshShared shared;
    Document stored (4000, 3000);
    AgedPaint layer;
    layer.setLayerCallback (&stored);
    layer.crackStyle = 1;
    layer.variation = 0.456f;
    layer.direction = -2.0f;
    layer.shadowColor[2] = 40;
    MaskStroke stroke;
    stroke.points = { SxPoint (400.0f, 300.0f) };
    stroke.brushSize = 100.0f;
    stroke.brushOpacity = 0.8f;
    layer.setMaskStrokes ({ stroke });
    SxPropertySet set;
    layer.saveSettings (set, LayerSettingsContext());
    EXPECT_EQ (set.getValue ("shadowColor.green", {}), "40");

    Document opened (2000, 1500);
    AgedPaint copy;
    copy.setLayerCallback (&opened);
    copy.loadSettings (set, LayerSettingsContext());
    EXPECT_EQ (copy.crackStyle, 1);
    EXPECT_FLOAT_EQ (copy.variation, 0.456f);
    // A negative direction comes back as it was stored; loading does not wrap it into a positive
    // angle.
    EXPECT_FLOAT_EQ (copy.direction, -2.0f);
    EXPECT_EQ (copy.shadowColor[2], 40);
    auto strokes = copy.copyMaskStrokes();
    ASSERT_EQ (strokes.size(), 1u);
    EXPECT_FLOAT_EQ (strokes[0].brushSize, 50.0f);
    EXPECT_FLOAT_EQ (strokes[0].points[0].x, 200.0f);
    EXPECT_FLOAT_EQ (strokes[0].points[0].y, 150.0f);

    // A stroke stored without its opacity: 0 here, 0.5 in a painting layer.
    set.removeValue ("brushOpacity0");
    copy.loadSettings (set, LayerSettingsContext());
    EXPECT_EQ (copy.copyMaskStrokes()[0].brushOpacity, 0.0f);
    std::vector<MaskStroke> painting;
    loadMaskStrokes (set, painting, 1.0f, 1.0f);
    EXPECT_EQ (painting[0].brushOpacity, 0.5f);
}

TEST (AgedPaintSettings, ResetRandomisesAndKeepsDirectionAndColour)
{
    FreshShared shared;
    AgedPaint layer;
    EXPECT_FLOAT_EQ (layer.direction, 1.5707964f);
    EXPECT_TRUE (layer.initialFill);
    // The values are random, so one reset could land in range by luck; twenty make a wrong range
    // likely to show.
    for (int i = 0; i < 20; ++i)
    {
        layer.resetToDefaults();
        EXPECT_FLOAT_EQ (layer.direction, 1.5707964f);
        EXPECT_EQ (layer.shadowColor[0], 255);
        EXPECT_EQ (layer.shadowColor[1], 255);
        for (float v : { layer.spacing, layer.branching, layer.irregularity, layer.alignment, layer.paintSensitivity,
                         layer.depth, layer.shadowColorStrength })
        {
            EXPECT_GE (v, 0.2f);
            EXPECT_LT (v, 0.7f);
        }
        EXPECT_TRUE (layer.crackStyle == 0 || layer.crackStyle == 1);
    }
    EXPECT_EQ (layer.getTypeName(), "Aged Paint");
}

TEST (AgedPaintControls, EachControlRecordsAndRendersAsItShould)
{
    FreshShared shared;
    struct Rule { const char* name; int undoSteps; bool renders; int regions; };
    const Rule rules[] = {
        { "layerOpacitySlider", 1, false, 1 },   // re-composited, not rendered
        { "manualBrushSizeSlider", 0, false, 0 },
        { "fillButton2", 1, false, 1 },   // repainted, not rendered
        { "spacingSlider", 1, true, 0 },
        { "crackStyleSegmentController", 1, true, 0 },
        { "shadowColorPicker", 1, true, 0 },
    };
    for (const auto& rule : rules)
    {
        RenderedLayer f (40, 30);
        // The buffer has to exist before a control can ask for a re-composite. The render flag is
        // then lowered, so a raised flag afterwards can only come from the control.
        f.layer.ensureRenderBuffer (f.info);
        f.layer.setNeedsRender (false);
        // A plain slider stands for every control, the segment and the colour picker included,
        // because its name is enough for the layer to choose what to do.
        juce::Slider control (rule.name);
        control.setRange (10.0, 400.0);
        control.setValue (150.0, juce::dontSendNotification);
        f.layer.controlChanged (&control);
        EXPECT_EQ (f.document.undoSteps, rule.undoSteps) << rule.name;
        EXPECT_EQ (f.layer.needsRender(), rule.renders) << rule.name;
        EXPECT_EQ (f.document.regions, rule.regions) << rule.name;
    }
    // The aged paint layer's own brush values.
    EXPECT_EQ (getAgedMaskBrushSettings().size, 150.0f);
    EXPECT_EQ (getSoftMaskBrushSettings().size, 120.0f);
}

TEST (AgedPaintControls, ClearThenInvertFillsTheMask)
{
    FreshShared shared;
    RenderedLayer f (40, 30);
    // Rendering once creates the mask that the two buttons work on.
    f.render();
    ASSERT_NE (f.layer.getLayerMask(), nullptr);
    f.layer.buildToolsInterface();
    for (const char* name : { "clearButton1", "invertButton2" })
    {
        juce::TextButton button (name);
        button.setName (name);
        f.layer.controlChanged (&button);
    }
    EXPECT_TRUE (f.layer.initialFill);
    const auto* mask = f.layer.getLayerMask();
    for (size_t i = 0; i < mask->getNumBytes(); ++i)
        ASSERT_EQ (mask->pixels[i], 255);
    f.layer.destroyControls();
}

TEST (AgedPaintControls, AngledHidesTheDirectionGroup)
{
    FreshShared shared;
    Document document (40, 30);
    AgedPaint layer;
    layer.setLayerCallback (&document);
    // Style 1 hides the group and style 0 shows it. Going back to 0 at the end proves that the
    // group returns. The slider exists in either case; only its row is hidden.
    for (int style : { 0, 1, 0 })
    {
        layer.crackStyle = style;
        layer.destroyControls();
        layer.buildSettingsInterface();
        auto* group = layer.getDirectionGroup();
        ASSERT_NE (group, nullptr);
        EXPECT_NE (findOnPages (layer, "directionSlider"), nullptr);
        EXPECT_EQ (isShownRow (*group), style == 0) << style;
    }
    layer.destroyControls();
}
