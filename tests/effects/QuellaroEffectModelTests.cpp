/*
 * Checks a QuellaroEffect layer's state: its random start values, its stored property sets, its
 * mask strokes and ellipses, and how its mask lets a ready-made stroke canvas show. The tests
 * drive a layer through its setters, saveSettings() and loadSettings(), then compare fields, key
 * order or pixels. Where sizes or undo steps matter, a DocumentOfSize is attached with
 * setLayerCallback() before saving or loading, because stored positions are scaled by the
 * document's size. The links, the mask brush settings and the live stroke mask are shared by the
 * whole process, so each test opens with FreshLinks, and tests that change the brush settings
 * assign the defaults back.
 */
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/QuellaroEffect.h"
#include "EffectsTestSupport.h"

#include "foundation/data/SxPropertySet.h"
#include "foundation/image/PackedColour.h"
#include "foundation/paint/SxBrush.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "layers/LayerCallback.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A document of a given size for the layer to keep its strokes and ellipses in.
class DocumentOfSize : public LayerCallback
{
public:
    DocumentOfSize (int w, int h) : source (w, h) {}
    // The image stays owned by this object, so the pointer is good only as long as the document
    // lives.
    SxImageRgbaBytes* getSourceImage() override { return &source; }
    // Counts the calls to recordUndoState(), so that a test can tell how many steps a series of
    // edits leaves behind.
    int undoSteps = 0;
    void recordUndoState() override { ++undoSteps; }

private:
    SxImageRgbaBytes source;
};

// Puts the process-wide links back as they start, whatever a test did to them.
struct FreshLinks
{
    FreshLinks() { getPaintingLinks() = PaintingLinks(); }
    // Resetting here as well as in the constructor covers a test that leaves early: a failed
    // ASSERT returns from the test body, and the destructor still runs.
    ~FreshLinks() { getPaintingLinks() = PaintingLinks(); }
};

// Gives the keys in the order the set holds them, so that comparing two arrays checks their order
// as well as their presence.
juce::StringArray keysOf (SxPropertySet& set)
{
    return set.getAllProperties().getAllKeys();
}

// Builds an ellipse in document pixels. The angle is assigned before updateRotation(), so the call
// works from the final value; keep that order when adding fields.
SxEllipse ellipseAt (float x, float y, float rx, float ry, double angle)
{
    SxEllipse e;
    e.center = SxPoint (x, y);
    e.radii = SxPoint (rx, ry);
    e.angle = angle;
    e.updateRotation();
    return e;
}
} // namespace

TEST (QuellaroEffectModel, ANewLayerLiesInTheRandomRangesWithItsFixedStarts)
{
    FreshLinks links;
    BuiltArchive archive;
    // The start values are random, so a single layer could land inside a wrong range by luck;
    // twenty fresh ones make a slip far more likely to show.
    for (int i = 0; i < 20; ++i)
    {
        QuellaroEffect layer;
        EXPECT_EQ (layer.getTypeName(), "Alla Prima");
        EXPECT_EQ (layer.getPresetFolderName(), "Portrait");
        EXPECT_FALSE (layer.hasOpacityControl());
        EXPECT_FALSE (layer.getDependsOnBelow());
        EXPECT_EQ (layer.brushStyle, 1);
        EXPECT_EQ (layer.bristleStyle, 0);
        EXPECT_TRUE (layer.initialFill);
        EXPECT_TRUE (layer.copyEllipses().empty());
        EXPECT_TRUE (layer.copyMaskStrokes().empty());
        EXPECT_EQ (layer.opacity, 1.0f);
        struct Range { float value, lo, hi; const char* name; };
        const Range ranges[] = {
            { layer.detailBrushSize, 0.05f, 0.4f, "detailBrushSize" }, { layer.mBrushSize, 0.25f, 0.6f, "mBrushSize" },
            { layer.brushThickness, 0.5f, 1.0f, "brushThickness" },   { layer.mVariation, 0.25f, 0.6f, "mVariation" },
            { layer.canvasDepth, 0.25f, 0.6f, "canvasDepth" },        { layer.saturation, 0.0f, 0.35f, "saturation" },
            { layer.bristleDepth, 0.25f, 0.75f, "bristleDepth" },     { layer.bristleStrength, 0.25f, 1.0f, "bristleStrength" },
            { layer.spill, 0.2f, 0.6f, "spill" },                     { layer.seed, 0.0f, 100.0f, "seed" },
        };
        for (const auto& r : ranges)
        {
            EXPECT_GE (r.value, r.lo) << r.name;
            // The upper bound is exclusive: a mBrushSize of 0.25 passes, one of exactly 0.6 fails.
            EXPECT_LT (r.value, r.hi) << r.name;
        }
        // Kept out of the table because its values have a gap: exactly 0 or from 0.2 up to but not
        // including 0.5 passes, while 0.1 fails.
        EXPECT_TRUE (layer.overlayStrength == 0.0f || (layer.overlayStrength >= 0.2f && layer.overlayStrength < 0.5f));
        EXPECT_TRUE (getResourceNames ("Artistic_Overlay", false).contains (layer.overlayTextureFileName))
            << layer.overlayTextureFileName;
    }

    // While the finish is linked randomising keeps the layer's own texture name.
    getPaintingLinks().artisticFinishLinked = true;
    QuellaroEffect layer;
    for (int i = 0; i < 10; ++i)
    {
        // Assigned again in each round, so every call to randomizeSettings() is judged from the
        // same known name.
        layer.overlayTextureFileName = "Mine";
        layer.randomizeSettings();
        EXPECT_EQ (layer.overlayTextureFileName, "Mine");
    }
}

TEST (QuellaroEffectModel, AnEmptySetLoadsTheReadDefaults)
{
    FreshLinks links;
    QuellaroEffect layer;
    // A new layer already holds non-zero values, so a field the load forgot would show: mBrushSize
    // starts at 0.25 or more and must come back as 0. The empty braces give a default context,
    // which counts as a project load and therefore writes the links too.
    layer.loadSettings (SxPropertySet(), {});
    EXPECT_EQ (layer.seed, 0.0f);
    EXPECT_EQ (layer.mBrushSize, 0.0f);
    EXPECT_EQ (layer.brushThickness, 0.0f);
    EXPECT_EQ (layer.brushStyle, 0);
    EXPECT_EQ (layer.overlayStrength, 0.0f);
    EXPECT_EQ (layer.overlayTextureFileName, "Artistic_01");
    EXPECT_EQ (layer.mVariation, 0.0f);
    EXPECT_EQ (layer.canvasDepth, 0.0f);
    EXPECT_EQ (layer.bristleStrength, 0.0f);
    // The read defaults are not the starts of a new layer. This style reads as 2 but starts as 0,
    // the fill reads as off but starts as on, and a spill of 0.1 lies below the 0.2 where the
    // random range begins.
    EXPECT_EQ (layer.bristleStyle, 2);
    EXPECT_EQ (layer.spill, 0.1f);
    EXPECT_EQ (layer.detailBrushSize, 0.15f);
    EXPECT_FALSE (layer.initialFill);
    EXPECT_TRUE (layer.copyEllipses().empty());
    EXPECT_TRUE (layer.copyMaskStrokes().empty());
    // A project load replaces the links, with their own read defaults.
    EXPECT_FALSE (getPaintingLinks().canvasStrengthLinked);
    EXPECT_EQ (getPaintingLinks().canvasStrength, 0.0f);
    EXPECT_EQ (getPaintingLinks().artisticFinishFilename, "Artistic_01");
}

// Compares the complete key list, so a key that is added, dropped or moved in saveSettings() fails
// here until the expected list is changed to match.
TEST (QuellaroEffectModel, SavedKeysComeInTheStoredOrder)
{
    FreshLinks links;
    DocumentOfSize document (1000, 800);
    QuellaroEffect layer;
    layer.setLayerCallback (&document);
    MaskStroke stroke;
    stroke.points = { SxPoint (1.0f, 2.0f) };
    layer.setMaskStrokes ({ stroke });
    layer.setEllipses ({ ellipseAt (500, 400, 100, 80, 0.0), ellipseAt (200, 200, 50, 50, 0.5) });

    SxPropertySet set;
    layer.saveSettings (set, {});
    // Numbering differs between the two lists. Stroke keys count from 0, while the first ellipse
    // has no number and the second has 1; numberEllipses stands between them, after the first
    // ellipse.
    const juce::StringArray expected {
        // the base layer's keys
        "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode",
        // the painting layer's, as stored sets carry them
        "seed", "mBrushSize", "brushThickness", "brushStyle", "overlayStrength", "overlayTextureFileName",
        "artisticFinishFilenameGlobal", "canvasStrengthLinked", "colorEnhanceLinked", "artisticFinishLinked",
        "canvasStrengthGlobal", "colorEnhanceStrengthGlobal", "artisticFinishStrengthGlobal",
        "mVariation", "canvasDepth", "saturation", "hueShift", "strokeColorShift", "bristleDepth",
        "bristleStrength", "bristleStyle", "spill", "initialFill", "docSize.x", "docSize.y",
        "pointMaskListCount", "pointList0", "shouldRemove0", "brushSize0", "brushOpacity0",
        "detailBrushSize",
        "ellipseXValue", "ellipseYValue", "ellipseRadiusXValue", "ellipseRadiusYValue", "mOrientation",
        "numberEllipses",
        "ellipseXValue1", "ellipseYValue1", "ellipseRadiusXValue1", "ellipseRadiusYValue1", "mOrientation1",
    };
    EXPECT_EQ (keysOf (set), expected);
    // Values are compared as text, which pins the stored form itself: a flag is written as "1" and
    // a width of 1000 without decimals.
    EXPECT_EQ (set.getValue ("initialFill"), "1");
    EXPECT_EQ (set.getValue ("docSize.x"), "1000");

    // Without ellipses the set ends with the detail size.
    layer.setEllipses ({});
    SxPropertySet plain;
    layer.saveSettings (plain, {});
    EXPECT_EQ (keysOf (plain)[keysOf (plain).size() - 1], "detailBrushSize");
    EXPECT_FALSE (plain.containsKey ("numberEllipses"));
}

TEST (QuellaroEffectModel, TextureNamesLoseOneImageEnding)
{
    // Only the last ending comes off, so "a.png.jpg" keeps its ".png". The match is
    // case-sensitive, which is why "Artistic_05.JPG" stays whole.
    const std::pair<const char*, const char*> cases[] = {
        { "Artistic_02.jpg", "Artistic_02" }, { "Artistic_03.png", "Artistic_03" }, { "Artistic_04", "Artistic_04" },
        { "a.png.jpg", "a.png" }, { "Artistic_05.JPG", "Artistic_05.JPG" }, { "", "" }, { ".jpg", "" },
    };
    FreshLinks links;
    for (const auto& [stored, loaded] : cases)
    {
        QuellaroEffect layer;
        SxPropertySet set;
        set.setStringValue ("overlayTextureFileName", stored);
        // This name has a key of its own and loads into the shared links instead of the layer, yet
        // it must be trimmed by the same rule.
        set.setStringValue ("artisticFinishFilenameGlobal", stored);
        layer.loadSettings (set, {});
        EXPECT_EQ (layer.overlayTextureFileName, loaded) << stored;
        EXPECT_EQ (getPaintingLinks().artisticFinishFilename, loaded) << stored;
    }
}

TEST (QuellaroEffectModel, ProjectLoadsTakeTheLinksAndThumbnailLoadsKeepThemInTheLayer)
{
    FreshLinks links;
    QuellaroEffect source;
    // The layer's own values differ from the linked ones set below (0.2 against 0.9, 0.1 against
    // 0.8, 0 against 0.7), so a getter that reads the wrong source gives a wrong number.
    source.canvasDepth = 0.2f;
    source.saturation = 0.1f;
    source.overlayStrength = 0.0f;
    source.overlayTextureFileName = "Artistic_02";
    // A reference, not a copy: writing through it changes the process-wide links, and reading it
    // after a load shows what that load did to them.
    auto& l = getPaintingLinks();
    l.canvasStrengthLinked = l.colorEnhanceLinked = l.artisticFinishLinked = true;
    l.canvasStrength = 0.9f;
    l.colorEnhanceStrength = 0.8f;
    l.artisticFinishStrength = 0.7f;
    l.artisticFinishFilename = "Artistic_05";
    SxPropertySet stored;
    source.saveSettings (stored, {});

    // The document's own links differ from the stored ones.
    l = PaintingLinks();
    l.canvasStrength = 0.11f;
    QuellaroEffect thumb;
    LayerSettingsContext thumbnail;
    thumbnail.thumbnailRender = true;
    thumb.loadSettings (stored, thumbnail);
    // The stored set has this link on and a strength of 0.9. Finding it still off, with 0.11
    // beside it, shows that the thumbnail load left the shared links alone.
    EXPECT_FALSE (l.artisticFinishLinked);
    EXPECT_EQ (l.canvasStrength, 0.11f);
    EXPECT_TRUE (thumb.ignoresLinks());
    // 0.9 can only have come from the stored links: the layer's own depth is 0.2 and the
    // document's link holds 0.11.
    EXPECT_EQ (thumb.getCanvasStrength(), 0.9f);
    EXPECT_EQ (thumb.getColorEnhance(), 0.8f);
    EXPECT_EQ (thumb.getArtisticFinishStrength(), 0.7f);
    EXPECT_EQ (thumb.getArtisticFinishName(), "Artistic_05");
    // The document's links do not reach a thumbnail's layer.
    l.canvasStrengthLinked = true;
    EXPECT_EQ (thumb.getCanvasStrength(), 0.9f);

    QuellaroEffect project;
    project.loadSettings (stored, {});
    // With the default context the stored links go into the shared record, and the layer follows
    // that record from then on.
    EXPECT_FALSE (project.ignoresLinks());
    EXPECT_TRUE (l.canvasStrengthLinked && l.colorEnhanceLinked && l.artisticFinishLinked);
    EXPECT_EQ (l.canvasStrength, 0.9f);
    EXPECT_EQ (l.artisticFinishFilename, "Artistic_05");
    // Linked values win while linked; the layer's own field comes back unlinked.
    EXPECT_EQ (project.getCanvasStrength(), 0.9f);
    EXPECT_EQ (project.canvasDepth, 0.2f);
    l.canvasStrengthLinked = false;
    // Unlinking takes effect on the next read, with no reload, because loading kept the layer's
    // own 0.2 beside the linked 0.9.
    EXPECT_EQ (project.getCanvasStrength(), 0.2f);
    // Each link is switched separately. The finish is still linked, so its shared name wins over
    // the layer's own "Artistic_02".
    EXPECT_EQ (project.getArtisticFinishName(), "Artistic_05");
}

TEST (QuellaroEffectModel, EllipsesRoundTripThroughTheThousandFrame)
{
    FreshLinks links;
    DocumentOfSize document (3000, 2000);
    QuellaroEffect layer;
    layer.setLayerCallback (&document);
    const std::vector<SxEllipse> three = { ellipseAt (1500, 1000, 600, 400, 0.25), ellipseAt (300, 200, 150, 100, -0.5),
                                           ellipseAt (2700, 1800, 90, 60, 1.0) };
    auto edited = three;
    // The stored keys have no place for this fraction, so the 0.7 is lost on purpose of the check
    // below, where every loaded ellipse has 0.4.
    edited[1].innerFraction = 0.7;
    layer.setEllipses (edited);

    SxPropertySet set;
    layer.saveSettings (set, {});
    // Each axis is scaled to 1000 by itself: 1500 of 3000 across gives 500, 1000 of 2000 down
    // gives 500, and a horizontal radius of 600 gives 200.
    EXPECT_FLOAT_EQ (set.getFloatValue ("ellipseXValue"), 500.0f);
    EXPECT_FLOAT_EQ (set.getFloatValue ("ellipseYValue"), 500.0f);
    EXPECT_FLOAT_EQ (set.getFloatValue ("ellipseRadiusXValue"), 200.0f);
    EXPECT_EQ (set.getIntValue ("numberEllipses"), 3);
    // Saving wrote a rescaled copy: the layer's own ellipses are untouched.
    EXPECT_FLOAT_EQ (layer.copyEllipses()[0].center.x, 1500.0f);

    QuellaroEffect back;
    back.setLayerCallback (&document);
    back.loadSettings (set, {});
    const auto loaded = back.copyEllipses();
    ASSERT_EQ (loaded.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        // Positions pass through the 1000 frame and back as floats, so they are compared with a
        // small tolerance.
        EXPECT_NEAR (loaded[i].center.x, three[i].center.x, 0.05f);
        EXPECT_NEAR (loaded[i].center.y, three[i].center.y, 0.05f);
        EXPECT_NEAR (loaded[i].radii.x, three[i].radii.x, 0.05f);
        EXPECT_NEAR (loaded[i].radii.y, three[i].radii.y, 0.05f);
        EXPECT_NEAR (loaded[i].angle, three[i].angle, 1e-5);
        EXPECT_EQ (loaded[i].innerFraction, 0.4);
        // Only the ellipse stored without a number comes back selected.
        EXPECT_EQ (loaded[i].isSelected, i == 0);
    }

    // Saving again gives the same set: loading does not drift the detail mask.
    SxPropertySet again;
    back.saveSettings (again, {});
    // The last ellipse is compared as text, so even a small change in its radius from one more
    // load and save would fail.
    EXPECT_EQ (again.getValue ("ellipseRadiusXValue2"), set.getValue ("ellipseRadiusXValue2"));
}

TEST (QuellaroEffectModel, UnusableEllipsesAreDroppedAndAtMostFourKept)
{
    FreshLinks links;
    // At 1000 by 1000 the stored frame and the document match, so stored centres come back
    // unchanged.
    DocumentOfSize document (1000, 1000);
    SxPropertySet set;
    set.setFloatValue ("ellipseRadiusXValue", 0.0f);    // the first is unusable
    set.setFloatValue ("ellipseRadiusYValue", 20.0f);
    // The largest int: loading has to stop at its own limit, since looping or reserving by this
    // count would be hopeless and adding one to it would overflow.
    set.setIntValue ("numberEllipses", 2147483647);
    for (int k = 1; k <= 6; ++k)
    {
        set.setFloatValue ("ellipseXValue" + juce::String (k), 100.0f * (float) k);
        set.setFloatValue ("ellipseRadiusXValue" + juce::String (k), k == 2 ? 0.0f : 30.0f);
        set.setFloatValue ("ellipseRadiusYValue" + juce::String (k), 30.0f);
    }
    QuellaroEffect layer;
    layer.setLayerCallback (&document);
    layer.loadSettings (set, {});
    const auto loaded = layer.copyEllipses();
    // Of the numbered ellipses 1, 3, 4, 5 and 6 are usable. The limit of four then leaves out the
    // last, so skipped entries do not use up places.
    ASSERT_EQ (loaded.size(), 4u);
    EXPECT_FLOAT_EQ (loaded[0].center.x, 100.0f);
    EXPECT_FLOAT_EQ (loaded[1].center.x, 300.0f);   // k = 2 had no radius
    // Selection belongs to the ellipse without a number. That one was dropped, and the next in
    // line does not inherit it.
    for (const auto& e : loaded)
        EXPECT_FALSE (e.isSelected);
}

TEST (QuellaroEffectModel, DamagedNumbersLoadSafely)
{
    FreshLinks links;
    // Not a number reads as the missing value; anything else is held to the slider's range.
    const std::pair<const char*, float> seeds[] = { { "nan", 0.0f }, { "inf", 100.0f }, { "1e20", 100.0f },
                                                    { "-3e9", 0.0f }, { "-inf", 0.0f }, { "42.5", 42.5f } };
    for (const auto& [text, expected] : seeds)
    {
        QuellaroEffect layer;
        SxPropertySet set;
        // Stored as raw text, so that words such as "nan" and "inf" reach the number parsing in
        // loadSettings().
        set.setValue ("seed", text);
        set.setValue ("brushStyle", "99");
        layer.loadSettings (set, {});
        EXPECT_EQ (layer.seed, expected) << text;
        // The style is held to 0 to 10: 99 becomes 10 here and -4 becomes 0 below.
        EXPECT_EQ (layer.brushStyle, 10);
    }
    SxPropertySet negative;
    negative.setValue ("brushStyle", "-4");
    QuellaroEffect layer;
    layer.loadSettings (negative, {});
    EXPECT_EQ (layer.brushStyle, 0);
}

TEST (QuellaroEffectModel, StrokesFollowTheDocumentSize)
{
    FreshLinks links;
    DocumentOfSize small (1000, 800);
    QuellaroEffect layer;
    layer.setLayerCallback (&small);
    MaskStroke stroke;
    stroke.points = { SxPoint (100.0f, 80.0f), SxPoint (500.0f, 400.0f) };
    stroke.brushSize = 30.0f;
    layer.setMaskStrokes ({ stroke });
    layer.setEllipses ({ ellipseAt (500, 400, 100, 80, 0.0) });

    // Rescaling for a 4000 x 3200 render multiplies sizes and points by 4, and back.
    SxImageRgbaBytes from (1000, 800), to (4000, 3200);
    layer.rescaleForImage (&from, &to);
    auto strokes = layer.copyMaskStrokes();
    EXPECT_FLOAT_EQ (strokes[0].brushSize, 120.0f);
    EXPECT_FLOAT_EQ (strokes[0].points[1].x, 2000.0f);
    EXPECT_FLOAT_EQ (strokes[0].points[1].y, 1600.0f);
    EXPECT_FLOAT_EQ (layer.copyEllipses()[0].radii.x, 400.0f);
    // Rescaling changed the layer's own strokes and ellipses in place, so it must be undone with
    // the same pair of images in the same order. Without this the save below would store a brush
    // size of 120 instead of 30.
    layer.restoreScaleForImage (&from, &to);
    EXPECT_FLOAT_EQ (layer.copyMaskStrokes()[0].brushSize, 30.0f);
    EXPECT_FLOAT_EQ (layer.copyEllipses()[0].center.y, 400.0f);

    // Stored on a 1000 x 800 document, read on a 2000 x 1600 one.
    SxPropertySet set;
    layer.saveSettings (set, {});
    DocumentOfSize large (2000, 1600);
    QuellaroEffect back;
    // Attached before loading, since the load compares the stored document size with this one:
    // 2000 / 1000 doubles the point at 500 to 1000 and the brush size from 30 to 60.
    back.setLayerCallback (&large);
    back.loadSettings (set, {});
    strokes = back.copyMaskStrokes();
    ASSERT_EQ (strokes.size(), 1u);
    EXPECT_FLOAT_EQ (strokes[0].points[1].x, 1000.0f);
    EXPECT_FLOAT_EQ (strokes[0].brushSize, 60.0f);

    // A set without a document size keeps its points as stored.
    set.setFloatValue ("docSize.x", 0.0f);
    back.loadSettings (set, {});
    // The second load replaces the strokes of the first; had it appended, the first stroke would
    // still have its point at 1000.
    EXPECT_FLOAT_EQ (back.copyMaskStrokes()[0].points[1].x, 500.0f);
    // Dividing by the stored width of 0 would leave an infinite or undefined size, which this
    // catches.
    EXPECT_TRUE (std::isfinite (back.copyMaskStrokes()[0].brushSize));
}

TEST (QuellaroEffectModel, MaskButtonsAndInvertingTwice)
{
    FreshLinks links;
    DocumentOfSize document (40, 30);
    QuellaroEffect layer;
    layer.setLayerCallback (&document);
    MaskStroke off;
    off.points = { SxPoint (10.0f, 10.0f) };
    off.brushSize = 8.0f;
    off.brushOpacity = 1.0f;
    off.remove = true;
    layer.setMaskStrokes ({ off });

    SxImageAlphaByte built (40, 30), twice (40, 30);
    layer.buildMask (built, {});
    // Inverting swaps the starting fill and turns each stroke's remove flag round instead of
    // adding strokes, so a second call gives back the same mask byte for byte.
    layer.invertMaskStrokes();
    EXPECT_FALSE (layer.initialFill);
    EXPECT_FALSE (layer.copyMaskStrokes()[0].remove);
    layer.invertMaskStrokes();
    layer.buildMask (twice, {});
    EXPECT_TRUE (layer.initialFill);
    EXPECT_TRUE (std::equal (built.pixels, built.pixels + built.getNumBytes(), twice.pixels));

    layer.clearMask();
    EXPECT_FALSE (layer.initialFill);
    EXPECT_TRUE (layer.copyMaskStrokes().empty());
    layer.fillMask();
    EXPECT_TRUE (layer.initialFill);
    // Two steps for the whole run of one setMaskStrokes(), two inversions, one clear and one fill,
    // so not every one of these calls records a step.
    EXPECT_EQ (document.undoSteps, 2);

    // A finished line becomes a stroke with the tool's opacity and flag.
    getMaskBrushSettings().size = 20.0f;
    // Passing false means the brush-off tool: the new stroke removes and takes brushOffOpacity. It
    // is the only stroke because clearMask() emptied the list.
    layer.commitMaskStroke ({ SxPoint (5.0f, 5.0f) }, false);
    const auto strokes = layer.copyMaskStrokes();
    ASSERT_EQ (strokes.size(), 1u);
    EXPECT_TRUE (strokes[0].remove);
    EXPECT_EQ (strokes[0].brushOpacity, getMaskBrushSettings().brushOffOpacity);
    EXPECT_EQ (strokes[0].brushSize, 20.0f);
    EXPECT_FALSE (layer.isBrushing());
    getMaskBrushSettings() = MaskBrushSettings();
}

namespace
{
// A layer whose stroke canvas is given instead of painted.
class PaintedLayer : public QuellaroEffect
{
public:
    // Puts in place what compositeThroughMask() works from: the output buffer, the stroke canvas
    // and a mask of the canvas's size. The mask is built from the strokes and initialFill as they
    // are at this moment, so set those before calling.
    void paintWith (const SxImageRgbaBytes& canvas, LayerRenderInfo& info)
    {
        ensureRenderBuffer (info);
        strokeCanvas = makeSxRef<SxImageRgbaBytes> (canvas);
        layerMask = std::make_unique<SxImageAlphaByte> (canvas.width, canvas.height);
        buildMask (*layerMask, info);
    }
};
} // namespace

TEST (QuellaroEffectModel, TheStrokeCanvasShowsThroughTheMask)
{
    FreshLinks links;
    SxImageRgbaBytes photo (8, 4), below (8, 4), canvas (8, 4);
    below.fill (packColour (255, 0, 0, 255));
    canvas.fill (packColour (255, 250, 10, 10));
    LayerRenderInfo info;
    info.baseOutput = &photo;
    info.runningComposite = &below;
    // The rectangle's far edges are inclusive: 7 and 3 cover all of an 8 by 4 image.
    info.dirtyRect = SxRect (0, 0, 7, 3);

    PaintedLayer layer;
    layer.initialFill = false;
    layer.paintWith (canvas, info);
    layer.compositeThroughMask (info, info.dirtyRect);
    EXPECT_EQ (layer.getRenderBuffer()->getPixel (3, 2), packColour (255, 0, 0, 255));   // hidden

    layer.fillMask();   // shows at once, without painting again
    layer.compositeThroughMask (info, info.dirtyRect);
    EXPECT_EQ (layer.getRenderBuffer()->getPixel (3, 2), packColour (255, 250, 10, 10));

    // Directly over the photo the layer starts from transparency.
    info.runningComposite = &photo;
    layer.clearMask();
    layer.compositeThroughMask (info, info.dirtyRect);
    EXPECT_EQ (layer.getRenderBuffer()->getPixel (3, 2), 0u);

    // While the brush-on tool draws at 0.75 over an empty mask the line shows at 191.
    DocumentOfSize document (8, 4);
    layer.setLayerCallback (&document);
    getMaskBrushSettings().size = 2.0f;
    // The dab puts the layer into a running brush line; only then does the live mask take part in
    // compositing.
    layer.paintMaskDab (SxPoint (3.0f, 2.0f), true);
    // Covering the live mask completely makes the checked pixel depend on the tool's opacity
    // alone, not on the shape of the dab.
    std::fill (gLiveStrokeMask.pixels, gLiveStrokeMask.pixels + gLiveStrokeMask.getNumBytes(), (uint8_t) 255);
    layer.compositeThroughMask (info, info.dirtyRect);
    // The low byte of a packed pixel is its alpha, and 0.75 * 255 = 191.25 is held as 191.
    EXPECT_EQ (layer.getRenderBuffer()->getPixel (3, 2) & 0xffu, 191u);
    layer.commitMaskStroke ({ SxPoint (3.0f, 2.0f) }, true);
    // The finished stroke leaves the same 191 in the layer's own mask at column 3 of row 2, so the
    // line does not change strength when it is committed.
    EXPECT_EQ (layer.getLayerMask()->getRow (2)[3], 191);
    getMaskBrushSettings() = MaskBrushSettings();
}

TEST (QuellaroEffectModel, TheBrushToolsLinesBecomeStrokes)
{
    FreshLinks links;
    PaintedLayer layer;
    SxImageRgbaBytes photo (16, 8), canvas (16, 8);
    LayerRenderInfo info;
    info.baseOutput = &photo;
    info.runningComposite = &photo;
    layer.paintWith (canvas, info);
    DocumentOfSize document (16, 8);
    layer.setLayerCallback (&document);

    SxBrush brush (4.0f);
    // The calls go through the callback interface, the way a brush tool reaches the layer.
    SxBrushLineToolCallback& tools = layer;
    tools.paintDab (nullptr, SxPoint (4.0f, 4.0f), SxPoint (4.0f, 4.0f), brush, true);
    EXPECT_TRUE (layer.isBrushing());
    tools.strokeFinished (nullptr, { SxPoint (4.0f, 4.0f) });
    ASSERT_EQ (layer.copyMaskStrokes().size(), 1u);
    EXPECT_TRUE (layer.copyMaskStrokes()[0].remove);
    EXPECT_FALSE (layer.isBrushing());

    // A line cut short before its first dab keeps nothing and records no step.
    const int steps = document.undoSteps;
    // An empty point list still ends the line, but must neither add a stroke nor record an undo
    // step.
    tools.strokeFinished (nullptr, {});
    EXPECT_EQ (layer.copyMaskStrokes().size(), 1u);
    EXPECT_EQ (document.undoSteps, steps);

    // The ellipse tool edits the list under the layer's lock and tells it afterwards.
    SxEllipseToolCallback& ellipses = layer;
    {
        // The inner braces release the lock before ellipsesChanged() and copyEllipses() run. A
        // std::mutex is not recursive, so a call that takes it again on this thread must not
        // happen while the guard is alive.
        std::lock_guard<std::mutex> hold (ellipses.getEllipseLock());
        ellipses.getEllipses().push_back (SxEllipse());
    }
    ellipses.ellipsesChanged();
    EXPECT_EQ (layer.copyEllipses().size(), 1u);
    // One undo step for the edit as a whole. The count taken earlier still serves as the base,
    // because the empty line added nothing.
    EXPECT_EQ (document.undoSteps, steps + 1);
}
