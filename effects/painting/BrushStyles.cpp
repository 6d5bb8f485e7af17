#include "effects/painting/BrushStyles.h"

#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/image/SxImageRgbaBytes.h"


namespace
{
constexpr const char* strokeGroup = archiveGroups::brushes;
constexpr const char* smallStrokeGroup = archiveGroups::brushesSmall;

const BrushStyle styles[numBrushStyles] = {
    { strokeGroup, "Brushes_05", strokeGroup, "Brushes_05_Atlas", { 1.0f, 1.0f, 1.0f } },
    { strokeGroup, "Brushes_06", strokeGroup, "Brushes_06_Atlas", { 1.15f, 0.85f, 1.0f } },
    { strokeGroup, "Brushes_Design", strokeGroup, "Brushes_Design_Atlas", { 1.5f, 0.7f, 0.65f } },
    { strokeGroup, "Quellar_Brush_New_Style_1", strokeGroup, "Quellar_Brush_New_Style_1_Atlas", { 1.0f, 1.0f, 0.25f } },
    { strokeGroup, "Quellar_Brush_New_Style_2", strokeGroup, "Quellar_Brush_New_Style_2_Atlas", { 1.15f, 0.85f, 0.25f } },
    { strokeGroup, "Quellar_Brush_New_Style_Design", strokeGroup, "Quellar_Brush_New_Style_Design_Atlas", { 1.5f, 0.85f, 0.25f } },
    { strokeGroup, "Quellar_Brush_Ver_2_1", strokeGroup, "Quellar_Brush_Ver_2_1_Atlas", { 1.2f, 0.5f, 0.25f } },
    { strokeGroup, "Quellar_Brush_Ver_2_2", strokeGroup, "Quellar_Brush_Ver_2_2_Atlas", { 1.2f, 0.5f, 0.25f } },
    { archiveGroups::brushesAbstract, "Abstract_01", archiveGroups::brushesAbstract, "Abstract_01_atlas", { 1.05f, 1.5f, 0.5f } },
    { strokeGroup, "Quellar_Brush_Ver_2_Impression_2", strokeGroup, "Quellar_Brush_Ver_2_Impression_2_Atlas", { 1.75f, 0.7f, 1.0f } },
    { strokeGroup, "Quellar_Brush_Ver_2_Impression", strokeGroup, "Quellar_Brush_Ver_2_Impression_Atlas", { 1.75f, 0.7f, 1.0f } },
};

LoadedStyleSheet loadSheet (const juce::String& imageGroup, const juce::String& imageEntry,
                            const juce::String& atlasGroup, const juce::String& atlasEntry)
{
    LoadedStyleSheet sheet;
    juce::MemoryBlock atlas;
    loadResourceData (atlasGroup, atlasEntry, atlas);
    if (atlas.isEmpty())
    {
        sheet.reason = "the atlas " + atlasGroup + "/" + atlasEntry + " is missing";
        return sheet;
    }
    sheet.image = findSharedResourceRgbaImage (imageGroup, imageEntry);
    if (sheet.image == nullptr)
    {
        sheet.reason = "the brush image " + imageGroup + "/" + imageEntry + " is missing";
        return sheet;
    }
    sheet.atlasText = atlas.toString();
    // Atlas texts describe the full-size sheets.
    sheet.frameScale = imageGroup == smallStrokeGroup ? 0.25f : 1.0f;
    return sheet;
}
} // namespace

const BrushStyle* getBrushStyle (int index) noexcept
{
    return index >= 0 && index < numBrushStyles ? &styles[index] : nullptr;
}

juce::String getBrushStyleImageGroup (const BrushStyle& style, bool smallPreview)
{
    const juce::String group (style.imageGroup);
    return smallPreview && group == strokeGroup ? juce::String (smallStrokeGroup) : group;
}

DepthSheetChoice getDepthSheetChoice (int brushStyle) noexcept
{
    DepthSheetChoice choice;
    if ((brushStyle >= 0 && brushStyle <= 5) || brushStyle == 8)
    {
        choice.imageEntry = "Brushes_Depth";
        choice.atlasEntry = "Brushes_Depth_Atlas";
    }
    else if (brushStyle == 6 || brushStyle == 7)
    {
        choice.imageEntry = styles[brushStyle].imageEntry;
        choice.atlasEntry = styles[brushStyle].atlasEntry;
        choice.factors = { 1.25f, 0.5f, 0.5f };
    }
    else if (brushStyle == 9 || brushStyle == 10)
    {
        choice.imageEntry = styles[brushStyle].imageEntry;
        choice.atlasEntry = styles[brushStyle].atlasEntry;
        choice.factors = { 3.25f, 0.2f, 0.65f };
    }
    return choice;
}

LoadedStyleSheet loadBrushStyleSheet (int brushStyle, bool smallPreview)
{
    const BrushStyle* style = getBrushStyle (brushStyle);
    if (style == nullptr)
    {
        LoadedStyleSheet none;
        none.reason = "there is no brush style " + juce::String (brushStyle);
        return none;
    }
    auto sheet = loadSheet (getBrushStyleImageGroup (*style, smallPreview), style->imageEntry,
                            style->atlasGroup, style->atlasEntry);
    sheet.multipliers = style->multipliers;
    return sheet;
}

LoadedStyleSheet loadDepthSheet (int brushStyle, bool smallPreview)
{
    const DepthSheetChoice choice = getDepthSheetChoice (brushStyle);
    if (choice.imageEntry == nullptr)
    {
        LoadedStyleSheet none;
        none.reason = "there is no depth sheet for brush style " + juce::String (brushStyle);
        return none;
    }
    return loadSheet (smallPreview ? smallStrokeGroup : strokeGroup, choice.imageEntry, strokeGroup, choice.atlasEntry);
}
