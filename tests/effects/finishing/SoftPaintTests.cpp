#include "effects/finishing/OriginalLayer.h"
#include "effects/painting/PaintingLinks.h"
#include "effects/EffectsTestSupport.h"

#include "document/SxBrushTool.h"
#include "foundation/data/SxPropertySet.h"
#include "foundation/data/WorkerPool.h"
#include "foundation/geometry/ClipRect.h"
#include "foundation/image/PackedColour.h"
#include "foundation/image/PixelArithmetic.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "layers/LayerCallback.h"
#include "toolkit/widgets/SxSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
// The width is eight whole stripes of 8 pixels, so dark and light stripes come in equal number.
constexpr int W = 64, H = 48;

// Stands in for the document a layer reports to. It counts the requests instead of acting on them,
// so a test can tell an undo step from a region repaint.
class CountingDocument : public LayerCallback
{
public:
    SxImageRgbaBytes* getSourceImage() override { return &source; }
    void recordUndoState() override { ++undoSteps; }
    void repaintDocument() override { ++repaints; }
    void renderRegion (const SxRect&) override { ++regions; }
    void setCurrentTool (SxToolkitTool* tool) override { current = tool; }
    SxToolkitTool* getCurrentTool() override { return current; }

    SxImageRgbaBytes source { W, H };
    // Points at a tool the layer's interface built; it is not owned here.
    SxToolkitTool* current = nullptr;
    int undoSteps = 0, repaints = 0, regions = 0;
};

// Vertical stripes 8 pixels wide with grain: noise varies along the stripes, the stripes
// give the contrast across.
void paintStripes (SxImageRgbaBytes& image)
{
    // The fixed seed gives every Scene the same photo within a run, which the comparisons between
    // two scenes depend on.
    std::mt19937 random (5);
    std::uniform_int_distribution<int> grain (-30, 30);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // The grain moves the dark stripes between 40 and 100 and the light ones between 160
            // and 220, so the two never overlap and the clamp leaves these values as they are.
            const int v = std::clamp (((x / 8) % 2 == 0 ? 70 : 190) + grain (random), 0, 255);
            image.setPixel (packColour (255, (uint8_t) v, (uint8_t) v, (uint8_t) v), x, y);
        }
}

// The mean step between vertically neighbouring pixels, read inside the stripes only: columns 2 to
// 5 of each 8, so blending at a stripe's edge does not count as grain. Four rows at the top and
// bottom are left out. The image needs at least 10 rows, or nothing is summed and the division has
// no count.
double variationAlong (const SxImageRgbaBytes& image)
{
    double sum = 0.0;
    int n = 0;
    for (int y = 4; y + 1 < image.height - 4; ++y)
        for (int x = 0; x < image.width; ++x)
            if (x % 8 >= 2 && x % 8 <= 5)
            {
                // Byte 1 of a pixel is a colour byte. The photo is grey, so one colour byte speaks
                // for all three.
                sum += std::abs ((int) image.getRow (y + 1)[x * 4 + 1] - (int) image.getRow (y)[x * 4 + 1]);
                ++n;
            }
    return sum / n;
}

// Mean light stripe minus mean dark stripe, about 120 for the photo. The outer stripes are skipped
// with the outer rows, which leaves stripes 1 to 6: three light and three dark, again without
// their edge columns.
double contrastAcross (const SxImageRgbaBytes& image)
{
    double dark = 0.0, light = 0.0;
    int nd = 0, nl = 0;
    for (int y = 4; y < image.height - 4; ++y)
        for (int x = 8; x < image.width - 8; ++x)
        {
            if (x % 8 < 2 || x % 8 > 5)
                continue;
            const int v = image.getRow (y)[x * 4 + 1];
            if ((x / 8) % 2 == 0)
                dark += v, ++nd;
            else
                light += v, ++nl;
        }
    return light / nl - dark / nd;
}

// A soft paint layer over a photo, with fixed settings and the mask filled.
struct Scene
{
    // The render info and the layer are given the addresses of these members, so a Scene has to
    // stay where it was built. The layer is declared last and so is destroyed before the document
    // it reports to.
    SxImageRgbaBytes photo { W, H };
    SxImageRgbaBytes below { W, H };
    LayerRenderInfo info;
    CountingDocument document;
    OriginalLayer layer;

    Scene()
    {
        paintStripes (photo);
        // A strong green, unlike any grey of the photo, so that pixels taken from the composite
        // below would show in a comparison with the photo.
        below.fill (packColour (255, 10, 200, 30));
        info.resolutionFactor = 1.0f;
        info.baseOutput = &photo;
        info.runningComposite = &below;
        // The right and bottom edges name the last pixel, not the one after it.
        info.dirtyRect = SxRect (0, 0, W - 1, H - 1);
        layer.setLayerCallback (&document);
        // These three at zero leave the photo's own bytes when the smoothing is off as well, which
        // is what makes an exact comparison with the photo possible.
        layer.canvasDepth = 0.0f;
        layer.saturation = 0.0f;
        layer.overlayStrength = 0.0f;
        layer.softPaintStrength = 1.0f;
        layer.initialFill = true;
        layer.opacity = 1.0f;
    }

    // Marks the layer first, so a changed field takes effect on the next call. The result refers
    // to the layer's own image: copy it before rendering again if both pictures are needed.
    SxImageRgbaBytes& renderAll()
    {
        layer.setNeedsRender (true);
        return *layer.getRenderedImage (info);
    }
};

bool sameBytes (const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    // The sizes are compared first because the byte count of a is used for both buffers.
    return a.width == b.width && a.height == b.height && std::memcmp (a.getPixels(), b.getPixels(), a.getNumBytes()) == 0;
}
} // namespace

TEST (SoftPaintRender, SmoothsAlongTheStripesAndKeepsTheirContrast)
{
    FreshShared shared;
    Scene scene;
    const auto& out = scene.renderAll();
    // Two neighbouring grain values differ by about 20 on average, so the render has to come below
    // about 10, while the stripes must keep more than about 96 of their 120.
    EXPECT_LT (variationAlong (out), 0.5 * variationAlong (scene.photo));
    EXPECT_GT (contrastAcross (out), 0.8 * contrastAcross (scene.photo));

    // At 0.01 there is no smoothing: the enhanced, finished, lit photo (here the photo);
    // 0.02 smooths.
    scene.layer.softPaintStrength = 0.01f;
    EXPECT_TRUE (sameBytes (scene.renderAll(), scene.photo));
    scene.layer.softPaintStrength = 0.02f;
    EXPECT_FALSE (sameBytes (scene.renderAll(), scene.photo));
}

TEST (SoftPaintRender, RendersRepeatAndTheFieldFollowsTheEnhance)
{
    FreshShared shared;
    Scene scene;
    scene.layer.canvasDepth = 0.4f;
    scene.layer.saturation = 0.7f;
    SxImageRgbaBytes fresh (W, H);
    // A copy, since the next render goes to the same layer's image and comparing that with itself
    // would prove nothing.
    fresh.copyPixelsFrom (scene.renderAll());
    SxImageRgbaBytes again (W, H);
    again.copyPixelsFrom (scene.renderAll());
    EXPECT_TRUE (sameBytes (fresh, again));

    // The same final settings reached by another way: a render at saturation 0.4 comes first. If
    // anything derived from that first picture were kept, the second render would differ from the
    // fresh one.
    Scene history;
    history.layer.canvasDepth = 0.4f;
    history.layer.saturation = 0.4f;
    history.renderAll();
    history.layer.saturation = 0.7f;
    EXPECT_TRUE (sameBytes (history.renderAll(), fresh));
}

TEST (SoftPaintRender, BandsAgreeWithOneThreadAndRowsOutsideKeepTheirBytes)
{
    FreshShared shared;
    // The three colours differ, unlike the photo's greys, so a written pixel can be told from one
    // left alone.
    const uint32_t sentinel = packColour (77, 1, 2, 3);
    // The last eight rows, part of a single row, a fraction of one pixel and the whole image.
    const SxRect cases[] = { SxRect (0, 40, W - 1, 47), SxRect (3, 20, 60, 20), SxRect (0, 0, 0.4f, 0.4f),
                             SxRect (0, 0, W - 1, H - 1) };
    for (const auto& dirty : cases)
    {
        SxImageRgbaBytes results[2] { { W, H }, { W, H } };
        for (int pass = 0; pass < 2; ++pass)
        {
            // The first pass runs on one thread. The second lifts the limit and sets the split
            // cost to 1, so that even this small image is cut into bands.
            setWorkerPoolConcurrencyLimit (pass == 0 ? 1 : 0);
            setWorkerPoolMinimumSplitCost (pass == 0 ? 0 : 1);
            Scene scene;
            scene.layer.opacity = 0.6f;
            // A full render first, so that the buffer exists and can be filled with the sentinel
            // before the partial one.
            scene.renderAll();
            scene.layer.getRenderBuffer()->fill (sentinel);
            scene.info.dirtyRect = dirty;
            results[pass].copyPixelsFrom (*scene.layer.getRenderedImage (scene.info));
            SxRect inside = dirty;
            clipRectToBounds (inside, SxRect (0, 0, W - 1, H - 1));
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                {
                    // Edges are cut to whole pixels and both ends count. The rectangle from 0 to
                    // 0.4 therefore covers exactly pixel 0,0, and the one from row 20 to row 20
                    // covers one row.
                    const bool in = x >= (int) inside.left && x <= (int) inside.right && y >= (int) inside.top
                                    && y <= (int) inside.bottom;
                    if (! in)
                        ASSERT_EQ (results[pass].getPixel (x, y), sentinel) << x << "," << y << " pass " << pass << " top " << dirty.top;
                    else
                        ASSERT_NE (results[pass].getPixel (x, y), sentinel) << x << "," << y;
                }
        }
        setWorkerPoolConcurrencyLimit (0);
        setWorkerPoolMinimumSplitCost (0);
        EXPECT_TRUE (sameBytes (results[0], results[1])) << dirty.top;
    }
}

TEST (SoftPaintRender, TheLiveBlendUsesTheReciprocals)
{
    // Brush-on at 0.75 over an empty mask with the live byte full: coverage 191.
    SxImageRgbaBytes canvas (1, 1), destination (1, 1), expected (1, 1);
    canvas.fill (packColour (255, 200, 100, 50));
    // Partly covered, so the blend has to work out the resulting alpha as well as the colours.
    const uint32_t under = packColour (200, 10, 240, 90);
    destination.fill (under);
    SxImageAlphaByte mask (1, 1), live (1, 1);
    mask.pixels[0] = 0;
    live.pixels[0] = 255;
    // 255 * 0.75 is 191.25, held as 191. The rectangle starts at -1 on both axes, so the call also
    // has to cut it to the one-pixel image.
    compositeWhileBrushing (destination, canvas, mask, live, SxRect (-1, -1, 0, 0), true, 0.75f, 1.0f,
                            BrushingDivision::reciprocal);
    expected.fill (under);
    sourceOverInt (expected.getPixels(), 191, 200, 100, 50);
    EXPECT_EQ (destination.getPixel (0, 0), expected.getPixel (0, 0));
}

TEST (SoftPaintSettings, KeysRoundTripAndThumbnailsKeepTheLinks)
{
    FreshShared shared;
    OriginalLayer layer;
    layer.canvasDepth = 0.31f;
    layer.saturation = 0.52f;
    layer.softPaintStrength = 0.77f;
    layer.overlayStrength = 0.4f;
    layer.overlayTextureFileName = "Artistic_03";
    layer.opacity = 0.6f;
    // The links are shared state outside the layer, yet saving the layer has to store them too,
    // under the prefixed global keys checked below and not under the plain name.
    getPaintingLinks().artisticFinishLinked = true;
    getPaintingLinks().artisticFinishStrength = 0.66f;
    getPaintingLinks().artisticFinishFilename = "Artistic_05";
    SxPropertySet set;
    layer.saveSettings (set, LayerSettingsContext());
    EXPECT_EQ (set.getValue ("QuellaroEffect::artisticFinishFilenameGlobal", {}), "Artistic_05");
    EXPECT_FALSE (set.containsKey ("artisticFinishLinked"));

    // Clears the links, so that the values found after loading can only have come from the stored
    // set.
    getPaintingLinks() = PaintingLinks();
    OriginalLayer copy;
    copy.loadSettings (set, LayerSettingsContext());
    EXPECT_EQ (copy.canvasDepth, 0.31f);
    EXPECT_EQ (copy.saturation, 0.52f);
    EXPECT_EQ (copy.softPaintStrength, 0.77f);
    // The layer keeps its own texture name although the link is on and names another; loading does
    // not write the linked value into the layer's field.
    EXPECT_EQ (copy.overlayTextureFileName, "Artistic_03");
    EXPECT_FLOAT_EQ (copy.opacity, 0.6f);
    EXPECT_TRUE (getPaintingLinks().artisticFinishLinked);
    EXPECT_EQ (getPaintingLinks().artisticFinishFilename, "Artistic_05");

    SxPropertySet older = set;
    older.removeValue ("softPaintStrength");
    // Loads into the layer that already holds 0.77, so 0.85 shows that an absent key sets the
    // default and does not leave the earlier value.
    copy.loadSettings (older, LayerSettingsContext());
    EXPECT_EQ (copy.softPaintStrength, 0.85f);

    // A thumbnail takes the stored finish and leaves the document's links alone.
    getPaintingLinks() = PaintingLinks();
    LayerSettingsContext thumbnail;
    thumbnail.thumbnailRender = true;
    OriginalLayer preview;
    preview.loadSettings (set, thumbnail);
    EXPECT_TRUE (preview.ignoresLinks());
    // The preview holds the linked 0.66 and its texture in place of the layer's own 0.4 and
    // Artistic_03, because it ignores the links when it renders.
    EXPECT_FLOAT_EQ (preview.overlayStrength, 0.66f);
    EXPECT_EQ (preview.overlayTextureFileName, "Artistic_05");
    EXPECT_FALSE (getPaintingLinks().artisticFinishLinked);
}

TEST (SoftPaintSettings, ANewLayerShowsNothingAndResetsToItsOwnOpacity)
{
    FreshShared shared;
    OriginalLayer layer;
    EXPECT_FLOAT_EQ (layer.opacity, 0.9f);
    EXPECT_FALSE (layer.initialFill);
    EXPECT_GE (layer.softPaintStrength, 0.7f);
    layer.opacity = 0.3f;
    layer.initialFill = true;
    layer.resetToDefaults();
    EXPECT_FLOAT_EQ (layer.opacity, 0.9f);
    // A new layer starts with this off, but it is still on after a reset: a reset does not return
    // the layer to its state when built.
    EXPECT_TRUE (layer.initialFill);
}

TEST (SoftPaintControls, EachControlRecordsAndRendersAsItShould)
{
    FreshShared shared;
    // regions: the repaints asked of the document (the layer is composited again, not rendered).
    struct Rule { const char* name; double value; int undoSteps; bool renders; int regions; };
    // The brush sliders change shared settings only. Mask edits and the layer's opacity record an
    // undo step and ask for a region, while the rendering settings record one and mark the layer
    // for rendering. The value matters for the brush rows, which are read back after the loop.
    const Rule rules[] = {
        { "manualBrushSizeSlider", 150.0, 0, false, 0 },
        { "manualBrushOpacitySliderPaintOn", 0.5, 0, false, 0 },
        { "manualBrushOpacitySliderPaintOff", 0.25, 0, false, 0 },
        { "fillButton1", 0, 1, false, 1 },
        { "invertButton2", 0, 1, false, 1 },
        { "clearButton1", 0, 1, false, 1 },
        { "layerOpacitySlider", 0, 1, false, 1 },
        { "resetButton", 0, 0, false, 0 },
        { "softPaintSlider", 0, 1, true, 0 },
        { "colorEnhanceLinkButton", 0, 1, true, 0 },
    };
    for (const auto& rule : rules)
    {
        CountingDocument document;
        OriginalLayer layer;
        layer.setLayerCallback (&document);
        SxImageRgbaBytes below (W, H);
        LayerRenderInfo info;
        info.runningComposite = &below;
        info.baseOutput = &document.source;
        layer.ensureRenderBuffer (info);
        // Cleared here, so a set flag below can only come from the control.
        layer.setNeedsRender (false);
        // A slider stands in for the buttons too, since the layer picks its action by the
        // component's name.
        auto slider = std::make_unique<juce::Slider> (rule.name);
        // Wide enough for a size of 150, which a slider's default range would cut. The value is
        // set silently, so the direct call below is the only notification.
        slider->setRange (0.0, 1000.0);
        slider->setValue (rule.value, juce::dontSendNotification);
        layer.controlChanged (slider.get());
        EXPECT_EQ (document.undoSteps, rule.undoSteps) << rule.name;
        EXPECT_EQ (layer.needsRender(), rule.renders) << rule.name;
        EXPECT_EQ (document.regions, rule.regions) << rule.name;
    }
    // The soft paint layer's brush, not the painting layers'.
    EXPECT_EQ (getSoftMaskBrushSettings().size, 150.0f);
    EXPECT_EQ (getSoftMaskBrushSettings().brushOnOpacity, 0.5f);
    EXPECT_EQ (getSoftMaskBrushSettings().brushOffOpacity, 0.25f);
    EXPECT_EQ (getMaskBrushSettings().size, 120.0f);
}

TEST (SoftPaintControls, TheToolsStepTheirSizeAndComeBackAsLeft)
{
    FreshShared shared;
    CountingDocument document;
    OriginalLayer layer;
    layer.setLayerCallback (&document);
    layer.buildToolsInterface();
    SxBrushLineTool* on = nullptr;
    SxBrushLineTool* off = nullptr;
    // Any line tool not named brushOnTool is taken as the off brush, so the two checks below need
    // one of each.
    for (auto* tool : layer.getToolkitTools())
        if (auto* t = dynamic_cast<SxBrushLineTool*> (tool))
            (t->getName() == "brushOnTool" ? on : off) = t;
    ASSERT_NE (on, nullptr);
    ASSERT_NE (off, nullptr);
    EXPECT_EQ (on->getBrushHardness(), 1.0f);
    EXPECT_EQ (document.current, on);
    // A plain size slider, not the brush-size one.
    auto* size = dynamic_cast<SxSlider*> (findNamed (*on->getOptionsComponent(), "manualBrushSizeSlider"));
    ASSERT_NE (size, nullptr);
    // The cast above would accept a derived slider as well; comparing the type names rules that
    // out.
    EXPECT_EQ (juce::String (typeid (*size).name()), juce::String (typeid (SxSlider).name()));
    for (const char* name : { "fillButton1", "clearButton1", "invertButton1" })
        EXPECT_NE (findNamed (*on->getOptionsComponent(), name), nullptr) << name;

    struct Step { float from; juce::juce_wchar key; float to; };
    // A step is 20, held to at most 400: 390 would reach 410 and stops at 400.
    for (const auto& step : { Step { 30.0f, '[', 10.0f }, Step { 390.0f, ']', 400.0f }, Step { 120.0f, ']', 140.0f } })
    {
        // Sets the shared size and not the tool's, so the key has to start from the shared value,
        // write it back and pass it on to the tool.
        getSoftMaskBrushSettings().size = step.from;
        EXPECT_TRUE (layer.keyPressed (juce::KeyPress (0, 0, step.key)));
        EXPECT_EQ (getSoftMaskBrushSettings().size, step.to) << step.from;
        EXPECT_EQ (on->getBrushSize(), step.to);
    }
    // E and B switch the tool but return false, unlike the bracket keys.
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('E', 0, 'E')));
    EXPECT_EQ (document.current, off);
    EXPECT_FALSE (layer.keyPressed (juce::KeyPress ('B', 0, 'B')));
    EXPECT_EQ (document.current, on);
    // Leaves the off brush current, so that tearing down the interface has a choice other than the
    // default to remember.
    layer.keyPressed (juce::KeyPress ('E', 0, 'E'));
    layer.destroyControls();
    EXPECT_EQ (getSoftMaskBrushSettings().lastTool, MaskBrushSettings::Tool::brushOff);
    EXPECT_EQ (getMaskBrushSettings().lastTool, MaskBrushSettings::Tool::brushOn);
    layer.buildToolsInterface();
    // Found by name, since the pointers above belong to the interface already torn down.
    EXPECT_EQ (juce::String (dynamic_cast<juce::Component*> (document.current)->getName()), "brushOffTool");
    layer.destroyControls();
}

TEST (SoftPaintPages, TheAdjustPageHoldsItsRows)
{
    FreshShared shared;
    BuiltArchive archive;
    OriginalLayer layer;
    // Only the presence of each row is checked, by component name, so renaming a control breaks
    // this test.
    layer.buildSettingsInterface();
    for (const char* name : { "layerOpacitySlider", "canvasStrengthSlider", "canvasStrengthLinkButton", "colorEnhanceSlider",
                              "colorEnhanceLinkButton", "softPaintSlider", "artisticFinishStrengthSlider",
                              "artisticFinishLinkButton", "artisticFinishImageList" })
        EXPECT_NE (findOnPages (layer, name), nullptr) << name;
    layer.destroyControls();
}
