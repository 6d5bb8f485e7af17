/*
 * Follows the canvas layer's settings through a property set and back, through a reset, and out to
 * the keys it shares with other layers. Saving writes the fields in a fixed order and the edge
 * placement last; loading fills a second layer, which is compared field by field. A custom edge
 * picture is stored in one of two ways, depending on whether the context is nested. An effect
 * stored under the older class name must come back as the current class. The layer needs a
 * callback with a photo before it saves or loads, because the placement is tied to the photo's
 * size.
 */
#include "FinishingTestSupport.h"

#include "effects/finishing/CanvasEffect.h"
#include "foundation/data/SharedHelpers.h"
#include "foundation/data/SxPropertySet.h"
#include "layers/LayerRegistry.h"

#include <gtest/gtest.h>

namespace
{
void registerCanvasPrototypes()
{
    // A local static is initialised once in a process, so calling this from several tests still
    // registers the prototypes a single time.
    static const bool registered = []
    {
        registerEffectPrototype (std::make_unique<CanvasEffect>());
        registerEffectPrototype (std::make_unique<CanvasEffectV2>());
        return true;
    }();
    (void) registered;
}

// The strengths all differ from one another, so two keys swapped in saving or loading cannot
// cancel out unnoticed.
void setDistinctSettings (CanvasEffectV2& c)
{
    c.canvasDepth = 0.3f;
    c.canvasScale = 0.625f;
    c.canvasStyle = 1;
    const uint8_t colour[4] = { 7, 200, 100, 50 };
    std::memcpy (c.canvasColor, colour, 4);
    c.canvasColorStrength = 0.5f;
    c.artisticEdge = 0.25f;
    c.edgeImageName = "someEdge";
    c.paintedEdgeStrength = 0.375f;
    c.strokeSizeStrength = 0.125f;
    c.canvasBlendStrength = 0.875f;
    c.paintedEdgeStyleMode = CanvasEffectV2::artisticEdgeStyle;
}
}

TEST (CanvasSettings, RoundTripWithACustomEdgeInBothStoredFormsAndAMovedPlacement)
{
    BuiltArchive archive;
    TestPhotoHolder photo (64, 48);
    FinishingShell shell;
    shell.photo = photo.image;

    for (bool nested : { false, true })
    {
        CanvasEffectV2 source;
        source.setLayerCallback (&shell);
        setDistinctSettings (source);
        SxImageRgbaBytes picture (5, 4);
        picture.fill (packColour (255, 90, 30, 30));
        // One white pixel off the centre makes the mask uneven. A mask that came back flipped,
        // shifted or blank would then fail the comparison.
        picture.setPixel (packColour (255, 255, 255, 255), 1, 2);
        source.customEdgeChosen (picture, "myEdge.png");
        auto& placement = *source.getPlacements().front();  // in the photo's pixels
        placement.center = SxPoint (20.0f, 30.0f);
        placement.scale = SxPoint (40.0f, 24.0f);
        placement.orientation = 0.5;

        LayerSettingsContext context;
        context.nested = nested;
        SxPropertySet set;
        source.saveSettings (set, context);

        // Stored sets are compared by order as well as content: each key must come straight after
        // the one before it. A missing key has index -1 and breaks the chain too.
        const auto keys = set.getAllProperties().getAllKeys();
        const juce::StringArray ordered { "compositeMode", "canvasDepth", "quellaroCanvasScale", "canvasStyle",
                                          "canvasColor.red", "canvasColor.green", "canvasColor.blue", "canvasColor.alpha",
                                          "canvasColorStrength", "artisticEdge", "edgeImageName", "paintedEdgeStrength",
                                          "strokeSizeStrength", "canvasBlendStrength", "paintedEdgeStyleMode",
                                          "customEdgeName" };
        for (int i = 1; i < ordered.size(); ++i)
            EXPECT_EQ (keys.indexOf (ordered[i]), keys.indexOf (ordered[i - 1]) + 1) << ordered[i];
        EXPECT_EQ (keys[keys.size() - 1], "edgePlacement");
        // A nested set carries the picture as an alpha image under its file name. Otherwise it is
        // written into the set itself as customEdge_data. The two forms exclude each other.
        EXPECT_EQ (set.containsKey ("customEdge_data"), ! nested);
        EXPECT_EQ (set.findAlphaImage ("myEdge.png") != nullptr, nested);

        CanvasEffectV2 target;
        target.setLayerCallback (&shell);
        target.loadSettings (set, context);
        EXPECT_FLOAT_EQ (target.canvasDepth, 0.3f);
        EXPECT_FLOAT_EQ (target.canvasScale, 0.625f);
        EXPECT_EQ (target.canvasStyle, 1);
        EXPECT_EQ (std::memcmp (target.canvasColor, source.canvasColor, 4), 0);
        EXPECT_FLOAT_EQ (target.canvasColorStrength, 0.5f);
        EXPECT_FLOAT_EQ (target.artisticEdge, 0.25f);
        EXPECT_EQ (target.edgeImageName, "someEdge");
        EXPECT_FLOAT_EQ (target.paintedEdgeStrength, 0.375f);
        EXPECT_FLOAT_EQ (target.strokeSizeStrength, 0.125f);
        EXPECT_FLOAT_EQ (target.canvasBlendStrength, 0.875f);
        // The source was set to the artistic style at first; choosing a custom edge switched it,
        // and the switched style is what was stored.
        EXPECT_EQ (target.paintedEdgeStyleMode, CanvasEffectV2::customEdgeStyle);
        EXPECT_EQ (target.customEdgeName, "myEdge.png");
        ASSERT_NE (target.getCustomEdge(), nullptr) << nested;
        EXPECT_TRUE (sameMask (*target.getCustomEdge(), *source.getCustomEdge()));
        // The placement passes through a stored form on its way, so it is compared with a
        // tolerance and not exactly.
        EXPECT_NEAR (target.edgePlacement.center.x, 20.0f, 0.01f);
        EXPECT_NEAR (target.edgePlacement.center.y, 30.0f, 0.01f);
        EXPECT_NEAR (target.edgePlacement.scale.x, 40.0f, 0.01f);
        EXPECT_NEAR (target.edgePlacement.orientation, 0.5, 1e-4);
    }
}

TEST (CanvasSettings, MissingKeysKeepTheEdgeStrengthsAndGiveAWhiteGroundOverTheWholeImage)
{
    BuiltArchive archive;
    TestPhotoHolder photo (60, 40);
    FinishingShell shell;
    shell.photo = photo.image;
    CanvasEffectV2 canvas;
    canvas.setLayerCallback (&shell);
    setDistinctSettings (canvas);

    // The layer already holds distinct values, which shows the two kinds of missing key apart.
    // Scale, colour and edge name go to fixed defaults, while the three edge strengths keep what
    // was there before.
    SxPropertySet old;
    old.setFloatValue ("canvasDepth", 0.9f);
    canvas.loadSettings (old, {});
    EXPECT_FLOAT_EQ (canvas.canvasDepth, 0.9f);
    EXPECT_FLOAT_EQ (canvas.canvasScale, 0.5f);
    EXPECT_EQ (canvas.edgeImageName, "aNone");
    EXPECT_FLOAT_EQ (canvas.paintedEdgeStrength, 0.375f);  // kept
    EXPECT_FLOAT_EQ (canvas.strokeSizeStrength, 0.125f);
    EXPECT_FLOAT_EQ (canvas.canvasBlendStrength, 0.875f);
    EXPECT_EQ (canvas.paintedEdgeStyleMode, CanvasEffectV2::artisticEdgeStyle);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (canvas.canvasColor[i], 255) << i;
    // Without a stored placement the edge covers the whole 60 x 40 photo: its centre is at x = 30
    // and its height is 40.
    EXPECT_FLOAT_EQ (canvas.edgePlacement.center.x, 30.0f);
    EXPECT_FLOAT_EQ (canvas.edgePlacement.scale.y, 40.0f);
}

TEST (CanvasSettings, ResetGivesAWhiteGroundAndRandomisesWithinRanges)
{
    BuiltArchive archive;
    const auto edges = getResourceNames ("Thumbnail_Edges", false);
    // A new layer is reset each time because the values are random; twenty rounds make a wrong
    // range likely to show.
    for (int i = 0; i < 20; ++i)
    {
        CanvasEffectV2 canvas;
        canvas.canvasColorStrength = 0.2f;
        canvas.canvasColor[1] = 3;
        canvas.resetToDefaults();
        EXPECT_FLOAT_EQ (canvas.canvasColorStrength, 1.0f);
        EXPECT_EQ (canvas.canvasColor[1], 255);
        EXPECT_GE (canvas.canvasDepth, 0.2f);
        EXPECT_LE (canvas.canvasDepth, 0.5f);
        EXPECT_GE (canvas.canvasScale, 0.4f);
        EXPECT_LE (canvas.canvasScale, 0.6f);
        EXPECT_GE (canvas.paintedEdgeStrength, 0.25f);
        EXPECT_TRUE (canvas.paintedEdgeStyleMode == 0 || canvas.paintedEdgeStyleMode == 1);
        EXPECT_TRUE (canvas.canvasStyle == 0 || canvas.canvasStyle == 1);
        // The random edge must be one of the archive's thumbnails, or the layer would name an edge
        // the list cannot offer.
        EXPECT_TRUE (edges.contains (canvas.edgeImageName)) << canvas.edgeImageName;
    }
}

TEST (CanvasSettings, LoadingAndControlChangesPublishTheSharedKeys)
{
    BuiltArchive archive;
    LayerManager manager;
    auto layer = std::make_unique<CanvasEffectV2>();
    // The manager takes ownership of the layer, so a plain pointer is kept for the calls that
    // follow. It is valid as long as the manager holds the layer.
    auto* canvas = layer.get();
    manager.appendLayer (std::move (layer));

    SxPropertySet set;
    set.setIntValue ("canvasStyle", 1);
    set.setFloatValue ("quellaroCanvasScale", 0.75f);
    set.setFloatValue ("artisticEdge", 0.3f);
    canvas->loadSettings (set, {});
    // The fallback of -1 lies outside the valid values, so a key that was not published cannot
    // pass. The layer's own canvasStyle is shared under a longer name.
    EXPECT_EQ (manager.getSharedInt ("quellaroCanvasStyle", -1), 1);
    EXPECT_FLOAT_EQ (manager.getSharedFloat ("quellaroCanvasScale", -1.0f), 0.75f);
    EXPECT_FLOAT_EQ (manager.getSharedFloat ("artisticEdge", -1.0f), 0.3f);

    // Writing the fields publishes nothing by itself; the controlChanged call does. The scale
    // slider's change sends out the style as well, so both keys must show the new values.
    canvas->canvasStyle = 0;
    canvas->canvasScale = 0.25f;
    juce::Component slider ("canvasScaleSlider");
    canvas->controlChanged (&slider);
    EXPECT_EQ (manager.getSharedInt ("quellaroCanvasStyle", -1), 0);
    EXPECT_FLOAT_EQ (manager.getSharedFloat ("quellaroCanvasScale", -1.0f), 0.25f);
}

TEST (CanvasSettings, AStoredCanvasEffectLoadsAsTheCurrentClassWithItsKeysAndNoEdge)
{
    BuiltArchive archive;
    registerCanvasPrototypes();
    TestPhotoHolder photo (40, 30);
    FinishingShell shell;
    LayerManager manager;
    appendPhotoLayer (manager, shell, photo.image);

    SxPropertySet old;
    old.setFloatValue ("canvasDepth", 0.7f);
    old.setIntValue ("canvasStyle", 1);
    SxPropertySet stack;
    // Entries are numbered from 1, and the count covers only the stored effect. The photo layer is
    // already in the manager, so the loaded canvas ends up at index 1 of 2.
    stack.setIntValue ("LayerCount", 1);
    stack.setStringValue ("ClassName1", "CanvasEffect");
    stack.setValue ("EffectDictionary1", old.createXml ("Effect").get());
    manager.loadLayers (stack, &shell, {}, false);

    ASSERT_EQ (manager.getNumLayers(), 2);
    auto* canvas = dynamic_cast<CanvasEffectV2*> (manager.getLayer (1));
    ASSERT_NE (canvas, nullptr);
    EXPECT_EQ (getClassNameOf (*canvas), "CanvasEffectV2");
    EXPECT_FLOAT_EQ (canvas->canvasDepth, 0.7f);
    EXPECT_EQ (canvas->canvasStyle, 1);
    EXPECT_EQ (canvas->edgeImageName, "aNone");
    EXPECT_EQ (canvas->paintedEdgeStyleMode, CanvasEffectV2::artisticEdgeStyle);
    // The old set has no placement, so the edge takes the photo's full width of 40.
    EXPECT_FLOAT_EQ (canvas->edgePlacement.scale.x, 40.0f);

    const auto picture = manager.renderLayers (nullptr, false);
    ASSERT_NE (picture, nullptr);
    EXPECT_EQ (canvas->getFinishedEdge(), nullptr);
    // Without an edge the (transparent) composite lies on the ground: the ground shows.
    EXPECT_EQ (packedAlpha (picture->getPixel (20, 15)), 255);
}
