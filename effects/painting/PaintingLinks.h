#pragma once

#include <juce_core/juce_core.h>

// Three settings can be linked across every painting layer of the process: canvas strength,
// colour enhance and the artistic finish. While a link is on, every painting layer renders
// and shows the shared value instead of its own field; the layer's own field keeps its last
// value. The soft-paint and signature layers read them too.
struct PaintingLinks
{
    bool canvasStrengthLinked = false;
    bool colorEnhanceLinked = false;
    bool artisticFinishLinked = false;
    float canvasStrength = 0.3f;
    float colorEnhanceStrength = 0.3f;
    float artisticFinishStrength = 0.3f;
    juce::String artisticFinishFilename { "Artistic_01" };
};

// The process-wide links; read and written on the message thread, read by renders.
PaintingLinks& getPaintingLinks();

// A stored finish texture name without a trailing ".jpg" or, failing that, ".png".
juce::String trimTextureName (const juce::String& name);

class SxPropertySet;
struct LayerSettingsContext;

// One layer's side of the links: its own fields for the three linked settings, read and
// written through the shared value while a link is on (unless the layer was loaded for a
// preset thumbnail, which keeps the values its preset stored). Keys are stored with the
// layer type's prefix ("" for the painting layers).
class LinkedLayerValues
{
public:
    LinkedLayerValues (float& canvasStrength, float& colorEnhance, float& finishStrength, juce::String& finishName,
                       juce::String keyPrefix);

    float getCanvasStrength() const;
    float getColorEnhance() const;
    float getArtisticFinishStrength() const;
    juce::String getArtisticFinishName() const;

    // The fields the three linked sliders write.
    float* getCanvasStrengthField();
    float* getColorEnhanceField();
    float* getArtisticFinishStrengthField();

    // Toggles a link by its button's name ("canvasStrengthLinkButton", ...); a link just
    // switched on takes this layer's values. False for any other name.
    bool toggleLink (const juce::String& buttonName);

    // The link flags and shared values under the prefixed keys; the painting layers write
    // the texture name first as well.
    void save (SxPropertySet& set, bool nameFirst) const;
    // Any load but a thumbnail's sets the shared values; a thumbnail's takes the stored
    // linked values into the layer's own fields and ignores the links from then on.
    void load (const SxPropertySet& set, const LayerSettingsContext& context);
    // Called for every load with its context: a thumbnail load ignores the links.
    void loadForThumbnail (const SxPropertySet& set, const LayerSettingsContext& context);

    // The finish's random draws: the texture (only while the finish is not linked, and
    // only from names the archive has), then the strength, 0 unless a second draw is above 0.7.
    void randomiseFinish();
    // The finish chooser's entry index of the full-size textures: the shared name while the
    // finish is linked (reachesAll then tells the caller to re-render every layer), else the
    // layer's own. False, and nothing changes, for an index outside the group.
    bool chooseFinishTexture (int index, bool& reachesAll);

    bool ignoresLinks() const noexcept { return ignored; }

private:
    float& canvas;
    float& enhance;
    float& finish;
    juce::String& name;
    juce::String prefix;
    bool ignored = false;
};
