/*
 * Turns a brush style index into the stamp image, atlas text and stroke multipliers that painting
 * needs. A table holds the archive names; loadBrushStyleSheet and loadDepthSheet choose entries
 * for the style or its depth pass, and both read through loadSheet, which reports failure as a
 * null image plus a reason. Thumbnails swap the image group but keep the full-size atlas, so the
 * result carries the scale that fits one to the other. getSheetWithBristleEdges derives an altered
 * copy of a sheet and keeps recent results behind a mutex.
 */
#include "effects/painting/BrushStyles.h"

#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/image/SxImageAlphaByte.h"
#include "foundation/image/SxImageRgbaBytes.h"
#include "foundation/paint/Blurs.h"

#include <list>
#include <mutex>


namespace
{
constexpr const char* strokeGroup = archiveGroups::brushes;
constexpr const char* smallStrokeGroup = archiveGroups::brushesSmall;

// The position in this table is the brushStyle value, and getDepthSheetChoice branches on the same
// numbers, so inserting or reordering entries affects both.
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

// Callers have to test image, which stays null on either failure. On a quarter-size sheet
// frameScale is 0.25, so an atlas frame at x 400 and 200 wide lies at x 100 and is 50 wide.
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
    // Held as a juce::String so that the test below compares text, not pointers. Style 8 lives in
    // another group, so it keeps its full-size image even for a thumbnail, and loadSheet gives it
    // a frameScale of 1.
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
        // loadDepthSheet looks these names up in the brush group, which works because styles 6, 7,
        // 9 and 10 all keep their own sheets there.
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
    // Set even when the load failed, so the multipliers say nothing about success.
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
    // The choice's factors are not part of the returned sheet; a caller that needs them asks
    // getDepthSheetChoice.
    return loadSheet (smallPreview ? smallStrokeGroup : strokeGroup, choice.imageEntry, strokeGroup, choice.atlasEntry);
}

namespace
{
// The bristle edge of the Textured and Thick styles: the stamps' coverage grown into a soft
// rim, written into the red byte that height passes read.
void treatBristleEdges (SxImageRgbaBytes& sheet, int bristleStyle, float x, bool final)
{
    SxImageAlphaByte coverage (sheet.width, sheet.height), edges (sheet.width, sheet.height),
        soft (sheet.width, sheet.height);
    sheet.extractChannel (coverage, 0);
    const bool textured = bristleStyle == 0;
    // The cast drops the fraction: at x = 2 Textured gets 4 and Thick gets 3, while at x = 0.4
    // both get 0.
    findMaskEdges (coverage, edges, (int) ((textured ? 2.25f : 1.5f) * x), 1, false, 128);
    // Final renders blur less: at x = 2 the radius is 0.5 instead of 3 for Textured, and 5.5
    // instead of 7 for Thick.
    const float r = final ? (textured ? 0.25f : 2.75f) : (textured ? 1.5f : 3.5f);
    blurAlphaImageSmooth (edges, soft, r * x);
    sheet.insertChannel (soft, 1);
}
} // namespace

// The last few are kept, each holding its source so that a sheet's address names it for as
// long as it is kept.
SxRef<SxImageRgbaBytes> getSheetWithBristleEdges (const SxRef<SxImageRgbaBytes>& sheet, int bristleStyle, float x, bool final)
{
    struct Kept
    {
        SxRef<SxImageRgbaBytes> source, treated;
        int bristleStyle;
        float x;
        bool final;
    };
    static std::mutex lock;
    static std::list<Kept> kept;
    constexpr size_t keptSheets = 3;

    {
        const std::lock_guard<std::mutex> hold (lock);
        for (auto it = kept.begin(); it != kept.end(); ++it)
        {
            // x is compared exactly, so even a slightly different resolution factor makes a new
            // entry.
            if (it->source.get() == sheet.get() && it->bristleStyle == bristleStyle && it->x == x && it->final == final)
            {
                // A hit moves to the front, which leaves the least recently used entry at the back
                // for pop_back.
                kept.splice (kept.begin(), kept, it);
                return kept.front().treated;
            }
        }
    }
    // The loaded sheet is shared, so the edges go into a clone. This runs outside the lock to keep
    // other threads from waiting; two threads that miss on the same key each make an equal copy.
    auto treated = sheet->clone();
    treatBristleEdges (*treated, bristleStyle, x, final);
    const std::lock_guard<std::mutex> hold (lock);
    kept.push_front ({ sheet, treated, bristleStyle, x, final });
    if (kept.size() > keptSheets)
        kept.pop_back();
    return treated;
}
