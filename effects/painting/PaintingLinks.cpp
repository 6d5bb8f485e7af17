#include "effects/painting/PaintingLinks.h"
#include "effects/painting/SharedLayerState.h"

#include "foundation/data/CheckedNumbers.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/paint/StrokeRandom.h"
#include "foundation/data/SxPropertySet.h"
#include "layers/LayerSettingsTable.h"

#include <algorithm>

juce::String trimTextureName (const juce::String& name)
{
    if (name.endsWith (".jpg") || name.endsWith (".png"))
        return name.dropLastCharacters (4);
    return name;
}

//==============================================================================
namespace
{
// A linked strength: 0 .. 1 like the sliders it stands for.
float storedStrength (const SxPropertySet& set, const juce::String& key)
{
    return (float) limitNumber (set.getFloatValue (key, 0.0f), 0.0, 1.0, 0.0);
}
} // namespace

LinkedLayerValues::LinkedLayerValues (float& canvasStrength, float& colorEnhance, float& finishStrength,
                                      juce::String& finishName, juce::String keyPrefix)
    : canvas (canvasStrength), enhance (colorEnhance), finish (finishStrength), name (finishName),
      prefix (std::move (keyPrefix))
{
}

LinkedLayerValues::Values LinkedLayerValues::resolve() const
{
    const juce::ScopedLock lock (getSharedLayerLock());
    if (held.has_value() && holder == std::this_thread::get_id())
        return *held;
    return resolveHoldingLock();
}

LinkedLayerValues::Values LinkedLayerValues::resolveHoldingLock() const
{
    if (ignored)
        return { canvas, enhance, finish, name };
    const auto& links = getPaintingLinks();
    return { links.canvasStrengthLinked ? links.canvasStrength : canvas,
             links.colorEnhanceLinked ? links.colorEnhanceStrength : enhance,
             links.artisticFinishLinked ? links.artisticFinishStrength : finish,
             links.artisticFinishLinked ? links.artisticFinishFilename : name };
}

LinkedLayerValues::ScopedRenderValues::ScopedRenderValues (LinkedLayerValues& values) : owner (values)
{
    const juce::ScopedLock lock (getSharedLayerLock());
    owner.held = owner.resolveHoldingLock();
    owner.holder = std::this_thread::get_id();
}

LinkedLayerValues::ScopedRenderValues::~ScopedRenderValues()
{
    const juce::ScopedLock lock (getSharedLayerLock());
    owner.held.reset();
}

float LinkedLayerValues::getCanvasStrength() const
{
    return resolve().canvasStrength;
}

float LinkedLayerValues::getColorEnhance() const
{
    return resolve().colorEnhance;
}

float LinkedLayerValues::getArtisticFinishStrength() const
{
    return resolve().artisticFinishStrength;
}

juce::String LinkedLayerValues::getArtisticFinishName() const
{
    return resolve().artisticFinishName;
}

float* LinkedLayerValues::getCanvasStrengthField()
{
    auto& links = getPaintingLinks();
    return links.canvasStrengthLinked && ! ignored ? &links.canvasStrength : &canvas;
}

float* LinkedLayerValues::getColorEnhanceField()
{
    auto& links = getPaintingLinks();
    return links.colorEnhanceLinked && ! ignored ? &links.colorEnhanceStrength : &enhance;
}

float* LinkedLayerValues::getArtisticFinishStrengthField()
{
    auto& links = getPaintingLinks();
    return links.artisticFinishLinked && ! ignored ? &links.artisticFinishStrength : &finish;
}

bool LinkedLayerValues::toggleLink (const juce::String& buttonName)
{
    const bool canvasLink = buttonName == "canvasStrengthLinkButton";
    const bool enhanceLink = buttonName == "colorEnhanceLinkButton";
    const bool finishLink = buttonName == "artisticFinishLinkButton";
    if (! (canvasLink || enhanceLink || finishLink))
        return false;
    changeShared (getPaintingLinks(), [&] (PaintingLinks& links)
    {
        if (canvasLink)
        {
            links.canvasStrengthLinked = ! links.canvasStrengthLinked;
            if (links.canvasStrengthLinked)
                links.canvasStrength = canvas;
        }
        else if (enhanceLink)
        {
            links.colorEnhanceLinked = ! links.colorEnhanceLinked;
            if (links.colorEnhanceLinked)
                links.colorEnhanceStrength = enhance;
        }
        else
        {
            links.artisticFinishLinked = ! links.artisticFinishLinked;
            if (links.artisticFinishLinked)
            {
                links.artisticFinishStrength = finish;
                links.artisticFinishFilename = name;
            }
        }
    });
    return true;
}

void LinkedLayerValues::save (SxPropertySet& set, bool nameFirst) const
{
    // A copy: a layer is also saved off the message thread (copied for preset thumbnails).
    const auto links = readShared (getPaintingLinks());
    if (nameFirst)
        set.setStringValue (prefix + "artisticFinishFilenameGlobal", links.artisticFinishFilename);
    set.setBoolValue (prefix + "canvasStrengthLinked", links.canvasStrengthLinked);
    set.setBoolValue (prefix + "colorEnhanceLinked", links.colorEnhanceLinked);
    set.setBoolValue (prefix + "artisticFinishLinked", links.artisticFinishLinked);
    set.setFloatValue (prefix + "canvasStrengthGlobal", links.canvasStrength);
    set.setFloatValue (prefix + "colorEnhanceStrengthGlobal", links.colorEnhanceStrength);
    set.setFloatValue (prefix + "artisticFinishStrengthGlobal", links.artisticFinishStrength);
    // Written (again, for the painting layers) as stored sets have it.
    set.setStringValue (prefix + "artisticFinishFilenameGlobal", links.artisticFinishFilename);
}

void LinkedLayerValues::load (const SxPropertySet& set, const LayerSettingsContext& context)
{
    // A preset thumbnail takes the stored values into this layer after the table is read
    // (loadForThumbnail); the document's links stay as they are, as they do for a copy.
    if (context.thumbnailRender || context.copyBetweenLayers)
        return;
    PaintingLinks stored;
    stored.canvasStrengthLinked = set.getIntValue (prefix + "canvasStrengthLinked", 0) != 0;
    stored.colorEnhanceLinked = set.getIntValue (prefix + "colorEnhanceLinked", 0) != 0;
    stored.artisticFinishLinked = set.getIntValue (prefix + "artisticFinishLinked", 0) != 0;
    stored.canvasStrength = storedStrength (set, prefix + "canvasStrengthGlobal");
    stored.colorEnhanceStrength = storedStrength (set, prefix + "colorEnhanceStrengthGlobal");
    stored.artisticFinishStrength = storedStrength (set, prefix + "artisticFinishStrengthGlobal");
    stored.artisticFinishFilename = trimTextureName (set.getValue (prefix + "artisticFinishFilenameGlobal", "Artistic_01"));
    changeShared (getPaintingLinks(), [&stored] (PaintingLinks& links) { links = std::move (stored); });
}

void LinkedLayerValues::loadForThumbnail (const SxPropertySet& set, const LayerSettingsContext& context)
{
    ignored = context.thumbnailRender;
    if (! context.thumbnailRender)
        return;
    // The thumbnail shows the preset as it was stored, linked values included.
    if (set.getIntValue (prefix + "artisticFinishLinked", 0) != 0)
    {
        finish = storedStrength (set, prefix + "artisticFinishStrengthGlobal");
        name = trimTextureName (set.getValue (prefix + "artisticFinishFilenameGlobal", {}));
    }
    if (set.getIntValue (prefix + "canvasStrengthLinked", 0) != 0)
        canvas = storedStrength (set, prefix + "canvasStrengthGlobal");
    if (set.getIntValue (prefix + "colorEnhanceLinked", 0) != 0)
        enhance = storedStrength (set, prefix + "colorEnhanceStrengthGlobal");
}

void LinkedLayerValues::randomiseFinish()
{
    const float p = randomFloat();
    const int n = getResourceGroupCount (archiveGroups::artisticOverlay);
    if (! readShared (getPaintingLinks()).artisticFinishLinked && n > 0)
    {
        const auto names = getResourceNames (archiveGroups::artisticOverlay, false);
        const int index = std::clamp ((int) (p * (float) n), 0, names.size() - 1);
        if (index >= 0 && index < names.size())
            name = names[index];
    }

    finish = 0.3f * randomFloat() + 0.2f;
    if (! (randomFloat() > 0.7f))
        finish = 0.0f;
}

bool LinkedLayerValues::chooseFinishTexture (int index, bool& reachesAll)
{
    // The list shows the thumbnails; the name is taken from the full-size group, and an
    // index that group does not have is ignored rather than read past its end.
    reachesAll = false;
    const auto names = getResourceNames (archiveGroups::artisticOverlay, false);
    if (! juce::isPositiveAndBelow (index, names.size()))
        return false;
    if (getPaintingLinks().artisticFinishLinked && ! ignored)
    {
        changeShared (getPaintingLinks(), [&] (PaintingLinks& links) { links.artisticFinishFilename = names[index]; });
        reachesAll = true;
    }
    else
    {
        name = names[index];
    }
    return true;
}
