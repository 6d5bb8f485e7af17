/*
 * Decides for one layer whether canvas strength, colour enhance and the artistic finish come from
 * its own fields or from the process-wide links, and moves both kinds to and from stored settings.
 * One table drives lookup, toggling, saving and loading; its rows, the enum and the own-field
 * array are indexed alike and must keep one order. Reads go through resolve(), which prefers the
 * copy held for the current render thread. After a load the layer calls loadForThumbnail(), which
 * fills the own fields in just the thumbnail case that load() leaves alone.
 */
#include "effects/painting/PaintingLinks.h"
#include "effects/painting/SharedLayerState.h"

#include "foundation/data/CheckedNumbers.h"
#include "foundation/data/ResourceArchive.h"
#include "foundation/data/ResourceArchiveNames.h"
#include "foundation/paint/StrokeRandom.h"
#include "foundation/data/SxPropertySet.h"
#include "layers/LayerSettingsTable.h"

#include <algorithm>

// One ending goes at most, and case counts: "Artistic_01.jpg" gives "Artistic_01", while
// "Artistic_01.JPG" comes back unchanged.
juce::String trimTextureName (const juce::String& name)
{
    if (name.endsWith (".jpg") || name.endsWith (".png"))
        return name.dropLastCharacters (4);
    return name;
}

//==============================================================================
namespace
{
// In PaintingLink's order.
const PaintingLinkSetting linkSettings[] = {
    { PaintingLink::canvasStrength, "canvasStrengthLinkButton", "canvasStrengthSlider", "Canvas Strength",
      "Adjust the amount of canvas seen in the paint", &PaintingLinks::canvasStrengthLinked, &PaintingLinks::canvasStrength,
      "canvasStrengthLinked", "canvasStrengthGlobal" },
    { PaintingLink::colorEnhance, "colorEnhanceLinkButton", "colorEnhanceSlider", "Color Enhance",
      "Increase to make the painting bright and colorful", &PaintingLinks::colorEnhanceLinked,
      &PaintingLinks::colorEnhanceStrength, "colorEnhanceLinked", "colorEnhanceStrengthGlobal" },
    { PaintingLink::artisticFinish, "artisticFinishLinkButton", "artisticFinishStrengthSlider", "Artistic Finish",
      "Adds mottled light and color to the painting", &PaintingLinks::artisticFinishLinked,
      &PaintingLinks::artisticFinishStrength, "artisticFinishLinked", "artisticFinishStrengthGlobal" },
};

// A linked strength: 0 .. 1 like the sliders it stands for.
float storedStrength (const SxPropertySet& set, const juce::String& key)
{
    return (float) limitNumber (set.getFloatValue (key, 0.0f), 0.0, 1.0, 0.0);
}
} // namespace

const PaintingLinkSetting& getPaintingLinkSetting (PaintingLink link)
{
    // The enum value is the table index as it stands, so a new setting must take the same place in
    // the enum and in linkSettings.
    return linkSettings[(size_t) link];
}

const PaintingLinkSetting* findPaintingLinkSetting (const juce::String& linkButton)
{
    for (auto& setting : linkSettings)
        if (linkButton == setting.linkButton)
            return &setting;
    return nullptr;
}

// Keeps the addresses of the layer's fields, not their values, so those fields must outlive this
// object and stay where they are in memory.
LinkedLayerValues::LinkedLayerValues (float& canvasStrength, float& colorEnhance, float& finishStrength,
                                      juce::String& finishName, juce::String keyPrefix)
    : own { &canvasStrength, &colorEnhance, &finishStrength }, name (finishName), prefix (std::move (keyPrefix))
{
}

LinkedLayerValues::Values LinkedLayerValues::resolve() const
{
    const juce::ScopedLock lock (getSharedLayerLock());
    // The thread test keeps the held copy private to the render: the message thread, asking
    // meanwhile, still gets the links as they are now.
    if (held.has_value() && holder == std::this_thread::get_id())
        return *held;
    return resolveHoldingLock();
}

LinkedLayerValues::Values LinkedLayerValues::resolveHoldingLock() const
{
    const auto& links = getPaintingLinks();
    auto value = [this, &links] (PaintingLink link)
    {
        const auto& setting = getPaintingLinkSetting (link);
        // Each setting is decided by its own flag. With canvas strength linked at 0.6 and an own
        // value of 0.25 the result is 0.6, or 0.25 when the links are ignored.
        return links.*(setting.linked) && ! ignored ? links.*(setting.shared) : *own[(size_t) link];
    };
    // The texture name follows the same flag as the finish strength, so the two come from the same
    // side.
    return { value (PaintingLink::canvasStrength), value (PaintingLink::colorEnhance), value (PaintingLink::artisticFinish),
             links.artisticFinishLinked && ! ignored ? links.artisticFinishFilename : name };
}

LinkedLayerValues::ScopedRenderValues::ScopedRenderValues (LinkedLayerValues& values) : owner (values)
{
    const juce::ScopedLock lock (getSharedLayerLock());
    // Reads the links afresh; resolve() would hand back a copy already held on this thread.
    owner.held = owner.resolveHoldingLock();
    owner.holder = std::this_thread::get_id();
}

LinkedLayerValues::ScopedRenderValues::~ScopedRenderValues()
{
    const juce::ScopedLock lock (getSharedLayerLock());
    // The thread id can stay behind, because resolve() tests held before it looks at holder.
    owner.held.reset();
}

// Every getter resolves all the values again. Two getters called outside a held render can
// therefore see the links before and after a change.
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

// The address is right just for the present link state. After a toggle or a load it has to be
// fetched again, or a slider would go on writing the other value.
float* LinkedLayerValues::getField (PaintingLink link)
{
    auto& links = getPaintingLinks();
    const auto& setting = getPaintingLinkSetting (link);
    return links.*(setting.linked) && ! ignored ? &(links.*(setting.shared)) : own[(size_t) link];
}

bool LinkedLayerValues::toggleLink (const juce::String& buttonName)
{
    auto* setting = findPaintingLinkSetting (buttonName);
    if (setting == nullptr)
        return false;
    changeShared (getPaintingLinks(), [&] (PaintingLinks& links)
    {
        bool& on = links.*(setting->linked);
        on = ! on;
        // Switching off copies nothing back: the layer returns to its own old value, and the
        // shared one stays for later saves.
        if (! on)
            return;
        // Set in the same change as the flag, so that the link does not come on with an old value.
        // An own strength of 0.25 replaces a shared 0.3, and the layers following the link then
        // show 0.25.
        links.*(setting->shared) = *own[(size_t) setting->link];
        if (setting->link == PaintingLink::artisticFinish)
            links.artisticFinishFilename = name;
    });
    return true;
}

void LinkedLayerValues::save (SxPropertySet& set, bool nameFirst) const
{
    // A copy: a layer is also saved off the message thread (copied for preset thumbnails).
    const auto links = readShared (getPaintingLinks());
    if (nameFirst)
        set.setStringValue (prefix + "artisticFinishFilenameGlobal", links.artisticFinishFilename);
    for (auto& setting : linkSettings)
        set.setBoolValue (prefix + setting.linkedKey, links.*(setting.linked));
    for (auto& setting : linkSettings)
        set.setFloatValue (prefix + setting.sharedKey, links.*(setting.shared));
    // Written (again, for the painting layers) as stored sets have it.
    set.setStringValue (prefix + "artisticFinishFilenameGlobal", links.artisticFinishFilename);
}

void LinkedLayerValues::load (const SxPropertySet& set, const LayerSettingsContext& context)
{
    // A preset thumbnail takes the stored values into this layer after the table is read
    // (loadForThumbnail); the document's links stay as they are, as they do for a copy.
    if (context.thumbnailRender || context.copyBetweenLayers)
        return;
    // Filled apart and moved in as one change, so a reader does not meet half of the new links.
    // Missing keys count too: a set without a link's flag switches that link off.
    PaintingLinks stored;
    for (auto& setting : linkSettings)
    {
        stored.*(setting.linked) = set.getIntValue (prefix + setting.linkedKey, 0) != 0;
        stored.*(setting.shared) = storedStrength (set, prefix + setting.sharedKey);
    }
    stored.artisticFinishFilename = trimTextureName (set.getValue (prefix + "artisticFinishFilenameGlobal", "Artistic_01"));
    changeShared (getPaintingLinks(), [&stored] (PaintingLinks& links) { links = std::move (stored); });
}

void LinkedLayerValues::loadForThumbnail (const SxPropertySet& set, const LayerSettingsContext& context)
{
    // Set on every load, so a later ordinary load makes the same layer follow the links again.
    ignored = context.thumbnailRender;
    if (! context.thumbnailRender)
        return;
    // The thumbnail shows the preset as it was stored, linked values included.
    for (auto& setting : linkSettings)
    {
        // A setting stored unlinked keeps what the table read into its field; one stored linked at
        // 0.6 overwrites an own 0.25 with 0.6.
        if (set.getIntValue (prefix + setting.linkedKey, 0) == 0)
            continue;
        *own[(size_t) setting.link] = storedStrength (set, prefix + setting.sharedKey);
        if (setting.link == PaintingLink::artisticFinish)
            name = trimTextureName (set.getValue (prefix + "artisticFinishFilenameGlobal", {}));
    }
}

void LinkedLayerValues::randomiseFinish()
{
    // Drawn before the test, so the number of draws is the same whether or not the texture
    // changes.
    const float p = randomFloat();
    const int n = getResourceGroupCount (archiveGroups::artisticOverlay);
    if (! readShared (getPaintingLinks()).artisticFinishLinked && n > 0)
    {
        const auto names = getResourceNames (archiveGroups::artisticOverlay, false);
        // A draw of 0.5 with 10 textures gives index 5; the upper bound is the last index of the
        // list actually read.
        const int index = std::clamp ((int) (p * (float) n), 0, names.size() - 1);
        if (index >= 0 && index < names.size())
            name = names[index];
    }

    float& finish = *own[(size_t) PaintingLink::artisticFinish];
    // With draws from 0 to 1 the strength lies between 0.2 and 0.5 and survives about three times
    // in ten. It goes to the own field even while the finish is linked, so the shared strength is
    // not touched.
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
        // The layer's own name is left as it was and shows again once the link is off.
        changeShared (getPaintingLinks(), [&] (PaintingLinks& links) { links.artisticFinishFilename = names[index]; });
        reachesAll = true;
    }
    else
    {
        name = names[index];
    }
    return true;
}
