/*
 * Holds the starting settings of each layer class and the table of factory presets, both as text
 * of space-separated name=value settings. factoryBaseSettings joins the parts of one class's row
 * into a single string, while getFactoryPresetDefinitions hands out a list in which each preset
 * names its file and its layers, canvas first. A layer in that list gives mainly the values in
 * which it differs from its class's base, so the two tables have to be read together, matched by
 * class name. Both tables are built on their first use and are only read afterwards.
 */
#include "content/presets/FactoryPresetDefinitions.h"

namespace
{
// The settings every layer class stores, with the values a factory preset starts from.
// The links across painting layers are off in every preset, and their shared values are
// given whole, because loading a preset sets them for the process.
const char* const layerBase = "layerName= subLayersShown=1 layerOpacity=1 visible=1 compositeMode=0";
// Four classes take these seven settings: QuellaroEffect, ImpressionEffect, SmudgeEffect and
// GardenQuellaroEffect. The soft paint string below repeats the same seven under a prefix, so a
// value changed here must be changed there too, or a preset such as 30 Portrait Warm, which has
// both kinds of layer, would carry two different values for one link. Each piece of a split
// literal ends in a space, because the compiler glues the pieces together with nothing between;
// without it two settings would run into one.
const char* const linkValues = "artisticFinishFilenameGlobal=Artistic_01 canvasStrengthLinked=0 colorEnhanceLinked=0 "
                               "artisticFinishLinked=0 canvasStrengthGlobal=0.3 colorEnhanceStrengthGlobal=0.3 "
                               "artisticFinishStrengthGlobal=0.3";
// The soft paint layer stores the same links under the painting layers' class prefix.
const char* const softPaintLinkValues = "QuellaroEffect::canvasStrengthLinked=0 QuellaroEffect::colorEnhanceLinked=0 "
                                        "QuellaroEffect::artisticFinishLinked=0 QuellaroEffect::canvasStrengthGlobal=0.3 "
                                        "QuellaroEffect::colorEnhanceStrengthGlobal=0.3 "
                                        "QuellaroEffect::artisticFinishStrengthGlobal=0.3 "
                                        "QuellaroEffect::artisticFinishFilenameGlobal=Artistic_01";
const char* const paintingRow = "seed=10 mBrushSize=0.35 brushThickness=0.75 brushStyle=1 overlayStrength=0 "
                                "overlayTextureFileName=Artistic_01 mVariation=0.3 canvasDepth=0.3 saturation=0.15 "
                                "hueShift=0 strokeColorShift=0 bristleDepth=0.4 bristleStrength=0.35 bristleStyle=0 "
                                "spill=0.35 initialFill=1 docSize.x=0 docSize.y=0 pointMaskListCount=0 "
                                "detailBrushSize=0.15";

// One class's base settings, kept as separate parts so that rows can share the strings above
// instead of repeating them. The parts are joined with a single space, so none of them needs a
// space at its start or end. Their order is kept in the joined text, which matters where a later
// part names a setting again.
struct BaseRow
{
    // The key of the row: it must match, letter for letter and in the same case, the class name
    // used in the preset layers. It is a bare pointer that owns nothing, which holds because the
    // rows fill it from string literals, and those live as long as the program.
    const char* className;
    juce::StringArray parts;
};

// Gives the table behind factoryBaseSettings, with one row for each of the seven classes that the
// presets use. A preset layer of a new class needs a row here as well, since the lookup otherwise
// yields an empty string for it.
const std::vector<BaseRow>& baseRows()
{
    // In a row the general parts come first and the class's own part after them, and this order
    // should stay. ImpressionEffect shows why: paintingRow brings brushStyle=1 and the last part
    // brushStyle=8, and joining removes no duplicates, so the text holds both, with the class's
    // own value second. OriginalLayer and AgedPaint leave paintingRow out and list their settings
    // themselves, so a setting added to paintingRow doesn't reach them. In the canvas row,
    // edgePlacement is a whole property list held as one value, which is why it stands in single
    // quotes.
    static const std::vector<BaseRow> rows {
        { "CanvasEffectV2", { layerBase, "canvasDepth=0.5 quellaroCanvasScale=0.5 canvasStyle=0 canvasColor.red=255 "
                                         "canvasColor.green=255 canvasColor.blue=255 canvasColor.alpha=255 "
                                         "canvasColorStrength=1 artisticEdge=0.75 edgeImageName=aNone "
                                         "paintedEdgeStrength=0 strokeSizeStrength=0.75 canvasBlendStrength=0.75 "
                                         "paintedEdgeStyleMode=0 customEdgeName= edgePlacement='<plist><dict>"
                                         "<key>origImageSize.x</key><string>1000</string><key>origImageSize.y</key>"
                                         "<string>1000</string><key>transform.center.x</key><string>500</string>"
                                         "<key>transform.center.y</key><string>500</string><key>transform.scale.x</key>"
                                         "<string>1000</string><key>transform.scale.y</key><string>1000</string>"
                                         "<key>transform.orientation</key><string>0</string><key>isSelected</key>"
                                         "<string>0</string></dict></plist>'" } },
        { "QuellaroEffect", { layerBase, paintingRow, linkValues } },
        { "ImpressionEffect", { layerBase, paintingRow, linkValues, "brushStyle=8 strokeAngleAdjust=0" } },
        { "SmudgeEffect", { layerBase, paintingRow, linkValues } },
        // The colours come from the fixed palette colorPalette names.
        { "GardenQuellaroEffect", { layerBase, paintingRow, linkValues, "colorPalette=1 effectStyle=0" } },
        { "OriginalLayer", { layerBase, "overlayStrength=0 overlayTextureFileName=Artistic_01 canvasDepth=0.3",
                             softPaintLinkValues, "saturation=0.5 initialFill=1 docSize.x=0 docSize.y=0 "
                             "pointMaskListCount=0 softPaintStrength=0.85" } },
        // Filled over the whole picture: a new aged paint layer shows nothing until brushed in.
        { "AgedPaint", { layerBase, "crackStyle=1 spacing=0.45 branching=0.45 irregularity=0.4 alignment=0.5 "
                                    "paintSensitivity=0.5 depth=0.5 shadowColorStrength=0.5 shadowColor.red=40 "
                                    "shadowColor.green=30 shadowColor.blue=22 shadowColor.alpha=255 variation=0.3 "
                                    "direction=1.5708 initialFill=1 docSize.x=0 docSize.y=0 pointMaskListCount=0" } },
    };
    // Returning a reference is sound because the table is a function-local static: it is built
    // once, on the first call, even if several threads arrive together, and then lasts until the
    // program ends.
    return rows;
}

// The canvas under every preset: its weave, its strength and its painted edge.
FactoryPresetLayer canvas (const char* values)
{
    // The values are only the departures from the CanvasEffectV2 base row, so related settings
    // have to be given together. The base has paintedEdgeStrength=0, so each preset that names an
    // edgeImageName also gives a strength; with the name alone the strength would stay at 0. In
    // the same way the base colour is white, 255 in each channel, and each tinted canvas gives
    // red, green and blue, since a channel left out would stay at 255.
    return { "CanvasEffectV2", values };
}
}

// Builds the text anew on each call by joining the matching row's parts with spaces. For
// SmudgeEffect that is layerBase, then paintingRow, then linkValues. The result is a string of the
// caller's own, so changing it leaves the table as it was.
juce::String factoryBaseSettings (const juce::String& className)
{
    // The comparison is of the text, not of the pointers, so a name built at run time matches too.
    // The first match ends the search, so a second row for the same class would never be reached.
    for (const auto& row : baseRows())
        if (className == row.className)
            return row.parts.joinIntoString (" ");
    // An unknown class is no error here but an empty string. As no row in the table is empty, a
    // caller can take an empty result to mean that the class has no base settings.
    return {};
}

// The returned list is shared and constant, and it stays valid until the program ends, so callers
// may keep references into it. The layers come without their base settings; those are fetched
// separately by passing the layer's class name to factoryBaseSettings.
const std::vector<FactoryPresetDefinition>& getFactoryPresetDefinitions()
{
    // The seeds follow a pattern worth keeping when a preset is added. The first painting layer
    // takes the number in the preset's name, and a second one takes that number plus 50: 24 Ultra
    // Prima has 24 and 74, 09 Thick Paint has 9 and 59. The two presets numbered 00 use 40 and 41
    // instead, so no seed occurs twice. The seven GardenQuellaroEffect presets likewise use
    // colorPalette 1 to 7 once each. A value equal to the base may still be written out, as
    // hueShift=0 is in 18 Somber Day.
    static const std::vector<FactoryPresetDefinition> presets {
        { "24 Ultra Prima.pre",
          { canvas ("canvasDepth=0.45 edgeImageName=Brushed_Edge_01 paintedEdgeStrength=0.7"),
            { "QuellaroEffect", "seed=24 mBrushSize=0.7 brushThickness=0.9 brushStyle=2 mVariation=0.45 saturation=0.25 "
                                "bristleDepth=0.55 bristleStrength=0.6 spill=0.25" },
            { "ImpressionEffect", "seed=74 mBrushSize=0.85 brushThickness=0.85 brushStyle=9 canvasDepth=0.5 "
                                  "bristleDepth=0.7 bristleStrength=0.7 strokeAngleAdjust=0.2 layerOpacity=0.7" } } },
        { "12 Meringue.pre",
          { canvas ("canvasDepth=0.35 quellaroCanvasScale=0.35 canvasColor.red=250 canvasColor.green=244 canvasColor.blue=232"),
            { "SmudgeEffect", "seed=12 mBrushSize=0.55 brushThickness=0.95 brushStyle=5 mVariation=0.2 saturation=0.05 "
                              "bristleStyle=2 bristleDepth=0.6 bristleStrength=0.25 spill=0.5" } } },
        { "21 Tache Dabs.pre",
          { canvas ("canvasDepth=0.4 edgeImageName=Dry_Brush_Edge paintedEdgeStrength=0.6 paintedEdgeStyleMode=1"),
            { "QuellaroEffect", "seed=21 mBrushSize=0.4 brushStyle=0 mVariation=0.35 saturation=0.2 spill=0.4" },
            { "ImpressionEffect", "seed=71 mBrushSize=0.6 brushThickness=0.8 brushStyle=8 bristleDepth=0.65 "
                                  "bristleStrength=0.6 strokeAngleAdjust=0.5 layerOpacity=0.85" } } },
        { "00 Aged Paint Dark.pre",
          { canvas ("canvasDepth=0.4 canvasColor.red=238 canvasColor.green=228 canvasColor.blue=206"),
            { "SmudgeEffect", "seed=40 mBrushSize=0.45 brushThickness=0.85 brushStyle=2 mVariation=0.3 saturation=0.1 "
                              "hueShift=0.03 bristleDepth=0.5 bristleStrength=0.45 spill=0.35" },
            { "AgedPaint", "crackStyle=1 spacing=0.35 branching=0.6 irregularity=0.5 depth=0.75 shadowColorStrength=0.7 "
                           "variation=0.2" } } },
        { "28 Portrait Light.pre",
          { canvas ("canvasDepth=0.3 quellaroCanvasScale=0.4 edgeImageName=Soft_Vignette paintedEdgeStrength=0.5"),
            { "QuellaroEffect", "seed=28 mBrushSize=0.25 brushThickness=0.6 brushStyle=3 mVariation=0.2 saturation=0.2 "
                                "bristleStyle=2 bristleDepth=0.3 bristleStrength=0.25 spill=0.6 overlayStrength=0.35 "
                                "overlayTextureFileName=Artistic_02 detailBrushSize=0.1" } } },
        { "01 Artistic Touch.pre",
          { canvas ("canvasDepth=0.5 edgeImageName=Brushed_Edge_02 paintedEdgeStrength=0.75"),
            { "QuellaroEffect", "seed=1 mBrushSize=0.4 brushThickness=0.75 brushStyle=1 mVariation=0.35 saturation=0.15 "
                                "bristleDepth=0.45 bristleStrength=0.45 spill=0.35 overlayStrength=0.2" } } },
        { "30 Portrait Warm.pre",
          { canvas ("canvasDepth=0.3 canvasColor.red=252 canvasColor.green=236 canvasColor.blue=214 canvasColorStrength=0.8"),
            { "SmudgeEffect", "seed=30 mBrushSize=0.3 brushThickness=0.7 brushStyle=4 mVariation=0.25 saturation=0.3 "
                              "hueShift=0.02 strokeColorShift=0.15 bristleStyle=2 bristleDepth=0.3 bristleStrength=0.3 "
                              "spill=0.6" },
            { "OriginalLayer", "saturation=0.55 canvasDepth=0.25 softPaintStrength=0.6" } } },
        { "26 Field Flowers.pre",
          { canvas ("canvasDepth=0.45 quellaroCanvasScale=0.6 edgeImageName=Torn_Paper_Edge paintedEdgeStrength=0.6"),
            { "GardenQuellaroEffect", "seed=26 mBrushSize=0.45 brushStyle=1 colorPalette=5 effectStyle=1 "
                                      "overlayStrength=0.55 saturation=0.3 mVariation=0.4" } } },
        { "25 Color Strokes.pre",
          { canvas ("canvasDepth=0.4"),
            { "QuellaroEffect", "seed=25 mBrushSize=0.45 brushThickness=0.8 brushStyle=6 mVariation=0.55 saturation=0.45 "
                                "strokeColorShift=0.6 bristleStrength=0.5 spill=0.3" } } },
        { "16 Natural Light.pre",
          { canvas ("canvasDepth=0.35 edgeImageName=Brushed_Edge_01 paintedEdgeStrength=0.5"),
            { "SmudgeEffect", "seed=16 mBrushSize=0.4 brushThickness=0.7 brushStyle=0 mVariation=0.3 saturation=0.1 "
                              "bristleDepth=0.35 bristleStrength=0.4 spill=0.4 overlayStrength=0.25 "
                              "overlayTextureFileName=Artistic_03" } } },
        { "02 Brushed Light.pre",
          { canvas ("canvasDepth=0.4 edgeImageName=Brushed_Edge_02 paintedEdgeStrength=0.65"),
            { "QuellaroEffect", "seed=2 mBrushSize=0.6 brushThickness=0.7 brushStyle=1 mVariation=0.4 saturation=0.2 "
                                "bristleDepth=0.5 bristleStrength=0.55" },
            { "QuellaroEffect", "seed=52 mBrushSize=0.3 brushThickness=0.6 brushStyle=4 mVariation=0.3 saturation=0.3 "
                                "bristleDepth=0.35 bristleStrength=0.4 spill=0.5 overlayStrength=0.4 "
                                "overlayTextureFileName=Artistic_04 layerOpacity=0.75" } } },
        { "23 Ultra Tache.pre",
          { canvas ("canvasDepth=0.55 quellaroCanvasScale=0.65"),
            { "ImpressionEffect", "seed=23 mBrushSize=0.9 brushThickness=0.9 brushStyle=10 mVariation=0.5 saturation=0.3 "
                                  "bristleDepth=0.8 bristleStrength=0.8 strokeAngleAdjust=0.35" } } },
        { "04 Dazzle Light.pre",
          { canvas ("canvasDepth=0.35"),
            { "QuellaroEffect", "seed=4 mBrushSize=0.35 brushThickness=0.7 brushStyle=3 mVariation=0.4 saturation=0.6 "
                                "bristleDepth=0.3 bristleStrength=0.3 overlayStrength=0.55 "
                                "overlayTextureFileName=Artistic_05" } } },
        { "19 Sunset.pre",
          { canvas ("canvasDepth=0.4 canvasColor.red=246 canvasColor.green=228 canvasColor.blue=204 "
                    "edgeImageName=Brushed_Oval paintedEdgeStrength=0.55"),
            { "GardenQuellaroEffect", "seed=19 mBrushSize=0.5 brushStyle=2 colorPalette=6 effectStyle=0 "
                                      "overlayStrength=0.6 saturation=0.25" } } },
        { "00 Aged Paint Light.pre",
          { canvas ("canvasDepth=0.35 canvasColor.red=244 canvasColor.green=238 canvasColor.blue=224"),
            { "SmudgeEffect", "seed=41 mBrushSize=0.4 brushThickness=0.75 brushStyle=1 mVariation=0.25 saturation=0.15 "
                              "bristleDepth=0.4 bristleStrength=0.35 spill=0.4" },
            { "AgedPaint", "crackStyle=0 spacing=0.55 branching=0.35 irregularity=0.3 alignment=0.6 depth=0.4 "
                           "shadowColorStrength=0.45 shadowColor.red=236 shadowColor.green=226 shadowColor.blue=204 "
                           "variation=0.6 direction=0.8" } } },
        { "05 Fairy Lights.pre",
          { canvas ("canvasDepth=0.3"),
            { "QuellaroEffect", "seed=5 mBrushSize=0.3 brushThickness=0.65 brushStyle=5 mVariation=0.5 saturation=0.4 "
                                "strokeColorShift=0.25 bristleStrength=0.3 overlayStrength=0.7 "
                                "overlayTextureFileName=Artistic_02" } } },
        { "10 Dusty Lilac.pre",
          { canvas ("canvasDepth=0.45 quellaroCanvasScale=0.45"),
            { "GardenQuellaroEffect", "seed=10 mBrushSize=0.4 brushStyle=0 colorPalette=1 effectStyle=1 "
                                      "overlayStrength=0.5 saturation=0.05" } } },
        { "20 Tache of Light.pre",
          { canvas ("canvasDepth=0.4 edgeImageName=Dry_Brush_Edge paintedEdgeStrength=0.5"),
            { "ImpressionEffect", "seed=20 mBrushSize=0.7 brushThickness=0.8 brushStyle=9 mVariation=0.35 saturation=0.35 "
                                  "bristleDepth=0.6 bristleStrength=0.65 strokeAngleAdjust=0.6 overlayStrength=0.3 "
                                  "overlayTextureFileName=Artistic_03" } } },
        { "11 Fading Light.pre",
          { canvas ("canvasDepth=0.3 canvasColor.red=244 canvasColor.green=240 canvasColor.blue=230"),
            { "SmudgeEffect", "seed=11 mBrushSize=0.5 brushThickness=0.6 brushStyle=7 mVariation=0.25 saturation=0 "
                              "bristleStyle=2 bristleDepth=0.25 bristleStrength=0.2 layerOpacity=0.85 "
                              "overlayStrength=0.3 overlayTextureFileName=Artistic_01" } } },
        { "27 Portrait.pre",
          { canvas ("canvasDepth=0.35 edgeImageName=Square_Border paintedEdgeStrength=0.45 paintedEdgeStyleMode=2"),
            { "QuellaroEffect", "seed=27 mBrushSize=0.2 brushThickness=0.65 brushStyle=3 mVariation=0.15 saturation=0.1 "
                                "bristleStyle=2 bristleDepth=0.3 bristleStrength=0.3 spill=0.7 detailBrushSize=0.08" } } },
        { "09 Thick Paint.pre",
          { canvas ("canvasDepth=0.6 quellaroCanvasScale=0.6"),
            { "QuellaroEffect", "seed=9 mBrushSize=0.65 brushThickness=1 brushStyle=2 mVariation=0.4 saturation=0.2 "
                                "bristleStyle=1 bristleDepth=0.75 bristleStrength=0.6" },
            { "QuellaroEffect", "seed=59 mBrushSize=0.4 brushThickness=1 brushStyle=5 mVariation=0.35 saturation=0.25 "
                                "bristleStyle=1 bristleDepth=0.7 bristleStrength=0.55 spill=0.45" } } },
        { "03 Silver Lining.pre",
          { canvas ("canvasDepth=0.4 canvasColor.red=236 canvasColor.green=240 canvasColor.blue=244"),
            { "QuellaroEffect", "seed=3 mBrushSize=0.45 brushThickness=0.7 brushStyle=6 mVariation=0.3 saturation=0 "
                                "strokeColorShift=0.1 bristleDepth=0.45 bristleStrength=0.5 overlayStrength=0.35 "
                                "overlayTextureFileName=Artistic_04" } } },
        { "15 Midnight Magic.pre",
          { canvas ("canvasDepth=0.5 edgeImageName=Brushed_Oval paintedEdgeStrength=0.7"),
            { "GardenQuellaroEffect", "seed=15 mBrushSize=0.45 brushStyle=4 colorPalette=2 effectStyle=0 "
                                      "overlayStrength=0.65 saturation=0.2 layerOpacity=0.9" } } },
        { "13 Lemonade.pre",
          { canvas ("canvasDepth=0.35"),
            { "GardenQuellaroEffect", "seed=13 mBrushSize=0.35 brushStyle=3 colorPalette=3 effectStyle=1 "
                                      "overlayStrength=0.45 saturation=0.35" } } },
        { "14 Little Blue.pre",
          { canvas ("canvasDepth=0.4 canvasColor.red=236 canvasColor.green=242 canvasColor.blue=250"),
            { "GardenQuellaroEffect", "seed=14 mBrushSize=0.4 brushStyle=6 colorPalette=4 effectStyle=0 "
                                      "overlayStrength=0.55 saturation=0.1" } } },
        { "29 Portrait Medium.pre",
          { canvas ("canvasDepth=0.4 edgeImageName=Soft_Vignette paintedEdgeStrength=0.6"),
            { "QuellaroEffect", "seed=29 mBrushSize=0.3 brushThickness=0.7 brushStyle=4 mVariation=0.2 saturation=0.15 "
                                "bristleStyle=2 bristleDepth=0.35 bristleStrength=0.35 spill=0.55 detailBrushSize=0.12" } } },
        { "22 Tachism.pre",
          { canvas ("canvasDepth=0.5 edgeImageName=Torn_Paper_Edge paintedEdgeStrength=0.7"),
            { "QuellaroEffect", "seed=22 mBrushSize=0.55 brushStyle=8 mVariation=0.6 saturation=0.3 strokeColorShift=0.3 "
                                "spill=0.2" },
            { "ImpressionEffect", "seed=72 mBrushSize=0.8 brushThickness=0.9 brushStyle=10 bristleDepth=0.75 "
                                  "bristleStrength=0.75 strokeAngleAdjust=0.8 layerOpacity=0.8" } } },
        { "18 Somber Day.pre",
          { canvas ("canvasDepth=0.45 canvasColor.red=226 canvasColor.green=226 canvasColor.blue=222"),
            { "SmudgeEffect", "seed=18 mBrushSize=0.45 brushThickness=0.8 brushStyle=1 mVariation=0.3 saturation=0 "
                              "hueShift=0 bristleDepth=0.5 bristleStrength=0.45 spill=0.3 layerOpacity=0.9" } } },
        { "17 Poignant Purple.pre",
          { canvas ("canvasDepth=0.45 edgeImageName=Brushed_Edge_02 paintedEdgeStrength=0.6"),
            { "GardenQuellaroEffect", "seed=17 mBrushSize=0.45 brushStyle=5 colorPalette=7 effectStyle=1 "
                                      "overlayStrength=0.6 saturation=0.25" } } },
        { "08 Mottled Strokes.pre",
          { canvas ("canvasDepth=0.45"),
            { "QuellaroEffect", "seed=8 mBrushSize=0.5 brushThickness=0.8 brushStyle=7 mVariation=0.6 saturation=0.2 "
                                "bristleDepth=0.5 bristleStrength=0.5 overlayStrength=0.6 "
                                "overlayTextureFileName=Artistic_03" } } },
        { "06 Light Depth.pre",
          { canvas ("canvasDepth=0.7 quellaroCanvasScale=0.7 canvasStyle=1"),
            { "QuellaroEffect", "seed=6 mBrushSize=0.4 brushThickness=0.85 brushStyle=2 mVariation=0.3 canvasDepth=0.6 "
                                "saturation=0.3 bristleDepth=0.7 bristleStrength=0.6" } } },
        { "07 Mottled Light.pre",
          { canvas ("canvasDepth=0.35"),
            { "QuellaroEffect", "seed=7 mBrushSize=0.35 brushThickness=0.7 brushStyle=0 mVariation=0.55 saturation=0.35 "
                                "bristleStrength=0.35 overlayStrength=0.8 overlayTextureFileName=Artistic_05" } } },
    };
    // The presets come back in the order written above, which doesn't follow their numbers: 24
    // Ultra Prima is first and 07 Mottled Light last. A caller that wants them by number has to
    // sort them itself.
    return presets;
}
